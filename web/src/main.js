// The playground page: an editor for the script, and what the commands make
// of it (findings, project tree, timeline picture, trace), brought up to date
// at each pause in typing by the worker, which runs the commands.
import { EditorView, basicSetup } from 'codemirror';
import { xml } from '@codemirror/lang-xml';
import { lintGutter, setDiagnostics } from '@codemirror/lint';

const kPauseMilliseconds = 350;
const kShownTraceCharacters = 200_000;

const $ = (id) => document.getElementById(id);

// The worker, spoken to by request and answer.
const worker = new Worker('worker.js');
const waiting = new Map();
let nextRequest = 1;
worker.onmessage = ({ data }) => {
  const { resolve, reject } = waiting.get(data.id);
  waiting.delete(data.id);
  if (data.error) reject(new Error(data.error));
  else resolve(data);
};
function ask(kind, message = {}, transfer = []) {
  const id = nextRequest++;
  return new Promise((resolve, reject) => {
    waiting.set(id, { resolve, reject });
    worker.postMessage({ id, kind, ...message }, transfer);
  });
}

let scriptName = 'script.xml';
let projectBytes = null;
let roundsDone = 0;

function showStatus(text, failed = false) {
  $('status').textContent = text;
  $('status').classList.toggle('failed', failed);
}

// --- The editor and the findings ---------------------------------------

const editor = new EditorView({
  parent: $('editor'),
  extensions: [
    basicSetup,
    xml(),
    lintGutter(),
    EditorView.updateListener.of((update) => { if (update.docChanged) scheduleRound(); }),
  ],
});

// A finding's place in the document: from its column to the end of the
// name or value there.
function rangeOf(finding) {
  const doc = editor.state.doc;
  const line = doc.line(Math.min(Math.max(finding.line, 1), doc.lines));
  const from = line.from + Math.min(Math.max(finding.column - 1, 0), line.length);
  const rest = line.text.slice(from - line.from);
  const word = /^[^\s>/=]+/.exec(rest);
  return { from, to: Math.min(line.to, from + (word ? word[0].length : 1)) };
}

function jumpTo(finding) {
  const { from } = rangeOf(finding);
  editor.dispatch({ selection: { anchor: from }, scrollIntoView: true });
  editor.focus();
}

function showFindings(findings) {
  editor.dispatch(setDiagnostics(editor.state, findings.map((finding) => ({
    ...rangeOf(finding), severity: finding.severity, message: finding.message,
  }))));
  const list = $('findings');
  list.replaceChildren();
  for (const finding of findings) {
    const item = document.createElement('li');
    item.className = finding.severity;
    item.dataset.line = finding.line;
    const where = Object.assign(document.createElement('span'),
      { className: 'where', textContent: `${finding.line}:${finding.column}` });
    const severity = Object.assign(document.createElement('span'),
      { className: 'severity', textContent: finding.severity });
    const message = Object.assign(document.createElement('span'),
      { className: 'message', textContent: finding.message });
    item.append(where, severity, message);
    item.addEventListener('click', () => jumpTo(finding));
    list.append(item);
  }
  if (findings.length === 0)
    list.append(Object.assign(document.createElement('li'),
      { className: 'none', textContent: 'Nothing to report: the conversion reads the script as it looks.' }));
  const count = (severity) => findings.filter((finding) => finding.severity === severity).length;
  $('findings-count').textContent =
    `${count('error')} errors, ${count('warning')} warnings, ${count('info')} not checked here`;
}

// --- The project ----------------------------------------------------------

function showPicture(svgText) {
  const picture = $('picture');
  picture.replaceChildren();
  if (!svgText) return;
  const svg = new DOMParser().parseFromString(svgText, 'image/svg+xml').documentElement;
  if (svg.nodeName === 'svg') picture.append(document.importNode(svg, true));
}

function showProject(result) {
  projectBytes = result.project || null;
  $('download').disabled = !projectBytes;
  $('tree').textContent = result.tree || result.summary || 'No project was written.';
  const trace = result.trace || '';
  $('trace').textContent = trace.length > kShownTraceCharacters
    ? `${trace.slice(0, kShownTraceCharacters)}\n… (${trace.length - kShownTraceCharacters} more characters)`
    : trace;
  showPicture(result.picture);
}

function download() {
  if (!projectBytes) return;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([projectBytes], { type: 'application/json' }));
  link.download = scriptName.replace(/\.[^.]*$/, '') + '.ztpj';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

// --- Rounds: one at a time, the latest text always the next one -------------

let pauseTimer = 0;
let running = false;
let textChanged = false;

function scheduleRound() {
  clearTimeout(pauseTimer);
  pauseTimer = setTimeout(runRound, kPauseMilliseconds);
}

async function runRound() {
  if (running) { textChanged = true; return; }
  running = true;
  textChanged = false;
  try {
    const result = await ask('round', { script: editor.state.doc.toString() });
    showFindings(result.findings);
    showProject(result);
    const summary = result.summary.replace(/^xmltoztpj: /, '');
    showStatus(`${summary || 'The script was not converted.'} · checked, converted and drawn in ${Math.round(result.milliseconds)} ms`,
      result.status !== 0);
  } catch (error) {
    showStatus(`The playground failed: ${error.message}`, true);
  } finally {
    running = false;
    document.body.dataset.rounds = String(++roundsDone);
    if (textChanged) runRound();
  }
}

function setScript(text, name) {
  scriptName = name;
  editor.dispatch({ changes: { from: 0, to: editor.state.doc.length, insert: text } });
}

// --- Files from the user --------------------------------------------------

async function addSettingsFiles(files) {
  const settings = await Promise.all(files.map(async (file) =>
    ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) })));
  if (settings.length) await ask('addSettings', { files: settings });
}

// Files from a picker or a drop: a script is opened, settings files are
// read whole, and of everything else only the name is kept, as media.
async function addFiles(files) {
  const script = files.find((file) => /\.xml$/i.test(file.name));
  const settings = files.filter((file) => /\.ini$/i.test(file.name));
  const media = files.filter((file) => file !== script && !settings.includes(file));
  await addSettingsFiles(settings);
  if (media.length) await ask('addMedia', { names: media.map((file) => file.name) });
  if (script) setScript(await script.text(), script.name);
  else scheduleRound();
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

function wireFiles() {
  $('open-script').addEventListener('change', async ({ target }) => {
    const [file] = target.files;
    if (file) setScript(await file.text(), file.name);
    target.value = '';
  });
  for (const id of ['add-templates', 'add-settings', 'add-media']) {
    $(id).addEventListener('change', async ({ target }) => {
      const files = [...target.files];
      target.value = '';
      if (id === 'add-media') await ask('addMedia', { names: files.map((file) => file.name) });
      else await addFiles(files.filter((file) => !/\.xml$/i.test(file.name)));
      scheduleRound();
    });
  }
  $('load-demo').addEventListener('click', loadDemo);
  $('download').addEventListener('click', download);
  let depth = 0;
  document.addEventListener('dragenter', (event) => { event.preventDefault(); depth++; $('drop-hint').hidden = false; });
  document.addEventListener('dragleave', () => { if (--depth <= 0) { depth = 0; $('drop-hint').hidden = true; } });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    depth = 0;
    $('drop-hint').hidden = true;
    await addFiles(await droppedFiles(event.dataTransfer.items));
  });
  for (const tab of document.querySelectorAll('[role="tab"]')) {
    tab.addEventListener('click', () => {
      for (const other of document.querySelectorAll('[role="tab"]'))
        other.setAttribute('aria-selected', String(other === tab));
      for (const panel of document.querySelectorAll('.tab-panel'))
        panel.hidden = panel.dataset.panel !== tab.dataset.tab;
    });
  }
}

// --- Start ----------------------------------------------------------------

async function fetchBytes(path) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

async function loadDemo() {
  setScript(new TextDecoder().decode(await fetchBytes('host/demo/demo.xml')), 'demo.xml');
}

async function start() {
  wireFiles();
  try {
    const paths = await (await fetch('host-files.json')).json();
    const siteFiles = await Promise.all(paths.map(async (path) =>
      ({ path, bytes: await fetchBytes(`host/${path}`) })));
    const host = new URLSearchParams(location.search).get('host') || undefined;
    await ask('start', { siteFiles, host });
    showStatus('Ready.');
    await loadDemo();
  } catch (error) {
    showStatus(`The playground could not start: ${error.message}`, true);
  }
}

start();
