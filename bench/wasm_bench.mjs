// The browser build's conversion against the native command's, in node:
//   node bench/wasm_bench.mjs MODULE HOST ROUNDS
// MODULE is the browser build's xmltoztpj.js. HOST is a host directory: the
// native xmltoztpj with its Themes/, demo/ and faulty/, and script.xml, a
// generated script whose template settings are in Themes/. The module is
// loaded once and its main() called again for each conversion, with its
// output kept as the playground's worker keeps it (web/src/program.js), in
// an in-memory file system holding the same files at the same path.
// First both convert (trace on) and check the demo, the faulty example and
// script.xml: their statuses, traces, messages, projects and findings must
// be the same bytes. Then ROUNDS rounds, each the native command and the
// module converting script.xml with its trace, one right after the other;
// printed: the least and the median of the rounds' ratios, beside the goal.
import { spawnSync } from 'node:child_process';
import { closeSync, existsSync, openSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import { keepOutput, run } from '../web/src/program.js';

const kGoal = 1.5;
const [modulePath, host, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText);
if (!modulePath || !host || !(rounds > 0)) {
  console.error('usage: node bench/wasm_bench.mjs MODULE HOST ROUNDS');
  process.exit(2);
}
const native = join(host, 'xmltoztpj');

function filesBelow(directory) {
  return readdirSync(directory).flatMap((name) => {
    const path = join(directory, name);
    return statSync(path).isDirectory() ? filesBelow(path) : [path];
  });
}

// The module, with the host's files at the same paths, working in the host.
async function loadModule() {
  globalThis.fetch = undefined;  // this emscripten's loader then reads the .wasm file itself
  const create = createRequire(import.meta.url)(resolve(modulePath));
  const module = keepOutput(await create({
    preRun: [(loaded) => { loaded.ENV.XMLTOZTPJ_HOST_EXECUTABLE = native; }],
  }));
  for (const folder of ['Themes', 'demo', 'faulty']) {
    for (const path of filesBelow(join(host, folder))) {
      module.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      module.FS.writeFile(path, readFileSync(path));
    }
  }
  module.FS.writeFile(join(host, 'script.xml'), readFileSync(join(host, 'script.xml')));
  module.FS.chdir(host);
  return module;
}

// The native command run in the host, its standard output to a file (as a
// trace is usually kept); its status, output and error as run() gives them.
function runNative(args) {
  const outPath = join(host, 'native.out');
  const out = openSync(outPath, 'w');
  const done = spawnSync(native, args, { cwd: host, stdio: ['ignore', out, 'pipe'] });
  closeSync(out);
  const text = (bytes) => bytes.toString().replace(/\n$/, '');
  const err = text(done.stderr);
  return { status: done.status, out: text(readFileSync(outPath)), err: err === '' ? [] : err.split('\n') };
}

function same(what, a, b) {
  if (a.length !== b.length || a.some((value, i) => value !== b[i]))
    throw new Error(`wasm_bench: ${what} differ between the browser build and the native command`);
}

// The conversion and the checks of script by both: the same bytes.
function compare(module, script) {
  const project = `${script.replace(/.*\//, '').replace(/\.xml$/, '')}.ztpj`;
  for (const args of [['--trace', script, project], ['--check', '--format', 'jsonl', script], ['--check', script]]) {
    rmSync(join(host, project), { force: true });
    if (module.FS.analyzePath(join(host, project)).exists) module.FS.unlink(join(host, project));
    const ours = run(module, args);
    const theirs = runNative(args);
    const what = `xmltoztpj ${args.join(' ')}:`;
    same(`${what} statuses`, [ours.status], [theirs.status]);
    same(`${what} standard outputs`, [ours.out], [theirs.out]);
    same(`${what} standard errors`, ours.err, theirs.err);
    const ourProject = module.FS.analyzePath(join(host, project)).exists ? module.FS.readFile(join(host, project)) : null;
    const theirProject = existsSync(join(host, project)) ? readFileSync(join(host, project)) : null;
    same(`${what} projects`, [ourProject && Buffer.from(ourProject).toString('base64')],
      [theirProject && theirProject.toString('base64')]);
  }
}

const seconds = (work) => {
  const started = performance.now();
  work();
  return (performance.now() - started) / 1000;
};
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const figure = (values) => `min ${Math.min(...values).toFixed(3)}  median ${median(values).toFixed(3)}`;

// Emscripten's loader rethrows what is not caught, printing its own source:
// a failure is told here instead.
async function main() {
  const module = await loadModule();
  for (const script of ['demo/demo.xml', 'faulty/faulty.xml', 'script.xml']) compare(module, script);
  console.log('  the demo, the faulty example and script.xml: traces, messages, statuses, projects and findings the same bytes');

  const args = ['--trace', 'script.xml', 'script.ztpj'];
  const times = { native: [], wasm: [] };
  const convert = { native: () => runNative(args), wasm: () => run(module, args) };
  convert.native();
  convert.wasm();
  for (let round = 0; round < rounds; ++round) {
    const order = round % 2 ? ['wasm', 'native'] : ['native', 'wasm'];
    for (const which of order) times[which].push(seconds(convert[which]));
  }
  const ratios = times.wasm.map((time, i) => time / times.native[i]);
  console.log(`  native command, seconds                               ${figure(times.native)}`);
  console.log(`  browser build in node, seconds                        ${figure(times.wasm)}`);
  console.log(`  browser build / native command, time                  ${figure(ratios)}  ` +
    `(goal <= ${kGoal.toFixed(2)}: ${median(ratios) <= kGoal ? 'met' : 'not met'})`);
}

main().catch((error) => {
  console.error(error.message ?? String(error));
  process.exit(1);
});
