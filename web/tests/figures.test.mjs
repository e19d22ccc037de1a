// The playground's figures, measured in headless Chromium and written to
// PLAYGROUND_FIGURES (no test asserts on them): the first load, what it
// transfers, and from the last keystroke to the findings and to the whole
// page updated, for the demo and generated scripts of 1,000 and 10,000
// scenes, and for a key typed while a 10,000-scene round runs.
import { after, before, test } from 'node:test';
import { writeFileSync } from 'node:fs';
import { openPage, openScript, rounds, roundsDone, startBrowser } from './browser.mjs';
import { generatedScript } from '../src/examples.js';

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

const asked = (page) => page.evaluate(() => Number(document.body.dataset.round));

// One keystroke at the end of the text (after another whose round is
// running, whileRunning); the times to its findings and to the round's
// end, and the worker's own time.
async function keystroke(page, whileRunning = false) {
  await page.click('.cm-content');
  await page.keyboard.press('Control+End');
  if (whileRunning) {
    await page.keyboard.type(' ');
    await page.waitForFunction(() => document.body.dataset.working === 'true');
  }
  const before = await asked(page);
  const done = await rounds(page);
  const started = Date.now();
  await page.keyboard.type('x');
  await page.waitForFunction((n) => Number(document.body.dataset.checked) > n, before, { timeout: 60_000 });
  const findings = Date.now() - started;
  await roundsDone(page, done + 1);
  return { findings, page: Date.now() - started, worker: /\((\d[\d,]*) ms\)\.$/.exec(await page.textContent('#status'))?.[1] };
}

test('figures: the first load and the rounds', async () => {
  const figures = [];
  const started = Date.now();
  const page = await openPage(session);
  figures.push(`first load: ${Date.now() - started} ms from the address to the demo's findings and picture`);
  const sent = await page.evaluate(() => performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
    .reduce((sum, entry) => [sum[0] + entry.transferSize, sum[1] + entry.decodedBodySize], [0, 0]));
  figures.push(`first load: ${sent[0].toLocaleString('en')} bytes transferred (brotli) for ${sent[1].toLocaleString('en')} bytes of files`);
  for (const [name, scenes] of [['the demo', 0], ['1,000 scenes', 1000], ['10,000 scenes', 10000]]) {
    if (scenes) await openScript(page, `${scenes}.xml`, generatedScript(scenes));
    const times = await keystroke(page);
    figures.push(`${name}: ${times.findings} ms from the keystroke to the findings, ${times.page} ms to the page updated ` +
      `(a pause of 300 ms, then ${times.worker} ms in the worker)`);
  }
  const cancelled = await keystroke(page, true);
  figures.push(`10,000 scenes, a key typed while a round runs: ${cancelled.findings} ms from it to the latest text's findings, ` +
    `${cancelled.page} ms to the page updated`);
  const report = figures.join('\n');
  console.log(report);
  if (process.env.PLAYGROUND_FIGURES) writeFileSync(process.env.PLAYGROUND_FIGURES, `${report}\n`);
  await page.context().close();
});
