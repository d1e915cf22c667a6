// The page side of the browser host: the screen canvas, input, clock,
// speaker, and the run of one program at a time. Used by both pages.
"use strict";

const Wexa = (() => {
  // The load's steps on the page's timeline (the benchmark reads them).
  const mark = (name) => {
    const t = performance.now();
    if (performance.mark) performance.mark("wexa: " + name);
    return t;
  };

  // Made at the first beep, not at the first key: making one takes tens
  // of milliseconds, which the key's program would wait for. Browsers start
  // sound only after a gesture: one made before any is resumed at the next.
  let audio = null;
  function audioContext() {
    if (!audio && window.AudioContext) audio = new AudioContext();
    return audio;
  }
  for (const type of ["keydown", "pointerdown"])
    window.addEventListener(type, () => {
      if (audio && audio.state === "suspended") audio.resume();
    }, { capture: true });

  function downloadBytes(bytes, name) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // One screen: `stage` is the canvas the picture is drawn into, where the
  // program's module says (its _wexa_view), `keyboard` a hidden text input
  // for on-screen keyboards.
  class Screen {
    constructor(stage, keyboard) {
      this.stage = stage;
      this.keyboard = keyboard;
      this.shown = document.createElement("canvas");  // mode pixels
      this.shown.width = 640;
      this.shown.height = 350;
      this.pending = null;  // a picture for the next display refresh
      this.frameRequested = false;
      this.busy = false;     // the program's last wait took no time
      this.turns = 0;
      this.drawnAt = -1e9;   // when the canvas was last drawn (rAF time)
      this.enlarged = document.createElement("canvas");
      this.module = null;  // the program's, the last one run
      this.view = null;    // where the picture is drawn on the stage
      this.viewFor = "";   // the sizes this.view was asked for
      this.queue = [];
      this.waker = null;
      this.stop = false;
      this.running = false;
      // Until a program runs: the page is about to start one, and the
      // input meanwhile is kept for it (see run, idle).
      this.loading = true;
      this.keyWaiting = false;
      this.refresh = 1000 / 60;
      this.measureRefresh();
      this.deviceSize = null;
      const ro = new ResizeObserver((entries) => {
        const e = entries[0];
        const box = e.devicePixelContentBoxSize && e.devicePixelContentBoxSize[0];
        this.deviceSize = box ? [box.inlineSize, box.blockSize] : null;
        this.draw();
      });
      try { ro.observe(stage, { box: "device-pixel-content-box" }); }
      catch (_) { ro.observe(stage); }
      this.listen();
    }

    measureRefresh() {
      const times = [];
      const step = (t) => {
        times.push(t);
        if (times.length < 6) return requestAnimationFrame(step);
        const d = times.slice(1).map((v, i) => v - times[i]).sort((a, b) => a - b);
        const median = d[Math.floor(d.length / 2)];
        if (median >= 2 && median <= 42) this.refresh = median;
      };
      requestAnimationFrame(step);
    }

    // While a program loads, its input is kept for it.
    push(kind, ints, text) {
      if (!this.running && !this.loading) return;
      this.queue.push({ kind, ints, text });
      this.wake();
    }
    // No program comes: the input kept for one is dropped.
    idle() {
      this.loading = false;
      this.queue = [];
    }

    wake() {
      const w = this.waker;
      this.waker = null;
      if (w) w();
    }

    // A key of the page's own (the on-screen key bar), as if pressed.
    sendKey(code, key) {
      this.push(1, [0, 0, 0, 0, 0, 0], code + "\t" + key);
    }

    mods(e) {
      return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) |
        (e.altKey && !e.getModifierState("AltGraph") ? 4 : 0) |
        (e.getModifierState("AltGraph") ? 8 : 0) |
        (e.getModifierState("NumLock") ? 16 : 0);
    }

    // The point in the stage's own pixels, which the program maps through
    // the view the picture is drawn in.
    pointerInts(e, button) {
      const s = this.stage, r = s.getBoundingClientRect();
      const sx = r.width > 0 ? s.width / r.width : 1, sy = r.height > 0 ? s.height / r.height : 1;
      return [button, Math.round((e.clientX - r.left) * sx * 64), Math.round((e.clientY - r.top) * sy * 64),
        s.width, s.height, 0];
    }

    listen() {
      window.addEventListener("keydown", (e) => {
        if (e.key === "Enter" && e.altKey && !e.ctrlKey) {
          e.preventDefault();
          if (!e.repeat) this.toggleFullscreen();
          return;
        }
        if ((!this.running && !this.loading) || e.metaKey) return;
        // Tab and Shift+Tab move the focus, never reach the program.
        if (e.key === "Tab") return;
        if (e.target !== this.keyboard && e.target.closest && e.target.closest("input, select, textarea, button, a")) return;
        // A guest in another page: keys only while the picture has the focus.
        if (this.focusOnly && e.target !== this.stage && e.target !== this.keyboard) return;
        // The browser's own keys stay its own.
        if (["F5", "F11", "F12"].includes(e.code) && !e.altKey) return;
        if (e.ctrlKey && e.shiftKey && ["KeyI", "KeyJ"].includes(e.code)) return;
        if (e.key === "Unidentified" || e.key === "Process" || e.isComposing) return;  // text follows
        e.preventDefault();
        this.push(1, [this.mods(e), 0, 0, 0, 0, 0], e.code + "\t" + e.key);
      });
      if (this.keyboard) {
        this.keyboard.addEventListener("input", () => {
          const t = this.keyboard.value;
          this.keyboard.value = "";
          if (t) this.push(2, [0, 0, 0, 0, 0, 0], t);
        });
      }
      const s = this.stage;
      s.addEventListener("contextmenu", (e) => e.preventDefault());
      s.addEventListener("pointermove", (e) => this.push(3, this.pointerInts(e, 0)));
      s.addEventListener("pointerdown", (e) => {
        const bit = e.button === 0 ? 1 : e.button === 2 ? 2 : 0;
        if (!bit) return;
        e.preventDefault();  // no focus of the browser's, which may scroll
        s.focus({ preventScroll: true });
        s.setPointerCapture(e.pointerId);
        this.push(3, this.pointerInts(e, 0));
        this.push(4, this.pointerInts(e, bit));
      });
      s.addEventListener("pointerup", (e) => {
        const bit = e.button === 0 ? 1 : e.button === 2 ? 2 : 0;
        if (!bit) return;
        this.push(5, this.pointerInts(e, bit));
        if (e.pointerType === "touch") this.push(6, this.pointerInts(e, 0));
      });
    }

    toggleFullscreen() {
      const box = this.stage.parentElement;
      if (document.fullscreenElement) { document.exitFullscreen(); return; }
      if (!box.requestFullscreen) return;
      box.requestFullscreen().then(() => {
        // Esc is the program's key, not only the browser's.
        if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(["Escape"]).catch(() => {});
      }, () => {});
    }

    // A new picture of w x h mode pixels (RGBA bytes): drawn at the next
    // display refresh, so the program goes on drawing meanwhile.
    present(rgba, w, h) {
      if (!this.pending || this.pending.width !== w || this.pending.height !== h)
        this.pending = new ImageData(w, h);
      this.pending.data.set(rgba);
      this.dirty = true;
      // The first picture at once: there is nothing on the canvas to keep
      // in step with.
      if (this.firstFrameAt === undefined) return this.flush();
      if (this.frameRequested) return;
      this.frameRequested = true;
      // While the program computes (its waits take no time), every third
      // refresh: each canvas drawn costs the page a paint and a commit to
      // the compositor, which the program's own drawing would wait for. A
      // program that waits (a key, SLEEP) is shown at every refresh.
      const step = (t) => {
        if (this.busy && t - this.drawnAt < 2.5 * this.refresh) return requestAnimationFrame(step);
        this.frameRequested = false;
        this.drawnAt = t;
        this.flush();
      };
      requestAnimationFrame(step);
    }

    // Draws the newest picture now, if there is one not yet drawn.
    flush() {
      if (!this.dirty) return;
      this.dirty = false;
      if (this.firstFrameAt === undefined) this.firstFrameAt = mark("first frame");
      const p = this.shown, img = this.pending;
      if (p.width !== img.width || p.height !== img.height) { p.width = img.width; p.height = img.height; }
      p.getContext("2d").putImageData(img, 0, 0);
      this.draw();
    }

    // The picture in mode pixels (a canvas), the newest presented.
    get picture() {
      this.flush();
      return this.shown;
    }

    // Where the program's module puts a p.width x p.height picture on a
    // dw x dh stage: {x, y, w, h, kx, ky}, asked again when a size changes.
    viewOf(dw, dh, p) {
      const key = [dw, dh, p.width, p.height].join(" ");
      if (this.module && key !== this.viewFor) {
        const at = this.module._wexa_view(dw, dh, p.width, p.height) >> 2;
        const v = this.module.HEAP32.subarray(at, at + 6);
        this.view = { x: v[0], y: v[1], w: v[2], h: v[3], kx: v[4], ky: v[5] };
        this.viewFor = key;
      }
      return this.module ? this.view : null;
    }

    // Integer enlargement without smoothing, then smooth to the exact size.
    draw() {
      const s = this.stage, p = this.shown;
      const dpr = window.devicePixelRatio || 1;
      const [dw, dh] = this.deviceSize ||
        [Math.round(s.clientWidth * dpr), Math.round(s.clientHeight * dpr)];
      if (!dw || !dh) return;
      if (s.width !== dw || s.height !== dh) { s.width = dw; s.height = dh; }
      const c = s.getContext("2d");
      c.fillStyle = "#000";
      c.fillRect(0, 0, dw, dh);
      const view = this.viewOf(dw, dh, p);
      if (!view) return;  // no program yet: no picture either
      const { kx, ky } = view;
      // Enlarged by 1: the picture itself (a copy of it would cost a pass).
      let m = p;
      if (kx > 1 || ky > 1) {
        m = this.enlarged;
        if (m.width !== p.width * kx || m.height !== p.height * ky) {
          m.width = p.width * kx;
          m.height = p.height * ky;
        }
        const mc = m.getContext("2d");
        mc.imageSmoothingEnabled = false;
        mc.drawImage(p, 0, 0, m.width, m.height);
      }
      c.imageSmoothingEnabled = true;
      c.imageSmoothingQuality = "high";
      c.drawImage(m, view.x, view.y, view.w, view.h);
    }

    // The Module.wexaHost of one run (see web/browser_host.cpp).
    host(onExit) {
      const t0 = performance.now();
      const d = new Date();
      const dayStart = d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() +
        d.getMilliseconds() / 1000;
      const screen = this;
      const turn = new MessageChannel();
      return {
        now: () => performance.now() - t0,
        dayStart: () => dayStart,
        refreshMs: () => screen.refresh,
        nextEvent: () => screen.queue.shift() || null,
        present: (rgba, w, h) => screen.present(rgba, w, h),
        wait(ms, wake) {
          screen.turns++;  // for the page's tests: the program's turns so far
          screen.busy = ms === 0;
          let timer = 0;
          const done = () => { clearTimeout(timer); screen.waker = null; wake(); };
          if (screen.queue.length || screen.stop || ms === 0) {
            // A task of its own, so the page draws and takes input.
            turn.port1.onmessage = done;
            turn.port2.postMessage(0);
            return;
          }
          screen.waker = done;
          if (ms > 0) timer = setTimeout(done, ms);  // else input alone wakes
        },
        beep(hz, seconds) {
          const a = audioContext();
          if (!a) return;
          const osc = a.createOscillator(), gain = a.createGain();
          osc.type = "square";
          osc.frequency.value = hz;
          gain.gain.value = 0.08;
          osc.connect(gain).connect(a.destination);
          osc.start();
          osc.stop(a.currentTime + seconds);
        },
        keyWait(on) {
          screen.keyWaiting = on;
          screen.keyWaitSince = performance.now();
          if (screen.onKeyWait) screen.onKeyWait(on);
        },
        keyTaken(ascii, scan) { if (screen.onKey) screen.onKey(ascii, scan); },
        shownText(text) { if (screen.onText) screen.onText(text); },
        stopRequested: () => screen.stop,
        exit: (status) => onExit(status),
      };
    }
  }

  // The build the page runs: JSPI (the wasm suspends on the page's promises)
  // where the browser has it, else Asyncify. ?build=asyncify asks for the
  // Asyncify build in any browser.
  const jspi = typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function" &&
    new URLSearchParams(location.search).get("build") !== "asyncify";

  // A program of the site: its files in this page's build, the factory its
  // .js defines and its entry. Its files start loading at the first call
  // (for the page's own program, as this script runs: see the end). `one`:
  // a program built once for every browser (it never waits).
  const programs = {};
  function program(name, factory, entry, one = false) {
    if (programs[name]) return programs[name];
    const base = jspi || one ? name : name + "-asyncify";
    const p = programs[name] = { js: base + ".js", wasm: base + ".wasm", factory, entry, progress: null };
    p.ready = Promise.all([script(p), compiled(p)]);
    p.ready.catch(() => {});
    return p;
  }

  const mend = "copy the whole built site (build-web/site/) to the server again";
  // What a failed fetch of a site file means (the site is one origin, so
  // no CORS): the server did not answer.
  const unreachable = (file, e) =>
    new Error(`${file} could not be fetched (${e.message}): check the connection to the server`);

  // The program's .js, run once; resolves to its factory.
  function script(p) {
    if (typeof window[p.factory] === "function") return Promise.resolve(window[p.factory]);
    return new Promise((resolve, reject) => {
      const s = document.createElement("script");
      s.src = p.js;
      s.onload = () => mark(p.js + " run") && typeof window[p.factory] === "function" ? resolve(window[p.factory])
        : reject(new Error(`${p.js} did not load: ${mend}`));
      // The element tells nothing of why: ask again to say it.
      s.onerror = () => fetch(p.js, { method: "HEAD", cache: "no-store" }).then((r) =>
        reject(new Error(r.ok ? `${p.js} did not load: ${mend}` : r.status === 404
          ? `${p.js}: not found (404): ${mend}` : `${p.js}: the server answered ${r.status} ${r.statusText}`.trim())),
      (e) => reject(unreachable(p.js, e)));
      document.head.appendChild(s);
    });
  }

  // The program's code, fetched and compiled. A failed load rejects with
  // what failed and how to mend it. p.progress(bytes, total) hears of the
  // bytes as they come (total 0: not known, as for a compressed answer).
  async function compiled(p) {
    const file = p.wasm;
    let r;
    try {
      r = await fetch(file);
    } catch (e) {
      throw unreachable(file, e);
    }
    if (r.status === 404) throw new Error(`${file}: not found (404): ${mend}`);
    if (!r.ok) throw new Error(`${file}: the server answered ${r.status} ${r.statusText}`.trim());
    // As the browser's streaming compile checks it: the whole header.
    const type = (r.headers.get("content-type") || "").trim();
    if (type.toLowerCase() !== "application/wasm")
      throw new Error(`${file} is served as ${type || "no type"}, needs application/wasm: ` +
        "set the server's type for .wasm files to application/wasm");
    if (r.body && window.TransformStream) {
      const total = r.headers.get("content-encoding") ? 0 : Number(r.headers.get("content-length")) || 0;
      let bytes = 0;
      const counted = r.body.pipeThrough(new TransformStream({
        transform(chunk, out) {
          bytes += chunk.byteLength;
          if (p.progress) p.progress(bytes, total);
          out.enqueue(chunk);
        },
      }));
      r = new Response(counted, { headers: { "content-type": type } });
    }
    try {
      const code = await (WebAssembly.compileStreaming ? WebAssembly.compileStreaming(r)
        : WebAssembly.compile(await r.arrayBuffer()));
      mark(file + " compiled");
      return code;
    } catch (e) {
      if (e instanceof WebAssembly.CompileError)
        throw new Error(`${file} is incomplete or damaged (${e.message}): ${mend}`);
      throw new Error(`${file} could not be read (${e.message})`);
    }
  }

  // JSPI: the imports the program waits on become suspending (the wasm
  // stops there until the promise settles), its entry promising.
  function suspending(imports, module) {
    const env = imports.env, wasi = imports.wasi_snapshot_preview1;
    if (env.wexa_wait) env.wexa_wait = new WebAssembly.Suspending(env.wexa_wait);
    // fsync: the mount's sync, as the Asyncify build's library does it.
    if (wasi && wasi.fd_sync) wasi.fd_sync = new WebAssembly.Suspending((fd) => {
      const stream = module.FS.getStream(fd);
      if (!stream) return 8;  // EBADF
      const mount = stream.node.mount;
      if (!mount.type.syncfs) return 0;
      return new Promise((done) => mount.type.syncfs(mount, false, (e) => done(e ? 29 : 0)));  // EIO
    });
  }

  // Calls the program's entry with string arguments; resolves to its
  // return value when it has returned.
  async function call(module, entry, args) {
    if (!jspi) return module.ccall(entry, "number", args.map(() => "string"), args, { async: true });
    // In memory of the program's own: a suspended call outlives a stack
    // allocation.
    const bytes = args.map((a) => new TextEncoder().encode(a + "\0"));
    const at = bytes.map((b) => module._malloc(b.length));
    bytes.forEach((b, i) => module.HEAPU8.set(b, at[i]));
    try {
      return await module["_" + entry](...at);
    } finally {
      at.forEach((a) => module._free(a));
    }
  }

  // Runs program `p` with string arguments `args` on a fresh module whose
  // output and exit come back here. Keys and taps on the screen while it
  // loads are kept for it. `prepare(module)` runs when the module is
  // ready, before the call; `onError(line)` hears each line of its error
  // output at once. Resolves with {status, errors}; rejects when the
  // program cannot be loaded.
  async function run(screen, p, prepare, args = [], onError) {
    screen.loading = true;
    let factory, code;
    try {
      [factory, code] = await p.ready;
    } catch (e) {
      screen.idle();
      // Another try loads afresh.
      p.ready = Promise.all([script(p), compiled(p)]);
      p.ready.catch(() => {});
      throw e;
    }
    const errors = [];
    let exitStatus = null;
    const hostProxy = {};
    let notInstantiated;
    const instantiation = new Promise((_, reject) => { notInstantiated = reject; });
    const settings = {
      instantiateWasm(imports, success) {
        if (jspi) suspending(imports, settings);
        WebAssembly.instantiate(code, imports).then((inst) => {
          try {
            if (!jspi) return success(inst, code);
            const exports = Object.assign({}, inst.exports);
            exports[p.entry] = WebAssembly.promising(inst.exports[p.entry]);
            success({ exports }, code);
          } catch (e) { notInstantiated(e); }
        }, (e) => notInstantiated(new Error(`${p.wasm} does not fit ${p.js} (${e.message}): ${mend}`)));
        return {};
      },
      wexaHost: hostProxy,
      print: (t) => console.log(t),
      printErr: (t) => { errors.push(t); console.warn(t); if (onError) onError(t); },
      locateFile: (f) => f,
    };
    let module;
    try {
      module = await Promise.race([instantiation, factory(settings)]);
    } catch (e) {
      screen.idle();
      throw e;
    }
    screen.loading = false;
    mark("instantiated");
    Object.assign(hostProxy, screen.host((s) => { exitStatus = s; }));
    screen.module = module;
    screen.viewFor = "";
    prepare(module);
    screen.stop = false;
    screen.running = true;
    let status;
    try {
      status = await call(module, p.entry, args);
    } finally {
      screen.flush();
      screen.running = false;
      screen.keyWaiting = false;
      screen.queue = [];
    }
    return { status: exitStatus === null ? status : exitStatus, errors };
  }

  function scriptName(raw) {
    let n = (raw || "").split(/[\\/]/).pop();
    try { n = decodeURIComponent(n); } catch (_) {}
    n = n.replace(/[^A-Za-z0-9._-]/g, "_").replace(/^\.+/, "");
    if (!n) n = "script.wex";
    if (!n.includes(".")) n += ".wex";
    return n.slice(0, 60);
  }

  // An object store `name` of this site's IndexedDB `database`: run(mode,
  // work) calls work(store, done) in one transaction and resolves, once it
  // is complete, with what done() was given.
  function keeping(database, name) {
    let db = null;
    const open = () => db ? Promise.resolve(db) : new Promise((resolve, reject) => {
      const r = indexedDB.open(database, 1);
      r.onupgradeneeded = () => r.result.createObjectStore(name);
      r.onsuccess = () => { db = r.result; resolve(db); };
      r.onerror = () => reject(r.error);
    });
    return {
      async run(mode, work) {
        const d = await open();
        return new Promise((resolve, reject) => {
          const t = d.transaction(name, mode);
          let result;
          work(t.objectStore(name), (v) => { result = v; });
          t.oncomplete = () => resolve(result);
          t.onerror = () => reject(t.error);
          t.onabort = () => reject(t.error);
        });
      },
    };
  }

  // The designs kept in the browser: "current" (the design being made) and
  // "kept" (the one before it).
  const kept = keeping("wexavis", "designs");
  const designs = {
    get(key) {
      return kept.run("readonly", (s, done) => {
        const r = s.get(key);
        r.onsuccess = () => done(r.result ? new Uint8Array(r.result) : new Uint8Array(0));
      });
    },
    // Stores `bytes` as the current design; with `keep`, the current one
    // (when it has anything in it) becomes the kept one first. One
    // transaction: both or neither.
    store(bytes, keep) {
      return kept.run("readwrite", (s) => {
        const put = () => s.put(new Uint8Array(bytes), "current");
        if (!keep) return put();
        const r = s.get("current");
        r.onsuccess = () => {
          if (r.result && r.result.byteLength) s.put(r.result, "kept");
          put();
        };
      });
    },
  };

  // <script src="wexa.js" data-program="NAME FACTORY ENTRY">: the page's
  // program starts loading now, before the rest of the page.
  const own = document.currentScript && document.currentScript.dataset.program;
  if (own) program(...own.split(" "));

  return { Screen, program, run, scriptName, keeping, designs, downloadBytes, build: jspi ? "jspi" : "asyncify" };
})();
