// Starting the language server under a vscode-jsonrpc client, opening
// documents and waiting for their diagnostics.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import * as rpc from 'vscode-jsonrpc/node.js';

// The server and the xmltoztpj command as built; the demo and the faulty
// example lie beside them, below the directory their paths are taken from.
export const server = resolve(process.env.LSP_SERVER ?? '../../build/bin/xmltoztpj-lsp');
export const command = resolve(process.env.XMLTOZTPJ_COMMAND ?? join(dirname(server), 'xmltoztpj'));
export const programDirectory = dirname(server);

// The command's findings, whether it writes one JSON document or a finding a
// line; its output is held to be UTF-8.
export function checkFindings(script) {
  let output;
  try {
    output = execFileSync(command, ['--check', '--all', '--format', 'json', script], { stdio: ['ignore', 'pipe', 'ignore'] });
  } catch (failed) {
    output = failed.stdout;  // warnings and errors have their own exit status
  }
  const text = new TextDecoder('utf-8', { fatal: true }).decode(output);
  try {
    const document = JSON.parse(text);
    return Array.isArray(document) ? document : document.findings;
  } catch {
    return text.split('\n').filter(Boolean).map((line) => JSON.parse(line));
  }
}

export function scratchDirectory(t) {
  const dir = mkdtempSync(join(tmpdir(), 'xmltoztpj-lsp-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

export const uriOf = (path) => pathToFileURL(path).href;

// A server with a client connection; stopped when the test ends.
export async function startServer(t, { args = ['--pause', '0'], initializationOptions } = {}) {
  const child = spawn(server, args, { stdio: ['pipe', 'pipe', 'inherit'] });
  const connection = rpc.createMessageConnection(
    new rpc.StreamMessageReader(child.stdout), new rpc.StreamMessageWriter(child.stdin));
  const published = [];
  const waiting = [];
  connection.onNotification('textDocument/publishDiagnostics', (params) => {
    published.push(params);
    for (const waiter of waiting.splice(0)) waiter();
  });
  connection.listen();
  t.after(() => {
    connection.dispose();
    child.kill();
  });
  const initialized = await connection.sendRequest('initialize', {
    processId: process.pid, rootUri: null, capabilities: {}, initializationOptions,
  });
  connection.sendNotification('initialized', {});

  // The first diagnostics published for uri at version, once they come.
  async function diagnosticsOf(uri, version) {
    for (;;) {
      const found = published.find((p) => p.uri === uri && p.version === version);
      if (found) return found.diagnostics;
      await new Promise((wake) => waiting.push(wake));
    }
  }
  const versions = new Map();
  return {
    child, connection, initialized, published, diagnosticsOf,
    sendOpen(uri, text) {
      versions.set(uri, 1);
      connection.sendNotification('textDocument/didOpen',
        { textDocument: { uri, languageId: 'xml', version: 1, text } });
    },
    async open(uri, text) {
      this.sendOpen(uri, text);
      return diagnosticsOf(uri, 1);
    },
    change(uri, text) {
      const version = versions.get(uri) + 1;
      versions.set(uri, version);
      connection.sendNotification('textDocument/didChange',
        { textDocument: { uri, version }, contentChanges: [{ text }] });
      return version;
    },
    async changed(uri, text) {
      return diagnosticsOf(uri, this.change(uri, text));
    },
    at(method, uri, position) {
      return connection.sendRequest(method, { textDocument: { uri }, position });
    },
  };
}

// The offset of a protocol position in text (lines end in LF; ASCII).
function offsetOf(text, { line, character }) {
  let at = 0;
  for (let l = 0; l < line; ++l) at = text.indexOf('\n', at) + 1;
  return at + character;
}

export function positionOf(text, offset) {
  const before = text.slice(0, offset);
  const line = before.split('\n').length - 1;
  return { line, character: offset - (before.lastIndexOf('\n') + 1) };
}

// text with the edits made, the last first.
export function applyEdits(text, edits) {
  const sorted = [...edits].sort((a, b) => offsetOf(text, b.range.start) - offsetOf(text, a.range.start));
  for (const edit of sorted)
    text = text.slice(0, offsetOf(text, edit.range.start)) + edit.newText +
      text.slice(offsetOf(text, edit.range.end));
  return text;
}

// A script with its cursor marked "|": the text without the mark, and the cursor.
export function withCursor(marked) {
  const at = marked.indexOf('|');
  return { text: marked.slice(0, at) + marked.slice(at + 1), position: positionOf(marked, at) };
}
