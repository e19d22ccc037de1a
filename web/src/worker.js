// The playground's worker: runs the xmltoztpj and ztpj commands, compiled to
// WebAssembly, on a script, off the page's main thread. Each request is one
// round: the script checked (xmltoztpj --check), converted (xmltoztpj, trace
// on), and the project shown and drawn (ztpj show, ztpj draw), exactly as the
// commands do it on a desktop, in an in-memory file system laid out as a host
// directory: the program's directory with the default theme (Themes\) and the
// demo's files, plus the template settings files and media names the user
// gave the page.
/* global importScripts, createXmltoztpj, createZtpj */
import { missingFiles, parseFindings, relabelUncheckedMedia } from './findings.js';

importScripts('xmltoztpj.js', 'ztpj.js');

const kWorkDirectory = '/work';
const kScriptPath = `${kWorkDirectory}/script.xml`;
const kProjectPath = `${kWorkDirectory}/script.ztpj`;

let converter;           // the xmltoztpj module
let inspector;           // the ztpj module
let output = [];         // what the running command printed, line by line
let hostDirectory = '/playground';
let hostFiles = [];      // [{path, bytes}] below the host directory: theme and demo
const settingsFiles = new Map();  // file name -> bytes, dropped by the user
const mediaNames = new Set();     // file names of a media folder dropped by the user

function capture(line) { output.push(line); }

async function loadModules(siteFiles) {
  // Each module makes the object it is given its own: one object each. The
  // environment is read once, as a program's is, before main() first runs.
  const options = () => ({
    print: capture,
    printErr: capture,
    preRun: [(module) => { module.ENV.XMLTOZTPJ_HOST_EXECUTABLE = `${hostDirectory}/xmltoztpj`; }],
  });
  [converter, inspector] = await Promise.all([createXmltoztpj(options()), createZtpj(options())]);
  hostFiles = siteFiles;
}

// Runs one command's main() with args; its exit status and what it printed.
function run(module, args) {
  output = [];
  let status;
  try {
    status = module.callMain(args);
  } catch (error) {
    status = typeof error?.status === 'number' ? error.status : 70;
    if (status === 70) output.push(`the command stopped: ${error}`);
  }
  return { status, lines: output };
}

function writeFile(fs, path, bytes) {
  fs.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
  fs.writeFile(path, bytes);
}

function removeTree(fs, path) {
  const { node } = fs.lookupPath(path, { follow: false });
  if (!fs.isDir(node.mode)) return fs.unlink(path);
  for (const name of fs.readdir(path))
    if (name !== '.' && name !== '..') removeTree(fs, `${path}/${name}`);
  if (path !== hostDirectory) fs.rmdir(path);
}

// Both modules see the same host directory: the converter reads its
// settings files, and ztpj looks up the files the project names.
function writeHostFile(path, bytes) {
  for (const module of [converter, inspector]) writeFile(module.FS, path, bytes);
}

// The host directory as a fresh desktop install would have it, and the script.
function layOutHost(script) {
  for (const { FS: fs } of [converter, inspector])
    if (fs.analyzePath(hostDirectory).exists) removeTree(fs, hostDirectory);
  for (const file of hostFiles) writeHostFile(`${hostDirectory}/${file.path}`, file.bytes);
  writeFile(converter.FS, kScriptPath, new TextEncoder().encode(script));
  converter.FS.chdir(kWorkDirectory);
}

// The user's settings files and media put where the check found them
// missing (matched by file name); whether any was put in place.
function placeGivenFiles(findings) {
  let placed = false;
  for (const file of findings.flatMap(missingFiles)) {
    const name = file.path.slice(file.path.lastIndexOf('/') + 1);
    const bytes = file.settings ? settingsFiles.get(name) : mediaNames.has(name) && new Uint8Array();
    if (!bytes || converter.FS.analyzePath(file.path).exists) continue;
    writeHostFile(file.path, bytes);
    placed = true;
  }
  return placed;
}

// Without the user's media, the files the check could not find are not
// known to be missing: ztpj draws them as present, as the findings say
// they were not checked.
function standInForUncheckedMedia(findings) {
  for (const file of findings.flatMap(missingFiles))
    if (!file.settings && !inspector.FS.analyzePath(file.path).exists)
      writeFile(inspector.FS, file.path, new Uint8Array());
}

function check() {
  let result = run(converter, ['--check', 'script.xml']);
  let findings = parseFindings(result.lines, 'script.xml');
  if (placeGivenFiles(findings)) {
    result = run(converter, ['--check', 'script.xml']);
    findings = parseFindings(result.lines, 'script.xml');
  }
  if (mediaNames.size > 0) return findings;
  standInForUncheckedMedia(findings);
  return relabelUncheckedMedia(findings);
}

function convertAndInspect() {
  const conversion = run(converter, ['--trace', 'script.xml', 'script.ztpj']);
  const summary = conversion.lines.filter((line) => line.startsWith('xmltoztpj: ')).join('\n');
  const trace = conversion.lines.filter((line) => !line.startsWith('xmltoztpj: ')).join('\n');
  if (conversion.status !== 0 || !converter.FS.analyzePath(kProjectPath).exists)
    return { status: conversion.status, summary, trace };
  const project = converter.FS.readFile(kProjectPath);
  writeFile(inspector.FS, '/project/script.ztpj', project);
  inspector.FS.chdir('/project');
  const tree = run(inspector, ['show', 'script.ztpj']).lines.join('\n');
  const picture = run(inspector, ['draw', 'script.ztpj']).lines.join('\n');
  return { status: 0, summary, trace, project, tree, picture };
}

function round({ script }) {
  const started = performance.now();
  layOutHost(script);
  const findings = check();
  const converted = convertAndInspect();
  return { findings, ...converted, milliseconds: performance.now() - started };
}

const handlers = {
  async start({ siteFiles, host }) {
    if (host) hostDirectory = host;
    await loadModules(siteFiles);
    return { ready: true };
  },
  round,
  addSettings({ files }) {
    for (const { name, bytes } of files) settingsFiles.set(name, bytes);
    return { settings: [...settingsFiles.keys()] };
  },
  addMedia({ names }) {
    for (const name of names) mediaNames.add(name);
    return { media: mediaNames.size };
  },
};

self.onmessage = async ({ data }) => {
  const { id, kind, ...request } = data;
  try {
    const result = await handlers[kind](request);
    const transfer = result.project ? [result.project.buffer] : [];
    self.postMessage({ id, kind, ...result }, transfer);
  } catch (error) {
    self.postMessage({ id, kind, error: String(error?.stack || error) });
  }
};
