// The web player and designer in headless Chromium, against the native
// headless programs. Run by tests/web/run.sh (WEXA_NATIVE: the native build
// folder; WEXA_SITE, WEXA_SITE_O0: the built sites).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import crypto from "node:crypto";
import omggif from "omggif";
import puppeteer from "puppeteer-core";
import { differingPixels } from "./pixels.mjs";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const native = path.resolve(root, process.env.WEXA_NATIVE || "build");
const sites = {
  O2: path.resolve(root, process.env.WEXA_SITE || "build-web/site"),
  O0: path.resolve(root, process.env.WEXA_SITE_O0 || "build-web/site-O0"),
};
const examples = fs.readdirSync(path.join(root, "examples")).filter((f) => f.endsWith(".wex")).sort();
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "wexa-web-"));

// The ways a server breaks a program's files, in either build: [which
// files, the answer for one (given the site's file), what the page says].
const wasm = /^wexa(pro|vis)(-asyncify)?\.wasm$/;
const breakings = {
  missing: [wasm, () => null, /^wexa(pro|vis)(-asyncify)?\.wasm: not found \(404\): copy the whole built site/],
  // A server's page for any path, as a single-page site answers.
  html: [wasm, () => ({ type: "text/html", body: "<!doctype html><p>Welcome</p>" }),
    /^wexa(pro|vis)(-asyncify)?\.wasm is served as text\/html, needs application\/wasm: set the server's type/],
  cut: [wasm, (f) => ({ type: "application/wasm", body: fs.readFileSync(f).subarray(0, 40000) }),
    /^wexa(pro|vis)(-asyncify)?\.wasm is incomplete or damaged \(.+\): copy the whole built site/],
  // The other program's code, as a file of another build would be.
  stale: [wasm, (f) => path.join(path.dirname(f),
    path.basename(f).replace(/wexa(pro|vis)/, (_, p) => p === "pro" ? "wexavis" : "wexapro")),
    /^wexa(pro|vis)(-asyncify)?\.wasm does not fit wexa(pro|vis)(-asyncify)?\.js \(.+\): copy the whole built site/],
  nojs: [/^wexa(pro|vis)(-asyncify)?\.js$/, () => null,
    /^wexa(pro|vis)(-asyncify)?\.js: not found \(404\): copy the whole built site/],
};
// /broken/HOW/FILE: the O2 site's FILE, broken as breakings[HOW] says.
function brokenSite(rest) {
  const [how, ...parts] = rest.split("/");
  const file = path.join(sites.O2, ...parts);
  const [files, answer] = breakings[how] || [];
  if (!files || !file.startsWith(sites.O2)) return null;
  return files.test(path.basename(file)) ? answer(file) : file;
}

let server, browser, origin;
before(async () => {
  // /O2/... and /O0/... are the sites, /fixtures/ the scripts written by
  // the tests, /broken/ the O2 site broken.
  // /handoff/ the O2 site with a designer of the tests' own.
  const handoff = (rest) => rest === "designer.html" ? path.join(tmp, "fake-designer.html") : path.join(sites.O2, rest);
  server = await serve({ ...sites, fixtures: tmp, broken: brokenSite, handoff });
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "chromium",
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"],
  });
});
after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

// A page of the site. Its uncaught errors gather in page.pageErrors, the
// console's in page.consoleErrors (a missing favicon among them).
// `before(page)` runs before the page loads.
async function open(url, viewport = { width: 800, height: 600 }, before) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on("pageerror", (e) => { page.pageErrors = (page.pageErrors || []).concat(e.message); });
  page.on("console", (m) => {
    if (m.type() === "error") page.consoleErrors = (page.consoleErrors || []).concat(m.text() + " " + (m.location().url || ""));
  });
  if (before) await before(page);
  await page.goto(origin + url);
  return page;
}

// The Asyncify build, as a browser without JSPI gets it: the page finds no
// WebAssembly.Suspending.
const withoutJspi = (page) => page.evaluateOnNewDocument(() => { delete WebAssembly.Suspending; });

// Until the program has waited for a key, its screen shown, for `ms`.
async function keyWait(page, which = "wexaPlayer", ms = 400) {
  await page.waitForFunction((w, ms) => {
    const s = window[w] && window[w].screen;
    return s && s.keyWaiting && performance.now() - s.keyWaitSince > ms;
  }, { timeout: 90000, polling: 50 }, which, ms);
}

async function ended(page) {
  await page.waitForFunction(() => ["ended", "error"].includes(window.wexaPlayer.phase), { timeout: 30000 });
  return page.evaluate(() => ({ ...window.wexaPlayer, screen: undefined }));
}

// The native final screen of an example (or of the script at a path).
function nativePng(example) {
  const file = path.isAbsolute(example) ? example : path.join(root, "examples", example);
  const out = path.join(tmp, path.basename(example).replace(/\.wex$/, ".png"));
  if (!fs.existsSync(out)) {
    const r = spawnSync(path.join(native, "interpreter/wexapro"),
      ["--headless", "--screenshot", out, file], { encoding: "utf8" });
    assert.equal(r.status, 0, r.stderr);
  }
  return out;
}

// The CSS point at the centre of mode pixel (x, y) of a w x h mode, where
// the page draws it: in `view` (stage pixels; by default the one the page
// draws with).
async function modePoint(page, x, y, w = 640, h = 350, view = null) {
  return page.evaluate((x, y, w, h, view) => {
    const stage = document.getElementById("screen"), s = stage.getBoundingClientRect();
    const v = view || window.wexaDesigner.screen.view;
    const sx = s.width / stage.width, sy = s.height / stage.height;
    return { x: s.left + (v.x + (x + 0.5) * v.w / w) * sx, y: s.top + (v.y + (y + 0.5) * v.h / h) * sy };
  }, x, y, w, h, view);
}

// The largest 4:3 rectangle centred in w x h, an axis whose bars would be
// less than a pixel each side taken whole: where the window draws a
// picture.
function windowPicture(w, h) {
  let r = w * 3 > h * 4 ? { w: Math.floor(h * 4 / 3), h } : { w, h: Math.floor(w * 3 / 4) };
  r = { x: Math.floor((w - r.w) / 2), y: Math.floor((h - r.h) / 2), ...r };
  if (w - r.w < 2) Object.assign(r, { x: 0, w });
  if (h - r.h < 2) Object.assign(r, { y: 0, h });
  return r;
}

// Where the designer's pointer arrow has its tip in the picture (mode
// pixels), looked for within 4 pixels of (x, y); null when not there.
async function pointerTip(page, x, y) {
  return page.evaluate((x, y) => {
    const p = window.wexaDesigner.screen.picture.getContext("2d");
    const d = p.getImageData(x - 4, y - 4, 12, 12).data;
    const is = (i, j, v) => i >= 0 && j >= 0 && i < 12 && j < 12 &&
      [0, 1, 2].every((k) => d[(j * 12 + i) * 4 + k] === v);
    // The arrow's first rows: B / BB / BWB (black edge, white body).
    for (let j = 0; j < 9; j++)
      for (let i = 0; i < 9; i++)
        if (is(i, j, 0) && is(i, j + 1, 0) && is(i + 1, j + 1, 0) && is(i, j + 2, 0) &&
            is(i + 1, j + 2, 255) && is(i + 2, j + 2, 0))
          return { x: x - 4 + i, y: y - 4 + j };
    return null;
  }, x, y);
}

// The file a click on `selector` downloads.
async function download(page, selector) {
  const dir = fs.mkdtempSync(path.join(tmp, "dl-"));
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: dir });
  await page.click(selector);
  const file = path.join(dir, "temp.wex");
  for (let i = 0; i < 100 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 50));
  await cdp.detach();
  return fs.readFileSync(file);
}

// [name, site, what the page does before it loads, examples played]
const variants = [["O2 JSPI", "O2", null, examples], ["O2 Asyncify", "O2", withoutJspi, examples],
  ["O0 JSPI", "O0", null, ["tour.wex"]], ["O0 Asyncify", "O0", withoutJspi, ["tour.wex"]]];
for (const [variant, site, prepare, list] of variants) {
  for (const example of list) {
    test(`${variant}: ${example}: final canvas equals the native screenshot; a key ends with status 0`, async () => {
      const png = nativePng(example);
      const page = await open(`/${site}/index.html?example=${example}`, undefined, prepare);
      assert.equal(await page.evaluate(() => window.wexaPlayer.build), prepare ? "asyncify" : "jspi");
      await keyWait(page);
      assert.equal(await differingPixels(page, png), 0);
      if (variant === "O2 JSPI" && example === "tour.wex" && process.env.WEXA_PAGE_SCREENSHOT)
        await page.screenshot({ path: process.env.WEXA_PAGE_SCREENSHOT });
      await page.keyboard.press("Space");
      const r = await ended(page);
      assert.deepEqual([r.phase, r.status, r.errors], ["ended", 0, []]);
      assert.equal(page.pageErrors, undefined);
      assert.equal(page.consoleErrors, undefined);
      await page.close();
    });
  }
}

test("no script: the help screen, then a key ends with status 0", async () => {
  const page = await open("/O2/index.html");
  await keyWait(page);
  const text = await page.evaluate(() => {
    // Row 1 is red (colour 4) behind the title; the rest is black.
    const p = window.wexaPlayer.screen.picture.getContext("2d").getImageData(0, 0, 720, 400).data;
    return [p[0], p[1], p[2], p[(20 * 720) * 4]];
  });
  assert.deepEqual(text, [170, 0, 0, 0]);
  await page.keyboard.press("Enter");
  const r = await ended(page);
  assert.equal(r.status, 0);
  await page.close();
});

// A key wait sleeps until input unless the picture has a deadline of its
// own: blinking text still blinks; a key still ends the run at once.
test("a key wait: blinking text blinks, a key ends it", async () => {
  fs.writeFileSync(path.join(tmp, "blink.wex"),
    ["SCREEN", "0", "COLOR", "31, 1", "LOCATE", "1, 1", 'PRINT "XXXX";', ""].join("\r\n"));
  const page = await open("/O2/index.html?script=/fixtures/blink.wex");
  await keyWait(page);
  // Foreground pixels of the first cells, sampled over three blink periods.
  const seen = await page.evaluate(async () => {
    const counts = new Set();
    const t0 = performance.now();
    while (performance.now() - t0 < 1400) {
      const p = window.wexaPlayer.screen.picture.getContext("2d").getImageData(0, 0, 36, 16).data;
      let n = 0;
      for (let i = 0; i < p.length; i += 4) if (p[i] === 255 && p[i + 1] === 255 && p[i + 2] === 255) n++;
      counts.add(n);
      await new Promise((r) => setTimeout(r, 20));
    }
    return [...counts].sort((a, b) => a - b);
  });
  assert.equal(seen.length, 2, `foreground pixel counts seen: ${seen}`);
  assert.equal(seen[0], 0);
  await page.keyboard.press("Enter");
  const r = await ended(page);
  assert.equal(r.status, 0);
  await page.close();
});

test("page errors: a script that cannot be fetched says why; a failing script's report", async () => {
  // Another origin (localhost, not 127.0.0.1) that answers without CORS;
  // a port nothing listens on.
  const port = server.address().port;
  const closed = await new Promise((resolve) => {
    const s = net.createServer().listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
  const cases = [
    ["/fixtures/missing.wex", /\/fixtures\/missing\.wex could not be fetched: 404, not found$/],
    [`http://localhost:${port}/fixtures/blink.wex`,
      /could not be fetched: localhost:\d+ answered but does not allow this page to read it \(CORS\)/],
    [`http://127.0.0.1:${closed}/x.wex`, /could not be fetched \(.+\): 127\.0\.0\.1:\d+ cannot be reached/],
  ];
  fs.writeFileSync(path.join(tmp, "blink.wex"), "SCREEN\r\n0\r\n");
  for (const [url, want] of cases) {
    const page = await open("/O2/index.html?script=" + encodeURIComponent(url));
    const r = await ended(page);
    assert.equal(r.phase, "error", url);
    assert.match(r.errors[0], want);
    assert.match(await page.$eval("#message", (m) => m.textContent), want);
    await page.close();
  }

  // The LF-only warning shows as the show starts, not after it.
  fs.writeFileSync(path.join(tmp, "bad.wex"), "COLOR\n99, 0\n");
  const page = await open("/O2/index.html?script=/fixtures/bad.wex");
  await keyWait(page);
  const lf = "bad.wex: warning: line ends are LF only: the player needs CR LF and reads " +
    "this file as a few long items (wexapro --check --fix converts it)";
  assert.deepEqual(await page.$eval("#notice", (n) => [n.hidden, n.querySelector(".lines").textContent]), [false, lf]);
  await page.keyboard.press("Enter");
  const r = await ended(page);
  assert.equal(r.status, 1);
  assert.deepEqual(r.errors, [lf, "bad.wex:1:1: error: Input past end of file: the file ends after 1 argument of COLOR"]);
  const shown = await page.$eval("#message", (m) => m.textContent);
  assert.match(shown, /exit status 1/);
  assert.match(shown, /Input past end of file/);
  await page.close();
});

test("a program that cannot be loaded: both pages of both builds say what failed and how to mend it", async () => {
  for (const [how, [, , want]] of Object.entries(breakings)) {
    for (const [file, which, prepare] of [["index.html", "wexaPlayer"], ["designer.html", "wexaDesigner"],
      ["index.html", "wexaPlayer", withoutJspi], ["designer.html", "wexaDesigner", withoutJspi]]) {
      const page = await open(`/broken/${how}/${file}`, undefined, prepare);
      await page.waitForFunction((w) => window[w].phase === "error", { timeout: 10000 }, which).catch(() => {});
      const r = await page.evaluate((w) => {
        const m = document.getElementById("message"), pre = m.querySelector("pre");
        return { phase: window[w].phase, running: window[w].screen.running, shown: m.hidden ? "" : pre && pre.textContent };
      }, which);
      assert.deepEqual([r.phase, r.running], ["error", false], `${how} ${file}`);
      assert.match(r.shown, want, `${how} ${file}`);
      assert.equal(r.shown.includes("-asyncify"), Boolean(prepare), `${how} ${file}`);
      assert.equal(page.pageErrors, undefined);
      await page.close();
    }
  }
});

test("keys and modifiers give the BIOS codes of the key tables", async () => {
  const page = await open("/O2/designer.html");
  await page.waitForFunction(() => window.wexaDesigner.phase === "running" && window.wexaDesigner.screen.running);
  await page.evaluate(() => { window.keys = []; wexaDesigner.screen.onKey = (a, s) => keys.push([a, s]); });
  // [keys held, key, expected ascii, scan]
  const cases = [
    [[], "F2", 0, 60], [["Shift"], "F2", 0, 85], [["Control"], "F2", 0, 95], [["Alt"], "F2", 0, 105],
    [[], "KeyA", 97, 30], [["Shift"], "KeyA", 65, 30], [["Control"], "KeyA", 1, 30], [["Alt"], "KeyA", 0, 30],
    [[], "Digit1", 49, 2], [["Shift"], "Digit1", 33, 2], [["Alt"], "Digit1", 0, 120],
    [[], "Enter", 13, 28], [[], "Backspace", 8, 14],
    [[], "ArrowUp", 0, 72], [["Control"], "ArrowLeft", 0, 115], [[], "Delete", 0, 83],
    [[], "NumpadMultiply", 42, 55], [["Control"], "NumpadMultiply", 0, 150], [[], "NumpadAdd", 43, 78],
  ];
  const want = [];
  for (const [mods, key, a, s] of cases) {
    for (const m of mods) await page.keyboard.down(m);
    await page.keyboard.press(key);
    for (const m of mods) await page.keyboard.up(m);
    want.push([a, s]);
  }
  // Typed text goes through code page 437.
  await page.focus("#keys");
  await page.keyboard.sendCharacter("é");
  want.push([130, 0]);
  await page.waitForFunction((n) => window.keys.length >= n, { timeout: 5000 }, want.length).catch(() => {});
  const got = await page.evaluate(() => window.keys);
  assert.deepEqual(got.map(([a, s], i) => i >= cases.length ? [a, 0] : [a, s]), want);
  await page.close();
});

for (const [build, prepare] of [["JSPI", null], ["Asyncify", withoutJspi]])
test(`designer, ${build}: mouse and keys give the native temp.wex; it survives a reload and downloads`, async () => {
  // [event, x, y, text]: mode pixels; the same events natively.
  const events = [["key", "f2"], ["move", 100, 80], ["press"], ["move", 300, 200], ["release"],
    ["type", "Hello"], ["key", "enter"], ["key", "f3"], ["click", 400, 250], ["type", "OK"],
    ["key", "enter"], ["key", "esc"]];
  const dir = fs.mkdtempSync(path.join(tmp, "native-"));
  fs.writeFileSync(path.join(dir, "ev.txt"), events.map((e) =>
    e[0] === "press" || e[0] === "release" ? `${e[0]} left` : e.join(" ")).join("\n") + "\n");
  const r = spawnSync(path.join(native, "designer/wexavis"), ["--headless", "--events", "ev.txt"], { cwd: dir });
  assert.equal(r.status, 0, String(r.stderr));
  const want = fs.readFileSync(path.join(dir, "temp.wex"));

  // A wide window at twice the density: bars left and right.
  const page = await open("/O2/designer.html", { width: 1000, height: 500, deviceScaleFactor: 2 }, prepare);
  await page.waitForFunction(() => window.wexaDesigner.screen.running);
  assert.equal(await page.evaluate(() => Wexa.build), build.toLowerCase());
  const names = { f2: "F2", f3: "F3", enter: "Enter", esc: "Escape" };
  const pause = () => new Promise((r) => setTimeout(r, 120));
  let turns = 0;
  const replay = async (list) => {
    turns = await page.evaluate(() => window.wexaDesigner.screen.turns);
    for (const [kind, a, b] of list) {
      if (kind === "key") await page.keyboard.press(names[a]);
      else if (kind === "type") await page.keyboard.type(a, { delay: 20 });
      else if (kind === "move") { const p = await modePoint(page, a, b); await page.mouse.move(p.x, p.y); }
      else if (kind === "press") await page.mouse.down();
      else if (kind === "release") await page.mouse.up();
      else if (kind === "click") { const p = await modePoint(page, a, b); await page.mouse.click(p.x, p.y); }
      await pause();
      // Taken: the program has had a turn since, took the page's events and
      // waits again (or has ended).
      await page.waitForFunction((n) => {
        const d = window.wexaDesigner, s = d.screen;
        return d.phase === "ended" || (s.turns > n && s.waker && !s.queue.length);
      }, { timeout: 10000, polling: 20 }, turns);
      turns = await page.evaluate(() => window.wexaDesigner.screen.turns);
    }
  };
  await replay(events);
  await page.waitForFunction(() => window.wexaDesigner.phase === "ended", { timeout: 10000 });
  const stored = async (key) => Buffer.from(await page.evaluate(async (k) => Array.from(await Wexa.designs.get(k)), key));
  assert.deepEqual(await stored("current"), want);
  // One store a record: temp.wex as made (empty, its folder synced) is not
  // stored over the design kept before.
  assert.equal(await page.evaluate(() => window.wexaDesigner.saves), 2);

  // After a reload, the design is still temp.wex until the new run's first
  // record, which makes it the previous design.
  await page.reload();
  await page.waitForFunction(() => window.wexaDesigner.screen.running);
  assert.deepEqual(await download(page, "#download"), want);
  await replay(events.slice(7));  // the button again
  await page.waitForFunction(() => window.wexaDesigner.phase === "ended", { timeout: 10000 });
  const button = await stored("current");
  assert.ok(button.length > 0 && button.length < want.length);
  assert.deepEqual(button, want.subarray(want.length - button.length));  // the same BUTTON record
  assert.deepEqual(await stored("kept"), want);
  await page.waitForSelector("#downloadKept:not(.hidden)");
  assert.deepEqual(await download(page, "#downloadKept"), want);
  assert.deepEqual(await download(page, "#download"), button);
  await page.close();
});

for (const [build, prepare] of [["JSPI", null], ["Asyncify", withoutJspi]])
test(`designer, ${build}: a picked .wex is edited as natively, every change stored`, async () => {
  const design = "' kept\r\nBOX,7,20,40,300,200,Main,15,0,0,1\r\n\r\nBUTTON,100,100,0,OK,7\r\nBEEP\r\n";
  // [key, modifiers]: N (Tab moves the focus in a browser), a nudge,
  // Shift+Right by 8, undone and redone, the next object deleted, Esc.
  const keys = [["KeyN"], ["ArrowRight"], ["ArrowRight", "Shift"], ["KeyZ", "Control"],
    ["KeyY", "Control"], ["KeyN"], ["Delete"], ["Escape"]];
  const names = { KeyN: "n", ArrowRight: "right", KeyZ: "z", KeyY: "y", Delete: "del", Escape: "esc" };
  const dir = fs.mkdtempSync(path.join(tmp, "edit-"));
  fs.writeFileSync(path.join(dir, "design.wex"), design);
  fs.writeFileSync(path.join(dir, "ev.txt"), keys.map(([k, m]) =>
    `key ${m ? m.toLowerCase().replace("control", "ctrl") + "+" : ""}${names[k]}`).join("\n") + "\n");
  const r = spawnSync(path.join(native, "designer/wexavis"), ["--headless", "--edit", "design.wex",
    "--events", "ev.txt"], { cwd: dir });
  assert.equal(r.status, 0, String(r.stderr));
  const want = fs.readFileSync(path.join(dir, "design.wex"));
  assert.notDeepEqual(want, Buffer.from(design));

  const picked = path.join(tmp, "design.wex");
  fs.writeFileSync(picked, design);
  const page = await open("/O2/designer.html", undefined, prepare);
  await page.waitForFunction(() => window.wexaDesigner.screen.running);
  assert.equal(await page.evaluate(() => Wexa.build), build.toLowerCase());
  const input = await page.$("#openFile");
  await input.uploadFile(picked);
  await page.waitForFunction(() => window.wexaDesigner.file === "design.wex" &&
    window.wexaDesigner.phase === "running" && window.wexaDesigner.screen.running);
  const stored = async (key) => Buffer.from(await page.evaluate(async (k) => Array.from(await Wexa.designs.get(k)), key));
  // The opened file is the design at once.
  assert.deepEqual(await stored("current"), Buffer.from(design));
  for (const [key, mod] of keys) {
    if (mod) await page.keyboard.down(mod);
    await page.keyboard.press(key);
    if (mod) await page.keyboard.up(mod);
    await new Promise((res) => setTimeout(res, 120));
  }
  await page.waitForFunction(() => window.wexaDesigner.phase === "ended", { timeout: 10000 });
  assert.equal(await page.evaluate(() => window.wexaDesigner.status), 0);
  assert.deepEqual(await stored("current"), want);
  assert.equal(await page.$eval("#download", (b) => b.textContent), "Download design.wex");
  assert.equal(page.pageErrors, undefined);
  await page.close();
});

// Holds the page's requests for FILE until release() is called.
async function holding(page, file) {
  let release;
  const held = new Promise((r) => { release = r; });
  await page.setRequestInterception(true);
  page.on("request", (req) => {
    if (new URL(req.url()).pathname.endsWith("/" + file)) held.then(() => req.continue());
    else req.continue();
  });
  return release;
}

test("a key or a tap while the program loads reaches it; the load shows its progress", async () => {
  for (const [how, build, prepare] of [["key", "JSPI"], ["tap", "JSPI"], ["key", "Asyncify", withoutJspi]]) {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600, hasTouch: how === "tap" });
    if (prepare) await prepare(page);
    const release = await holding(page, build === "JSPI" ? "wexapro.wasm" : "wexapro-asyncify.wasm");
    await page.goto(origin + "/O2/index.html");
    // The indicator after 300 ms; the help screen's one key wait gets the
    // key pressed before.
    await page.waitForSelector("#loading:not([hidden])", { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.wexaPlayer.screen.running), false);
    if (how === "key") await page.keyboard.press("KeyQ");
    else await page.touchscreen.tap(400, 300);
    release();
    const r = await ended(page).catch(async (e) => {
      throw new Error(`${how} ${build}: ${e.message}: ${JSON.stringify(await page.evaluate(() =>
        ({ phase: wexaPlayer.phase, waiting: wexaPlayer.screen.keyWaiting, queue: wexaPlayer.screen.queue.length })))}`);
    });
    assert.deepEqual([r.phase, r.status], ["ended", 0], `${how} ${build}`);
    assert.equal(await page.$eval("#loading", (l) => l.hidden), true);
    await page.close();
  }
});

test("embedded: the host's focus and scroll stay; keys reach the show only through its focused picture", async () => {
  // Two guests far down a host page with an autofocused field: the guest
  // page and the player itself, which finds itself in a frame.
  fs.writeFileSync(path.join(tmp, "host.html"), `<!doctype html><title>host</title>
    <p><input id="field" autofocus aria-label="field"></p><div style="height: 1800px"></div>
    <iframe id="a" src="/O2/embed.html?example=tour.wex" width="640" height="480" title="show a"></iframe>
    <iframe id="b" src="/O2/index.html?example=title.wex" width="640" height="480" title="show b"></iframe>`);
  const page = await open("/fixtures/host.html");
  const frames = {};
  for (const id of ["a", "b"]) {
    frames[id] = await (await page.$("#" + id)).contentFrame();
    await frames[id].waitForFunction(() => window.wexaPlayer && window.wexaPlayer.screen.keyWaiting,
      { timeout: 30000, polling: 50 });
  }
  const host = () => page.evaluate(() => [document.activeElement.id, scrollY]);
  assert.deepEqual(await host(), ["field", 0]);
  await page.keyboard.type("abc");
  assert.equal(await page.$eval("#field", (f) => f.value), "abc");
  for (const f of Object.values(frames)) {
    const r = await f.evaluate(() => {
      const c = document.getElementById("screen").getBoundingClientRect();
      return { phase: window.wexaPlayer.phase, header: getComputedStyle(document.querySelector("header")).display,
        picture: [c.width, c.height], embed: document.body.classList.contains("embed") };
    });
    // The picture alone, 4:3 in the frame's 640 x 480.
    assert.deepEqual(r, { phase: "running", header: "none", picture: [640, 480], embed: true });
  }
  // A key while the page (not the picture) has the focus is not the show's.
  await frames.a.evaluate(() => { window.taken = 0; window.wexaPlayer.screen.onKey = () => window.taken++; });
  await frames.a.evaluate(() => { document.body.tabIndex = -1; document.body.focus(); });
  await page.keyboard.press("KeyX");
  assert.equal(await frames.a.evaluate(() => window.taken), 0);
  // A click gives the picture the focus, without scrolling the host.
  await page.evaluate(() => document.getElementById("a").scrollIntoView());
  const before = await page.evaluate(() => scrollY);
  await frames.a.click("#screen");
  assert.equal(await frames.a.evaluate(() => document.activeElement.id), "screen");
  assert.equal(await page.evaluate(() => scrollY), before);
  await page.keyboard.press("KeyX");
  await frames.a.waitForFunction(() => window.taken === 1, { timeout: 5000 });
  await page.close();
});

test("Tab and Shift+Tab move the focus and never reach the program, on both pages", async () => {
  for (const [file, which] of [["index.html", "wexaPlayer"], ["designer.html", "wexaDesigner"]]) {
    const page = await open("/O2/" + file);
    await page.waitForFunction((w) => window[w].screen.running, { timeout: 30000 }, which);
    await page.evaluate((w) => { window.taken = 0; window[w].screen.onKey = () => window.taken++; }, which);
    assert.equal(await page.evaluate(() => document.activeElement.id), "screen");
    await page.keyboard.press("Tab");
    assert.notEqual(await page.evaluate(() => document.activeElement.id), "screen");
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    const r = await page.evaluate((w) => [window.taken, window[w].phase], which);
    assert.deepEqual(r, [0, "running"], file);
    await page.close();
  }
});

test("accessibility: no axe-core violations on the pages; the canvas is named; each slide's text is told", async () => {
  const axe = path.join(here, "node_modules/axe-core/axe.min.js");
  for (const [file, which] of [["index.html", "wexaPlayer"], ["embed.html", "wexaPlayer"], ["designer.html", "wexaDesigner"],
    ["index.html?script=/fixtures/missing.wex", "wexaPlayer"]]) {
    const page = await open("/O2/" + file);
    await page.waitForFunction((w) => window[w].screen.keyWaiting || window[w].phase === "error" || window[w].screen.running,
      { timeout: 30000 }, which);
    await page.addScriptTag({ path: axe });
    const violations = await page.evaluate(async () => (await axe.run()).violations.map((v) =>
      `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`));
    assert.deepEqual(violations, [], file);
    await page.close();
  }
  // A slide's text, code page 437 as Unicode (0x82: e acute), lines of
  // box drawing left out; the canvas named by the script.
  fs.writeFileSync(path.join(tmp, "said.wex"), Buffer.concat([Buffer.from("SCREEN\r\n9\r\nPRINT \"Caf"),
    Buffer.from([0x82]), Buffer.from("\"\r\nPRINT \""), Buffer.from([0xCD, 0xCD, 0xCD]),
    Buffer.from("\"\r\nBOX\r\n30, 100, 100, 400, 200, Window title, 15, 7, 0, 1\r\n" +
      "BUTTON\r\n120, 150, 0, Press me, 1\r\n")]));
  const page = await open("/O2/index.html?script=/fixtures/said.wex");
  await keyWait(page);
  const r = await page.evaluate(() => [document.getElementById("said").textContent,
    document.getElementById("screen").getAttribute("aria-label")]);
  assert.deepEqual(r, ["Café\nWindow title\nPress me", "said.wex: WexaBASIC show"]);
  await page.close();
});

test("a slide folder's index: each slide at 4:3 with its text as alt text, a column on a phone, a grid wide", async () => {
  const dir = path.join(tmp, "folder");
  fs.writeFileSync(path.join(tmp, "deck.wex"), "SCREEN\r\n9\r\n" +
    ["One", "Two", "Three", "Four"].map((n) => `CLS\r\nCENTER\r\n2, Slide ${n}\r\n` +
      `BOX\r\n7, 100, 100, 400, 200, Title ${n}, 15, 0, 0, 1\r\nSLEEP\r\n1\r\n`).join(""));
  const r = spawnSync(path.join(native, "interpreter/wexapro"),
    ["--headless", "--slides", dir, path.join(tmp, "deck.wex")], { encoding: "utf8" });
  assert.equal(r.status, 0, r.stderr);
  const boxes = (page) => page.evaluate(() => [...document.querySelectorAll("img")].map((i) => {
    const b = i.getBoundingClientRect();
    return { x: Math.round(b.x), w: b.width, h: b.height, alt: i.alt, loaded: i.complete && i.naturalWidth > 0 };
  }));
  for (const [viewport, columns] of [[{ width: 360, height: 640, isMobile: true, deviceScaleFactor: 2 }, 1],
    [{ width: 1920, height: 1080 }, 3]]) {
    const page = await open("/fixtures/folder/index.html", viewport);
    await page.waitForFunction(() => [...document.images].every((i) => i.complete));
    const imgs = await boxes(page);
    assert.equal(imgs.length, 4, JSON.stringify(imgs));
    for (const img of imgs) {
      assert.ok(img.loaded, img.alt);
      assert.ok(Math.abs(img.w / img.h - 4 / 3) < 0.01, `${img.w} x ${img.h}`);
      assert.ok(img.w >= Math.min(560, viewport.width - 40), `${img.w} wide at ${viewport.width}`);
    }
    assert.equal(new Set(imgs.map((i) => i.x)).size, columns, JSON.stringify(imgs));
    const sideways = await page.evaluate(() => document.documentElement.scrollWidth > innerWidth);
    assert.equal(sideways, false);
    assert.deepEqual(imgs.map((i) => i.alt), ["One", "Two", "Three", "Four"].map((n, k) =>
      `Slide ${k + 1} of 4: Slide ${n}. Title ${n}`));
    await page.close();
  }
});

test("a phone: no sideways scroll at 360 px, the picture as wide as the screen, a key bar; sideways, as tall", async () => {
  const phone = { width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  for (const file of ["index.html", "designer.html"]) {
    const page = await open("/O2/" + file, phone);
    await page.waitForFunction(() => (window.wexaPlayer || window.wexaDesigner).screen.running, { timeout: 30000 });
    // The picture's size in CSS pixels, as the page draws it on its canvas.
    const picture = () => page.evaluate(() => {
      const s = (window.wexaPlayer || window.wexaDesigner).screen, c = s.stage, v = s.view;
      return v ? [v.w * c.clientWidth / c.width, v.h * c.clientHeight / c.height] : [0, 0];
    });
    await page.waitForFunction(() => (window.wexaPlayer || window.wexaDesigner).screen.view, { timeout: 5000 });
    const r = await page.evaluate(() => {
      const bar = document.getElementById("keybar");
      return { overflow: document.documentElement.scrollWidth - innerWidth,
        keys: bar.hidden ? 0 : bar.querySelectorAll("button").length };
    });
    assert.equal(r.overflow, 0, file);
    assert.ok((await picture())[0] >= 0.95 * 360, `${file}: ${await picture()}`);
    assert.ok(r.keys >= 4, file);
    // Held sideways: the picture as tall as the screen.
    await page.setViewport({ ...phone, width: 640, height: 360 });
    for (let i = 0; i < 50 && (await picture())[1] < 0.95 * 360; i++) await new Promise((r) => setTimeout(r, 50));
    assert.ok((await picture())[1] >= 0.95 * 360, `${file} sideways: ${await picture()}`);
    await page.close();
  }
  // The key bar's Enter ends the help screen's key wait.
  const page = await open("/O2/index.html", phone);
  await keyWait(page);
  await page.tap("#keybar button[aria-label='Key Enter']");
  assert.equal((await ended(page)).status, 0);
  await page.close();
});

test("serve-web.sh: precompressed files with their Content-Encoding; a taken port is an error", async () => {
  const serving = spawn(path.join(root, "scripts/serve-web.sh"), ["--port", "0"], { cwd: root, stdio: ["ignore", "pipe", "pipe"] });
  try {
    const url = await new Promise((resolve, reject) => {
      let out = "", err = "";
      serving.stdout.on("data", (d) => { out += d; if (out.includes("\n")) resolve(out.split("\n")[0]); });
      serving.stderr.on("data", (d) => { err += d; });
      serving.on("exit", (c) => reject(new Error(`serve-web.sh ended (${c}): ${err}`)));
    });
    const site = sites.O2;
    for (const [accept, encoding, file] of [["gzip, deflate, br", "br", "wexapro.wasm.br"], ["gzip", "gzip", "wexapro.wasm.gz"],
      ["identity", null, "wexapro.wasm"]]) {
      const r = await new Promise((resolve) => http.get(url + "wexapro.wasm", { headers: { "accept-encoding": accept } }, resolve));
      const body = Buffer.concat(await r.toArray());
      assert.deepEqual([r.statusCode, r.headers["content-type"], r.headers["content-encoding"], r.headers.vary],
        [200, "application/wasm", encoding || undefined, "Accept-Encoding"], accept);
      assert.deepEqual(body, fs.readFileSync(path.join(site, file)), accept);
    }
    const port = new URL(url).port;
    const again = spawnSync(path.join(root, "scripts/serve-web.sh"), ["--port", port], { cwd: root, encoding: "utf8" });
    assert.equal(again.status, 1);
    assert.match(again.stderr, new RegExp(`port ${port} is in use .*choose another port with --port`));
  } finally {
    serving.kill();
  }
});

// The picture is drawn as the window draws it (no lone border column), and
// the pointer lands on the mode pixel drawn under it.
test("designer: the pointer maps through the view the picture is drawn in", async () => {
  const page = await open("/O2/designer.html", { width: 800, height: 600, deviceScaleFactor: 1 });
  await page.waitForFunction(() => window.wexaDesigner.screen.running);
  // A stage one pixel wider than 4:3: a letterbox would leave one column.
  await page.evaluate(() => Object.assign(document.getElementById("box").style,
    { flex: "none", width: "641px", height: "480px" }));
  const want = windowPicture(641, 480);
  assert.deepEqual(want, { x: 0, y: 0, w: 641, h: 480 });
  await page.waitForFunction((w) => {
    const v = window.wexaDesigner.screen.view;
    return v && v.w === w.w && v.h === w.h;
  }, { timeout: 5000 }, want);
  assert.deepEqual(await page.evaluate(() => window.wexaDesigner.screen.view),
    { ...want, kx: 2, ky: 2 });  // the whole multiples at or above 641/640 and 480/350
  for (const [x, y] of [[320, 100], [100, 200], [600, 300], [5, 30]]) {
    const p = await modePoint(page, x, y, 640, 350, want);
    await page.mouse.move(p.x, p.y);
    await page.waitForFunction(() => !window.wexaDesigner.screen.queue.length);
    let tip = null;
    for (let i = 0; i < 50 && !(tip && tip.x === x && tip.y === y); i++) {
      await new Promise((r) => setTimeout(r, 20));
      tip = await pointerTip(page, x, y);
    }
    assert.deepEqual(tip, { x, y }, `pointer at mode pixel ${x},${y}`);
  }
  await page.close();
});

// ---- the studio ----

// A studio page in a context of its own (empty storage), ready: the
// script open and checked. `url` is relative to the O2 site.
async function studio(url = "studio.html", before, base = "/O2/") {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ width: 1400, height: 850 });
  page.on("pageerror", (e) => { page.pageErrors = (page.pageErrors || []).concat(e.message); });
  page.on("dialog", (d) => (page.dialogAnswer === undefined ? d.accept() : d.accept(page.dialogAnswer)));
  if (before) await before(page);
  await page.goto(origin + base + url);
  await page.waitForFunction(() => window.wexaStudio && ["ready", "error"].includes(window.wexaStudio.phase),
    { timeout: 30000 });
  assert.equal(await page.evaluate(() => window.wexaStudio.phase), "ready");
  await checked(page);
  page.done = async () => { assert.equal(page.pageErrors, undefined); await ctx.close(); };
  return page;
}
// Until the studio has checked the text it holds now.
const checked = (page) => page.waitForFunction(() => window.wexaStudio.analysed === window.wexaStudio.version,
  { timeout: 30000, polling: 20 });
// `bytes` opened in the studio as the script `name`.
async function studioOpen(page, name, bytes) {
  await page.evaluate((name, b) => window.wexaStudio.open(name, new Uint8Array(b)), name, Array.from(bytes));
  await checked(page);
}
const studioBytes = async (page) => Buffer.from(await page.evaluate(() => window.wexaStudio.bytes()));

test("studio: the items coloured as the player reads them; a misspelled keyword typed is warned of at its line and column, and its fix mends it", async () => {
  const page = await studio();
  await page.evaluate(() => window.wexaStudio.open("typed.wex", new Uint8Array(0)));
  await checked(page);
  await page.click(".cm-content");
  // Typed as a person types: Enter ends the lines.
  await page.keyboard.type("' mine, all mine\nSCREEN\n9\nCOLOUR\n14, 1\nPRINT \"Hi\"\n", { delay: 5 });
  await checked(page);
  assert.deepEqual(await studioBytes(page), Buffer.from("' mine, all mine\r\nSCREEN\r\n9\r\nCOLOUR\r\n14, 1\r\nPRINT \"Hi\"\r\n"));
  const colours = () => page.evaluate(() => [...document.querySelectorAll(".cm-content [class^=w-]")]
    .map((e) => `${e.className}:${e.textContent}`));
  assert.deepEqual(await colours(), ["w-comment:' mine", "w-skipped:all mine", "w-command:SCREEN", "w-number:9",
    "w-skipped:COLOUR", "w-skipped:14", "w-skipped:1", "w-command:PRINT", "w-text:Hi"]);
  const d = await page.evaluate(() => window.wexaStudio.diagnostics.list.map((x) => [x.line, x.column, x.message]));
  // The numbers after a misspelt command are skipped with it, untold.
  assert.deepEqual(d.map(([l, c]) => [l, c]), [[1, 1], [4, 1]]);
  assert.match(d[1][2], /^'COLOUR' is not a command .*did you mean COLOR\?/);
  // In the list, in the gutter and under the text.
  assert.match(await page.$eval("#list li:nth-child(2)", (li) => li.textContent), /^4:1 warning: 'COLOUR' is not a command/);
  assert.equal(await page.$$eval(".cm-gutter-lint .cm-lint-marker-warning", (m) => m.length), 2);
  assert.equal(await page.$eval(".cm-lintRange-warning", () =>
    [...document.querySelectorAll(".cm-lintRange-warning")].map((e) => e.textContent).join("|")), "' mine|COLOUR");
  await page.click("#list li:nth-child(2) button.fix");
  await checked(page);
  assert.deepEqual(await studioBytes(page), Buffer.from("' mine, all mine\r\nSCREEN\r\n9\r\nCOLOR\r\n14, 1\r\nPRINT \"Hi\"\r\n"));
  assert.equal(await page.evaluate(() => window.wexaStudio.diagnostics.list.length), 1);
  assert.deepEqual((await colours()).slice(4, 7), ["w-command:COLOR", "w-number:14", "w-number:1"]);
  // The fix is one change: undone, the misspelling is back.
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyZ");
  await page.keyboard.up("Control");
  await checked(page);
  assert.match((await studioBytes(page)).toString("latin1"), /COLOUR/);
  // A character typed that code page 437 lacks becomes ?, and the page says
  // so; the picker's characters are their codes.
  await page.keyboard.type("€");
  await page.click("#chars");
  await page.click("#picker button[aria-label='é, code 130']");
  await checked(page);
  const bytes = await studioBytes(page);
  assert.deepEqual([...bytes.subarray(bytes.length - 2)], [0x3f, 130]);
  assert.match(await page.evaluate(() => window.wexaStudio.notes.join("\n")), /€ has no code page 437 form and became \?/);
  await page.done();
});

// The native slides of a script (its slide-NNN.png), made once.
function nativeSlides(file) {
  const dir = path.join(tmp, "slides-" + path.basename(file, ".wex"));
  if (!fs.existsSync(dir)) {
    const r = spawnSync(path.join(native, "interpreter/wexapro"), ["--headless", "--slides", dir, file], { encoding: "utf8" });
    assert.equal(r.status, 0, r.stderr);
  }
  return fs.readdirSync(dir).filter((f) => /^slide-\d+\.png$/.test(f)).sort().map((f) => path.join(dir, f));
}

test("studio: every slide's thumbnail, once; a click goes to its first item, and the slide at the caret is the native one", async () => {
  const tour = path.join(root, "examples", "tour.wex");
  const want = nativeSlides(tour);
  const page = await studio();
  assert.equal(await page.evaluate(() => window.wexaStudio.name()), "tour.wex");
  assert.equal(await page.evaluate(() => window.wexaStudio.slides), want.length);
  assert.equal(await page.$$eval("#slides li", (l) => l.length), want.length);
  for (const n of [1, 2, Math.ceil(want.length / 2), want.length]) {
    await page.click(`#slides li:nth-child(${n}) button`);
    await page.waitForFunction((n) => window.wexaStudio.shown === n, { timeout: 5000 }, n);
    assert.equal(await differingPixels(page, want[n - 1], "wexaStudio"), 0, `slide ${n}`);
    // The caret is at the slide's first item.
    const at = await page.evaluate(() => {
      const s = window.wexaStudio, v = s.screen;
      return { line: document.querySelector(".cm-activeLine").textContent, here: document.querySelector("#slides li.here span").textContent };
    });
    assert.equal(at.here, String(n));
  }
  // The caret in a SLEEP's argument is on the slide that wait shows.
  const text = await page.evaluate(() => window.wexaStudio.text());
  const sleep = text.indexOf("SLEEP\n");
  await page.evaluate((p) => window.wexaStudio.caretTo(p), sleep + 6);
  await page.waitForFunction(() => window.wexaStudio.shown === 1, { timeout: 5000 });
  assert.equal(await differingPixels(page, want[0], "wexaStudio"), 0);
  // The README's picture: slide 3, a command of it misspelt.
  if (process.env.WEXA_STUDIO_SCREENSHOT) {
    await page.click("#slides li:nth-child(3) button");
    const line = await page.evaluate(() => {
      const lines = window.wexaStudio.text().split("\n");
      return lines.indexOf("COLOR", lines.findIndex((l) => l.startsWith("' ---- Text"))) + 1;
    });
    await page.evaluate((l) => window.wexaStudio.typeAt(l, "COLOUR", true), line);
    await checked(page);
    await page.screenshot({ path: process.env.WEXA_STUDIO_SCREENSHOT });
  }
  await page.done();
});

test("studio: a share link carries the script byte for byte to the studio and to the player; too long or damaged, it says so", async () => {
  // CR LF line ends and every byte from 128 up, in a PRINT.
  const high = Buffer.from(Array.from({ length: 128 }, (_, i) => 128 + i));
  const script = Buffer.concat([Buffer.from("SCREEN\r\n9\r\nLOCATE\r\n5, 1\r\nPRINT \""), high.subarray(0, 60),
    Buffer.from("\";\r\nLOCATE\r\n6, 1\r\nPRINT \""), high.subarray(60), Buffer.from("\";\r\n' the end\r\n")]);
  fs.writeFileSync(path.join(tmp, "bytes.wex"), script);
  const page = await studio();
  await studioOpen(page, "bytes.wex", script);
  assert.deepEqual(await studioBytes(page), script);
  await page.click("#share");
  await page.waitForFunction(() => window.wexaStudio.link);
  const link = await page.evaluate(() => window.wexaStudio.link);
  const fragment = new URLSearchParams(new URL(link).hash.slice(1));
  assert.equal(new URL(link).pathname, "/O2/index.html");
  assert.equal(fragment.get("name"), "bytes.wex");
  assert.deepEqual(zlib.inflateRawSync(Buffer.from(fragment.get("script"), "base64url")), script);
  // The player plays it, as natively.
  const player = await open(new URL(link).pathname + new URL(link).hash);
  await keyWait(player);
  assert.equal(await differingPixels(player, nativePng(path.join(tmp, "bytes.wex"))), 0);
  await player.close();
  // The studio's link opens it there, kept by its name.
  await page.click("#linkFor");
  await page.waitForFunction(() => /studio\.html#/.test(window.wexaStudio.link || ""));
  const other = await studio(new URL(await page.evaluate(() => window.wexaStudio.link)).pathname.replace("/O2/", "") +
    new URL(await page.evaluate(() => window.wexaStudio.link)).hash);
  assert.equal(await other.evaluate(() => window.wexaStudio.name()), "bytes.wex");
  assert.deepEqual(await studioBytes(other), script);
  assert.equal(await other.evaluate(() => location.hash), "");
  await other.done();
  // Too long for a link: no link, and why.
  const noise = Buffer.from(crypto.randomBytes(60000).map((b) => 48 + b % 40));
  await studioOpen(page, "long.wex", Buffer.concat([Buffer.from("' "), noise, Buffer.from("\r\n")]));
  await page.click("#share");
  await page.waitForFunction(() => window.wexaStudio.link === null);
  assert.match(await page.$eval("#linkNote", (n) => n.textContent), /more than the 32000 a link can safely hold: share the \.wex file/);
  await page.done();
  // A damaged link: the player and the studio say what is wrong.
  const damaged = "#script=" + fragment.get("script").slice(0, 40) + "&name=x.wex";
  const p = await open("/O2/index.html" + damaged);
  const r = await ended(p);
  assert.equal(r.phase, "error");
  assert.match(r.errors[0], /^The link's script cannot be read: it is damaged or cut short/);
  await p.close();
  const s = await studio("studio.html" + damaged);
  assert.match(await s.evaluate(() => window.wexaStudio.notes.join("\n")), /The link's script cannot be read/);
  await s.done();
});

// A PNG's chunks by type (the first of each).
function pngChunks(png) {
  const chunks = {};
  for (let at = 8; at + 8 <= png.length;) {
    const size = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
    if (!chunks[type]) chunks[type] = png.subarray(at + 8, at + 8 + size);
    at += 12 + size;
  }
  return chunks;
}

// A GIF decoded: its size, its loop, and each image's delay with the whole
// picture after it (RGBA, hashed).
function gifFrames(bytes) {
  const r = new omggif.GifReader(new Uint8Array(bytes));
  const rgba = new Uint8Array(r.width * r.height * 4);
  const frames = [];
  for (let i = 0; i < r.numFrames(); i++) {
    r.decodeAndBlitFrameRGBA(i, rgba);
    frames.push({ delay: r.frameInfo(i).delay, picture: crypto.createHash("sha1").update(rgba).digest("hex") });
  }
  return { width: r.width, height: r.height, loop: r.loopCount(), frames };
}

test("studio: the exported GIF decodes to the native recording's frames; slide seconds shorten the long waits alone", async () => {
  const script = "SCREEN\r\n9\r\nCOLOR\r\n14, 1\r\nCLS\r\nPRINT \"A\"\r\nSLEEP\r\n5\r\nPRINT \"B\"\r\nSLEEP\r\n0.5\r\n" +
    "BOX\r\n7, 100, 100, 400, 200, W, 15, 0, 1, 1\r\nPRINT \"C\"\r\n";
  fs.writeFileSync(path.join(tmp, "rec.wex"), script);
  // The studio's export records as wexapro --record does: from the show,
  // and with slide seconds as --slide-seconds does.
  const native_gif = (...options) => {
    const r = spawnSync(path.join(native, "interpreter/wexapro"),
      ["--headless", ...options, "--record", "rec.gif", "rec.wex"], { cwd: tmp, encoding: "utf8" });
    assert.equal(r.status, 0, r.stderr);
    return gifFrames(fs.readFileSync(path.join(tmp, "rec.gif")));
  };
  const want = native_gif();
  const page = await studio();
  await studioOpen(page, "rec.wex", Buffer.from(script));
  await page.click("#exporting");
  const exported = async (seconds) => {
    await page.$eval("#slideSeconds", (f, v) => { f.value = v; }, seconds);
    await page.evaluate(() => { window.wexaStudio.exported = null; });
    await page.click("#gif");
    await page.waitForFunction(() => window.wexaStudio.exported, { timeout: 30000 });
    return gifFrames(Buffer.from(await page.evaluate(() => Array.from(window.wexaStudio.exported))));
  };
  const got = await exported("");
  assert.ok(want.frames.length >= 3);
  assert.deepEqual(got, want);
  // With slide seconds 1: the native --slide-seconds 1 recording; the same
  // pictures, SLEEP 5's screen 1 s, the rest as they were.
  const short = await exported("1");
  const want_short = native_gif("--slide-seconds", "1");
  assert.deepEqual(short, want_short);
  assert.deepEqual(short.frames.map((f) => f.picture), want.frames.map((f) => f.picture));
  const long = want.frames.map((f) => f.delay >= 495 && f.delay <= 505);
  assert.deepEqual(long.filter(Boolean).length, 1);
  short.frames.forEach((f, i) => {
    if (long[i]) assert.equal(f.delay, 100, `frame ${i}`);
  });
  // The slides as PNGs, the native ones' pictures.
  await page.evaluate(() => { window.wexaStudio.exported = null; });
  await page.click("#pngs");
  await page.waitForFunction(() => window.wexaStudio.exported, { timeout: 30000 });
  const slides = nativeSlides(path.join(tmp, "rec.wex"));
  assert.deepEqual(await page.evaluate(() => window.wexaStudio.exportedFiles), slides.map((f) => path.basename(f)));
  const zip = Buffer.from(await page.evaluate(() => Array.from(window.wexaStudio.exported)));
  // Each file as the zip stores it (not compressed again): a paletted PNG
  // with the native slide's palette and pixels.
  const pictureOf = (png) => page.evaluate(async (b) => {
    const img = new Image();
    img.src = URL.createObjectURL(new Blob([new Uint8Array(b)], { type: "image/png" }));
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    c.getContext("2d").drawImage(img, 0, 0);
    return Array.from(c.getContext("2d").getImageData(0, 0, c.width, c.height).data);
  }, Array.from(png));
  for (const f of slides) {
    const name = Buffer.from(path.basename(f)), header = zip.indexOf(name) - 30;
    const data = header + 30 + name.length + zip.readUInt16LE(header + 28);
    const png = zip.subarray(data, data + zip.readUInt32LE(header + 18));
    const mine = pngChunks(png), theirs = pngChunks(fs.readFileSync(f));
    assert.equal(mine.IHDR[9], 3, `${name}: paletted`);
    assert.deepEqual(mine.PLTE, theirs.PLTE, `${name}: palette`);
    assert.deepEqual(await pictureOf(png), await pictureOf(fs.readFileSync(f)), `${name}: pixels`);
  }
  await page.done();
});

test("studio: scripts kept by name survive a reload: new, rename, open, delete, a dropped file", async () => {
  const page = await studio();
  await page.click("#new");
  await page.waitForFunction(() => window.wexaStudio.name() === "untitled.wex");
  await page.click(".cm-content");
  await page.keyboard.type("BEEP\n");
  await page.waitForFunction(() => document.getElementById("kept").textContent === "Kept in this browser");
  page.dialogAnswer = "mine";
  await page.click("#rename");
  await page.waitForFunction(() => window.wexaStudio.name() === "mine.wex" &&
    document.querySelector("#scripts option[value='mine.wex']"));
  const names = () => page.$$eval("#scripts option", (o) => o.map((x) => x.value));
  assert.deepEqual(await names(), ["mine.wex", "tour.wex"]);
  await page.reload();
  await page.waitForFunction(() => window.wexaStudio && window.wexaStudio.phase === "ready", { timeout: 30000 });
  assert.equal(await page.evaluate(() => window.wexaStudio.name()), "mine.wex");
  assert.deepEqual(await studioBytes(page), Buffer.from("BEEP\r\n"));
  assert.deepEqual(await names(), ["mine.wex", "tour.wex"]);
  await page.select("#scripts", "tour.wex");
  await page.waitForFunction(() => window.wexaStudio.name() === "tour.wex");
  assert.deepEqual(await studioBytes(page), fs.readFileSync(path.join(root, "examples/tour.wex")));
  await page.click("#delete");
  await page.waitForFunction(() => window.wexaStudio.name() === "mine.wex");
  await page.reload();
  await page.waitForFunction(() => window.wexaStudio && window.wexaStudio.phase === "ready", { timeout: 30000 });
  assert.deepEqual(await names(), ["mine.wex"]);
  // A file dropped anywhere: its bytes as they are, under a name of its
  // own when a different script has the name.
  const dropped = Buffer.from([...Buffer.from('PRINT "'), 0xb0, 0xe9, 0xfe, ...Buffer.from('"\r\n')]);
  const drag = (type, bytes) => page.evaluate((type, b) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(b)], "mine.wex"));
    document.querySelector(".cm-content").dispatchEvent(
      new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
    return document.body.classList.contains("drop");
  }, type, Array.from(bytes));
  assert.equal(await drag("dragover", dropped), true, "the drop is shown while a file is held");
  assert.equal(await drag("drop", dropped), false);
  await page.waitForFunction(() => window.wexaStudio.name() === "mine-2.wex" &&
    document.querySelectorAll("#scripts option").length === 2);
  assert.deepEqual(await studioBytes(page), dropped);
  assert.deepEqual(await names(), ["mine-2.wex", "mine.wex"]);
  await page.done();
});

for (const [build, prepare] of [["JSPI", null], ["Asyncify", withoutJspi]])
test(`studio, ${build}: Play runs the show from its start with the player; then the slide at the caret again`, async () => {
  const page = await studio("studio.html", prepare);
  const title = fs.readFileSync(path.join(root, "examples/title.wex"));
  await studioOpen(page, "title.wex", title);
  await page.click("#play");
  await page.waitForFunction(() => window.wexaStudio.playing && window.wexaStudio.screen.keyWaiting, { timeout: 30000 });
  assert.equal(await page.evaluate(() => Wexa.build), build.toLowerCase());
  assert.equal(await differingPixels(page, nativePng("title.wex"), "wexaStudio"), 0);
  await page.keyboard.press("Space");
  await page.waitForFunction(() => window.wexaStudio.played, { timeout: 30000 });
  assert.deepEqual(await page.evaluate(() => window.wexaStudio.played), { status: 0, errors: [] });
  await page.click("#message button");
  await checked(page);
  const slides = nativeSlides(path.join(root, "examples/title.wex"));
  await page.waitForFunction(() => window.wexaStudio.shown > 0);
  const n = await page.evaluate(() => window.wexaStudio.shown);
  assert.equal(await differingPixels(page, slides[n - 1], "wexaStudio"), 0);
  await page.done();
});

test("studio: Design hands the script to the designer's editing mode and takes each save back as one change", async () => {
  // A designer that takes the script and saves it with a button added.
  fs.writeFileSync(path.join(tmp, "fake-designer.html"), `<!doctype html><title>designer</title>
    <script src="wexa.js"></script><script src="handoff.js"></script><script>
    Handoff.guest(({ name, bytes }) => {
      const more = new TextEncoder().encode("BUTTON\\r\\n10, 10, 0, OK, 1\\r\\n");
      const out = new Uint8Array(bytes.length + more.length);
      out.set(bytes);
      out.set(more, bytes.length);
      Handoff.saved(name, out);
    });</script>`);
  const page = await studio("studio.html", null, "/handoff/");
  const script = Buffer.from("SCREEN\r\n9\r\n");
  await studioOpen(page, "design.wex", script);
  const version = await page.evaluate(() => window.wexaStudio.version);
  await page.click("#design");
  // The designer's window has the focus: this page's frames wait, not its
  // timers.
  await page.waitForFunction((v) => window.wexaStudio.version > v, { timeout: 15000, polling: 50 }, version);
  await page.bringToFront();
  await checked(page);
  assert.deepEqual(await studioBytes(page), Buffer.concat([script, Buffer.from("BUTTON\r\n10, 10, 0, OK, 1\r\n")]));
  await page.click(".cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyZ");
  await page.keyboard.up("Control");
  assert.deepEqual(await studioBytes(page), script);
  await page.done();
});

test("accessibility: no axe-core violations in the studio", async () => {
  const page = await studio();
  await page.addScriptTag({ path: path.join(here, "node_modules/axe-core/axe.min.js") });
  const violations = await page.evaluate(async () => (await axe.run()).violations.map((v) =>
    `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`));
  assert.deepEqual(violations, []);
  await page.done();
});
