// The language server in the page: xmltoztpj-lsp compiled for the browser,
// in a worker, through CodeMirror's LSP client: completion after "<Vid", a
// hover, a quick fix applied, and the script's symbols to go to.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { editorText, giveFolder, openPage, startBrowser, typeScript } from './browser.mjs';

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

// Puts the cursor after the first occurrence of text in the editor.
async function cursorAfter(page, text) {
  await page.evaluate((wanted) => {
    const content = document.querySelector('.cm-content');
    const walker = document.createTreeWalker(content, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const at = node.textContent.indexOf(wanted);
      if (at < 0) continue;
      const range = document.createRange();
      range.setStart(node, at + wanted.length);
      range.collapse(true);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      return;
    }
    throw new Error(`no "${wanted}" in the editor`);
  }, text);
}

test('completion after "<Vid" offers VideoScene, and taking it writes it', async () => {
  const page = await openPage(session);
  await typeScript(page, '<Slideshow>\n  <MainTrack>\n    \n  </MainTrack>\n</Slideshow>');
  await page.click('.cm-line:nth-child(3)');
  await page.keyboard.press('End');
  await page.keyboard.type('<Vid');
  // Taken by a click, which waits for the option to hold still: the list is
  // drawn again when a later answer of the server comes, and a key pressed
  // in between would reach the editor instead.
  const option = page.locator('.cm-tooltip-autocomplete li', { hasText: 'VideoScene' });
  await option.first().click({ timeout: 10_000 });
  assert.match(await editorText(page), /^ {4}<VideoScene\b/m);
  await page.context().close();
});

// Waits for the codes of the language server's latest diagnostics of the
// script to be codes.
function languageFindingsAre(page, codes) {
  return page.waitForFunction((wanted) => document.body.dataset.languageFindings === wanted, codes,
    { timeout: 10_000 });
}

test('a file the user adds is there for the language server too: its finding goes away', async () => {
  const page = await openPage(session);
  await typeScript(page, '<Slideshow>\n<BackImage FileName="mine\\sky.png"/>\n</Slideshow>');
  await languageFindingsAre(page, 'missing-file');
  await giveFolder(page, '#add-media', { 'sky.png': '' });
  await languageFindingsAre(page, '');
  await page.hover('.cm-content >> text=sky.png');
  const tooltip = page.locator('.cm-tooltip-hover');
  await tooltip.waitFor({ timeout: 10_000 });
  assert.match(await tooltip.textContent(), /the file is there: yes/);
  await page.context().close();
});

test('a hover on an element tells what it does', async () => {
  const page = await openPage(session);
  await page.hover('.cm-content >> text=MainTrack');
  const tooltip = page.locator('.cm-tooltip-hover');
  await tooltip.waitFor({ timeout: 10_000 });
  assert.match(await tooltip.textContent(), /MainTrack|main track/i);
  await page.context().close();
});

test('the quick fix of a misspelt element is applied from its finding', async () => {
  const page = await openPage(session);
  await typeScript(page, '<Slideshow>\n<MainTrack>\n<VidoeScene FileName="demo\\media\\intro.avi"/>\n</MainTrack>\n</Slideshow>');
  await page.waitForFunction(() => Number(document.body.dataset.fixed) === Number(document.body.dataset.checked));
  await page.hover('.cm-lintRange >> nth=0');
  const fix = page.locator('.cm-diagnosticAction', { hasText: 'VideoScene' });
  await fix.first().waitFor({ timeout: 10_000 });
  await fix.first().click();
  assert.match(await editorText(page), /^<VideoScene FileName=/m);
  await page.context().close();
});

test('the Go to menu lists the script\'s symbols and goes to the line of one', async () => {
  const page = await openPage(session);
  await page.click('#symbols summary');
  const scene = page.locator('#symbol-items button', { hasText: /outro/ });
  await scene.first().waitFor({ timeout: 10_000 });
  const line = Number(await scene.first().getAttribute('data-line'));
  await scene.first().click();
  assert.match(await page.evaluate(() => document.querySelector('.cm-activeLine').textContent), /outro\.avi/);
  assert.ok(line > 1);
  await page.context().close();
});
