// The playground in a real browser (headless Chromium driven by
// playwright-core): the findings of a script typed with mistakes at their
// lines, the demo's scenes and lanes in the picture, and a downloaded
// project byte for byte the one the native xmltoztpj writes.
//   PLAYGROUND_SITE  the built site (node build.mjs --out)
//   NATIVE_PROGRAMS  the native build's bin/ (xmltoztpj with Themes/ and demo/)
//   PLAYGROUND_SCREENSHOT  where to save a picture of the page (optional)
//   PLAYGROUND_FIGURES  where to write the measured round times (optional)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { serveSite } from '../serve.mjs';

const site = process.env.PLAYGROUND_SITE;
const nativePrograms = process.env.NATIVE_PROGRAMS;
assert.ok(site && nativePrograms, 'PLAYGROUND_SITE and NATIVE_PROGRAMS must be set');

let server;
let origin;
let browser;

// Chromium from PATH (or CHROMIUM), without the background traffic that a
// closed network refuses.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
    .toString().trim();
}

before(async () => {
  server = await serveSite(site);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function openPage(query = '') {
  const page = await browser.newPage({ viewport: { width: 1400, height: 860 }, acceptDownloads: true });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${origin}/${query}`);
  await roundsDone(page, 1);
  assert.deepEqual(errors, []);
  return page;
}

const rounds = (page) => page.evaluate(() => Number(document.body.dataset.rounds));
function roundsDone(page, count) {
  return page.waitForFunction((n) => Number(document.body.dataset.rounds) >= n, count, { timeout: 60_000 });
}

// Replaces the editor's text by typing it, and waits for the round after.
async function typeScript(page, text) {
  const before = await rounds(page);
  await page.click('.cm-content');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.insertText(text);
  await roundsDone(page, before + 1);
  // Typing ends within the pause; a round that began early has its successor.
  await page.waitForFunction(() => !document.querySelector('#status').textContent.startsWith('Loading'));
}

// Opens a script through the page's file picker, as a user does, and waits
// for its round.
async function openScript(page, name, text) {
  const before = await rounds(page);
  await page.setInputFiles('#open-script', { name, mimeType: 'text/xml', buffer: Buffer.from(text) });
  await roundsDone(page, before + 1);
}

const findingsOf = (page) => page.$$eval('#findings li[data-line]', (items) =>
  items.map((item) => ({
    line: Number(item.dataset.line),
    severity: item.querySelector('.severity').textContent,
    message: item.querySelector('.message').textContent,
  })));

test('the demo opens with its findings, its project tree and its picture', async () => {
  const page = await openPage();
  assert.deepEqual((await findingsOf(page)).map((finding) => finding.line), [6, 7, 8, 12, 16]);
  assert.equal(await page.locator('.cm-gutter-lint .cm-lint-marker').count(), 5);
  assert.match(await page.textContent('#tree'), /Main track: 3 scenes/);
  const scenes = await page.$$eval('#picture svg .main-track .scene', (groups) =>
    groups.map((group) => group.getAttribute('class')));
  assert.deepEqual(scenes, ['scene video', 'scene photo', 'scene video']);
  const lanes = await page.$$eval('#picture svg .lane', (groups) =>
    groups.map((group) => `${group.dataset.track}:${group.dataset.clips}`));
  assert.deepEqual(lanes, ['effect:2', 'illustration:2', 'music:2', 'text:1']);
  if (process.env.PLAYGROUND_SCREENSHOT) await page.screenshot({ path: process.env.PLAYGROUND_SCREENSHOT });
  await page.close();
});

test('a script typed with mistakes shows each finding at its line', async () => {
  const page = await openPage();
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
  assert.ok(at(5).some((finding) => finding.severity === 'info' && /not checked in the browser/.test(finding.message)));
  assert.ok(await page.locator('.cm-gutter-lint .cm-lint-marker-error').count() >= 1);
  // A finding in the list jumps to its line.
  await page.click('#findings li[data-line="4"]');
  assert.equal(await page.evaluate(() => document.querySelector('.cm-activeLine').textContent.trim()),
    '<VideoScene StartTimeInFile="1"/>');
  await page.close();
});

test('a template settings file added to the page gives its template its capacity', async () => {
  const page = await openPage();
  const script = [
    '<Slideshow><MainTrack><PhotoScene>',
    '  <SwfAction FileName="mine\\solo.swf"/>',
    '  <image name="a.png"/><image name="b.png"/><image name="c.png"/>',
    '</PhotoScene></MainTrack></Slideshow>',
  ].join('\n');
  await openScript(page, 'solo.xml', script);
  const chips = () => page.$$eval('#picture svg .template', (groups) =>
    groups.map((group) => `${group.getAttribute('class')}:${group.dataset.clips}:${group.dataset.images}`));
  // Without its settings the template shows no image (and is marked for its
  // missing settings file): each image goes to a default template clip.
  assert.deepEqual(await chips(), ['template missing:1:0', 'template default:3:3']);
  const before = await rounds(page);
  await page.setInputFiles('#add-settings', {
    name: 'solo.ini', mimeType: 'text/plain', buffer: Buffer.from('[SWFINOF]\r\nnNumImages=3\r\n'),
  });
  await roundsDone(page, before + 1);
  assert.deepEqual(await chips(), ['template:1:3']);
  await page.close();
});

test('the downloaded project is byte for byte the native command\'s', async () => {
  const host = mkdtempSync(join(tmpdir(), 'playground-host-'));
  try {
    for (const part of ['xmltoztpj', 'Themes', 'demo']) cpSync(join(nativePrograms, part), join(host, part), { recursive: true });
    execFileSync(join(host, 'xmltoztpj'), ['--quiet', 'demo/demo.xml', 'native.ztpj'], { cwd: host, stdio: 'pipe' });
    const page = await openPage(`?host=${encodeURIComponent(host)}`);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    assert.equal(download.suggestedFilename(), 'demo.ztpj');
    const downloaded = readFileSync(await download.path());
    assert.ok(downloaded.equals(readFileSync(join(host, 'native.ztpj'))),
      'the playground and the native xmltoztpj wrote different projects');
    await page.close();
  } finally {
    rmSync(host, { recursive: true, force: true });
  }
});

// A script of scenes alternating between video and photo scenes.
function scriptOf(scenes) {
  const lines = ['<Slideshow>', '  <MainTrack>'];
  for (let scene = 0; scene < scenes; ++scene) {
    if (scene % 2 === 0) {
      lines.push(`    <VideoScene FileName="demo\\media\\intro.avi" StartTimeInFile="${scene % 7}" EndTimeInFile="${scene % 7 + 3}"/>`);
    } else {
      lines.push('    <PhotoScene>', '      <SwfAction FileName="demo\\templates\\duo.swf"/>',
        '      <image name="demo\\media\\beach.png"/>', '      <image name="demo\\media\\lake.png"/>',
        '    </PhotoScene>');
    }
  }
  lines.push('  </MainTrack>', '</Slideshow>');
  return lines.join('\n');
}

test('figures: from the last keystroke to updated findings and picture', async () => {
  const page = await openPage();
  const figures = [];
  for (const [name, scenes] of [['demo', 0], ['1,000 scenes', 1000], ['10,000 scenes', 10000]]) {
    if (scenes) await openScript(page, `${scenes}.xml`, scriptOf(scenes));
    // One keystroke at the end of the text, then the time to the round it starts.
    await page.click('.cm-content');
    await page.keyboard.press('Control+End');
    const before = await rounds(page);
    const started = Date.now();
    await page.keyboard.type(' ');
    await roundsDone(page, before + 1);
    const worker = await page.textContent('#status');
    figures.push(`${name}: ${Date.now() - started} ms from the keystroke to the page updated ` +
      `(a pause of 350 ms, then ${/in (\d+) ms/.exec(worker)?.[1]} ms in the worker)`);
  }
  const sizes = ['xmltoztpj.wasm', 'ztpj.wasm', 'xmltoztpj.js', 'ztpj.js', 'main.js', 'worker.js', 'style.css', 'index.html']
    .map((file) => `${file}: ${readFileSync(join(site, file)).length} bytes`);
  const report = [...figures, ...sizes].join('\n');
  console.log(report);
  if (process.env.PLAYGROUND_FIGURES) writeFileSync(process.env.PLAYGROUND_FIGURES, `${report}\n`);
  await page.close();
});
