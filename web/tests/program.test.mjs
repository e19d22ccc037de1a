// The commands' browser modules under node, run as the page's worker runs
// them (src/program.js): a conversion with and without its trace, in any
// order, keeps what the command writes.
//   BROWSER_PROGRAMS  the browser build's bin/ (xmltoztpj.js and .wasm)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { keepOutput, run } from '../src/program.js';

const programs = process.env.BROWSER_PROGRAMS;
const kScript = '<Slideshow><MainTrack><VideoScene FileName="a.avi"/><PhotoScene><image name="b.png"/></PhotoScene></MainTrack></Slideshow>';

async function converter() {
  globalThis.fetch = undefined;  // this emscripten's loader then reads the .wasm file itself
  const create = createRequire(import.meta.url)(resolve(join(programs, 'xmltoztpj.js')));
  // An exit is thrown to run() as in a worker, not made the test's own.
  const module = keepOutput(await create({ quit(_status, exit) { throw exit; } }));
  module.FS.mkdirTree('/work');
  module.FS.writeFile('/work/script.xml', kScript);
  module.FS.writeFile('/work/broken.xml', '<Slideshow><MainTrack>');
  module.FS.chdir('/work');
  return module;
}

test('a conversion without its trace writes the project, and one with it after still writes its trace', { skip: !programs && 'BROWSER_PROGRAMS names no directory' }, async () => {
  const fresh = await converter();
  const trace = run(fresh, ['--trace', 'script.xml', 'script.ztpj']);
  assert.equal(trace.status, 0, trace.err.join('\n'));
  assert.match(trace.out, /\S/);
  const project = fresh.FS.readFile('/work/script.ztpj');

  const module = await converter();
  const rounds = [[], ['--trace'], [], ['--trace']];
  for (const [round, options] of rounds.entries()) {
    const converted = run(module, [...options, 'script.xml', 'script.ztpj']);
    assert.equal(converted.status, 0, `round ${round}: ${converted.err.join('\n')}`);
    assert.match(converted.err[0], /^xmltoztpj: wrote script\.ztpj: 2 scenes/, `round ${round}`);
    assert.equal(converted.out, options.length ? trace.out : '', `round ${round}`);
    assert.deepEqual(module.FS.readFile('/work/script.ztpj'), project, `round ${round}`);
  }
  const broken = run(module, ['broken.xml', 'broken.ztpj']);
  assert.notEqual(broken.status, 0);
  assert.equal(broken.out, '');
  assert.match(broken.err.join('\n'), /not well-formed XML/);
  assert.equal(module.FS.analyzePath('/work/broken.ztpj').exists, false);
});
