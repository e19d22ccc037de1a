// Each finding with one obvious fix offers it as a quick fix, and the text
// that the fix makes no longer has the finding.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { applyEdits, scratchDirectory, startServer, uriOf } from './server.mjs';

test('a quick fix writes what the finding says to write, and clears the finding', async (t) => {
  const root = scratchDirectory(t);
  const host = join(root, 'program');
  for (const dir of ['program', 'scripts', 'elsewhere']) mkdirSync(join(root, dir));
  for (const file of ['program/pic.png', 'program/a & b.png', 'scripts/near.png', 'elsewhere/far.png'])
    writeFileSync(join(root, file), '');
  const lsp = await startServer(t, { initializationOptions: { hostDirectory: host } });
  const zSpelling = (path) => (process.platform === 'win32' ? path : 'Z:' + path.replaceAll('/', '\\'));
  const cases = [
    { code: 'element-ignored', script: '<Slideshow><MainTrack><VidoeScene FileName="pic.png"></VidoeScene></MainTrack></Slideshow>',
      fixed: '<Slideshow><MainTrack><VideoScene FileName="pic.png"></VideoScene></MainTrack></Slideshow>' },
    { code: 'attribute-not-read', script: '<Slideshow><BackImage FileNme="pic.png"/></Slideshow>',
      fixed: '<Slideshow><BackImage FileName="pic.png"/></Slideshow>' },
    { code: 'posix-path', script: `<Slideshow><BackImage FileName="${join(root, 'elsewhere/far.png')}"/></Slideshow>`,
      fixed: `<Slideshow><BackImage FileName="${zSpelling(join(root, 'elsewhere/far.png'))}"/></Slideshow>` },
    { code: 'timecode', script: '<Slideshow><MusicTrack><Clip FileName="pic.png" StartTimeInTrack="0:02.5"/></MusicTrack></Slideshow>',
      fixed: '<Slideshow><MusicTrack><Clip FileName="pic.png" StartTimeInTrack="2.5"/></MusicTrack></Slideshow>' },
    { code: 'bare-ampersand', script: '<Slideshow><BackImage FileName="a & b.png"/></Slideshow>',
      fixed: '<Slideshow><BackImage FileName="a &amp; b.png"/></Slideshow>' },
    { code: 'unquoted-value', script: '<Slideshow><BackImage FileName=pic.png /></Slideshow>',
      fixed: '<Slideshow><BackImage FileName="pic.png" /></Slideshow>' },
    { code: 'missing-file', script: '<Slideshow><BackImage FileName="near.png"/></Slideshow>',
      fixed: `<Slideshow><BackImage FileName="${zSpelling(join(root, 'scripts/near.png'))}"/></Slideshow>` },
  ];
  if (process.platform !== 'win32')
    cases.push({ code: 'missing-file', script: '<Slideshow><BackImage FileName="PIC.png"/></Slideshow>',
      fixed: `<Slideshow><BackImage FileName="${zSpelling(join(host, 'pic.png'))}"/></Slideshow>` });
  for (const [n, c] of cases.entries()) {
    const uri = uriOf(join(root, 'scripts', `fix${n}.xml`));
    const diagnostics = await lsp.open(uri, c.script);
    const finding = diagnostics.find((d) => d.code === c.code);
    assert.ok(finding, `${c.code} in ${JSON.stringify(diagnostics)}`);
    const range = { start: { line: 0, character: 0 }, end: { line: 0, character: 0 } };
    const actions = await lsp.connection.sendRequest('textDocument/codeAction',
      { textDocument: { uri }, range, context: { diagnostics } });
    const action = actions.find((a) => a.diagnostics[0].code === c.code);
    assert.equal(action.kind, 'quickfix');
    const fixed = applyEdits(c.script, action.edit.changes[uri]);
    assert.equal(fixed, c.fixed, c.code);
    const after = await lsp.changed(uri, fixed);
    assert.ok(!after.some((d) => d.code === c.code), `${c.code} cleared: ${JSON.stringify(after)}`);
  }
});

test('findings without one obvious fix offer none', async (t) => {
  const lsp = await startServer(t);
  const uri = uriOf(join(scratchDirectory(t), 'none.xml'));
  const diagnostics = await lsp.open(uri, '<Slideshow><Unheard/><MainTrack><VideoScene/></MainTrack></Slideshow>');
  assert.deepEqual(diagnostics.map((d) => d.code), ['element-ignored', 'path-missing']);
  const actions = await lsp.connection.sendRequest('textDocument/codeAction', {
    textDocument: { uri }, range: diagnostics[0].range, context: { diagnostics } });
  assert.deepEqual(actions, []);
});
