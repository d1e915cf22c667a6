// The player page: plays a shared link's script (#script=...), ?script=URL,
// ?example=NAME, ?design=current|kept (the designer's), a dropped or
// picked file, or shows the help screen.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const player = Wexa.program("wexapro", "createWexaPro", "wexa_play");
  const screen = new Wexa.Screen($("screen"), $("keys"));
  screen.focusOnly = Page.embedded;
  const message = $("message");
  // For the page's tests and embedders: what the page is doing.
  const state = window.wexaPlayer = { phase: "loading", status: null, errors: [], screen, build: Wexa.build };
  let current = null;  // the running play, a promise
  let again = null;    // what "Play again" plays

  function show(html) {
    message.innerHTML = html;
    message.hidden = false;
  }
  function hide() { message.hidden = true; }
  const esc = (t) => String(t).replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;" })[c]);

  function fail(text) {
    screen.idle();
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
    Page.clearNotices();
    state.phase = "loading";
    state.status = null;
    state.errors = [];
    $("screen").setAttribute("aria-label", (name || "WexaBASIC help") + ": WexaBASIC show");
    Page.focusScreen(screen);
    Page.loading(player);
    // The player's warnings (LF-only line ends) come before the show: shown
    // at once, not after it.
    const runs = Wexa.run(screen, player, (m) => {
      state.phase = "running";
      try { m.FS.mkdir("/play"); } catch (_) {}
      m.FS.chdir("/play");
      if (name) m.FS.writeFile("/play/" + name, bytes);
    }, [name || ""], (line) => { if (/: warning: /.test(line)) Page.notice(line); });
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
    Page.clearNotices();
    state.phase = "ended";
    state.status = result.status;
    state.errors = result.errors;
    const what = result.status === 0 ? "The show has ended" : "The show failed";
    const errs = result.errors.length ? `<pre>${esc(result.errors.join("\n"))}</pre>` : "";
    show(`<b>${what}</b> (exit status ${result.status}).${errs}<p><button id="again" type="button">Play again</button></p>`);
    $("again").onclick = () => again();
    if (!Page.embedded) $("again").focus({ preventScroll: true });
  }

  // What a fetch of a script that failed met: the server's answer, or no
  // answer at all (the network), or one the browser keeps from the page
  // (another site's that allows no CORS): a second, opaque fetch tells.
  async function fetchFailure(url, e) {
    const target = new URL(url, location.href);
    if (target.origin !== location.origin) {
      const reached = await fetch(target, { mode: "no-cors", cache: "no-store" }).then(() => true, () => false);
      if (reached)
        return `${url} could not be fetched: ${target.host} answered but does not allow this page ` +
          `to read it (CORS): the server must send Access-Control-Allow-Origin`;
    }
    return `${url} could not be fetched (${e.message}): ${target.host} cannot be reached; check the address and the connection`;
  }

  async function playUrl(url) {
    state.phase = "fetching";
    let r;
    try {
      r = await fetch(url);
    } catch (e) {
      return fail(await fetchFailure(url, e));
    }
    if (r.status === 404) return fail(`${url} could not be fetched: 404, not found`);
    if (!r.ok) return fail(`${url} could not be fetched: ${r.status} ${r.statusText}`.trim());
    const bytes = new Uint8Array(await r.arrayBuffer());
    return play(Wexa.scriptName(new URL(url, location.href).pathname), bytes);
  }

  async function playFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    return play(Wexa.scriptName(file.name), bytes);
  }

  // Examples bundled with the site.
  if (!Page.embedded) Page.examples($("examples"));
  $("examples").onchange = (e) => {
    if (e.target.value) playUrl("examples/" + e.target.value);
  };
  Page.openFiles($("open"), $("pick"), $("box"), playFile);
  $("notice").querySelector("button").onclick = Page.clearNotices;
  Page.controls(screen);
  Page.keyBar(screen, ["keyboard", ["Esc", "Escape", "Escape", "Escape"], ["Enter", "Enter", "Enter"],
    ["Space", "Space", " "]]);

  const q = new URLSearchParams(location.search);
  if (/[#&]script=/.test(location.hash))
    Share.fromFragment(location.hash).then((s) => play(s.name, s.bytes), (e) => fail(e.message));
  else if (q.get("script")) playUrl(q.get("script"));
  else if (q.get("example")) playUrl("examples/" + Wexa.scriptName(q.get("example")));
  else if (q.get("design")) {
    const key = q.get("design") === "kept" ? "kept" : "current";
    Wexa.designs.get(key).then((bytes) => play("temp.wex", bytes), (e) => fail("The design cannot be read: " + e));
  } else play(null, null);
})();
