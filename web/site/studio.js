// The studio page: a script written, checked and seen as it is typed. The
// studio's program (wexastudio.wasm: the checker, the player's replay and
// the recorder's rules, compiled from the same code as wexapro) says what
// every item is, what is wrong, where each slide's wait is and what each
// slide shows; Play runs the player itself (wexapro.wasm). Scripts are kept
// in this browser (IndexedDB) by name, shared as links (share.js), handed
// to the designer (handoff.js) and exported as a GIF or the slides as
// PNGs.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const studioProgram = Wexa.program("wexastudio", "createWexaStudio", null, true);
  // The player, loaded at the first Play.
  const player = () => Wexa.program("wexapro", "createWexaPro", "wexa_play");
  // For the page's tests: what the studio is doing and what it found.
  const state = window.wexaStudio = {
    phase: "loading", analyses: 0, waits: [], slides: 0, slide: 0, diagnostics: null,
    errors: [], shown: 0, playing: false, lastAnalysisMs: 0, lastPreviewMs: 0,
  };
  const editorBox = $("editor");

  // ---- the studio's program ----

  let studio = null;  // the module
  const out = {};     // its Module.studioOut: set for each call
  async function load() {
    const [factory, code] = await studioProgram.ready;
    studio = await factory({
      instantiateWasm(imports, success) {
        WebAssembly.instantiate(code, imports).then((inst) => success(inst, code));
        return {};
      },
      studioOut: out,
      locateFile: (f) => f,
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
    });
    const at = studio._studio_code_page() >> 2;
    codePage.set(studio.HEAPU32 ? studio.HEAPU32.subarray(at, at + 256)
      : new Uint32Array(studio.HEAP32.buffer, at << 2, 256));
    for (let b = 0; b < 256; b++) {
      const c = b === 9 ? "\t" : String.fromCodePoint(codePage[b]);
      charOf[b] = c;
      if (b !== 10 && b !== 13 && !byteOf.has(c)) byteOf.set(c, b);
    }
  }

  // Calls `fn` of the module with string arguments put in its memory.
  function call(fn, ...args) {
    const held = [];
    const values = args.map((a) => {
      if (typeof a !== "string" && !(a instanceof Uint8Array)) return a;
      const bytes = typeof a === "string" ? new TextEncoder().encode(a + "\0") : a;
      const p = studio._malloc(Math.max(1, bytes.length));
      studio.HEAPU8.set(bytes, p);
      held.push(p);
      return p;
    });
    try {
      return studio["_" + fn](...values);
    } finally {
      held.forEach((p) => studio._free(p));
    }
  }

  // ---- text and bytes ----

  // A script's bytes are code page 437 (or UTF-8 after the UTF-8 mark);
  // the editor holds the characters they show, a line a line.
  const codePage = new Uint32Array(256);
  const charOf = new Array(256);
  const byteOf = new Map();
  const mark = [0xef, 0xbb, 0xbf];

  // {text, utf8, ends}: ends counts the line ends that were not CR LF.
  function decode(bytes) {
    let ends = 0;
    const marked = bytes.length >= 3 && bytes[0] === mark[0] && bytes[1] === mark[1] && bytes[2] === mark[2];
    if (marked) {
      try {
        const text = new TextDecoder("utf-8", { fatal: true }).decode(bytes.subarray(3));
        const lines = text.replace(/\r\n|\r|\n/g, (m) => { if (m !== "\r\n") ends++; return "\n"; });
        return { text: lines, utf8: true, ends };
      } catch (_) {
        // Not UTF-8 throughout: shown as its bytes are, in code page 437.
      }
    }
    const parts = [];
    for (let i = 0; i < bytes.length; i++) {
      const b = bytes[i];
      if (b === 13) {
        if (bytes[i + 1] === 10) i++;
        else ends++;
        parts.push("\n");
      } else if (b === 10) {
        ends++;
        parts.push("\n");
      } else {
        parts.push(charOf[b]);
      }
    }
    return { text: parts.join(""), utf8: false, ends };
  }

  // Line ends as CR LF whatever was typed; characters as code page 437.
  function encode(text, utf8) {
    if (utf8) {
      const body = new TextEncoder().encode(text.replace(/\n/g, "\r\n"));
      const out = new Uint8Array(body.length + 3);
      out.set(mark);
      out.set(body, 3);
      return out;
    }
    const out = [];
    for (const c of text) {
      if (c === "\n") out.push(13, 10);
      else {
        const b = byteOf.get(c);
        out.push(b === undefined ? cp437(c) : b);
      }
    }
    return Uint8Array.from(out);
  }
  // The code a character is written as (its look-alike's), "?" for none.
  function cp437(c) {
    const b = studio ? studio._studio_cp437(c.codePointAt(0)) : -1;
    return b < 0 ? 63 : b;
  }

  // Text typed or pasted into a code page 437 script: each character as
  // the code it is written as shows it; one without a code becomes "?",
  // and the page says so.
  function filter(text) {
    if (doc.utf8 || !studio) return null;
    let changed = false, lost = [];
    let out = "";
    for (const c of text) {
      if (c === "\n" || byteOf.has(c)) { out += c; continue; }
      changed = true;
      const b = cp437(c);
      if (b === 63 && c !== "?") lost.push(c);
      out += charOf[b];
    }
    if (lost.length)
      note(`${[...new Set(lost)].join(" ")} ${lost.length === 1 ? "has" : "have"} no code page 437 form and ` +
        "became ?: pick a character with Characters…, or begin the script with the UTF-8 mark");
    return changed ? out : null;
  }

  // ---- the document ----

  // The script being written: its name, whether it is UTF-8, its text's
  // version (each change), the version last kept in storage.
  const doc = { name: "", utf8: false, version: 0, keptVersion: -1 };
  let editor = null;

  function bytesNow() { return encode(editor.text(), doc.utf8); }

  // Offsets as the program counts them (the bytes it reads: a CR LF is
  // two, a character one) to and from the editor's positions.
  let lineStarts = null;  // at the version analysed: the offset of each line
  let astral = false;     // the text holds characters of two UTF-16 units
  function measure() {
    const n = editor.lines();
    lineStarts = new Float64Array(n + 1);
    let at = 0;
    astral = /[\ud800-\udbff]/.test(editor.text());
    for (let i = 1; i <= n; i++) {
      lineStarts[i - 1] = at;
      const line = editor.line(i);
      at += (astral ? [...line.text].length : line.length) + 2;
    }
    lineStarts[n] = Infinity;
  }
  function posOf(offset) {
    let lo = 0, hi = editor.lines() - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (lineStarts[mid] <= offset) lo = mid; else hi = mid - 1;
    }
    const line = editor.line(lo + 1);
    let col = Math.max(0, offset - lineStarts[lo]);
    if (astral) col = [...line.text].slice(0, col).join("").length + Math.max(0, col - [...line.text].length);
    return Math.min(line.from + col, line.to === editor.length() ? line.to : line.to + 1);
  }
  function offsetOf(pos) {
    const line = editor.lineAt(pos);
    const col = astral ? [...line.text.slice(0, pos - line.from)].length : pos - line.from;
    return lineStarts[line.number - 1] + col;
  }
  const posAt = (line, column) => line > 0 ? posOf(lineStarts[line - 1] + column - 1) : 0;

  // ---- what the program found ----

  let items = null;  // Int32Array, 7 a item (see studio_web.cpp)
  let starts = [];   // where each item the player reads as a command begins
  let firsts = [];   // those of them that hold anything (an empty line is an item)
  let waits = [];
  const kinds = ["comment", "command", "skipped", "number", "text"];
  const thumbs = new Map();  // a slide picture's key -> its ImageData
  let timer = 0, pending = false;

  function schedule() {
    clearTimeout(timer);
    pending = true;
    timer = setTimeout(analyse, 250);  // a pause in typing
  }

  // The end of an item's text: its separator and the blanks before it off.
  function trimmed(from, to) {
    const text = editor.view.state.doc;
    if (to > from && text.sliceString(to - 1, to) === "\n") to--;
    else if (to > from && text.sliceString(to - 1, to) === ",") to--;
    while (to > from && text.sliceString(to - 1, to) === " ") to--;
    return to;
  }

  function analyse() {
    clearTimeout(timer);
    pending = false;
    if (!studio || state.playing) return;
    const t0 = performance.now();
    const version = doc.version;
    measure();
    const bytes = bytesNow();
    if (call("studio_file", doc.name, bytes, bytes.length) !== 0) return note("The script cannot be checked: no room for it");
    let diagnostics = null;
    const found = { waits: [], thumbs: [] };
    Object.assign(out, {
      diagnostics: (json) => { diagnostics = JSON.parse(json); },
      items: (list) => { items = list; },
      wait: (at, slide) => found.waits.push({ at, slide }),
      thumb: (slide, key, rgba, w, h) => {
        if (rgba) thumbs.set(key, new ImageData(new Uint8ClampedArray(rgba), w, h));
        found.thumbs.push({ slide, key });
      },
    });
    const count = call("studio_check", doc.name);
    waits = found.waits;
    starts = [];
    firsts = [];
    const spans = [];
    for (let i = 0; i < items.length; i += 7) {
      const [kind, begin, end, keyword, keywordEnd, text, textEnd] = items.subarray(i, i + 7);
      const from = posOf(begin), to = trimmed(from, posOf(end));
      if (kind !== 3 && kind !== 4) {
        starts.push(begin);
        if (to > from) firsts.push(begin);
      }
      if (kind === 1) {
        spans.push([posOf(keyword), Math.min(posOf(keywordEnd), to), "command"]);
        if (textEnd > text) spans.push([posOf(text), Math.min(posOf(textEnd), to), "text"]);
      } else {
        spans.push([from, to, kinds[kind]]);
      }
    }
    editor.setItems(spans);
    showDiagnostics(diagnostics);
    showSlides(count, found.thumbs);
    state.analyses++;
    state.analysed = version;
    state.waits = waits.slice();
    state.slides = count;
    state.diagnostics = diagnostics;
    state.lastAnalysisMs = performance.now() - t0;
    preview(true);
    state.lastPreviewMs = performance.now() - t0;
  }

  // ---- diagnostics ----

  function fixAction(fix) {
    return {
      name: "Fix",
      apply: () => applyFix(fix),
    };
  }
  const what = (fix) => fix.lineEnds ? "make every line end CR LF" :
    fix.bytes.length === 3 && fix.bytes[0] === 0xef ? "read the script as UTF-8 (add the UTF-8 mark)" :
      (fix.length ? "write " : "insert ") + JSON.stringify(fix.bytes.map((b) => charOf[b]).join(""));

  // Whether what the program found is of the text as it is now; if not, it
  // is looked at again (positions of an older text are not this one's).
  function fresh() {
    if (state.analysed === doc.version) return true;
    analyse();
    return false;
  }

  function applyFix(fix) {
    if (fix.lineEnds) return;  // the studio's scripts end their lines in CR LF already
    if (!fresh()) return note("The script changed since it was checked: the problems are checked again");
    if (!fix.length && fix.bytes.length === 3 && fix.bytes[0] === 0xef && fix.line === 1 && fix.column === 1) {
      // The UTF-8 mark: the bytes are read again as UTF-8.
      const bytes = bytesNow(), marked = new Uint8Array(bytes.length + 3);
      marked.set(mark);
      marked.set(bytes, 3);
      return openBytes(doc.name, marked, "The script is now read as UTF-8 (it begins with the UTF-8 mark)");
    }
    const from = posAt(fix.line, fix.column);
    const to = posOf(lineStarts[fix.line - 1] + fix.column - 1 + fix.length);
    editor.replace(from, to, fix.bytes.map((b) => charOf[b]).join(""));
    editor.focus();
    analyse();
  }

  function showDiagnostics(d) {
    const list = $("list");
    list.textContent = "";
    const lint = [];
    const plural = (n, one) => `${n} ${one}${n === 1 ? "" : "s"}`;
    const shown = d.list.length, all = d.errors + d.warnings - d.folded;
    $("summary").textContent = d.errors + d.warnings === 0 ? "No problems: the player plays this as it reads"
      : `${plural(d.errors, "error")}, ${plural(d.warnings, "warning")}` + (all > shown ? ` (the first ${shown} shown)` : "");
    for (const x of d.list) {
      const from = posAt(x.line, x.column);
      let to = from;
      const offset = x.line > 0 ? lineStarts[x.line - 1] + x.column - 1 : -1;
      const item = itemAt(offset);
      if (item) to = trimmed(from, posOf(item[2]));
      if (to <= from) to = Math.min(from + 1, editor.lineAt(from).to);
      const notes = x.notes.map((n) => (n.line ? `${n.line}:${n.column}: ` : "") + "note: " + n.message);
      const entry = { from, to, severity: x.error ? "error" : "warning",
        message: [x.message, ...notes].join("\n"), actions: x.fix && !x.fix.lineEnds ? [fixAction(x.fix)] : [] };
      lint.push(entry);
      const li = document.createElement("li");
      li.className = x.error ? "error" : "warning";
      const go = document.createElement("button");
      go.type = "button";
      go.className = "at";
      go.textContent = x.line ? `${x.line}:${x.column}` : "file";
      go.setAttribute("aria-label", `Go to line ${x.line}, column ${x.column}`);
      go.onclick = () => { editor.setCaret(from); editor.focus(); };
      const text = document.createElement("span");
      text.textContent = `${x.error ? "error" : "warning"}: ${x.message}`;
      li.append(go, " ", text);
      if (x.fix && !x.fix.lineEnds) {
        const b = document.createElement("button");
        b.type = "button";
        b.className = "fix";
        b.textContent = "Fix: " + what(x.fix);
        b.onclick = () => applyFix(x.fix);
        li.append(" ", b);
      }
      for (const n of x.notes) {
        const p = document.createElement("div");
        p.className = "note";
        if (n.line) {
          const at = document.createElement("button");
          at.type = "button";
          at.className = "at";
          at.textContent = `${n.line}:${n.column}`;
          at.setAttribute("aria-label", `Go to line ${n.line}, column ${n.column}`);
          at.onclick = () => { editor.setCaret(posAt(n.line, n.column)); editor.focus(); };
          p.append(at, " ");
        }
        p.append("note: " + n.message);
        li.append(p);
      }
      list.appendChild(li);
    }
    editor.setDiagnostics(lint);
  }

  // The item that begins at `offset`, as [kind, begin, end, ...].
  function itemAt(offset) {
    if (!items || offset < 0) return null;
    let lo = 0, hi = items.length / 7 - 1;
    while (lo <= hi) {
      const mid = (lo + hi) >> 1, b = items[mid * 7 + 1];
      if (b === offset) return items.subarray(mid * 7, mid * 7 + 7);
      if (b < offset) lo = mid + 1; else hi = mid - 1;
    }
    return null;
  }

  // ---- slides ----

  // The slide the caret's item is on: the one shown at the first wait
  // after the caret's command.
  function slideAt(pos) {
    if (!waits.length) return 0;
    const offset = offsetOf(pos);
    let command = starts.length ? starts[0] : 0;
    for (const s of starts) { if (s <= offset) command = s; else break; }
    const w = waits.find((x) => x.at >= command);
    return (w || waits[waits.length - 1]).slide;
  }
  // Where slide `n`'s items begin: after the last wait of the slide before
  // (its first command or comment that holds anything).
  function firstItemOf(n) {
    fresh();
    let after = -1;
    for (const w of waits) if (w.slide === n - 1) after = w.at;
    const s = firsts.find((x) => x > after);
    return s === undefined ? 0 : posOf(s);
  }

  function showSlides(count, found) {
    const strip = $("slides");
    while (strip.children.length > count) strip.lastChild.remove();
    while (strip.children.length < count) {
      const n = strip.children.length + 1;
      const li = document.createElement("li");
      const b = document.createElement("button");
      b.type = "button";
      b.setAttribute("aria-label", `Slide ${n}: go to its first item`);
      const c = document.createElement("canvas");
      c.width = 160;
      c.height = 120;
      const label = document.createElement("span");
      label.textContent = n;
      b.append(c, label);
      b.onclick = () => { editor.setCaret(firstItemOf(n)); editor.focus(); };
      li.appendChild(b);
      strip.appendChild(li);
    }
    for (const t of found) {
      const li = strip.children[t.slide - 1];
      if (!li || li.dataset.key === String(t.key)) continue;
      li.dataset.key = String(t.key);
      const image = thumbs.get(t.key);
      if (image) li.querySelector("canvas").getContext("2d").putImageData(image, 0, 0);
    }
    markSlide();
  }
  function markSlide() {
    const strip = $("slides");
    for (const li of strip.children) li.classList.toggle("here", li === strip.children[state.slide - 1]);
  }

  // The picture of the caret's slide, replayed when the slide or the text
  // changed since it was shown.
  let shown = { slide: 0, version: -1 };
  function preview(force) {
    if (!studio || state.playing || !waits.length) return;
    const slide = slideAt(editor.caret());
    if (!force && slide === shown.slide && shown.version === doc.version) return;
    out.picture = (n, rgba, w, h) => {
      screen.present(rgba, w, h);
      state.shown = n;
    };
    call("studio_picture", doc.name, slide);
    shown = { slide, version: doc.version };
    state.slide = slide;
    $("where").textContent = `Slide ${slide} of ${state.slides}`;
    $("screen").setAttribute("aria-label", `Slide ${slide} of ${state.slides}, the slide at the caret`);
    markSlide();
  }

  // ---- the screen: the preview, or the show playing ----

  const screen = state.screen = new Wexa.Screen($("screen"), $("keys"));
  screen.focusOnly = true;  // keys reach a show only while its picture has the focus
  screen.idle();
  // The preview's picture goes where the player's would.
  const previewView = () => ({
    _wexa_view: (...a) => studio._studio_view(...a),
    get HEAP32() { return studio.HEAP32; },
  });

  let playing = null;
  async function play() {
    if (playing) {
      screen.stop = true;
      screen.wake();
      return;
    }
    clearTimeout(timer);
    const name = doc.name, bytes = bytesNow();
    state.playing = true;
    $("play").textContent = "Stop";
    $("message").hidden = true;
    Page.clearNotices();
    $("screen").setAttribute("role", "application");
    $("screen").setAttribute("aria-label", `${name}: WexaBASIC show`);
    screen.stage.focus({ preventScroll: true });
    Page.loading(player());
    playing = Wexa.run(screen, player(), (m) => {
      try { m.FS.mkdir("/play"); } catch (_) {}
      m.FS.chdir("/play");
      m.FS.writeFile("/play/" + name, bytes);
    }, [name], (line) => { if (/: warning: /.test(line)) Page.notice(line); });
    let result = null, failed = null;
    try {
      result = await playing;
    } catch (e) {
      failed = String(e && e.message || e);
    }
    playing = null;
    state.playing = false;
    $("play").textContent = "Play";
    $("screen").setAttribute("role", "img");
    Page.clearNotices();
    const m = $("message");
    m.innerHTML = "<b></b><pre></pre><p><button type=\"button\">Back to the slide at the caret</button></p>";
    m.querySelector("b").textContent = failed ? "The player cannot run" :
      `The show has ended (exit status ${result.status}).`;
    m.querySelector("pre").textContent = failed || result.errors.join("\n");
    m.querySelector("button").onclick = back;
    m.hidden = false;
    state.played = failed ? { error: failed } : { status: result.status, errors: result.errors };
    function back() {
      m.hidden = true;
      screen.module = previewView();
      screen.viewFor = "";
      shown.version = -1;
      analyse();
      editor.focus();
    }
    m.querySelector("button").focus({ preventScroll: true });
  }

  // ---- keeping scripts in this browser ----

  const scripts = Wexa.keeping("wexastudio", "scripts");
  const store = {
    run: scripts.run,
    names() {
      return this.run("readonly", (s, done) => { const r = s.getAllKeys(); r.onsuccess = () => done(r.result); });
    },
    get(name) {
      return this.run("readonly", (s, done) => {
        const r = s.get(name);
        r.onsuccess = () => done(r.result ? new Uint8Array(r.result.bytes) : null);
      });
    },
    put(name, bytes) { return this.run("readwrite", (s) => s.put({ bytes: new Uint8Array(bytes), saved: Date.now() }, name)); },
    remove(name) { return this.run("readwrite", (s) => s.delete(name)); },
    // `from` becomes `to`, in one transaction.
    move(from, to, bytes) {
      return this.run("readwrite", (s) => { s.delete(from); s.put({ bytes: new Uint8Array(bytes), saved: Date.now() }, to); });
    },
  };
  const currentKey = "wexastudio-current";
  const rememberName = () => { try { localStorage.setItem(currentKey, doc.name); } catch (_) {} };

  async function keep() {
    if (doc.keptVersion === doc.version || !doc.name) return;
    const version = doc.version;
    try {
      await store.put(doc.name, bytesNow());
      doc.keptVersion = version;
      $("kept").textContent = "Kept in this browser";
    } catch (e) {
      $("kept").textContent = "Not kept: " + e;
    }
  }
  let keepTimer = 0;
  const keepSoon = () => { clearTimeout(keepTimer); keepTimer = setTimeout(keep, 400); };
  window.addEventListener("pagehide", () => { keep(); });
  document.addEventListener("visibilitychange", () => { if (document.hidden) keep(); });

  async function listScripts() {
    const names = (await store.names()).sort();
    const select = $("scripts");
    select.textContent = "";
    for (const n of names) {
      const o = document.createElement("option");
      o.value = o.textContent = n;
      select.appendChild(o);
    }
    select.value = doc.name;
    return names;
  }

  // A name not kept yet: `name`, or with -2, -3, ... before its extension.
  async function freeName(name, bytes) {
    const names = new Set(await store.names());
    if (!names.has(name)) return name;
    const same = await store.get(name);
    if (bytes && same && same.length === bytes.length && same.every((b, i) => b === bytes[i])) return name;
    const dot = name.lastIndexOf(".");
    const stem = dot > 0 ? name.slice(0, dot) : name, ext = dot > 0 ? name.slice(dot) : "";
    for (let i = 2; ; i++) if (!names.has(`${stem}-${i}${ext}`)) return `${stem}-${i}${ext}`;
  }

  // Shows `bytes` as the script `name`, kept under that name. `said`: a
  // line for the page to tell.
  async function openBytes(name, bytes, said) {
    await keep();
    const d = decode(bytes);
    doc.name = name;
    doc.utf8 = d.utf8;
    doc.version++;
    doc.keptVersion = -1;
    editor.setText(d.text);
    if (!state.usableAt) state.usableAt = performance.now();
    $("name").textContent = name + (d.utf8 ? " (UTF-8)" : "");
    studio && call("studio_forget");
    thumbs.clear();
    for (const li of $("slides").children) delete li.dataset.key;
    const notes = [];
    if (said) notes.push(said);
    if (d.ends)
      notes.push(`${d.ends} line ${d.ends === 1 ? "end that was" : "ends that were"} an LF or a CR alone ` +
        `${d.ends === 1 ? "is" : "are"} now CR LF, as the player needs them (wexapro --check --fix makes them so)`);
    note(notes.join(". "));
    await keep();
    rememberName();
    await listScripts();
    analyse();
  }

  async function newScript() {
    const name = await freeName("untitled.wex");
    await openBytes(name, new Uint8Array(0));
    editor.focus();
  }

  async function openFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const name = await freeName(Wexa.scriptName(file.name), bytes);
    await openBytes(name, bytes, name === Wexa.scriptName(file.name) ? "" :
      `A different ${Wexa.scriptName(file.name)} is kept already: this one is ${name}`);
  }

  async function rename() {
    const asked = prompt("Rename the script to:", doc.name);
    if (asked === null) return;
    const name = Wexa.scriptName(asked);
    if (name === doc.name) return;
    if ((await store.names()).includes(name)) return note(`A script named ${name} is kept already: choose another name`);
    await store.move(doc.name, name, bytesNow());
    doc.name = name;
    doc.keptVersion = doc.version;
    $("name").textContent = name + (doc.utf8 ? " (UTF-8)" : "");
    rememberName();
    await listScripts();
    analyse();
  }

  async function remove() {
    if (!confirm(`Delete ${doc.name} from this browser? Download it first to keep a copy.`)) return;
    await store.remove(doc.name);
    doc.keptVersion = doc.version;  // nothing to keep
    const names = (await store.names()).sort();
    doc.name = "";
    if (names.length) await openBytes(names[0], await store.get(names[0]));
    else await newScript();
  }

  // ---- telling ----

  function note(text) {
    const n = $("kept");
    if (text) n.textContent = text;
    state.notes = (state.notes || []).concat(text ? [text] : []);
  }

  // ---- share ----

  async function share() {
    const box = $("share-box");
    const page = $("linkFor") && $("linkFor").checked ? "studio.html" : "index.html";
    const l = await Share.link(page, doc.name, bytesNow());
    box.hidden = false;
    const input = $("link");
    if (l.tooLong) {
      input.value = "";
      $("linkNote").textContent = `This script makes a link of ${l.length} characters, more than the ${l.max} ` +
        "a link can safely hold: share the .wex file instead (Download .wex).";
      state.link = null;
      return;
    }
    input.value = l.url;
    $("linkNote").textContent = `${l.length} characters; the script travels in the link itself.`;
    state.link = l.url;
    input.focus();
    input.select();
  }

  // ---- exports ----

  let encoders = null;
  function exportCode() {
    if (!encoders)
      encoders = new Promise((resolve, reject) => {
        const s = document.createElement("script");
        s.src = "studio-export.js";
        s.onload = () => resolve(window.StudioExport);
        s.onerror = () => { encoders = null; reject(new Error("studio-export.js could not be loaded")); };
        document.head.appendChild(s);
      });
    return encoders;
  }
  function slideSeconds() {
    const v = $("slideSeconds").value.trim();
    if (v === "") return 0;
    const n = Number(v);
    if (!(n > 0) || !isFinite(n)) throw new Error("Slide seconds is a number of seconds above 0, or empty for the script's own times");
    return n;
  }
  const stem = () => doc.name.replace(/\.[^.]*$/, "");

  // Runs the program's export `entry` on the script as it is now, with the
  // slide seconds and `more` arguments, its output to `outputs(encoders)`.
  // Returns the failure the program told of (null: none).
  async function exporting(saying, entry, more, outputs) {
    const E = await exportCode();
    const seconds = slideSeconds();
    await paint(saying);
    const bytes = bytesNow();
    call("studio_file", doc.name, bytes, bytes.length);
    let error = null;
    Object.assign(out, outputs(E), { error: (t) => { error = t; } });
    call(entry, doc.name, seconds, ...more);
    return error;
  }

  async function exportGif() {
    let gif = null, result = null;
    const error = await exporting("Recording the GIF…", "studio_gif", [3], (E) => ({
      gifScreen: (w, h, rgb) => { gif = new E.Gif(w, h, rgb.slice()); },
      gifImage: (l, t, w, h, d, rgb, idx) => gif.image(l, t, w, h, d, rgb && rgb.slice(), idx),
      gifEnd: () => { result = gif.end(); },
    }));
    if (error || !result) throw new Error("The GIF cannot be made: " + (error || "nothing was shown"));
    state.exported = result;
    Wexa.downloadBytes(result, stem() + ".gif");
    note(`${stem()}.gif: ${Math.round(result.length / 1024)} KB`);
  }

  async function exportPngs() {
    const files = {};
    let E = null;
    const error = await exporting("Making the slides…", "studio_slides", [], (encoders) => {
      E = encoders;
      return { slide: (file, rgb, w, h, idx) => { files[file] = E.png(w, h, rgb.slice(), idx); } };
    });
    if (error) throw new Error("The slides cannot be made: " + error);
    const zip = E.zip(files);
    state.exported = zip;
    state.exportedFiles = Object.keys(files);
    Wexa.downloadBytes(zip, stem() + "-slides.zip");
    note(`${stem()}-slides.zip: ${Object.keys(files).length} slides`);
  }
  // Says `text` and lets the page draw it before a long call.
  function paint(text) {
    note(text);
    return new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  }
  const guarded = (fn) => () => fn().catch((e) => note(String(e && e.message || e)));

  // ---- the designer ----

  async function design() {
    const name = doc.name;
    note("Opening the designer…");
    try {
      await Handoff.open(name, bytesNow(), (bytes) => {
        if (doc.name !== name) return;  // another script is open now
        const d = decode(bytes);
        // One change that can be undone: the designer's script for the text.
        editor.replace(0, editor.length(), d.text, false);
        note("The designer's changes are in the script");
        analyse();
      });
      note(`${name} is open in the designer: each save there comes back here`);
    } catch (e) {
      note(String(e.message || e));
    }
  }

  // ---- the character picker ----

  function picker() {
    const grid = $("picker");
    for (let b = 1; b < 256; b++) {
      if (b === 9 || b === 10 || b === 13 || b === 26 || (b >= 32 && b < 127)) continue;
      const c = charOf[b];
      const k = document.createElement("button");
      k.type = "button";
      k.textContent = c;
      k.title = `code ${b} (hex ${b.toString(16).toUpperCase().padStart(2, "0")})`;
      k.setAttribute("aria-label", `${c}, code ${b}`);
      k.onclick = () => { editor.insertAtCaret(c); editor.focus(); };
      grid.appendChild(k);
    }
    const open = $("chars");
    open.onclick = () => {
      grid.hidden = !grid.hidden;
      open.setAttribute("aria-expanded", String(!grid.hidden));
    };
  }

  // ---- the page ----

  function wire() {
    $("play").onclick = () => play();
    $("new").onclick = guarded(newScript);
    $("rename").onclick = guarded(rename);
    $("delete").onclick = guarded(remove);
    // A file picked, or dropped anywhere on the page.
    Page.openFiles($("open"), $("pick"), document.body, (f) => guarded(() => openFile(f))());
    $("download").onclick = () => Wexa.downloadBytes(bytesNow(), doc.name);
    $("share").onclick = guarded(share);
    $("copy").onclick = () => { if ($("link").value) navigator.clipboard.writeText($("link").value).then(() => note("Link copied"), () => {}); };
    $("linkFor").onchange = guarded(share);
    $("design").onclick = () => design();
    $("gif").onclick = guarded(exportGif);
    $("pngs").onclick = guarded(exportPngs);
    $("exporting").onclick = () => {
      const p = $("export");
      p.hidden = !p.hidden;
      $("exporting").setAttribute("aria-expanded", String(!p.hidden));
    };
    $("scripts").onchange = guarded(async () => {
      const name = $("scripts").value;
      const bytes = await store.get(name);
      if (bytes) await openBytes(name, bytes);
    });
    $("examples").onchange = guarded(async (e) => {
      const file = e.target.value;
      e.target.value = "";
      if (!file) return;
      const r = await fetch("examples/" + file);
      if (!r.ok) throw new Error(`examples/${file} could not be fetched: ${r.status}`);
      const bytes = new Uint8Array(await r.arrayBuffer());
      await openBytes(await freeName(file, bytes), bytes);
    });
    Page.examples($("examples"));
    $("notice").querySelector("button").onclick = Page.clearNotices;
    window.addEventListener("keydown", (e) => {
      if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) { e.preventDefault(); play(); }
    });
    Page.controls(screen);
    Page.keyBar(screen, ["keyboard", ["Esc", "Escape", "Escape", "Escape"], ["Enter", "Enter", "Enter"],
      ["Space", "Space", " "]]);
  }

  async function start() {
    editor = StudioEditor.createEditor(editorBox, {
      label: "The script",
      filter,
      onChange: () => { doc.version++; $("kept").textContent = ""; schedule(); keepSoon(); },
      onCaret: () => { if (!pending) preview(false); },
    });
    state.editorAt = performance.now();
    // For the page's tests and benchmarks.
    Object.assign(state, {
      open: (name, bytes) => openBytes(name, bytes),
      text: () => editor.text(),
      bytes: () => Array.from(bytesNow()),
      name: () => doc.name,
      lines: () => editor.lines(),
      caretTo: (pos) => editor.setCaret(pos),
      typeAt(line, text, whole = false) {
        const l = editor.line(line);
        editor.view.dispatch({ changes: { from: whole ? l.from : l.to, to: l.to, insert: text }, userEvent: "input.type" });
      },
    });
    Object.defineProperty(state, "version", { get: () => doc.version });
    wire();
    try {
      await load();
    } catch (e) {
      state.phase = "error";
      const m = $("message");
      m.innerHTML = "<b>The studio cannot run</b><pre></pre>";
      m.querySelector("pre").textContent = String(e && e.message || e);
      m.hidden = false;
      return;
    }
    screen.module = previewView();
    picker();
    // What to open: a link's script, else the one open last, else the tour.
    let opened = false;
    try {
      const shared = await Share.fromFragment(location.hash);
      if (shared) {
        history.replaceState(null, "", location.pathname + location.search);
        await openBytes(await freeName(shared.name, shared.bytes), shared.bytes, "Opened from the link");
        opened = true;
      }
    } catch (e) {
      note(e.message);
    }
    if (!opened) {
      let last = null;
      try { last = localStorage.getItem(currentKey); } catch (_) {}
      const names = await store.names();
      const name = last && names.includes(last) ? last : names.sort()[0];
      if (name) {
        await openBytes(name, await store.get(name));
      } else {
        const r = await fetch("examples/tour.wex").catch(() => null);
        if (r && r.ok) await openBytes("tour.wex", new Uint8Array(await r.arrayBuffer()));
        else await newScript();
      }
    }
    state.phase = "ready";
    state.readyAt = performance.now();
  }

  start().catch((e) => {
    state.phase = "error";
    state.errors.push(String(e && e.stack || e));
    note(String(e && e.message || e));
  });
})();
