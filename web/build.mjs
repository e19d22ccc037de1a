// Builds the playground's static site:
//   node build.mjs --programs DIR --out DIR
// where the programs' directory is the browser build's bin/ (xmltoztpj.js
// and .wasm, ztpj.js and .wasm, and beside them, as in every build, the
// default theme Themes/ and the demo's files demo/). The site is plain files
// that any web server can serve.
import { build } from 'esbuild';
import { cpSync, mkdirSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const here = dirname(fileURLToPath(import.meta.url));
const { values } = parseArgs({
  options: { programs: { type: 'string' }, out: { type: 'string' } },
});
if (!values.programs || !values.out) {
  console.error('usage: node build.mjs --programs DIR --out DIR');
  process.exit(2);
}
const programs = values.programs;
const out = values.out;

function filesBelow(directory) {
  return readdirSync(directory).flatMap((name) => {
    const path = join(directory, name);
    return statSync(path).isDirectory() ? filesBelow(path) : [path];
  });
}

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });

await build({
  entryPoints: { main: join(here, 'src/main.js') },
  bundle: true, format: 'esm', minify: true, outdir: out, logLevel: 'warning',
});
await build({
  entryPoints: { worker: join(here, 'src/worker.js') },
  bundle: true, format: 'iife', minify: true, outdir: out, logLevel: 'warning',
});
for (const page of ['index.html', 'style.css']) cpSync(join(here, 'src', page), join(out, page));
for (const program of ['xmltoztpj', 'ztpj'])
  for (const part of ['js', 'wasm']) cpSync(join(programs, `${program}.${part}`), join(out, `${program}.${part}`));

// The host directory's files, and their list for the worker.
const hostFiles = [];
for (const folder of ['Themes', 'demo']) {
  cpSync(join(programs, folder), join(out, 'host', folder), { recursive: true });
  hostFiles.push(...filesBelow(join(programs, folder)).map((path) => relative(programs, path)));
}
writeFileSync(join(out, 'host-files.json'), JSON.stringify(hostFiles.sort(), null, 1));
console.log(`playground site in ${out}`);
