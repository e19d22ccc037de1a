// What the server answers to messages it cannot take, and how it ends:
// an error response or a clean exit, never a crash or a hang.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { ResponseError } from 'vscode-jsonrpc/node.js';
import { server, startServer } from './server.mjs';

const frame = (body) => `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`;
const initialize = JSON.stringify({ jsonrpc: '2.0', id: 1, method: 'initialize', params: { capabilities: {} } });

// Writes bytes to a new server, closes its input, and gives back what it
// wrote and how it ended.
function exchange(bytes) {
  return new Promise((done) => {
    const child = spawn(server, [], { stdio: ['pipe', 'pipe', 'ignore'] });
    const out = [];
    child.stdout.on('data', (chunk) => out.push(chunk));
    child.on('close', (status, signal) => {
      const text = Buffer.concat(out).toString();
      const messages = text.split(/Content-Length: \d+\r\n\r\n/).filter(Boolean).map((m) => JSON.parse(m));
      done({ status, signal, messages });
    });
    child.stdin.end(bytes);
  });
}

test('messages it cannot take are answered with the error the protocol names', async () => {
  const cases = [
    { name: 'not JSON', bytes: frame('{oops'), code: -32700 },
    { name: 'no Content-Length', bytes: 'Content-Type: x\r\n\r\n', code: -32700 },
    { name: 'a length that is no number', bytes: 'Content-Length: ten\r\n\r\n', code: -32700 },
    { name: 'no method', bytes: frame('{"jsonrpc":"2.0","id":7}'), code: -32600, id: 7 },
    { name: 'not an object', bytes: frame('[1,2]'), code: -32600 },
    { name: 'a request before initialize', bytes: frame('{"jsonrpc":"2.0","id":3,"method":"textDocument/hover","params":{}}'), code: -32002, id: 3 },
  ];
  for (const c of cases) {
    const { messages, signal } = await exchange(c.bytes + frame(initialize));
    assert.equal(signal, null, c.name);
    assert.equal(messages[0].error?.code, c.code, `${c.name}: ${JSON.stringify(messages)}`);
    assert.equal(messages[0].id, c.id ?? null, c.name);
    assert.ok(messages[1].result.capabilities, `${c.name}: the next message is answered`);
  }
});

test('an unknown method, and params that are not what a method takes, are refused', async (t) => {
  const lsp = await startServer(t);
  const refusal = (promise) => promise.then(() => assert.fail('answered'), (error) => {
    assert.ok(error instanceof ResponseError);
    return error.code;
  });
  assert.equal(await refusal(lsp.connection.sendRequest('xmltoztpj/unknown', {})), -32601);
  assert.equal(await refusal(lsp.connection.sendRequest('textDocument/hover', { textDocument: { uri: 'file:///not/open.xml' }, position: { line: 0, character: 0 } })), -32602);
  assert.equal(await refusal(lsp.connection.sendRequest('textDocument/completion', { textDocument: 7 })), -32602);
  assert.equal(await refusal(lsp.connection.sendRequest('initialize', { capabilities: {} })), -32600);
  lsp.connection.sendNotification('xmltoztpj/unknown', {});  // a notification unknown is passed over
  assert.equal(await lsp.connection.sendRequest('shutdown'), null);
  assert.equal(await refusal(lsp.connection.sendRequest('textDocument/hover', {})), -32600);
});

test('the server ends cleanly when its input ends, however it ends', async () => {
  const shutdown = frame('{"jsonrpc":"2.0","id":2,"method":"shutdown"}');
  const exit = frame('{"jsonrpc":"2.0","method":"exit"}');
  const cases = [
    { name: 'closed at once', bytes: '', status: 1 },
    { name: 'exit after shutdown', bytes: frame(initialize) + shutdown + exit, status: 0 },
    { name: 'exit without shutdown', bytes: frame(initialize) + exit, status: 1 },
    { name: 'a message longer than the input that follows', bytes: frame(initialize) + 'Content-Length: 1000\r\n\r\n{"jsonrpc":"2.0"', status: 1 },
    { name: 'a header cut short', bytes: 'Content-Len', status: 1 },
    { name: 'a length beyond what the server takes', bytes: 'Content-Length: 99999999999\r\n\r\n{}', status: 1 },
  ];
  for (const c of cases) {
    const { status, signal } = await exchange(c.bytes);
    assert.deepEqual({ status, signal }, { status: c.status, signal: null }, c.name);
  }
});
