// The pages' chrome around the screen, shared by the player, the studio
// and the designer: the load indicator, notices, the live region that says
// what the screen shows, the on-screen key bar, the examples' list, and the
// guest mode of a page inside another one.
"use strict";

const Page = (() => {
  const $ = (id) => document.getElementById(id);
  const q = new URLSearchParams(location.search);

  // A guest in another page (embed.html, ?embed=1, or inside a frame; for
  // a page that has the guest's overlay, the player): the picture alone
  // with a small overlay, no focus taken until the first click or tap,
  // keys only while the picture has the focus.
  const embedded = document.body.classList.contains("embed") ||
    (Boolean($("overlay")) && (q.get("embed") === "1" || window.self !== window.top));
  if (embedded) document.body.classList.add("embed");

  // The focus on the screen, without scrolling; a guest waits for a click.
  function focusScreen(screen) {
    if (!embedded) screen.stage.focus({ preventScroll: true });
  }

  // Shows the load of program `p` when it takes longer than 300 ms, and
  // says so when nothing has come for 10 s.
  function loading(p) {
    const box = $("loading"), bar = box.querySelector("progress"), text = box.querySelector("span");
    let bytes = 0, total = 0, shown = false, last = performance.now();
    const draw = () => {
      if (total) { bar.max = total; bar.value = Math.min(bytes, total); } else bar.removeAttribute("value");
      const stalled = performance.now() - last >= 10000;
      text.textContent = `Loading ${p.wasm}` + (bytes ? ` (${Math.round(bytes / 1024)} KB)` : "") + "…" +
        (stalled ? " Nothing has come for 10 s: the server or the connection may be down." : "");
    };
    p.progress = (b, t) => { bytes = b; total = t; last = performance.now(); if (shown) draw(); };
    const timer = setTimeout(() => { shown = true; draw(); box.hidden = false; }, 300);
    const watch = setInterval(() => { if (shown) draw(); }, 1000);
    const done = () => { clearTimeout(timer); clearInterval(watch); box.hidden = true; p.progress = null; };
    p.ready.then(done, done);
  }

  // A line of the program's error output shown while it runs (a warning
  // at its start is read before the show goes on).
  function notice(text) {
    const n = $("notice");
    const line = document.createElement("div");
    line.textContent = text;
    n.querySelector(".lines").appendChild(line);
    n.hidden = false;
  }
  function clearNotices() {
    const n = $("notice");
    n.querySelector(".lines").textContent = "";
    n.hidden = true;
  }

  // What the screen shows, for screen readers: the text of each slide.
  let said = "";
  function announce(text) {
    const t = text.replace(/[\u2500-\u25ff]+/g, " ").replace(/[ \t]+/g, " ")
      .split("\n").map((l) => l.trim()).filter(Boolean).join("\n");
    if (!t || t === said) return;
    said = t;
    $("said").textContent = t;
  }

  // The on-screen keys, for touch screens: [label, DOM code, DOM key] a
  // key, "keyboard" for the system's keyboard.
  function keyBar(screen, keys) {
    const bar = $("keybar");
    for (const k of keys) {
      const b = document.createElement("button");
      b.type = "button";
      if (k === "keyboard") {
        b.textContent = "Keyboard";
        b.setAttribute("aria-label", "Show the keyboard");
        b.onclick = () => screen.keyboard.focus({ preventScroll: true });
      } else {
        const [label, code, key, name] = k;
        b.textContent = label;
        b.setAttribute("aria-label", "Key " + (name || label));
        // The focus stays where it is: on the picture.
        b.addEventListener("pointerdown", (e) => e.preventDefault());
        b.onclick = () => screen.sendKey(code, key);
      }
      bar.appendChild(b);
    }
    const coarse = matchMedia("(pointer: coarse)");
    const show = () => { bar.hidden = !coarse.matches && q.get("keys") !== "1"; };
    coarse.addEventListener("change", show);
    show();
  }

  // A file picked with `input` (opened by `button`) or dropped on `box`,
  // handed to `onFile`; `box` has the class "drop" while files are held
  // over it.
  function openFiles(button, input, box, onFile) {
    button.onclick = () => input.click();
    input.onchange = (e) => { if (e.target.files[0]) onFile(e.target.files[0]); e.target.value = ""; };
    const files = (e) => e.dataTransfer && [...e.dataTransfer.types].includes("Files");
    box.addEventListener("dragover", (e) => {
      if (!files(e)) return;
      e.preventDefault();
      box.classList.add("drop");
    });
    box.addEventListener("dragleave", (e) => {
      if (!box.contains(e.relatedTarget)) box.classList.remove("drop");
    });
    box.addEventListener("drop", (e) => {
      if (!files(e)) return;
      e.preventDefault();
      box.classList.remove("drop");
      const f = e.dataTransfer.files[0];
      if (f) onFile(f);
    });
  }

  // The fullscreen buttons, the overlay's link to the full player.
  function controls(screen) {
    for (const b of document.querySelectorAll(".fullscreen")) b.onclick = () => screen.toggleFullscreen();
    const full = $("full");
    if (full) {
      const u = new URL(location.href);
      u.pathname = u.pathname.replace(/[^/]*$/, "index.html");
      u.searchParams.delete("embed");
      full.href = u.href;
    }
    screen.onText = announce;
    // The picture's focus ring (style.css): when the focus came by the
    // keyboard, as :focus-visible has it.
    const stage = screen.stage;
    const ring = () => {
      let visible = document.activeElement === stage;
      try { visible = visible && stage.matches(":focus-visible"); } catch (_) {}
      $("box").classList.toggle("focused", visible);
    };
    stage.addEventListener("focus", ring);
    stage.addEventListener("blur", ring);
    ring();
  }

  // The examples bundled with the site, as options of `select` (a list
  // that cannot be fetched leaves it as it is).
  function examples(select) {
    fetch("examples/index.json").then((r) => r.json()).then((list) => {
      for (const e of list) {
        const o = document.createElement("option");
        o.value = e.file;
        o.textContent = e.title;
        select.appendChild(o);
      }
    }).catch(() => {});
  }

  return { embedded, focusScreen, loading, notice, clearNotices, announce, keyBar, controls, openFiles,
           examples };
})();
