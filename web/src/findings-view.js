// The findings shown: in the list under the editor and as the editor's
// diagnostics, the first kShownFindings of them, with the true totals.
import { setDiagnostics } from '@codemirror/lint';
import { jumpTo, rangeOf } from './editor.js';
import { counted, findingsPhrase } from './sentence.js';

export const kShownFindings = 1000;
const kSeverityNames = { error: 'error', warning: 'warning', info: 'not checked' };

function itemOf(editor, finding) {
  const item = document.createElement('li');
  item.className = finding.severity;
  item.dataset.line = finding.line;
  const button = Object.assign(document.createElement('button'), { type: 'button', className: 'finding', tabIndex: -1 });
  const span = (className, textContent) => Object.assign(document.createElement('span'), { className, textContent });
  button.append(span('where', `${finding.line}:${finding.column}`),
    span('severity', kSeverityNames[finding.severity]), span('message', finding.message));
  button.addEventListener('click', () => jumpTo(editor, finding));
  item.append(button);
  return item;
}

// The list is one stop of the Tab key: the arrow keys, Home and End move
// among its findings, Enter goes to the one focused.
export function wireFindingsKeys(list) {
  list.addEventListener('keydown', (event) => {
    const buttons = [...list.querySelectorAll('.finding')];
    const at = buttons.indexOf(document.activeElement);
    if (at < 0) return;
    const to = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: buttons.length - 1 }[event.key];
    if (to === undefined || !buttons[to]) return;
    event.preventDefault();
    buttons[at].tabIndex = -1;
    buttons[to].tabIndex = 0;
    buttons[to].focus();
  });
}

// The findings as the editor's diagnostics, with the quick fixes of each
// (by its "LINE:COLUMN") offered in its tooltip.
export function markFindings(editor, findings, fixes = new Map()) {
  editor.dispatch(setDiagnostics(editor.state, findings.slice(0, kShownFindings).map((finding) => ({
    ...rangeOf(editor.state.doc, finding),
    severity: finding.severity,
    message: finding.message,
    actions: fixes.get(`${finding.line}:${finding.column}`) || [],
  }))));
}

export function showFindings(editor, findings, counts) {
  const shown = findings.slice(0, kShownFindings);
  markFindings(editor, shown);
  const list = document.getElementById('findings');
  list.replaceChildren(...shown.map((finding) => itemOf(editor, finding)));
  const first = list.querySelector('.finding');
  if (first) first.tabIndex = 0;
  else list.append(Object.assign(document.createElement('li'),
    { className: 'none', textContent: 'Nothing to report: the conversion reads the script as it looks.' }));
  const unlisted = findings.length - shown.length;
  document.getElementById('findings-count').textContent = findingsPhrase(counts) + (unlisted > 0
    ? `; the first ${counted(shown.length, 'finding')} listed and marked, ${counted(unlisted, 'more', 'more')} not`
    : '');
}
