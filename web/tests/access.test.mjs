// The playground for everyone: a keyboard-only run, axe-core with no
// serious or critical violation (light and dark, on the first load, after
// a script with findings, on each tab), and the layout of a phone.
//   PLAYGROUND_SCREENSHOTS  a directory for pictures of the page (optional)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { findingsOf, openPage, rounds, roundsDone, startBrowser, typeScript } from './browser.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

// The serious and critical violations axe-core finds on the page as it is.
async function seriousViolations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ content: axeSource });
  const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return results.violations.filter((violation) => ['serious', 'critical'].includes(violation.impact))
    .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
}

// Presses Tab until the focused element matches selector; fails after limit.
async function tabTo(page, selector, limit = 40) {
  for (let presses = 0; presses < limit; ++presses) {
    await page.keyboard.press('Tab');
    if (await page.evaluate((wanted) => document.activeElement?.matches(wanted), selector)) return;
  }
  assert.fail(`Tab never reached ${selector}`);
}

const focusShows = (page) => page.evaluate(() => {
  const style = getComputedStyle(document.activeElement);
  const editor = document.activeElement.closest('.cm-editor');
  const outline = editor ? getComputedStyle(editor) : style;
  return outline.outlineStyle !== 'none' && parseFloat(outline.outlineWidth) >= 2;
});

test('by keyboard alone: a script opened from a file, a finding gone to, the tabs moved through', async () => {
  const page = await openPage(session);
  // Listened for from the start: the page's chooser is caught only once
  // playwright has told the browser to hand it over.
  const chooserOpened = page.waitForEvent('filechooser');
  await page.focus('body');
  await tabTo(page, '#open-script');
  assert.ok(await focusShows(page), 'the focused button shows no outline');
  const before = await rounds(page);
  await page.keyboard.press('Enter');
  const chooser = await chooserOpened;
  await chooser.setFiles({ name: 'mine.xml', mimeType: 'text/xml',
    buffer: Buffer.from('<Slideshow>\n<MainTrack>\n<VideoScene StartTimeInFile="1"/>\n<VideoScene FileName="demo\\media\\intro.avi"/>\n</MainTrack>\n</Slideshow>\n') });
  await roundsDone(page, before + 1);
  assert.deepEqual((await findingsOf(page)).map((finding) => finding.line), [3]);
  // The findings are one stop of Tab; Enter goes to the line of the one focused.
  await tabTo(page, '#findings .finding');
  assert.ok(await focusShows(page));
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.classList.contains('cm-content')), true);
  assert.equal(await page.evaluate(() => document.querySelector('.cm-activeLine').textContent), '<VideoScene StartTimeInFile="1"/>');
  // The tabs: the arrow keys move the selection and the focus.
  await tabTo(page, '[role="tab"][aria-selected="true"]');
  for (const [key, selected] of [['ArrowRight', 'tab-tree'], ['ArrowRight', 'tab-trace'], ['ArrowRight', 'tab-picture'],
    ['ArrowLeft', 'tab-trace'], ['Home', 'tab-picture'], ['End', 'tab-trace']]) {
    await page.keyboard.press(key);
    assert.equal(await page.evaluate(() => document.activeElement.id), selected);
    assert.equal(await page.evaluate(() => document.querySelector('[aria-selected="true"]').id), selected);
    assert.equal(await page.isVisible(`#${selected.replace('tab-', 'panel-')}`), true);
  }
  assert.ok(await focusShows(page));
  // Every menu opens by keyboard, and Escape closes it.
  await page.focus('#examples summary');
  await page.keyboard.press('Enter');
  assert.equal(await page.isVisible('[data-example="faulty"]'), true);
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('[data-example="faulty"]'), false);
  await page.context().close();
});

test('axe-core finds no serious or critical violation, light or dark, loaded, with findings, on each tab', async () => {
  for (const colorScheme of ['light', 'dark']) {
    const page = await openPage(session, { colorScheme });
    assert.deepEqual(await seriousViolations(page), [], `${colorScheme}, first load`);
    await typeScript(page, '<Slideshow>\n<MainTrack>\n<VidoeScene FileName="a.avi"/>\n<VideoScene StartTimeInFile="1s"/>\n</MainTrack>\n</Slideshow>');
    assert.ok((await findingsOf(page)).some((finding) => finding.severity === 'error'));
    for (const tab of ['tab-picture', 'tab-tree', 'tab-trace']) {
      await page.click(`#${tab}`);
      assert.deepEqual(await seriousViolations(page), [], `${colorScheme}, ${tab}`);
    }
    await page.context().close();
  }
});

test('on a phone (400x800) the panes stack, the header takes two rows, and each message is whole', async () => {
  const page = await openPage(session, { viewport: { width: 400, height: 800 } });
  await typeScript(page, '<Slideshow>\n<MainTrack>\n<VidoeScene FileName="a-rather-long-file-name-for-a-phone.avi"/>\n<VideoScene StartTimeInFile="1"/>\n</MainTrack>\n</Slideshow>');
  const layout = await page.evaluate(() => {
    const box = (selector) => document.querySelector(selector).getBoundingClientRect();
    // A row: the elements that overlap the first one below the last row.
    const boxes = [...document.querySelectorAll('.bar h1, .actions > :not([hidden])')]
      .map((element) => element.getBoundingClientRect()).sort((a, b) => a.top - b.top);
    let rows = 0;
    let rowBottom = -Infinity;
    for (const { top, bottom } of boxes) {
      if (top >= rowBottom) { ++rows; rowBottom = bottom; }
    }
    return {
      editor: box('#editor'), findings: box('#findings'), output: box('.output-pane'), rows,
      pageWidth: document.documentElement.scrollWidth,
      messages: [...document.querySelectorAll('#findings .message')].map((message) => {
        const { left, right } = message.getBoundingClientRect();
        return { left, right, whole: message.scrollWidth <= message.clientWidth };
      }),
    };
  });
  assert.ok(layout.editor.width >= 360, `the editor is ${layout.editor.width} px wide`);
  assert.ok(layout.editor.bottom <= layout.findings.top && layout.findings.bottom <= layout.output.top,
    'the script, the findings and the output are not stacked in that order');
  assert.ok(layout.rows <= 2, `the header takes ${layout.rows} rows`);
  assert.ok(layout.pageWidth <= 400, `the page is ${layout.pageWidth} px wide`);
  assert.ok(layout.messages.length >= 2);
  for (const message of layout.messages) assert.ok(message.whole && message.left >= 0 && message.right <= 400, JSON.stringify(message));
  if (process.env.PLAYGROUND_SCREENSHOTS)
    await page.screenshot({ path: join(process.env.PLAYGROUND_SCREENSHOTS, 'playground-phone.png') });
  console.log(`phone: editor ${Math.round(layout.editor.width)} px wide, findings ${Math.round(layout.findings.width)} px, ` +
    `output ${Math.round(layout.output.width)} px, header ${layout.rows} rows`);
  await page.context().close();
});
