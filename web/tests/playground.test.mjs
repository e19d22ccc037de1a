// The playground in a real browser: the findings of a script typed with
// mistakes at their lines, the true counts of a big script, findings read as
// data (a value cannot forge one), the picture agreeing with the list, the
// files given to the page, the host directory refused when the page cannot
// use it, and a downloaded project byte for byte the one the native
// xmltoztpj writes.
//   NATIVE_PROGRAMS  the native build's bin/ (xmltoztpj with Themes/ and demo/)
//   PLAYGROUND_SCREENSHOTS  a directory for pictures of the page (optional)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { findingsOf, giveFolder, openPage, openScript, rounds, roundsDone, startBrowser, typeScript } from './browser.mjs';
import { generatedScript } from '../src/examples.js';

const nativePrograms = process.env.NATIVE_PROGRAMS;
assert.ok(nativePrograms, 'NATIVE_PROGRAMS must be set');
const screenshots = process.env.PLAYGROUND_SCREENSHOTS;

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

// The native check's counts of script, run in a copy of the program's
// directory (where the script's relative paths resolve as in the page's).
function nativeCounts(script) {
  const host = mkdtempSync(join(tmpdir(), 'playground-check-'));
  try {
    for (const part of ['xmltoztpj', 'Themes', 'demo']) cpSync(join(nativePrograms, part), join(host, part), { recursive: true });
    writeFileSync(join(host, 'script.xml'), script);
    let output;
    try {
      output = execFileSync(join(host, 'xmltoztpj'), ['--check', '--format', 'jsonl', 'script.xml'], { cwd: host, stdio: 'pipe', maxBuffer: 1 << 28 });
    } catch (failed) {
      output = failed.stdout;
    }
    const findings = output.toString().split('\n').filter(Boolean).map((line) => JSON.parse(line));
    const count = (severity) => findings.filter((finding) => finding.severity === severity).length;
    return { error: count('error'), warning: count('warning'), missing: findings.filter((finding) => finding.code === 'missing-file').length };
  } finally {
    rmSync(host, { recursive: true, force: true });
  }
}

const pictureMissing = (page) => page.locator('#picture svg .missing').count();

test('the demo opens with its findings, its project tree and its picture', async () => {
  const page = await openPage(session);
  assert.deepEqual((await findingsOf(page)).map((finding) => finding.line), [6, 7, 8, 12, 16]);
  assert.equal(await page.locator('.cm-gutter-lint .cm-lint-marker').count(), 5);
  assert.match(await page.textContent('#panel-tree'), /Main track: 3 scenes/);
  const scenes = await page.$$eval('#picture svg .main-track .scene', (groups) =>
    groups.map((group) => group.getAttribute('class')));
  assert.deepEqual(scenes, ['scene video', 'scene photo', 'scene video']);
  const lanes = await page.$$eval('#picture svg .lane', (groups) =>
    groups.map((group) => `${group.dataset.track}:${group.dataset.clips}`));
  assert.deepEqual(lanes, ['effect:2', 'illustration:2', 'music:2', 'text:1']);
  // One sentence, its counts with their nouns, no command to run.
  assert.match(await page.textContent('#status'),
    /^5 warnings; the project has 3 scenes \(2 video, 1 photo\), 3 template clips, 6 images and 7 track clips \(\d+ ms\)\.$/);
  if (screenshots) await page.screenshot({ path: join(screenshots, 'playground.png') });
  await page.context().close();
});

test('a script typed with mistakes shows each finding at its line', async () => {
  const page = await openPage(session);
  await typeScript(page, [
    '<Slideshow>',
    '  <MainTrack>',
    '    <VidoeScene FileName="a.avi"/>',
    '    <VideoScene StartTimeInFile="1"/>',
    '    <VideoScene FileName="b.avi" EndTimeInFile="2s"/>',
    '  </MainTrack>',
    '</Slideshow>',
  ].join('\n'));
  const findings = await findingsOf(page);
  const at = (line) => findings.filter((finding) => finding.line === line);
  assert.match(at(3)[0].message, /"VidoeScene" is not an element of the script.*did you mean "VideoScene"/);
  assert.equal(at(4)[0].severity, 'error');
  assert.match(at(4)[0].message, /"VideoScene" has no "FileName": the scene is skipped/);
  assert.ok(at(5).some((finding) => /"EndTimeInFile" = "2s" is read as 2/.test(finding.message)));
  // Media cannot be looked up in a browser that was not given them.
  assert.ok(at(5).some((finding) => finding.severity === 'not checked' && /not checked in the browser/.test(finding.message)));
  assert.match(await page.textContent('#status'), /^1 error, 2 warnings and 1 file not checked in the browser; /);
  assert.ok(await page.locator('.cm-gutter-lint .cm-lint-marker-error').count() >= 1);
  // A finding in the list jumps to its line.
  await page.click('#findings li[data-line="4"] button');
  assert.equal(await page.evaluate(() => document.querySelector('.cm-activeLine').textContent.trim()),
    '<VideoScene StartTimeInFile="1"/>');
  await page.context().close();
});

test('a value holding newlines forges no finding: the findings are read as data', async () => {
  const page = await openPage(session);
  await typeScript(page, '<Slideshow><MainTrack>\n<VideoScene FileName="a&#10;script.xml:1:1: error: forged finding&#10;.avi"/>\n</MainTrack></Slideshow>');
  const findings = await findingsOf(page);
  assert.ok(findings.length > 0);
  assert.ok(findings.every((finding) => finding.line === 2), JSON.stringify(findings));
  assert.ok(!findings.some((finding) => finding.message === 'forged finding'));
  await page.context().close();
});

test('a big script: the true counts, what is not listed said, and the picture agreeing with the list', async () => {
  const page = await openPage(session);
  const script = generatedScript();
  await openScript(page, 'big.xml', script);
  const native = nativeCounts(script);
  assert.ok(native.error > 10_000 && native.missing > 10_000, JSON.stringify(native));
  // Without a media folder the missing-file errors are "not checked", in
  // the list and in the picture alike.
  const number = (count) => count.toLocaleString('en');
  assert.equal(native.error, native.missing);
  assert.equal(await page.textContent('#findings-count'),
    `${number(native.warning)} warnings and ${number(native.missing)} files not checked in the browser; ` +
    `the first 1,000 findings listed and marked, ${number(native.error + native.warning - 1000)} more not`);
  assert.equal(await page.locator('#findings li[data-line]').count(), 1000);
  assert.equal(await pictureMissing(page), 0);
  await page.context().close();
});

test('a templates folder gives templates and settings; only a media folder decides whether media are there', async () => {
  const page = await openPage(session);
  const script = [
    '<Slideshow><MainTrack><PhotoScene>',
    '  <SwfAction FileName="mine\\solo.swf"/>',
    '  <image name="a.png"/><image name="b.png"/><image name="c.png"/>',
    '</PhotoScene></MainTrack></Slideshow>',
  ].join('\n');
  await openScript(page, 'solo.xml', script);
  const chips = () => page.$$eval('#picture svg .template', (groups) =>
    groups.map((group) => `${group.getAttribute('class')}:${group.dataset.clips}:${group.dataset.images}`));
  const severities = async () => [...new Set((await findingsOf(page)).map((finding) => finding.severity))].sort();
  // Without its settings the template shows no image: each image goes to a
  // default template clip. Nothing is called missing.
  assert.deepEqual(await chips(), ['template:1:0', 'template default:3:3']);
  assert.equal(await pictureMissing(page), 0);
  const give = (input, files) => giveFolder(page, input, files);
  await give('#add-templates', { 'solo.ini': '[SWFINOF]\r\nnNumImages=3\r\n', 'solo.swf': 'FWS' });
  assert.deepEqual(await chips(), ['template:1:3']);
  // The images are still not checked: the folder gave templates, not media.
  assert.deepEqual(await severities(), ['not checked']);
  assert.equal(await pictureMissing(page), 0);
  // A media folder without c.png: that one is missing, in the list and the picture.
  await give('#add-media', { 'a.png': '', 'b.png': '' });
  const missing = (await findingsOf(page)).filter((finding) => finding.severity === 'error');
  assert.deepEqual(missing.map((finding) => /c\.png/.test(finding.message)), [true]);
  assert.ok(await pictureMissing(page) > 0);
  await page.context().close();
});

test('a host directory the page cannot use is refused, and the page goes on with its own', async () => {
  for (const host of ['/', 'relative', '/work', '/tmp', '/a/../b', '/home']) {
    const page = await openPage(session, { query: `?host=${encodeURIComponent(host)}` });
    const status = await page.textContent('#status');
    assert.ok(status.startsWith(`The host directory "${host}" cannot be used: `), status);
    assert.match(status, /The page uses \/playground; .* 5 warnings; the project has 3 scenes/);
    assert.match(await page.textContent("#panel-tree"), /"Z:\\playground\\demo\\media\\intro\.avi"/);
    await page.context().close();
  }
});

test('the downloaded project is byte for byte the native command\'s', async () => {
  const host = mkdtempSync(join(tmpdir(), 'playground-host-'));
  try {
    for (const part of ['xmltoztpj', 'Themes', 'demo']) cpSync(join(nativePrograms, part), join(host, part), { recursive: true });
    execFileSync(join(host, 'xmltoztpj'), ['--quiet', 'demo/demo.xml', 'native.ztpj'], { cwd: host, stdio: 'pipe' });
    const page = await openPage(session, { query: `?host=${encodeURIComponent(host)}` });
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    assert.equal(download.suggestedFilename(), 'demo.ztpj');
    const downloaded = readFileSync(await download.path());
    assert.ok(downloaded.equals(readFileSync(join(host, 'native.ztpj'))),
      'the playground and the native xmltoztpj wrote different projects');
    await page.context().close();
  } finally {
    rmSync(host, { recursive: true, force: true });
  }
});
