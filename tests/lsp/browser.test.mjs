// The language server built for the browser, run under node as the page's
// worker runs it: a message in, the messages to send out back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

const modulePath = process.env.LSP_BROWSER_MODULE;

test('the browser module answers messages and checks below its page\'s directory', { skip: !modulePath && 'LSP_BROWSER_MODULE names no module' }, async () => {
  globalThis.fetch = undefined;  // this emscripten's loader then reads the .wasm file itself
  const create = createRequire(import.meta.url)(resolve(modulePath));
  const module = await create({ print() {}, printErr() {} });
  module.FS.mkdirTree('/playground/media');
  module.FS.writeFile('/playground/media/sky.png', '');
  const send = (message) =>
    JSON.parse(module.ccall('xmltoztpj_lsp_message', 'string', ['string'], [JSON.stringify({ jsonrpc: '2.0', ...message })]));

  const [initialized] = send({ id: 1, method: 'initialize', params: { capabilities: {} } });
  assert.equal(initialized.result.capabilities.textDocumentSync.change, 1);
  const uri = 'file:///playground/show.xml';
  const text = '<Slideshow><BackImage FileName="media\\sky.png"/><BackImage FileName="gone.png"/><MainTrak/></Slideshow>';
  const [published] = send({ method: 'textDocument/didOpen', params: { textDocument: { uri, languageId: 'xml', version: 1, text } } });
  assert.equal(published.method, 'textDocument/publishDiagnostics');
  assert.deepEqual(published.params.diagnostics.map((d) => [d.code, d.data?.file]), [
    ['replaced-background', undefined], ['missing-file', '/playground/gone.png'], ['element-ignored', undefined]]);
  const [completion] = send({ id: 2, method: 'textDocument/completion',
    params: { textDocument: { uri }, position: { line: 0, character: text.indexOf('sky') } } });
  assert.deepEqual(completion.result.items.map((i) => i.label), ['sky.png']);
  const [actions] = send({ id: 3, method: 'textDocument/codeAction',
    params: { textDocument: { uri }, range: published.params.diagnostics[2].range, context: { diagnostics: published.params.diagnostics } } });
  assert.equal(actions.result[0].edit.changes[uri][0].newText, "MainTrack");
  assert.deepEqual(send({ method: 'initialized', params: {} }), []);
  assert.equal(send({ id: 4, method: 'nope' })[0].error.code, -32601);
  assert.equal(JSON.parse(module.ccall('xmltoztpj_lsp_message', 'string', ['string'], ['{oops']))[0].error.code, -32700);
});
