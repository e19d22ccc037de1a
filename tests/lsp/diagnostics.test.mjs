// The server's diagnostics are the check's findings, finding for finding,
// republished as the text changes, only for the text that is current.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { checkFindings, programDirectory, scratchDirectory, startServer, uriOf } from './server.mjs';

const severities = { 1: 'error', 2: 'warning' };

for (const example of ['demo/demo.xml', 'faulty/faulty.xml']) {
  test(`the diagnostics of ${example} are the check's findings`, async (t) => {
    const path = join(programDirectory, example);
    const lsp = await startServer(t);
    const diagnostics = await lsp.open(uriOf(path), readFileSync(path, 'utf8'));
    const expected = checkFindings(path).map((f) => ({
      line: f.line, column: f.column, severity: f.severity, code: f.code, message: f.message,
    }));
    assert.deepEqual(diagnostics.map((d) => ({
      line: d.range.start.line + 1, column: d.range.start.character + 1,
      severity: severities[d.severity], code: d.code, message: d.message,
    })), expected);
    if (example.startsWith('faulty'))
      assert.ok(expected.length > 0, 'the faulty example has findings');
  });
}

test('a finding about a missing file or a settings file carries the path looked for', async (t) => {
  const path = join(programDirectory, 'faulty/faulty.xml');
  const lsp = await startServer(t);
  const diagnostics = await lsp.open(uriOf(path), readFileSync(path, 'utf8'));
  const settings = diagnostics.find((d) => d.code === 'settings-missing');
  assert.equal(settings.data.file, join(programDirectory, 'faulty/templates/solo.ini'));
  assert.equal(settings.relatedInformation[0].location.uri, uriOf(settings.data.file));
  const uri = uriOf(join(programDirectory, 'gone.xml'));
  const missing = (await lsp.open(uri, '<Slideshow><BackImage FileName="gone.png"/></Slideshow>'))
    .find((d) => d.code === 'missing-file');
  assert.equal(missing.data.file, join(programDirectory, 'gone.png'));
});

test('the ranges cover the element name or the whole attribute a finding is about', async (t) => {
  const lsp = await startServer(t);
  const text = '<Slideshow>\n  <Vidoe/>\n  <BackImage FileName=""/>\n</Slideshow>';
  const diagnostics = await lsp.open(uriOf(join(programDirectory, 'ranges.xml')), text);
  const ranges = Object.fromEntries(diagnostics.map((d) => [d.code, d.range]));
  assert.deepEqual(ranges['element-ignored'], { start: { line: 1, character: 2 }, end: { line: 1, character: 8 } });
  assert.deepEqual(ranges['path-empty'], { start: { line: 2, character: 13 }, end: { line: 2, character: 24 } });
});

test('a newer text takes the place of one not checked yet, and each change is checked again', async (t) => {
  const lsp = await startServer(t, { args: ['--pause', '300'] });
  const uri = uriOf(join(programDirectory, 'typing.xml'));
  const texts = ['<Slideshow><Vidoe/></Slideshow>', '<Slideshow><Vide/></Slideshow>',
    '<Slideshow><Vid/></Slideshow>', '<Slideshow><MainTrack/></Slideshow>'];
  lsp.sendOpen(uri, texts[0]);
  for (const text of texts.slice(1)) lsp.change(uri, text);
  assert.deepEqual(await lsp.diagnosticsOf(uri, 4), []);
  assert.deepEqual(lsp.published.filter((p) => p.uri === uri).map((p) => p.version), [4]);
  const again = await lsp.changed(uri, texts[0]);
  assert.equal(again[0].code, 'element-ignored');
});

test('a document closed has its diagnostics cleared', async (t) => {
  const lsp = await startServer(t);
  const uri = uriOf(join(programDirectory, 'closed.xml'));
  assert.equal((await lsp.open(uri, '<Slideshow><Vidoe/></Slideshow>')).length, 1);
  lsp.connection.sendNotification('textDocument/didClose', { textDocument: { uri } });
  for (;;) {
    const last = lsp.published.at(-1);
    if (last.uri === uri && last.version === undefined) return assert.deepEqual(last.diagnostics, []);
    await new Promise((wake) => setTimeout(wake, 10));
  }
});

test('files changed on disk have the open documents checked again', async (t) => {
  const host = scratchDirectory(t);
  const lsp = await startServer(t, { initializationOptions: { hostDirectory: host } });
  const uri = uriOf(join(host, 's.xml'));
  const codes = (diagnostics) => diagnostics.map((d) => d.code);
  assert.deepEqual(codes(await lsp.open(uri, '<Slideshow><BackImage FileName="come.png"/></Slideshow>')),
    ['missing-file']);
  writeFileSync(join(host, 'come.png'), '');
  const before = lsp.published.length;
  lsp.connection.sendNotification('workspace/didChangeWatchedFiles',
    { changes: [{ uri: uriOf(join(host, 'come.png')), type: 1 }] });
  while (lsp.published.length === before) await new Promise((wake) => setTimeout(wake, 10));
  const again = lsp.published.at(-1);
  assert.equal(again.uri, uri);
  assert.deepEqual(codes(again.diagnostics), []);
});

test('relative paths are taken below the hostDirectory the client names', async (t) => {
  const host = scratchDirectory(t);
  writeFileSync(join(host, 'here.png'), '');
  const lsp = await startServer(t, { initializationOptions: { hostDirectory: host } });
  const uri = uriOf(join(host, 's.xml'));
  const diagnostics = await lsp.open(uri,
    '<Slideshow><BackImage FileName="here.png"/><BackImage FileName="gone.png"/></Slideshow>');
  assert.deepEqual(diagnostics.map((d) => [d.code, d.data?.file]), [
    ['replaced-background', undefined], ['missing-file', join(host, 'gone.png')]]);
});
