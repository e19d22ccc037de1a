// The editor's language features from xmltoztpj-lsp, the language server
// compiled to WebAssembly and run in a worker of its own, through
// CodeMirror's LSP client: completion, hover, the script's symbols to go to,
// and the quick fixes of the findings, offered in their tooltips and in
// the lint panel (Ctrl+Shift+M).
import { hoverTooltips, LSPClient, LSPPlugin, serverCompletion } from '@codemirror/lsp-client';

export const kScriptUri = 'file:///work/script.xml';

// A transport to the server's worker, started with the compiled module.
function workerTransport(workerUrl, start, onError) {
  const worker = new Worker(workerUrl);
  worker.postMessage({ kind: 'start', ...start });
  const handlers = new Set();
  worker.onmessage = ({ data }) => {
    if (data.error) return onError(data.error);
    for (const message of data.messages) for (const handler of handlers) handler(message);
  };
  return {
    send: (text) => worker.postMessage({ kind: 'message', text }),
    give: (files) => worker.postMessage({ kind: 'give', files }),
    subscribe: (handler) => handlers.add(handler),
    unsubscribe: (handler) => handlers.delete(handler),
  };
}

// The client, connected; published holds the server's latest diagnostics
// of the script, whose quick fixes are asked for, and onDiagnostics is
// told them. files: what the user gave the page so far, as the commands'
// worker takes it; give(files) adds more.
export function startLanguageClient({ workerUrl, loader, wasm, siteFiles, host, files, onError, onDiagnostics }) {
  const published = { diagnostics: [] };
  const transport = workerTransport(workerUrl, { loader, wasm, siteFiles, host, files }, onError);
  const client = new LSPClient({
    extensions: [serverCompletion(), hoverTooltips()],
    notificationHandlers: {
      'textDocument/publishDiagnostics': (_client, params) => {
        if (params.uri !== kScriptUri) return true;
        published.diagnostics = params.diagnostics;
        onDiagnostics?.(params.diagnostics);
        return true;
      },
    },
  }).connect(transport);
  return { client, published, give: transport.give };
}

// Applies a workspace edit's changes to the script in view.
function applyEdit(view, edit) {
  const plugin = LSPPlugin.get(view);
  const changes = (edit.changes?.[kScriptUri] || []).map((change) => ({
    from: plugin.fromPosition(change.range.start), to: plugin.fromPosition(change.range.end), insert: change.newText,
  }));
  view.dispatch({ changes, userEvent: 'input.fix' });
}

// The quick fixes of the server's diagnostics, by the place of each
// ("LINE:COLUMN", 1-based as the findings count): [{name, apply}].
export async function quickFixes(view, client, published) {
  const plugin = LSPPlugin.get(view);
  if (!plugin) return new Map();
  // The text sent, then a request answered after the diagnostics of it.
  client.sync();
  await client.request('textDocument/documentSymbol', { textDocument: { uri: kScriptUri } });
  if (published.diagnostics.length === 0) return new Map();
  const doc = view.state.doc;
  const actions = await client.request('textDocument/codeAction', {
    textDocument: { uri: kScriptUri },
    range: { start: { line: 0, character: 0 }, end: plugin.toPosition(doc.length) },
    context: { diagnostics: published.diagnostics, only: ['quickfix'] },
  });
  const fixes = new Map();
  for (const action of actions || []) {
    const [diagnostic] = action.diagnostics || [];
    if (!diagnostic || !action.edit) continue;
    const at = `${diagnostic.range.start.line + 1}:${diagnostic.range.start.character + 1}`;
    const fix = { name: action.title, apply: (target) => applyEdit(target, action.edit) };
    fixes.set(at, [...(fixes.get(at) || []), fix]);
  }
  return fixes;
}

// The script's symbols (the background, the scenes with their templates
// and images, the tracks with their clips), flattened with their depth:
// [{name, detail, line, depth}], line 1-based.
export async function scriptSymbols(view, client) {
  if (!LSPPlugin.get(view)) return [];
  client.sync();
  const symbols = await client.request('textDocument/documentSymbol', { textDocument: { uri: kScriptUri } });
  const flat = [];
  const walk = (list, depth) => {
    for (const symbol of list || []) {
      const range = symbol.selectionRange || symbol.range || symbol.location?.range;
      flat.push({ name: symbol.name, detail: symbol.detail || '', line: range.start.line + 1, depth });
      walk(symbol.children, depth + 1);
    }
  };
  walk(symbols, 0);
  return flat;
}
