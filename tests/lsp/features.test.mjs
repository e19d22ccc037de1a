// Completion, hover, go to definition and document symbols, on tables of
// cursor positions.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { positionOf, programDirectory, startServer, uriOf, withCursor } from './server.mjs';

const demoPath = join(programDirectory, 'demo/demo.xml');
const demo = readFileSync(demoPath, 'utf8');
// The place of the nth (from 0) occurrence of needle in the demo, plus ahead.
function inDemo(needle, ahead = 1, nth = 0) {
  let at = -1;
  for (let n = 0; n <= nth; ++n) at = demo.indexOf(needle, at + 1);
  assert.ok(at >= 0, needle);
  return positionOf(demo, at + ahead);
}

test('completion offers what the converter reads where the cursor is', async (t) => {
  const lsp = await startServer(t);
  const cases = [
    { name: "the root's children", script: '<Slideshow>\n  <|\n</Slideshow>',
      labels: ['BackgroundColor', 'BackImage', 'MainTrack', 'EffectTrack', 'IllustrateTrack', 'MusicTrack', 'TextTrack'] },
    { name: 'the root', script: '<|', labels: ['Slideshow'] },
    { name: "a main track's scenes", script: '<Slideshow><MainTrack><Ph|</MainTrack></Slideshow>',
      labels: ['PhotoScene', 'VideoScene'] },
    { name: "a photo scene's children", script: '<Slideshow><MainTrack><PhotoScene>\n<|\n</PhotoScene></MainTrack></Slideshow>',
      labels: ['SwfAction', 'image'] },
    { name: "a track's clips", script: '<Slideshow><MusicTrack><|</MusicTrack></Slideshow>', labels: ['Clip'] },
    { name: 'nothing inside a clip', script: '<Slideshow><MusicTrack><Clip><|</Clip></MusicTrack></Slideshow>', labels: [] },
    { name: "a placed clip's attributes but those given", script: '<Slideshow><IllustrateTrack><Clip FileName="a.avi" |/></IllustrateTrack></Slideshow>',
      labels: ['StartTimeInFile', 'EndTimeInFile', 'StartTimeInTrack', 'x', 'y', 'Width', 'Height'] },
    { name: "a music clip's attributes", script: '<Slideshow><MusicTrack><Clip St|/></MusicTrack></Slideshow>',
      labels: ['FileName', 'StartTimeInFile', 'EndTimeInFile', 'StartTimeInTrack'] },
    { name: "a background colour's", script: '<Slideshow><BackgroundColor |/></Slideshow>', labels: ['R', 'G', 'B'] },
    { name: 'the files of the directory a path resolves in', script: '<Slideshow><BackImage FileName="demo\\templates\\|"/></Slideshow>',
      labels: ['duo.ini', 'duo.swf', 'trio.ini', 'trio.swf'] },
    { name: 'folders, from the program directory', script: '<Slideshow><MainTrack><PhotoScene><SwfAction FileName="de|"/></PhotoScene></MainTrack></Slideshow>',
      labels: ['Themes', 'demo', 'faulty'], subset: true },
    { name: 'nothing in a value that is no path', script: '<Slideshow><BackgroundColor R="1|"/></Slideshow>', labels: [] },
    { name: 'nothing in a comment', script: '<Slideshow><!|</Slideshow>', labels: [] },
    { name: 'nothing after a "<" that starts no name', script: '<Slideshow><1|</Slideshow>', labels: [] },
    { name: 'nothing in a value written without quotes', script: '<Slideshow><MainTrack><VideoScene FileName=a|/></MainTrack></Slideshow>',
      labels: [] },
  ];
  for (const [n, c] of cases.entries()) {
    const { text, position } = withCursor(c.script);
    const uri = uriOf(join(programDirectory, `completion${n}.xml`));
    await lsp.open(uri, text);
    const list = await lsp.at('textDocument/completion', uri, position);
    const labels = list.items.map((item) => item.label).sort();
    if (c.subset) for (const label of c.labels) assert.ok(labels.includes(label), `${c.name}: ${label} in ${labels}`);
    else assert.deepEqual(labels, [...c.labels].sort(), c.name);
  }
});

test("an attribute's completion tells its kind, default and capacity; a file's names its kind", async (t) => {
  const lsp = await startServer(t);
  const uri = uriOf(join(programDirectory, 'details.xml'));
  const { text, position } = withCursor('<Slideshow><MainTrack><VideoScene |/></MainTrack></Slideshow>');
  await lsp.open(uri, text);
  const details = Object.fromEntries((await lsp.at('textDocument/completion', uri, position)).items
    .map((item) => [item.label, [item.detail, item.insertText]]));
  assert.deepEqual(details, {
    FileName: ['file path, below the program\'s directory unless it has a drive, no default, up to 254 characters', 'FileName=""'],
    StartTimeInFile: ['real number, default -1 (not given), up to 254 characters', 'StartTimeInFile=""'],
    EndTimeInFile: ['real number, default -1 (not given), up to 254 characters', 'EndTimeInFile=""'],
  });
  const files = withCursor('<Slideshow><BackImage FileName="demo\\|"/></Slideshow>');
  await lsp.changed(uri, files.text);
  const media = (await lsp.at('textDocument/completion', uri, files.position)).items.find((i) => i.label === 'media');
  assert.equal(media.kind, 19);
  assert.deepEqual(media.textEdit, { range: { start: files.position, end: files.position }, newText: 'media\\' });
});

test('hover tells what an element or attribute is, and where a path leads', async (t) => {
  const lsp = await startServer(t);
  const uri = uriOf(demoPath);
  await lsp.open(uri, demo);
  const cases = [
    { at: inDemo('<VideoScene', 3), has: ['**VideoScene**', 'plays a video', '`StartTimeInFile`: real number, default -1'] },
    { at: inDemo('<Output', 2), has: ['**Output**', 'not converted'] },
    { at: inDemo('<Transition', 2), has: ['**Transition**', 'not converted'] },
    { at: inDemo('StartTimeInTrack="1"'), has: ['**StartTimeInTrack** of `Clip`', 'default 0', 'up to 254 characters'] },
    { at: inDemo(' x="40"'), has: ['**x** of `Clip`', 'integer, default 0'] },
    { at: inDemo('sky.png'), has: ['Resolves to `Z:', 'demo\\media\\sky.png`', join(programDirectory, 'demo/media/sky.png'), 'drive-Z spelling', 'the file is there: yes'] },
    { at: inDemo('duo.swf'), has: ['settings file: `' + join(programDirectory, 'demo/templates/duo.ini') + '`, there: yes'] },
  ];
  for (const c of cases) {
    const hover = await lsp.at('textDocument/hover', uri, c.at);
    assert.ok(hover, JSON.stringify(c.at));
    for (const part of c.has) assert.ok(hover.contents.value.includes(part), `${part} in ${hover.contents.value}`);
  }
  assert.equal(await lsp.at('textDocument/hover', uri, inDemo('R="16"', 3)), null);  // a number's value
  const gone = uriOf(join(programDirectory, 'gone.xml'));
  const { text, position } = withCursor('<Slideshow><Vidoe/><BackImage FileName="no|ne.png"/></Slideshow>');
  await lsp.open(gone, text);
  assert.match((await lsp.at('textDocument/hover', gone, position)).contents.value, /the file is there: no/);
  assert.match((await lsp.at('textDocument/hover', gone, { line: 0, character: 14 })).contents.value, /not an element of the script/);
});

test('go to definition opens the file a path names, or a template\'s settings file', async (t) => {
  const lsp = await startServer(t);
  const uri = uriOf(demoPath);
  await lsp.open(uri, demo);
  const cases = [
    { at: inDemo('sky.png'), file: 'demo/media/sky.png' },
    { at: inDemo('theme.wav'), file: 'demo/media/theme.wav' },
    { at: inDemo('trio.swf'), file: 'demo/templates/trio.ini' },
    { at: inDemo('<MainTrack', 2), file: null },
    { at: inDemo('StartTimeInFile="0"', 18), file: null },
  ];
  for (const c of cases) {
    const location = await lsp.at('textDocument/definition', uri, c.at);
    assert.equal(location?.uri ?? null, c.file && uriOf(join(programDirectory, c.file)), JSON.stringify(c));
  }
});

test('the document symbols are the background, the scenes with their templates and images, and the tracks with their clips', async (t) => {
  const lsp = await startServer(t);
  const uri = uriOf(demoPath);
  await lsp.open(uri, demo);
  const symbols = await lsp.connection.sendRequest('textDocument/documentSymbol', { textDocument: { uri } });
  const outline = (list) => list.map((s) => (s.children.length ? { [s.name]: outline(s.children) } : s.detail ?? s.name));
  assert.deepEqual(outline(symbols), [
    'BackgroundColor', 'demo\\media\\sky.png',
    { MainTrack: ['demo\\media\\intro.avi',
      { PhotoScene: ['demo\\templates\\duo.swf', 'demo\\media\\beach.png', 'demo\\media\\lake.png',
        'demo\\templates\\trio.swf', 'demo\\media\\forest.png', 'demo\\media\\city.png', 'demo\\media\\snow.png',
        'demo\\media\\sunset.png'] },
      'demo\\media\\outro.avi'] },
    { EffectTrack: ['demo\\media\\sparkles.avi', 'demo\\media\\confetti.avi'] },
    { IllustrateTrack: ['demo\\media\\balloon.avi', 'demo\\media\\logo.png'] },
    { TextTrack: ['demo\\media\\caption.avi'] },
    { MusicTrack: ['demo\\media\\theme.wav', 'demo\\media\\applause.wav'] },
  ]);
  const main = symbols.find((s) => s.name === 'MainTrack');
  assert.deepEqual(main.range, { start: inDemo('<MainTrack', 0), end: inDemo('</MainTrack>', 12) });
  assert.deepEqual(main.selectionRange, { start: inDemo('<MainTrack'), end: inDemo('<MainTrack', 10) });
});
