// The designer page: wexavis with temp.wex kept in IndexedDB. The program
// syncs the file after each record it appends; that sync stores the file,
// and the program goes on when the browser has it. A .wex opened (picked,
// dropped, or the stored design) is edited by wexavis --edit, which saves
// the whole file after every change: each save is stored the same way.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const designer = Wexa.program("wexavis", "createWexaVis", "wexa_design");
  // The same program started at its editor's entry.
  const editor = Object.assign({}, designer, { entry: "wexa_edit" });
  const screen = new Wexa.Screen($("screen"), $("keys"));
  const message = $("message");
  const state = window.wexaDesigner = { phase: "loading", status: null, errors: [], saves: 0, screen };
  let current = null;
  // The file in /design the program makes (temp.wex) or edits, and its
  // name kept with the design for "Edit this design" after a reload.
  let designFile = "temp.wex";
  const nameKey = "wexavis-design-name";
  function keepName() { try { localStorage.setItem(nameKey, designFile); } catch (_) {} }

  async function refreshButtons() {
    const kept = await Wexa.designs.get("kept");
    $("downloadKept").classList.toggle("hidden", kept.length === 0);
    const cur = await Wexa.designs.get("current");
    $("saved").textContent = cur.length ? `${designFile}: ${cur.length} bytes, kept in this browser` : "";
    $("download").textContent = `Download ${designFile}`;
  }

  // A new design: the one there is becomes the previous one (when it has
  // anything in it), then the designer starts again with an empty file.
  async function newDesign() {
    await stopRun();
    designFile = "temp.wex";
    keepName();
    await Wexa.designs.store(new Uint8Array(0), true);
    await refreshButtons();
    start();
  }

  async function stopRun() {
    if (!current) return;
    screen.stop = true;
    screen.wake();
    await current.catch(() => {});
  }

  // The program empties its temp.wex when it starts, as it does natively;
  // the stored one stays until the program's first record replaces it, so
  // a reload loses nothing and Download gives what is stored. `edit`:
  // {name, bytes}, a file to edit, already stored as the design.
  async function start(edit = null) {
    message.hidden = true;
    state.file = designFile;
    Page.clearNotices();
    state.phase = "loading";
    Page.focusScreen(screen);
    Page.loading(designer);
    let stored = Boolean(edit);  // by this run
    const runs = Wexa.run(screen, edit ? editor : designer, (m) => {
      state.phase = "running";
      const FS = m.FS;
      // The in-memory file system, with a sync that stores temp.wex.
      const Stored = Object.assign({}, FS.filesystems.MEMFS, {
        syncfs(mount, populate, done) {
          let bytes;
          try { bytes = FS.readFile("/design/" + designFile); } catch (e) { return done(e); }
          // The file as made (empty, its folder synced) replaces nothing:
          // the stored design stays until the run's first record.
          if (!stored && bytes.length === 0) return done(null);
          // The first record of a run: the design stored before becomes
          // the previous one.
          Wexa.designs.store(bytes, !stored).then(() => {
            state.saves++;
            if (!stored) refreshButtons().catch(() => {});
            stored = true;
            $("saved").textContent = `${designFile}: ${bytes.length} bytes, kept in this browser`;
            done(null);
          }, (e) => { state.errors.push("not kept in the browser: " + e); done(e); });
        },
      });
      FS.mkdir("/design");
      FS.mount(Stored, {}, "/design");
      FS.chdir("/design");
      if (edit) FS.writeFile("/design/" + edit.name, edit.bytes);
    }, edit ? [edit.name] : [], (line) => { if (/: warning: /.test(line)) Page.notice(line); });
    current = runs;
    let result;
    try {
      result = await runs;
    } catch (e) {
      if (current !== runs) return;
      current = null;
      state.phase = "error";
      message.innerHTML = "<b>The designer cannot run</b><pre></pre>";
      message.querySelector("pre").textContent = String(e && e.message || e);
      message.hidden = false;
      return;
    }
    if (current !== runs) return;
    current = null;
    state.phase = "ended";
    state.status = result.status;
    state.errors = state.errors.concat(result.errors);
    message.innerHTML = `<b>The designer has ended</b> (exit status ${result.status}).<pre></pre>` +
      `<p>${designFile} is kept: download it or play it above.</p><p><button id="restart">New design</button></p>`;
    message.querySelector("pre").textContent = result.errors.join("\n");
    message.hidden = false;
    $("restart").onclick = newDesign;
  }

  $("download").onclick = async () => Wexa.downloadBytes(await Wexa.designs.get("current"), designFile);
  $("downloadKept").onclick = async () => Wexa.downloadBytes(await Wexa.designs.get("kept"), "temp.wex");
  $("new").onclick = newDesign;
  editing();
  $("play").onclick = async () => {
    const cur = await Wexa.designs.get("current");
    window.open("index.html?design=" + (cur.length ? "current" : "kept"), "_blank");
  };
  $("notice").querySelector("button").onclick = Page.clearNotices;
  Page.controls(screen);
  Page.keyBar(screen, ["keyboard", ["F2", "F2", "F2", "F2, a window"], ["F3", "F3", "F3", "F3, a button"],
    ["Enter", "Enter", "Enter"], ["⌫", "Backspace", "Backspace", "Backspace"], ["Esc", "Escape", "Escape", "Escape"],
    // The editor's: the select tool, the next object, delete.
    ["F4", "F4", "F4", "F4, select"], ["Tab", "Tab", "Tab", "Tab, the next object"],
    ["Del", "Delete", "Delete", "Delete"]]);
  // A button pressed with the mouse gives the keys back to the picture.
  for (const b of document.querySelectorAll("header button"))
    b.addEventListener("click", (e) => { if (e.detail) Page.focusScreen(screen); });

  // Editing: a .wex picked or dropped becomes the design (the one before it
  // is kept as the previous design) and is opened in the editor; "Edit
  // this design" opens the stored one.
  function editing() {
    async function edit(name, bytes) {
      await stopRun();
      designFile = name;
      keepName();
      await refreshButtons();
      start({ name, bytes });
    }
    async function editFile(file) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      await stopRun();
      await Wexa.designs.store(bytes, true);
      await edit(Wexa.scriptName(file.name), bytes);
    }
    Page.openFiles($("openEdit"), $("openFile"), $("box"), editFile);
    $("editCurrent").onclick = async () => {
      let name = "temp.wex";
      try { name = Wexa.scriptName(localStorage.getItem(nameKey) || name); } catch (_) {}
      edit(name, await Wexa.designs.get("current"));
    };
  }

  refreshButtons().then(() => start(), (e) => {
    screen.idle();
    state.phase = "error";
    message.textContent = "The browser's storage cannot be used: " + e;
    message.hidden = false;
  });
})();
