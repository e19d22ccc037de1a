// The script's editor: CodeMirror with the XML language, the findings as
// its diagnostics, and colours from the page's scheme (light or dark).
import { isolateHistory } from '@codemirror/commands';
import { Compartment } from '@codemirror/state';
import { EditorView, basicSetup } from 'codemirror';
import { xml } from '@codemirror/lang-xml';
import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { lintGutter } from '@codemirror/lint';
import { tags } from '@lezer/highlight';

const kHighlight = HighlightStyle.define([
  { tag: [tags.tagName, tags.angleBracket], color: 'var(--code-tag)' },
  { tag: tags.attributeName, color: 'var(--code-attribute)' },
  { tag: [tags.attributeValue, tags.string], color: 'var(--code-string)' },
  { tag: [tags.comment, tags.meta, tags.processingInstruction], color: 'var(--code-comment)' },
  { tag: tags.invalid, color: 'var(--error)' },
]);

const kTheme = EditorView.theme({
  '&': { color: 'var(--ink)', backgroundColor: 'var(--paper)' },
  '&.cm-focused': { outline: '3px solid var(--focus)', outlineOffset: '-3px' },
  '.cm-content': { caretColor: 'var(--ink)' },
  '.cm-cursor, .cm-dropCursor': { borderLeftColor: 'var(--ink)' },
  '&.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground, .cm-selectionBackground':
    { backgroundColor: 'var(--selection)' },
  '.cm-activeLine': { backgroundColor: 'var(--active-line)' },
  '.cm-gutters': { backgroundColor: 'var(--raised)', color: 'var(--muted)', borderRightColor: 'var(--line)' },
  '.cm-activeLineGutter': { backgroundColor: 'var(--hover)', color: 'var(--ink)' },
  '.cm-tooltip': { backgroundColor: 'var(--paper)', color: 'var(--ink)', borderColor: 'var(--line)' },
  '.cm-panels': { backgroundColor: 'var(--raised)', color: 'var(--ink)' },
});

// Where the language server's features join the editor once it has started.
export const languageFeatures = new Compartment();

// An editor in parent whose every change calls onChange.
export function createEditor(parent, onChange) {
  return new EditorView({
    parent,
    extensions: [
      languageFeatures.of([]),
      basicSetup,
      xml(),
      syntaxHighlighting(kHighlight),
      kTheme,
      lintGutter(),
      EditorView.lineWrapping,
      // tabindex: the text is in the order of the Tab key, as it is, and
      // its scrolling area is said to be reached by keyboard.
      EditorView.contentAttributes.of({ 'aria-label': 'Script', 'aria-multiline': 'true', tabindex: '0' }),
      EditorView.updateListener.of((update) => { if (update.docChanged) onChange(); }),
    ],
  });
}

// Replaces the editor's text by text, as one change that Ctrl+Z undoes.
export function replaceText(editor, text) {
  editor.dispatch({ changes: { from: 0, to: editor.state.doc.length, insert: text },
    annotations: isolateHistory.of('full'),
    selection: { anchor: 0 }, scrollIntoView: true });
}

// A finding's place in the document: from its column to the end of the
// name or value there.
export function rangeOf(doc, finding) {
  const line = doc.line(Math.min(Math.max(finding.line, 1), doc.lines));
  const from = line.from + Math.min(Math.max(finding.column - 1, 0), line.length);
  const rest = line.text.slice(from - line.from);
  const word = /^[^\s>/=]+/.exec(rest);
  return { from, to: Math.min(line.to, from + (word ? word[0].length : 1)) };
}

export function jumpTo(editor, finding) {
  const { from } = rangeOf(editor.state.doc, finding);
  editor.dispatch({ selection: { anchor: from }, scrollIntoView: true });
  editor.focus();
}
