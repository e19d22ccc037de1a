// Every message the server sends is UTF-8, whatever bytes a script holds:
// a client that sends a document's bytes as they are, and reads each
// message back as bytes, decoding it strictly. Text that is not UTF-8
// reads as U+FFFD, as in the check's JSON, and the positions count it so.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { checkFindings, scratchDirectory, server, uriOf } from './server.mjs';

const strict = new TextDecoder('utf-8', { fatal: true });
// As a client reads text that is not UTF-8: each stretch of it one U+FFFD.
const lenient = new TextDecoder('utf-8');

// Strings (as UTF-8) and arrays of bytes, one after another.
const bytes = (...parts) => Buffer.concat(parts.map((part) => Buffer.from(part)));
// bytes as a JSON string, each byte above ASCII as it is.
const jsonString = (bytes) => Buffer.from(JSON.stringify(bytes.toString('latin1')), 'latin1');

// A server spoken to in bytes; each message it sends must decode as UTF-8.
function startRawServer(t, initializationOptions) {
  const child = spawn(server, ['--pause', '0'], { stdio: ['pipe', 'pipe', 'inherit'] });
  t.after(() => child.kill());
  let pending = Buffer.alloc(0);
  const messages = [];
  const waiting = [];
  child.stdout.on('data', (chunk) => {
    pending = Buffer.concat([pending, chunk]);
    for (;;) {
      const headerEnd = pending.indexOf('\r\n\r\n');
      if (headerEnd < 0) break;
      const length = Number(/Content-Length: (\d+)/.exec(pending.subarray(0, headerEnd).toString('latin1'))[1]);
      const body = pending.subarray(headerEnd + 4, headerEnd + 4 + length);
      if (body.length < length) break;
      pending = pending.subarray(headerEnd + 4 + length);
      let text;
      try {
        text = strict.decode(body);
      } catch (error) {
        text = JSON.stringify({ notUtf8: `${error.message}: ${body.toString('latin1')}` });
      }
      messages.push(JSON.parse(text));
    }
    for (const wake of waiting.splice(0)) wake();
  });
  const send = (...parts) => {
    const body = bytes(...parts);
    child.stdin.write(Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`), body]));
  };
  // The first message from the server that matches, once it comes.
  async function next(matches) {
    for (;;) {
      const bad = messages.find((m) => m.notUtf8);
      assert.equal(bad, undefined, bad?.notUtf8);
      const found = messages.find(matches);
      if (found) return found;
      await new Promise((wake) => waiting.push(wake));
    }
  }
  let id = 0;
  const request = (method, params) => {
    const asked = ++id;
    send(JSON.stringify({ jsonrpc: '2.0', id: asked, method, params }));
    return next((m) => m.id === asked).then((m) => m.result);
  };
  send(JSON.stringify({ jsonrpc: '2.0', id: 0, method: 'initialize', params: { capabilities: {}, initializationOptions } }));
  return {
    request,
    async open(uri, script) {
      send(`{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":${JSON.stringify(uri)},`,
        '"languageId":"xml","version":1,"text":', jsonString(script), '}}}');
      return (await next((m) => m.method === 'textDocument/publishDiagnostics' && m.params.uri === uri)).params.diagnostics;
    },
  };
}

// The text a range within one line covers.
const covered = (text, range) => {
  assert.equal(range.start.line, range.end.line);
  return text.split('\n')[range.start.line].slice(range.start.character, range.end.character);
};

const declared = '<?xml version="1.0" encoding="UTF-8"?>\n';

test("the server's messages are UTF-8 and say what the check's JSON says, and its positions count what a client reads", async (t) => {
  const dir = scratchDirectory(t);
  const lsp = startRawServer(t);
  const cases = [
    { name: 'a Latin-1 reference, and references above 255, in a script that is not UTF-8',
      value: bytes('demo\\media\\&#233;&#x4E2D;&#x1F600;.avi') },
    { name: 'bytes that are not UTF-8 in a value', value: bytes('demo\\media\\caf', [0xE9, 0x20, 0x80, 0xF0, 0x9F], '(', [0xFC], '.avi') },
    { name: 'bytes that are not UTF-8 in a UTF-8 script', declaration: declared, value: bytes('demo\\media\\', [0xE9, 0xC3], 'x', [0xBF], '.avi') },
    { name: 'a character of two and one of three bytes', declaration: declared, value: bytes('demo\\media\\café中.avi') },
    { name: 'a character of four bytes, and its reference', declaration: declared, value: bytes('demo\\media\\😀&#x1F600;.avi') },
  ];
  for (const [n, c] of cases.entries()) {
    // Two scenes on one line: the second's places are counted across the first's value.
    const scene = bytes('<VideoScene FileName="', c.value, '"/>');
    const script = bytes(c.declaration ?? '', '<Slideshow><MainTrack>', scene, scene, '</MainTrack></Slideshow>');
    const path = join(dir, `script${n}.xml`);
    writeFileSync(path, script);
    const uri = uriOf(path);
    const diagnostics = await lsp.open(uri, script);
    const findings = checkFindings(path);
    assert.deepEqual(diagnostics.map((d) => [d.range.start.line + 1, d.code, d.message]),
      findings.map((f) => [f.line, f.code, f.message]), c.name);
    assert.ok(findings.some((f) => f.code === 'missing-file'), c.name);

    const text = lenient.decode(script);
    const attribute = lenient.decode(bytes('FileName="', c.value, '"'));
    for (const d of diagnostics) assert.equal(covered(text, d.range), attribute, `${c.name}: ${d.code}`);
    const symbols = await lsp.request('textDocument/documentSymbol', { textDocument: { uri } });
    const scenes = symbols[0].children;
    assert.deepEqual(scenes.map((s) => s.detail), [lenient.decode(c.value), lenient.decode(c.value)], c.name);
    assert.deepEqual(scenes.map((s) => covered(text, s.selectionRange)), ['VideoScene', 'VideoScene'], c.name);
    const second = scenes[1].selectionRange.end;
    const position = { line: second.line, character: second.character + ' FileName="'.length + 1 };
    const hover = await lsp.request('textDocument/hover', { textDocument: { uri }, position });
    assert.equal(covered(text, hover.range), lenient.decode(c.value), c.name);
    assert.match(hover.contents.value, /^Resolves to `Z:/, c.name);
  }
});

test('file names that are not UTF-8 complete as U+FFFD', async (t) => {
  const host = scratchDirectory(t);
  mkdirSync(join(host, 'media'));
  writeFileSync(Buffer.from(`${join(host, 'media')}/caf\xE9.avi`, 'latin1'), '');
  const lsp = startRawServer(t, { hostDirectory: host });
  const uri = uriOf(join(host, 's.xml'));
  const script = bytes('<Slideshow><MainTrack><VideoScene FileName="media\\"/></MainTrack></Slideshow>');
  await lsp.open(uri, script);
  const list = await lsp.request('textDocument/completion',
    { textDocument: { uri }, position: { line: 0, character: script.indexOf('"/>') } });
  assert.deepEqual(list.items.map((item) => [item.label, item.textEdit.newText]), [['caf\uFFFD.avi', 'caf\uFFFD.avi']]);
});
