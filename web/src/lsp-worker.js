// The language server's worker: xmltoztpj-lsp compiled to WebAssembly, one
// JSON-RPC message in, the messages it answers with out, in the order they
// came. Its file system holds the host directory's files (the theme and the
// examples' files), so that paths complete and hover as on a desktop, and
// the files the user gave the page, put where the commands' worker puts
// them: where its diagnostics find a file of their name missing, the
// script then checked again with them.
/* global importScripts, createXmltoztpjLsp */
import { GivenFiles } from './given-files.js';

let server = null;
const given = new GivenFiles();
// The findings of each open document's latest diagnostics, as the page
// reads the check's: [{code, message, path}].
const published = new Map();

function writeFile(fs, path, bytes) {
  fs.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
  fs.writeFile(path, bytes);
}

const exists = (path) => server.FS.analyzePath(path).exists;
const write = (path, bytes) => writeFile(server.FS, path, bytes);

// The server's messages in answer to text, parsed.
function handled(text) {
  return JSON.parse(server.ccall('xmltoztpj_lsp_message', 'string', ['string'], [text]));
}

// A diagnostic as the page reads a finding of the check: the file it
// looked for, in its data, is the finding's path.
function findingOf(diagnostic) {
  const finding = { code: diagnostic.code, message: diagnostic.message };
  if (diagnostic.data?.file) finding.path = diagnostic.data.file;
  return finding;
}

const kFilesChanged = JSON.stringify({ jsonrpc: '2.0', method: 'workspace/didChangeWatchedFiles', params: { changes: [] } });

// messages, with the user's files put where their diagnostics find them
// missing; the documents' diagnostics then are those of a check with them.
function withGivenFiles(messages) {
  for (;;) {
    let placed = false;
    for (const message of messages) {
      if (message.method !== 'textDocument/publishDiagnostics') continue;
      const findings = message.params.diagnostics.map(findingOf);
      published.set(message.params.uri, findings);
      placed = given.place(findings, exists, write) || placed;
    }
    if (!placed) return messages;
    const rechecked = handled(kFilesChanged);
    const diagnosed = new Set(rechecked.map((message) => message.params?.uri));
    messages = [...messages.filter((message) => !diagnosed.has(message.params?.uri)), ...rechecked];
  }
}

function post(messages) {
  self.postMessage({ messages: messages.map((message) => JSON.stringify(message)) });
}

async function start({ loader, wasm, siteFiles, host, files }) {
  importScripts(loader);
  server = await createXmltoztpjLsp({
    print() {},
    printErr() {},
    preRun: [(module) => { module.ENV.XMLTOZTPJ_HOST_EXECUTABLE = `${host}/xmltoztpj`; }],
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm));
      return {};
    },
  });
  for (const file of siteFiles) writeFile(server.FS, `${host}/${file.path}`, file.bytes);
  given.give(files);
}

// Files the user gave since: put where the latest diagnostics find them
// missing (a settings file given anew replaces the one put in place), and
// the documents checked again when any was.
function give(files) {
  given.give(files);
  const settings = (files.settings || []).map((file) => file.name);
  const replaced = given.replacePlaced(settings, write);
  const placed = given.place([...published.values()].flat(), exists, write);
  if (replaced || placed) post(withGivenFiles(handled(kFilesChanged)));
}

const handlers = {
  start,
  give: ({ files }) => give(files),
  message: ({ text }) => post(withGivenFiles(handled(text))),
};

// Each message waits for the one before (the start first), and runs out of
// the message event's dispatch, where Chromium runs modules slower.
let queue = Promise.resolve();
self.onmessage = ({ data }) => {
  queue = queue.then(() => handlers[data.kind](data))
    .catch((error) => self.postMessage({ error: String(error?.stack || error) }));
};
