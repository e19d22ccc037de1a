// The language server's worker: xmltoztpj-lsp compiled to WebAssembly, one
// JSON-RPC message in, the messages it answers with out, in the order they
// came. Its file system holds the host directory's files (the theme and the
// examples' files), so that paths complete and hover as on a desktop.
/* global importScripts, createXmltoztpjLsp */

let server = null;

function writeFile(fs, path, bytes) {
  fs.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
  fs.writeFile(path, bytes);
}

async function start({ loader, wasm, siteFiles, host }) {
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
}

function answer(text) {
  const messages = JSON.parse(server.ccall('xmltoztpj_lsp_message', 'string', ['string'], [text]));
  self.postMessage({ messages: messages.map((message) => JSON.stringify(message)) });
}

// Each message waits for the one before (the start first), and runs out of
// the message event's dispatch, where Chromium runs modules slower.
let queue = Promise.resolve();
self.onmessage = ({ data }) => {
  queue = queue.then(() => (data.kind === 'start' ? start(data) : answer(data.text)))
    .catch((error) => self.postMessage({ error: String(error?.stack || error) }));
};
