// The page's own reading of the check's findings, its host directory rule,
// its status sentence and its shared addresses, without a browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { missingFiles, readFindings, relabelUnchecked, tally } from '../src/findings.js';
import { chooseHost } from '../src/host.js';
import { roundSentence } from '../src/sentence.js';
import { fragmentOf, scriptOf } from '../src/share.js';

const jsonLine = (finding) => JSON.stringify({ file: 'script.xml', ...finding });

test('findings are read as data: a message with newlines stays one finding', () => {
  const forged = 'video not found: "/playground/a\nscript.xml:1:1: error: forged finding\n.avi"';
  const output = [
    jsonLine({ line: 2, column: 13, severity: 'error', code: 'missing-file', message: forged }),
    jsonLine({ line: 3, column: 5, severity: 'warning', code: 'timecode', message: '"StartTimeInFile" = "0:01" is read as 0' }),
  ].join('\n');
  const findings = readFindings(`${output}\n`);
  assert.deepEqual(findings.map((finding) => [finding.line, finding.severity]), [[2, 'error'], [3, 'warning']]);
  assert.equal(findings[0].message, forged);
  assert.deepEqual(missingFiles(findings[0]), [{ path: '/playground/a\nscript.xml:1:1: error: forged finding\n.avi', kind: 'media' }]);
});

test('a missing file is "not checked" unless the folder of its kind was given', () => {
  const findings = [
    { line: 1, column: 1, severity: 'error', code: 'missing-file', message: 'video not found: "/p/a.avi": the scene is skipped' },
    { line: 2, column: 1, severity: 'error', code: 'missing-file', message: 'template not found: "/p/t.swf"; write t\\t.swf' },
    { line: 3, column: 1, severity: 'warning', code: 'settings-missing', message: 'template settings file not found: "/p/u.ini": it shows no image' },
    { line: 4, column: 1, severity: 'warning', code: 'timecode', message: 'not found: "x"' },
  ];
  const cases = [
    [{ media: false, template: false }, ['info', 'info', 'warning', 'warning']],
    [{ media: false, template: true }, ['info', 'error', 'warning', 'warning']],
    [{ media: true, template: false }, ['error', 'info', 'warning', 'warning']],
  ];
  for (const [given, severities] of cases)
    assert.deepEqual(relabelUnchecked(findings, given).map((finding) => finding.severity), severities, JSON.stringify(given));
  assert.deepEqual(findings.flatMap(missingFiles), [
    { path: '/p/a.avi', kind: 'media' }, { path: '/p/t.swf', kind: 'template' }, { path: '/p/t.ini', kind: 'settings' },
    { path: '/p/u.ini', kind: 'settings' }]);
  assert.deepEqual(tally(relabelUnchecked(findings, { media: false, template: false })), { error: 0, warning: 2, info: 2 });
});

test('a host directory the page cannot use is refused with the reason', () => {
  const cases = [
    [null, '/playground', ''], ['', '/playground', ''], ['/opt/xmltoztpj', '/opt/xmltoztpj', ''], ['/tmp/host-1', '/tmp/host-1', ''],
    ['/', '/playground', /not a plain path/], ['relative', '/playground', /not an absolute path/],
    ['/a/../b', '/playground', /not a plain path/], ['/a//b', '/playground', /not a plain path/], ['/a/', '/playground', /not a plain path/],
    ['/work', '/playground', /keeps its own files/], ['/work/x', '/playground', /keeps its own files/],
    ['/home', '/playground', /keeps its own files/], ['/dev/x', '/playground', /keeps its own files/],
    ['/a\nb', '/playground', /control character/], ['C:\\x', '/playground', /not an absolute path/],
  ];
  for (const [given, host, refused] of cases) {
    const chosen = chooseHost(given);
    assert.equal(chosen.host, host, given);
    if (refused) assert.match(chosen.refused, refused, given);
    else assert.equal(chosen.refused, '', given);
  }
});

test('the status sentence counts with the right nouns and says why nothing was converted', () => {
  const cases = [
    [{ error: 0, warning: 0, info: 0 }, 'No findings'],
    [{ error: 1, warning: 0, info: 0 }, '1 error'],
    [{ error: 2, warning: 1, info: 0 }, '2 errors and 1 warning'],
    [{ error: 1, warning: 2, info: 1 }, '1 error, 2 warnings and 1 file not checked in the browser'],
    [{ error: 0, warning: 17500, info: 20000 }, '17,500 warnings and 20,000 files not checked in the browser'],
  ];
  for (const [counts, phrase] of cases)
    assert.equal(roundSentence({ counts, contents: '1 scene (1 video, 0 photo), 0 template clips, 0 images, 1 track clip', milliseconds: 12.4 }),
      `${phrase}; the project has 1 scene (1 video, 0 photo), 0 template clips, 0 images and 1 track clip (12 ms).`);
  assert.equal(roundSentence({ counts: { error: 2, warning: 0, info: 0 }, contents: '',
    reason: 'line 2, column 1: the script is not well-formed XML: Error reading end tag. Nothing is converted.', milliseconds: 3 }),
  '2 errors; nothing was converted: line 2, column 1: the script is not well-formed XML: Error reading end tag (3 ms).');
});

test('a shared address gives back the script exactly', async () => {
  for (const text of ['', '<Slideshow/>', 'é ✓ 😀 & # % + / = ?\n\t\r\n'.repeat(50)]) {
    const fragment = await fragmentOf(text);
    assert.match(fragment, /^#script=[A-Za-z0-9_-]*$/);
    assert.equal(await scriptOf(fragment), text);
  }
  assert.equal(await scriptOf('#other=1'), null);
  await assert.rejects(scriptOf('#script=bm90IGRlZmxhdGU'));
});
