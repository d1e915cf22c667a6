// The studio's text editor (bundled into studio-editor.js by
// scripts/build-web.sh): CodeMirror with line numbers, undo, search, the
// items' colours as the studio's program reads them and the checker's
// diagnostics. What is a command, a number or a text is never decided here:
// the page hands over the spans its program found (setItems).
import { EditorState, StateEffect, StateField, RangeSetBuilder } from "@codemirror/state";
import {
  EditorView, Decoration, keymap, lineNumbers, highlightActiveLine, highlightActiveLineGutter,
  drawSelection, highlightSpecialChars,
} from "@codemirror/view";
import { defaultKeymap, history, historyKeymap, indentWithTab, undo, redo } from "@codemirror/commands";
import { searchKeymap, highlightSelectionMatches } from "@codemirror/search";
import { lintGutter, setDiagnostics } from "@codemirror/lint";

const setItemsEffect = StateEffect.define();

// The colours of the items: marks from the page, moved along with the
// edits made since they were found.
const items = StateField.define({
  create: () => Decoration.none,
  update(marks, tr) {
    marks = marks.map(tr.changes);
    for (const e of tr.effects) if (e.is(setItemsEffect)) marks = e.value;
    return marks;
  },
  provide: (f) => EditorView.decorations.from(f),
});

const markOf = {};
function mark(cls) {
  return markOf[cls] || (markOf[cls] = Decoration.mark({ class: "w-" + cls }));
}

// `options`: onChange(view) after each change of the text, onCaret(pos)
// when the caret moves, filter(text) for text typed or pasted (the text to
// insert instead, or null for as it is), label (the text area's name).
export function createEditor(parent, options = {}) {
  const extensions = [
    lineNumbers(),
    highlightActiveLineGutter(),
    highlightSpecialChars(),
    history(),
    drawSelection(),
    highlightActiveLine(),
    highlightSelectionMatches(),
    lintGutter(),
    items,
    keymap.of([...defaultKeymap, ...historyKeymap, ...searchKeymap, indentWithTab]),
    // A tab stop of its own, as screen readers and audits look for one.
    EditorView.contentAttributes.of({ "aria-label": options.label || "Script", spellcheck: "false", tabindex: "0" }),
    EditorView.updateListener.of((u) => {
      if (u.docChanged && options.onChange) options.onChange(u);
      if ((u.selectionSet || u.docChanged) && options.onCaret) options.onCaret(u.state.selection.main.head);
    }),
  ];
  if (options.filter)
    extensions.push(EditorState.transactionFilter.of((tr) => {
      if (!tr.docChanged || !tr.isUserEvent("input") && !tr.isUserEvent("paste") && !tr.isUserEvent("drop"))
        return tr;
      let changed = false;
      const edits = [];
      tr.changes.iterChanges((from, to, _a, _b, inserted) => {
        const text = inserted.toString();
        const instead = options.filter(text);
        if (instead !== null && instead !== text) changed = true;
        edits.push({ from, to, insert: instead === null ? text : instead });
      });
      if (!changed) return tr;
      const changes = tr.startState.changes(edits);
      return { changes, selection: tr.startState.selection.map(changes, 1), scrollIntoView: true,
        userEvent: "input" };
    }));
  const view = new EditorView({ state: EditorState.create({ doc: "", extensions }), parent });

  return {
    view,
    text: () => view.state.doc.toString(),
    // A new text: the undo history starts again.
    setText(text) {
      view.setState(EditorState.create({ doc: text, extensions }));
    },
    // A change that can be undone.
    replace(from, to, insert, select = true) {
      const edit = { changes: { from, to, insert }, userEvent: "input.replace", scrollIntoView: true };
      if (select) edit.selection = { anchor: from + insert.length };
      view.dispatch(edit);
    },
    insertAtCaret(insert) {
      view.dispatch(view.state.replaceSelection(insert), { userEvent: "input", scrollIntoView: true });
    },
    caret: () => view.state.selection.main.head,
    setCaret(pos) {
      pos = Math.max(0, Math.min(pos, view.state.doc.length));
      view.dispatch({ selection: { anchor: pos }, scrollIntoView: true });
    },
    lines: () => view.state.doc.lines,
    line: (n) => view.state.doc.line(n),
    lineAt: (pos) => view.state.doc.lineAt(pos),
    length: () => view.state.doc.length,
    // spans: [from, to, class] sorted by from; classes get "w-".
    setItems(spans) {
      const b = new RangeSetBuilder();
      for (const [from, to, cls] of spans) if (to > from) b.add(from, to, mark(cls));
      view.dispatch({ effects: setItemsEffect.of(b.finish()) });
    },
    setDiagnostics(list) {
      view.dispatch(setDiagnostics(view.state, list));
    },
    undo: () => undo(view),
    redo: () => redo(view),
    focus: () => view.focus(),
  };
}
