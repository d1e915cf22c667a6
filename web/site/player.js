// The player page: plays ?script=URL, ?example=NAME, ?design=current|kept
// (the designer's), a dropped or picked file, or shows the help screen.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const screen = new Wexa.Screen($("screen"), $("keys"));
  const message = $("message");
  // For the page's tests and embedders: what the page is doing.
  const state = window.wexaPlayer = { phase: "loading", status: null, errors: [], screen };
  let current = null;  // the running play, a promise
  let again = null;    // what "Play again" plays

  function show(html) {
    message.innerHTML = html;
    message.hidden = false;
  }
  function hide() { message.hidden = true; }
  const esc = (t) => String(t).replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;" })[c]);

  function fail(text) {
    state.phase = "error";
    state.errors = [text];
    show(`<b>Cannot play</b><pre>${esc(text)}</pre>`);
  }

  // Plays `bytes` as the script `name` (null: the help screen).
  async function play(name, bytes) {
    if (current) {
      screen.stop = true;
      screen.wake();
      await current.catch(() => {});
    }
    again = () => play(name, bytes);
    hide();
    state.phase = "loading";
    state.status = null;
    state.errors = [];
    $("screen").focus();
    const runs = Wexa.run(screen, window.createWexaPro, "wexapro.wasm", (m) => {
      state.phase = "running";
      try { m.FS.mkdir("/play"); } catch (_) {}
      m.FS.chdir("/play");
      if (name) m.FS.writeFile("/play/" + name, bytes);
    }, (m) => m.ccall("wexa_play", "number", ["string"], [name || ""], { async: true }));
    current = runs;
    let result;
    try {
      result = await runs;
    } catch (e) {
      if (current === runs) { current = null; fail(String(e && e.message || e)); }
      return;
    }
    if (current !== runs) return;  // replaced by another play
    current = null;
    state.phase = "ended";
    state.status = result.status;
    state.errors = result.errors;
    const what = result.status === 0 ? "The show has ended" : "The show failed";
    const errs = result.errors.length ? `<pre>${esc(result.errors.join("\n"))}</pre>` : "";
    show(`<b>${what}</b> (exit status ${result.status}).${errs}<p><button id="again">Play again</button></p>`);
    $("again").onclick = () => again();
    $("again").focus();
  }

  async function playUrl(url) {
    state.phase = "fetching";
    let r;
    try {
      r = await fetch(url);
    } catch (e) {
      return fail(`${url} could not be fetched (${e.message}). A script on another site must be served with CORS allowed.`);
    }
    if (!r.ok) return fail(`${url} could not be fetched: ${r.status} ${r.statusText}`.trim());
    const bytes = new Uint8Array(await r.arrayBuffer());
    return play(Wexa.scriptName(new URL(url, location.href).pathname), bytes);
  }

  async function playFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    return play(Wexa.scriptName(file.name), bytes);
  }

  // Examples bundled with the site.
  fetch("examples/index.json").then((r) => r.json()).then((list) => {
    for (const e of list) {
      const o = document.createElement("option");
      o.value = e.file;
      o.textContent = e.title;
      $("examples").appendChild(o);
    }
  }).catch(() => {});
  $("examples").onchange = (e) => {
    if (e.target.value) playUrl("examples/" + e.target.value);
    e.target.blur();
  };
  $("pick").onchange = (e) => { if (e.target.files[0]) playFile(e.target.files[0]); e.target.value = ""; };
  $("fullscreen").onclick = () => screen.toggleFullscreen();
  const box = $("box");
  box.addEventListener("dragover", (e) => { e.preventDefault(); box.classList.add("drop"); });
  box.addEventListener("dragleave", () => box.classList.remove("drop"));
  box.addEventListener("drop", (e) => {
    e.preventDefault();
    box.classList.remove("drop");
    const f = e.dataTransfer.files[0];
    if (f) playFile(f);
  });
  // Touch screens: a button brings up the on-screen keyboard.
  if (matchMedia("(pointer: coarse)").matches) $("touchkeys").classList.remove("hidden");
  $("touchkeys").onclick = () => $("keys").focus();

  const q = new URLSearchParams(location.search);
  if (q.get("script")) playUrl(q.get("script"));
  else if (q.get("example")) playUrl("examples/" + Wexa.scriptName(q.get("example")));
  else if (q.get("design")) {
    const key = q.get("design") === "kept" ? "kept" : "current";
    Wexa.designs.get(key).then((bytes) => play("temp.wex", bytes), (e) => fail("The design cannot be read: " + e));
  } else play(null, null);
})();
