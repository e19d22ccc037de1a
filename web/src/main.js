// The playground page: an editor for the script, and what the commands make
// of it (findings, project tree, timeline picture, trace), brought up to date
// at each pause in typing by the worker, which runs the commands.
/* global ASSETS */
import { Commands } from './commands.js';
import { createEditor, jumpTo, languageFeatures, replaceText } from './editor.js';
import { generatedScript, kExamples } from './examples.js';
import { kShownFindings, markFindings, showFindings, wireFindingsKeys } from './findings-view.js';
import { chooseHost } from './host.js';
import { kScriptUri, quickFixes, scriptSymbols, startLanguageClient } from './language.js';
import { roundSentence } from './sentence.js';
import { fragmentOf, scriptOf } from './share.js';
import { Timeline } from './timeline.js';

const kPauseMilliseconds = 300;
const kShownTraceCharacters = 200_000;
const kStoredScript = 'xmltoztpj-playground.script';
// Chromium takes addresses up to 2 MB; a longer one is not offered.
const kLongestAddress = 2_000_000;

const $ = (id) => document.getElementById(id);

let commands = null;
let scriptName = 'script.xml';
let projectBytes = null;
let roundNumber = 0;
let roundsShown = 0;
let hostRefused = '';
let sharedText = null;  // the script the address held when the page opened
let note = '';          // said once, before the next round's sentence
let language = null;    // the language server's client, once started

function showStatus(text, failed = false) {
  $('status').textContent = text;
  $('status').classList.toggle('failed', failed);
}

const editor = createEditor($('editor'), () => {
  keepScript();
  scheduleRound();
});
const timeline = new Timeline($('picture'), $('zoom-level'));

// --- The text kept: in the browser's storage, and in a shared address ------

function keepScript() {
  try {
    localStorage.setItem(kStoredScript, editor.state.doc.toString());
  } catch {
    // A full or closed storage keeps nothing; the page works on.
  }
  // An address that holds a script stops holding it once the text changes.
  if (location.hash.startsWith('#script=') && editor.state.doc.toString() !== sharedText)
    history.replaceState(null, '', location.pathname + location.search);
}

function storedScript() {
  try {
    return localStorage.getItem(kStoredScript);
  } catch {
    return null;
  }
}

async function share() {
  const fragment = await fragmentOf(editor.state.doc.toString());
  const address = `${location.origin}${location.pathname}${location.search}${fragment}`;
  if (address.length > kLongestAddress) {
    showStatus(`The script is too big to share in an address (${address.length.toLocaleString('en')} characters compressed); share the file instead.`, true);
    return;
  }
  history.replaceState(null, '', fragment);
  sharedText = editor.state.doc.toString();
  let copied = false;
  try {
    await navigator.clipboard.writeText(address);
    copied = true;
  } catch {
    // Without the clipboard's permission the address bar holds it.
  }
  showStatus(`The page's address now holds the script (${address.length.toLocaleString('en')} characters)` +
    (copied ? ', copied to the clipboard.' : '; copy it from the address bar.'));
}

// --- Rounds: the latest text always the one shown ----------------------------

let pauseTimer = 0;

function scheduleRound() {
  clearTimeout(pauseTimer);
  pauseTimer = setTimeout(runRound, kPauseMilliseconds);
}

function part() {
  return { scenes: $('part-scenes').value.trim(), time: $('part-time').value.trim() };
}

function showPicture(result) {
  const reason = result.status === 0 ? result.pictureProblem : result.failure;
  timeline.show(result.picture, reason || 'no project was written');
}

function showProject(result) {
  projectBytes = result.project || null;
  $('download').disabled = !projectBytes;
  $('panel-tree').textContent = result.tree || `No project: ${result.failure}`;
  const trace = result.trace || '';
  $('panel-trace').textContent = trace.length > kShownTraceCharacters
    ? `${trace.slice(0, kShownTraceCharacters)}\n… (${(trace.length - kShownTraceCharacters).toLocaleString('en')} more characters)`
    : trace;
  showPicture(result);
}

// The body's data say how far the page is: the rounds shown, the number of
// the latest round asked for and of the one whose findings are shown, and
// whether one is working.
async function runRound() {
  const number = ++roundNumber;
  let counts = null;
  document.body.dataset.working = 'true';
  document.body.dataset.round = String(number);
  try {
    const result = await commands.round(editor.state.doc.toString(), part(), (checked) => {
      if (number !== roundNumber) return;
      counts = checked.counts;
      showFindings(editor, checked.findings, counts);
      document.body.dataset.checked = String(number);
      offerQuickFixes(number, checked.findings);
    });
    if (!result || number !== roundNumber) return;
    showProject(result);
    const sentence = roundSentence({ counts, contents: result.contents, reason: result.failure || '',
      milliseconds: result.milliseconds });
    showStatus([hostRefused, note, sentence].filter(Boolean).join(' '));
    note = '';
  } catch (error) {
    showStatus(`The playground failed: ${error.message}`, true);
  } finally {
    if (number === roundNumber) {
      document.body.dataset.rounds = String(++roundsShown);
      document.body.dataset.working = 'false';
    }
  }
}

// The quick fixes the language server has for the findings of round
// number, added to their tooltips while that round's text is the latest;
// not asked for the findings of a script too big to list them all.
async function offerQuickFixes(number, findings) {
  if (!language || findings.length > kShownFindings) return;
  try {
    const fixes = await quickFixes(editor, language.client, language.published);
    if (number !== roundNumber || fixes.size === 0) return;
    markFindings(editor, findings, fixes);
    document.body.dataset.fixed = String(number);
  } catch (error) {
    console.warn(`no quick fixes: ${error.message || error}`);
  }
}

// The Go to menu: the script's symbols from the language server.
async function listSymbols() {
  const items = $('symbol-items');
  if (!language) return items.replaceChildren(Object.assign(document.createElement('p'),
    { className: 'menu-note', textContent: 'The language server has not started.' }));
  const symbols = await scriptSymbols(editor, language.client);
  items.replaceChildren(...symbols.map((symbol) => {
    const button = Object.assign(document.createElement('button'), { type: 'button',
      textContent: symbol.detail ? `${symbol.name}: ${symbol.detail}` : symbol.name });
    button.style.paddingLeft = `${0.7 + symbol.depth}rem`;
    button.dataset.line = symbol.line;
    button.addEventListener('click', () => {
      closeMenus();
      jumpTo(editor, { line: symbol.line, column: 1 });
    });
    return button;
  }));
  if (symbols.length === 0) items.append(Object.assign(document.createElement('p'),
    { className: 'menu-note', textContent: 'The script has no symbols yet.' }));
}

async function redraw() {
  const result = await commands.draw(part());
  if (result && (result.picture || result.pictureProblem)) showPicture({ status: 0, ...result });
}

// Replaces the script, saying how to get the text it replaced back.
function setScript(text, name, what) {
  const replaced = editor.state.doc.length > 0 && editor.state.doc.toString() !== text;
  scriptName = name;
  replaceText(editor, text);
  note = replaced ? `Opened ${what}; Ctrl+Z brings back the text it replaced.` : '';
  if (note) showStatus(note);
}

// --- Files from the user ------------------------------------------------------

const isScript = (file) => /\.xml$/i.test(file.name);
const isSettings = (file) => /\.ini$/i.test(file.name);
const isTemplate = (file) => /\.swf$/i.test(file.name);

async function settingsOf(files) {
  return Promise.all(files.filter(isSettings).map(async (file) =>
    ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) })));
}

// A templates folder gives its settings files and its templates' names; a
// media folder only its files' names, and decides alone whether media are
// checked.
async function giveFolder(kind, files) {
  const given = kind === 'media' ? { media: files.map((file) => file.name) }
    : { settings: await settingsOf(files), template: files.filter(isTemplate).map((file) => file.name) };
  language?.give(given);
  await commands.give(given);
  scheduleRound();
}

// The files of a drop: a script is opened, a folder of templates or
// settings files gives them, any other folder is media.
async function addDropped(files) {
  const script = files.find(isScript);
  const rest = files.filter((file) => file !== script);
  const templates = rest.filter((file) => isSettings(file) || isTemplate(file));
  const media = rest.filter((file) => !templates.includes(file));
  if (templates.length) await giveFolder('template', templates);
  if (media.length) await giveFolder('media', media);
  if (script) setScript(await script.text(), script.name, script.name);
}

// The files of a drop, folders walked.
async function droppedFiles(items) {
  const files = [];
  const walk = async (entry) => {
    if (entry.isFile) {
      files.push(await new Promise((resolve, reject) => entry.file(resolve, reject)));
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const entries = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (entries.length === 0) break;
        for (const child of entries) await walk(child);
      }
    }
  };
  const entries = [...items].map((item) => item.webkitGetAsEntry?.()).filter(Boolean);
  for (const entry of entries) await walk(entry);
  return files;
}

function wireDrop() {
  let depth = 0;
  document.addEventListener('dragenter', (event) => { event.preventDefault(); depth++; $('drop-hint').hidden = false; });
  document.addEventListener('dragleave', () => { if (--depth <= 0) { depth = 0; $('drop-hint').hidden = true; } });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    depth = 0;
    $('drop-hint').hidden = true;
    await addDropped(await droppedFiles(event.dataTransfer.items));
  });
}

// --- Controls -----------------------------------------------------------------

function closeMenus(except = null) {
  for (const menu of document.querySelectorAll('details.menu')) if (menu !== except) menu.open = false;
}

function wireMenus() {
  for (const menu of document.querySelectorAll('details.menu')) {
    menu.addEventListener('toggle', () => { if (menu.open) closeMenus(menu); });
    menu.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape' || !menu.open) return;
      menu.open = false;
      menu.querySelector('summary').focus();
    });
  }
  document.addEventListener('click', (event) => { if (!event.target.closest('details.menu')) closeMenus(); });
}

async function fetchBytes(path) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

async function openExample(example) {
  const text = example.path ? new TextDecoder().decode(await fetchBytes(example.path)) : generatedScript();
  setScript(text, example.name, example.label.toLowerCase().replace(/^a /, 'the example '));
}

function wireExamples() {
  const items = $('example-items');
  for (const example of kExamples) {
    const button = Object.assign(document.createElement('button'),
      { type: 'button', textContent: example.label });
    button.dataset.example = example.id;
    button.addEventListener('click', () => {
      closeMenus();
      $('examples').querySelector('summary').focus();
      openExample(example).catch((error) => showStatus(`The example could not be opened: ${error.message}`, true));
    });
    items.append(button);
  }
}

function download() {
  if (!projectBytes) return;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([projectBytes], { type: 'application/json' }));
  link.download = scriptName.replace(/\.[^.]*$/, '') + '.ztpj';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

// The output's tabs: ARIA tabs, the arrow keys, Home and End moving among them.
function wireTabs() {
  const tabs = [...document.querySelectorAll('[role="tab"]')];
  const select = (tab) => {
    for (const other of tabs) {
      const selected = other === tab;
      other.setAttribute('aria-selected', String(selected));
      other.tabIndex = selected ? 0 : -1;
      $(other.getAttribute('aria-controls')).hidden = !selected;
    }
    tab.focus();
  };
  for (const tab of tabs) {
    tab.addEventListener('click', () => select(tab));
    tab.addEventListener('keydown', (event) => {
      const at = tabs.indexOf(tab);
      const to = { ArrowRight: at + 1, ArrowLeft: at - 1 + tabs.length, Home: 0, End: tabs.length - 1 }[event.key];
      if (to === undefined) return;
      event.preventDefault();
      select(tabs[to % tabs.length]);
    });
  }
}

function wireControls() {
  $('open-script').addEventListener('click', () => $('open-script-file').click());
  $('open-script-file').addEventListener('change', async ({ target }) => {
    const [file] = target.files;
    target.value = '';
    if (file) setScript(await file.text(), file.name, file.name);
  });
  for (const button of document.querySelectorAll('[data-input]')) {
    button.addEventListener('click', () => {
      closeMenus();
      $(button.dataset.input).click();
    });
  }
  const folders = { 'add-templates': 'template', 'add-settings': 'template', 'add-media': 'media' };
  for (const [id, kind] of Object.entries(folders)) {
    $(id).addEventListener('change', async ({ target }) => {
      const files = [...target.files];
      target.value = '';
      await giveFolder(kind, files);
    });
  }
  $('symbols').addEventListener('toggle', () => {
    if ($('symbols').open) listSymbols().catch((error) => showStatus(`The symbols could not be listed: ${error.message || error}`, true));
  });
  $('share').addEventListener('click', share);
  $('download').addEventListener('click', download);
  $('zoom-in').addEventListener('click', () => timeline.zoomBy(1.25));
  $('zoom-out').addEventListener('click', () => timeline.zoomBy(1 / 1.25));
  $('zoom-fit').addEventListener('click', () => timeline.setZoom(timeline.fitZoom()));
  $('timeline-tools').addEventListener('submit', (event) => {
    event.preventDefault();
    redraw();
  });
  wireMenus();
  wireExamples();
  wireTabs();
  wireFindingsKeys($('findings'));
  wireDrop();
}

// --- Start --------------------------------------------------------------------

async function compiled(path) {
  return WebAssembly.compile(await fetchBytes(path));
}

// The script the page opens with: the one in its address, else the one
// kept from the last visit, else the demo.
async function firstScript() {
  try {
    const shared = await scriptOf(location.hash);
    if (shared !== null) {
      sharedText = shared;
      return { text: shared, name: 'shared.xml' };
    }
  } catch {
    showStatus('The script in the page\'s address is damaged; the page opens the last one kept instead.', true);
  }
  const stored = storedScript();
  if (stored !== null) return { text: stored, name: 'script.xml' };
  return { text: new TextDecoder().decode(await fetchBytes(kExamples[0].path)), name: kExamples[0].name };
}

// The language server joins the editor when its module has loaded; the
// page works without it (no completion, hover, Go to or quick fixes). It
// has the files the user gave, as the commands do; the body's
// data-language-findings lists the codes of its latest diagnostics.
function connectLanguage(siteFiles, host) {
  compiled(ASSETS.lsp.wasm).then((wasm) => {
    language = startLanguageClient({
      workerUrl: ASSETS.lspWorker, loader: ASSETS.lsp.loader, wasm, siteFiles, host, files: commands.given,
      onError: (error) => console.warn(`the language server stopped: ${error}`),
      onDiagnostics: (diagnostics) => {
        document.body.dataset.languageFindings = diagnostics.map((diagnostic) => diagnostic.code).join(' ');
      },
    });
    editor.dispatch({ effects: languageFeatures.reconfigure(language.client.plugin(kScriptUri, 'xml')) });
  }).catch((error) => console.warn(`the language server could not start: ${error.message || error}`));
}

async function start() {
  wireControls();
  try {
    const chosen = chooseHost(new URLSearchParams(location.search).get('host'));
    hostRefused = chosen.refused;
    const [paths, xmltoztpj, ztpj] = await Promise.all([
      fetch('host-files.json').then((response) => response.json()),
      compiled(ASSETS.xmltoztpj.wasm), compiled(ASSETS.ztpj.wasm)]);
    const siteFiles = await Promise.all(paths.map(async (path) => ({ path, bytes: await fetchBytes(`host/${path}`) })));
    commands = new Commands({
      workerUrl: ASSETS.worker,
      programs: { xmltoztpj: { loader: ASSETS.xmltoztpj.loader, wasm: xmltoztpj }, ztpj: { loader: ASSETS.ztpj.loader, wasm: ztpj } },
      siteFiles,
      host: chosen.host,
    });
    connectLanguage(siteFiles, chosen.host);
    await commands.ready();
    const first = await firstScript();
    scriptName = first.name;
    if (hostRefused) showStatus(hostRefused, true);
    replaceText(editor, first.text);
  } catch (error) {
    showStatus(`The playground could not start: ${error.message}`, true);
  }
}

start();
