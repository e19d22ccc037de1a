// What the browser tests share: the built site served on 127.0.0.1, Debian's
// chromium driven headless by playwright-core (no browser download), and
// the page's ways of saying a round is done.
//   PLAYGROUND_SITE  the built site (node build.mjs --out)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { serveSite } from '../serve.mjs';

export const site = process.env.PLAYGROUND_SITE;
assert.ok(site, 'PLAYGROUND_SITE must be set');

// Chromium from PATH (or CHROMIUM).
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
    .toString().trim();
}

// Serves the site and starts the browser, without the background traffic
// that a closed network refuses; resolves to {origin, browser, close()}.
export async function startBrowser() {
  const server = await serveSite(site);
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    browser,
    async close() {
      await browser.close();
      server.close();
    },
  };
}

export const rounds = (page) => page.evaluate(() => Number(document.body.dataset.rounds));
export function roundsDone(page, count) {
  return page.waitForFunction((n) => Number(document.body.dataset.rounds) >= n, count, { timeout: 60_000 });
}

// Opens the page (in its own context unless given one) and waits for its
// first round; page errors and failed requests fail the test.
export async function openPage(session, { query = '', viewport = { width: 1400, height: 900 }, context = null,
  colorScheme = 'light' } = {}) {
  const owner = context || await session.browser.newContext({ viewport, acceptDownloads: true, colorScheme });
  const page = await owner.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('response', (response) => { if (response.status() >= 400) problems.push(`${response.status()} ${response.url()}`); });
  await page.goto(`${session.origin}/${query}`);
  await roundsDone(page, 1);
  assert.deepEqual(problems, []);
  page.problems = problems;
  return page;
}

// Replaces the editor's text by typing it, and waits for its round.
export async function typeScript(page, text) {
  const before = await rounds(page);
  await page.click('.cm-content');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.insertText(text);
  await roundsDone(page, before + 1);
  await page.waitForFunction(() => !document.querySelector('#status').textContent.startsWith('Loading'));
}

// Opens a script through the page's file input, and waits for its round.
export async function openScript(page, name, text) {
  const before = await rounds(page);
  await page.setInputFiles('#open-script-file', { name, mimeType: 'text/xml', buffer: Buffer.from(text) });
  await roundsDone(page, before + 1);
}

export const editorText = (page) => page.evaluate(() =>
  [...document.querySelectorAll('.cm-content .cm-line')].map((line) => line.textContent).join('\n'));

export const findingsOf = (page) => page.$$eval('#findings li[data-line]', (items) =>
  items.map((item) => ({
    line: Number(item.dataset.line),
    severity: item.querySelector('.severity').textContent,
    message: item.querySelector('.message').textContent,
  })));

// Gives the page a folder of files ({name: text}) written by the test,
// through the folder input (#add-media, #add-templates), and waits for the
// round it starts.
export async function giveFolder(page, input, files) {
  const folder = mkdtempSync(join(tmpdir(), 'playground-folder-'));
  try {
    for (const [name, text] of Object.entries(files)) writeFileSync(join(folder, name), text);
    const before = await rounds(page);
    await page.setInputFiles(input, folder);
    await roundsDone(page, before + 1);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
