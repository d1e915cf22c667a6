// The designer page: wexavis with temp.wex kept in IndexedDB. The program
// syncs the file after each record it appends; that sync stores the file,
// and the program goes on when the browser has it.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const designer = Wexa.program("wexavis", "createWexaVis", "wexa_design");
  const screen = new Wexa.Screen($("screen"), $("keys"));
  const message = $("message");
  const state = window.wexaDesigner = { phase: "loading", status: null, errors: [], saves: 0, screen };
  let current = null;

  async function refreshButtons() {
    const kept = await Wexa.designs.get("kept");
    $("downloadKept").classList.toggle("hidden", kept.length === 0);
    const cur = await Wexa.designs.get("current");
    $("saved").textContent = cur.length ? `temp.wex: ${cur.length} bytes, kept in this browser` : "";
  }

  // A new design: the one there is becomes the previous one (when it has
  // anything in it), then the designer starts again with an empty file.
  async function newDesign() {
    if (current) {
      screen.stop = true;
      screen.wake();
      await current.catch(() => {});
    }
    await Wexa.designs.store(new Uint8Array(0), true);
    await refreshButtons();
    start();
  }

  // The program empties its temp.wex when it starts, as it does natively;
  // the stored one stays until the program's first record replaces it, so
  // a reload loses nothing and Download gives what is stored.
  async function start() {
    message.hidden = true;
    Page.clearNotices();
    state.phase = "loading";
    Page.focusScreen(screen);
    Page.loading(designer);
    let stored = false;  // by this run
    const runs = Wexa.run(screen, designer, (m) => {
      state.phase = "running";
      const FS = m.FS;
      // The in-memory file system, with a sync that stores temp.wex.
      const Stored = Object.assign({}, FS.filesystems.MEMFS, {
        syncfs(mount, populate, done) {
          let bytes;
          try { bytes = FS.readFile("/design/temp.wex"); } catch (e) { return done(e); }
          // The file as made (empty, its folder synced) replaces nothing:
          // the stored design stays until the run's first record.
          if (!stored && bytes.length === 0) return done(null);
          // The first record of a run: the design stored before becomes
          // the previous one.
          Wexa.designs.store(bytes, !stored).then(() => {
            state.saves++;
            if (!stored) refreshButtons().catch(() => {});
            stored = true;
            $("saved").textContent = `temp.wex: ${bytes.length} bytes, kept in this browser`;
            done(null);
          }, (e) => { state.errors.push("not kept in the browser: " + e); done(e); });
        },
      });
      FS.mkdir("/design");
      FS.mount(Stored, {}, "/design");
      FS.chdir("/design");
    }, [], (line) => { if (/: warning: /.test(line)) Page.notice(line); });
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
      "<p>temp.wex is kept: download it or play it above.</p><p><button id=\"restart\">New design</button></p>";
    message.querySelector("pre").textContent = result.errors.join("\n");
    message.hidden = false;
    $("restart").onclick = newDesign;
  }

  $("download").onclick = async () => Wexa.downloadBytes(await Wexa.designs.get("current"), "temp.wex");
  $("downloadKept").onclick = async () => Wexa.downloadBytes(await Wexa.designs.get("kept"), "temp.wex");
  $("new").onclick = newDesign;
  $("play").onclick = async () => {
    const cur = await Wexa.designs.get("current");
    window.open("index.html?design=" + (cur.length ? "current" : "kept"), "_blank");
  };
  $("notice").querySelector("button").onclick = Page.clearNotices;
  Page.controls(screen);
  Page.keyBar(screen, ["keyboard", ["F2", "F2", "F2", "F2, a window"], ["F3", "F3", "F3", "F3, a button"],
    ["Enter", "Enter", "Enter"], ["⌫", "Backspace", "Backspace", "Backspace"], ["Esc", "Escape", "Escape", "Escape"]]);
  // A button pressed with the mouse gives the keys back to the picture.
  for (const b of document.querySelectorAll("header button"))
    b.addEventListener("click", (e) => { if (e.detail) Page.focusScreen(screen); });

  refreshButtons().then(start, (e) => {
    screen.idle();
    state.phase = "error";
    message.textContent = "The browser's storage cannot be used: " + e;
    message.hidden = false;
  });
})();
