// The playground's worker: runs the xmltoztpj and ztpj commands, compiled to
// WebAssembly, on a script, off the page's main thread. Each round is the
// script checked (xmltoztpj --check --format jsonl), converted (xmltoztpj,
// trace on), and the project shown and drawn (ztpj show, ztpj draw), exactly
// as the commands do it on a desktop, in an in-memory file system laid out
// as a host directory: the program's directory with the default theme
// (Themes/) and the examples' files, plus the template settings files,
// templates and media names the user gave the page. The page ends a worker
// whose round a newer text has made stale and starts another, handing it
// the modules it compiled once.
/* global importScripts, createXmltoztpj, createZtpj */
import { missingFiles, readFindings, relabelUnchecked, tally } from './findings.js';
import { GivenFiles } from './given-files.js';
import { keepOutput, run } from './program.js';

const kWorkDirectory = '/work';
const kScriptPath = `${kWorkDirectory}/script.xml`;
const kProjectPath = `${kWorkDirectory}/script.ztpj`;
const kProjectDirectory = '/project';

let converter;           // the xmltoztpj module
let inspector;           // the ztpj module
let hostDirectory;
let hostFiles = [];      // [{path, bytes}] below the host directory: theme and examples
const given = new GivenFiles();  // what the user gave the page

// Instantiates an Emscripten module from its loader's factory and the
// WebAssembly module the page compiled.
async function instantiate(factory, wasm) {
  return keepOutput(await factory({
    // The environment is read once, as a program's is, before main() first runs.
    preRun: [(module) => { module.ENV.XMLTOZTPJ_HOST_EXECUTABLE = `${hostDirectory}/xmltoztpj`; }],
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm));
      return {};
    },
  }));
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

// The user's files put where the check found them missing (matched by file
// name); whether any was put in place.
function placeGivenFiles(findings) {
  return given.place(findings, (path) => converter.FS.analyzePath(path).exists, writeHostFile);
}

// The files of a kind the user gave no folder for are not known to be
// missing: ztpj draws them as there, as the findings say they were not
// checked; nor is the settings file of a template not checked.
function standInForUnchecked(findings, folders) {
  const fs = inspector.FS;
  const standIns = new Set();
  const folderMade = new Set();
  const empty = new Uint8Array();
  for (const finding of findings) {
    const files = missingFiles(finding);
    if (files.length === 0 || files[0].kind === 'settings' || folders[files[0].kind]) continue;
    for (const { path } of files) {
      if (standIns.has(path)) continue;
      standIns.add(path);
      const folder = path.slice(0, path.lastIndexOf('/')) || '/';
      if (!folderMade.has(folder)) {
        fs.mkdirTree(folder);
        folderMade.add(folder);
      }
      if (!fs.analyzePath(path).exists) fs.writeFile(path, empty);
    }
  }
}

function checkedFindings() {
  return readFindings(run(converter, ['--check', '--format', 'jsonl', 'script.xml']).out);
}


function check() {
  let findings = checkedFindings();
  if (placeGivenFiles(findings)) findings = checkedFindings();
  return { findings, shown: relabelUnchecked(findings, given.folders()) };
}

const kSummary = 'xmltoztpj: wrote script.ztpj: ';

// The picture of the converted project, or why there is none: ztpj draw's
// own message when the part asked for is not a part of it.
function draw({ scenes, time }) {
  const args = ['draw', 'script.ztpj'];
  if (scenes) args.push('--scenes', scenes);
  if (time) args.push('--time', time);
  const drawn = run(inspector, args);
  if (drawn.status === 0) return { picture: drawn.out };
  return { pictureProblem: drawn.err.join(' ').replace(/^ztpj(?: draw)?: /, '') };
}

// Why a conversion wrote nothing: the check's last error, which is the one
// that stops it (the script is not XML, say), else what the command said.
function failureOf(findings, conversion) {
  const error = findings.findLast((finding) => finding.severity === 'error');
  if (error) return `line ${error.line}: ${error.message}`;
  return conversion.err.at(-1)?.replace(/^xmltoztpj: /, '') || 'the conversion failed';
}

function convertAndInspect(findings, part) {
  const conversion = run(converter, ['--trace', 'script.xml', 'script.ztpj']);
  const summary = conversion.err.find((line) => line.startsWith(kSummary));
  const trace = conversion.out;
  if (conversion.status !== 0 || !summary || !converter.FS.analyzePath(kProjectPath).exists)
    return { status: conversion.status, trace, failure: failureOf(findings, conversion) };
  const project = converter.FS.readFile(kProjectPath);
  writeFile(inspector.FS, `${kProjectDirectory}/script.ztpj`, project);
  inspector.FS.chdir(kProjectDirectory);
  const tree = run(inspector, ['show', 'script.ztpj']).out;
  return { status: 0, contents: summary.slice(kSummary.length), trace, project, tree, ...draw(part) };
}

const handlers = {
  async start({ programs, siteFiles, host, files }) {
    hostDirectory = host;
    hostFiles = siteFiles;
    importScripts(programs.xmltoztpj.loader, programs.ztpj.loader);
    [converter, inspector] = await Promise.all([
      instantiate(createXmltoztpj, programs.xmltoztpj.wasm), instantiate(createZtpj, programs.ztpj.wasm)]);
    handlers.give(files);
    return { ready: true };
  },
  // One round: the findings are sent as soon as the check has made them,
  // then the rest.
  round({ script, part }, { id }) {
    const started = performance.now();
    layOutHost(script);
    const { findings, shown } = check();
    self.postMessage({ id, partial: true, findings: shown, counts: tally(shown),
      milliseconds: performance.now() - started });
    standInForUnchecked(findings, given.folders());
    const converted = convertAndInspect(findings, part);
    return { ...converted, milliseconds: performance.now() - started };
  },
  draw({ part }) {
    return inspector.FS.analyzePath(`${kProjectDirectory}/script.ztpj`).exists ? draw(part) : {};
  },
  give(files) {
    return given.give(files);
  },
};

self.onmessage = async ({ data }) => {
  const { id, kind, ...request } = data;
  // Out of the message's dispatch first: run inside it, the commands ran
  // three times slower in Chromium (a 10,000-scene check 1.7 s, against
  // 0.5 s after this await).
  await null;
  try {
    const result = await handlers[kind](request, { id });
    const transfer = result.project ? [result.project.buffer] : [];
    self.postMessage({ id, ...result }, transfer);
  } catch (error) {
    self.postMessage({ id, error: String(error?.stack || error) });
  }
};
