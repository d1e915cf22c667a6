// See run.sh. Prints one line a figure, with its goal; exits 1 when a goal
// is missed. Both builds of the site, the JSPI one (the page's default) and
// the Asyncify one (forced by ?build=asyncify), against the native build in
// the same run.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { differingPixels } from "../../tests/web/pixels.mjs";
import { serve } from "../../tests/web/serve.mjs";

const require = createRequire(import.meta.url);
const puppeteer = require(path.join(process.env.NODE_PATH, "puppeteer-core"));
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.resolve(root, process.env.WEXA_SITE || "build-web/site");
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "wexa-bench-"));
const runs = Number(process.env.WEXA_BENCH_RUNS || 7);
// [name, query]: the builds as the page picks them.
const builds = [["JSPI", ""], ["Asyncify", "build=asyncify"]];
const withQuery = (url, query) => query ? url + (url.includes("?") ? "&" : "?") + query : url;

// A drawing-heavy script: full-screen windows and buttons, then a key wait.
// Scripts end their lines with CR LF: with LF alone the whole file is one
// item, and nothing is drawn.
const crlf = (lines) => lines.join("\r\n") + "\r\n";
const lines = ["SCREEN", "9"];
for (let i = 0; i < 4000; i++)
  lines.push("BOX", `${i % 7}, ${i % 40}, ${i % 30}, ${639 - (i % 40)}, ${349 - (i % 30)}, Box ${i}, 15, ${i % 16}, 1, 1`,
    "BUTTON", `${100 + (i % 300)}, ${50 + (i % 200)}, ${i % 2}, Button ${i}, 1`);
fs.writeFileSync(path.join(tmp, "draw.wex"), crlf(lines));
fs.writeFileSync(path.join(tmp, "sleep.wex"), crlf(["SCREEN", "9", "SLEEP", "30"]));
// Ends at once: the player's closing key wait, in mode 9.
fs.writeFileSync(path.join(tmp, "keywait.wex"), crlf(["SCREEN", "9"]));
fs.writeFileSync(path.join(tmp, "key.txt"), "key space\n");
fs.writeFileSync(path.join(tmp, "none.html"), "<!doctype html><title>none</title>");

// /fixtures/ the scripts above, any other path the site.
const server = await serve({ fixtures: tmp }, site);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];
let missed = 0;
// One line a figure: the value, its goal, whether it is met.
const report = (name, value, unit, goal, extra = "") => {
  const digits = unit === "KB" ? 1 : 2;
  const met = goal === undefined || value <= goal;
  if (!met) missed++;
  const verdict = goal === undefined ? "" : ` (goal <= ${goal} ${unit}: ${met ? "met" : "MISSED"})`;
  console.log(`${name}: ${value.toFixed(digits)} ${unit}${extra}${verdict}`);
};
// Timings are only as good as the machine is quiet: its load, told first
// and last (the first frame's path is CPU-bound across the browser's
// processes, so other work on the machine lengthens it several times).
const load = () => os.loadavg().map((l) => l.toFixed(2)).join(" ");
console.log(`machine: ${os.cpus().length} cores, load average ${load()}`);
const range = (v, digits = 2) => ` (median of ${v.length}, ${Math.min(...v).toFixed(digits)}-${Math.max(...v).toFixed(digits)})`;

// Size: every file a page loads (html, css, scripts, code; the examples'
// list), gzipped as the site keeps them, until its program waits for a key.
async function pageBytes(url) {
  const page = await browser.newPage();
  const files = new Set();
  page.on("response", (r) => { const u = new URL(r.url()); if (u.origin === origin) files.add(u.pathname); });
  await page.goto(origin + url);
  await page.waitForFunction(() => { const s = (window.wexaPlayer || window.wexaDesigner).screen; return s.keyWaiting || s.running; },
    { timeout: 30000 });
  await page.close();
  let bytes = 0;
  for (const f of files) {
    const file = path.join(site, f === "/" ? "index.html" : f);
    bytes += fs.existsSync(file + ".gz") ? fs.statSync(file + ".gz").size
      : zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  }
  return { kb: bytes / 1024, files: [...files].map((f) => path.basename(f)).sort() };
}
for (const [build, query] of builds) {
  const goal = build === "JSPI" ? 120 : 150;
  for (const file of ["index.html", "embed.html", "designer.html"]) {
    const { kb, files } = await pageBytes(withQuery("/" + file, query));
    report(`${build}: ${file}, everything it loads gzipped`, kb, "KB", goal, ` (${files.join(" ")})`);
  }
}

// Cold loads: a fresh context (no cache) each time, navigation to the
// first frame drawn; the goal holds for every load.
for (const [build, query] of builds) {
  const firsts = [];
  for (let i = 0; i < runs; i++) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.setCacheEnabled(false);
    await page.goto(origin + withQuery("/index.html", query));
    await page.waitForFunction(() => window.wexaPlayer && window.wexaPlayer.screen.firstFrameAt !== undefined);
    firsts.push(await page.evaluate(() => window.wexaPlayer.screen.firstFrameAt));
    await ctx.close();
  }
  report(`${build}: navigation to the first frame drawn, cold loads, median`, median(firsts), "ms", undefined, range(firsts, 1));
  report(`${build}: navigation to the first frame drawn, cold loads, slowest`, Math.max(...firsts), "ms", 200);
}

// CPU of the tab: main-thread task time over wall time, 3 s at a time.
async function cpu(url, ready, seconds = 3) {
  const page = await browser.newPage();
  await page.goto(origin + url);
  await page.waitForFunction(ready, { timeout: 30000 });
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const t0 = await task(), w0 = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const used = (await task()) - t0, wall = (Date.now() - w0) / 1000;
  await page.close();
  return 100 * used / wall;
}
async function cpuFigure(name, url, ready, goal) {
  const v = [];
  for (let i = 0; i < runs; i++) v.push(await cpu(url, ready));
  report(name, median(v), "% of a core", goal, range(v));
}
const keyWaiting = () => wexaPlayer.screen.keyWaiting && performance.now() - wexaPlayer.screen.keyWaitSince > 500;
await cpuFigure("tab CPU, an empty page (the browser's own share)", "/fixtures/none.html", () => true);
for (const [build, query] of builds) {
  await cpuFigure(`${build}: tab CPU at a key wait, help screen (text mode)`, withQuery("/index.html", query), keyWaiting, 0.5);
  await cpuFigure(`${build}: tab CPU at a key wait, mode 9`, withQuery("/index.html?script=/fixtures/keywait.wex", query),
    keyWaiting, 0.5);
  await cpuFigure(`${build}: tab CPU during SLEEP`, withQuery("/index.html?script=/fixtures/sleep.wex", query),
    () => wexaPlayer.screen.picture.width === 640 && performance.now() > 1500, 1);
}

// The drawing-heavy script: a key typed at once skips the loading pause
// and ends the final wait, natively and in the page. Both must end on the
// same screen (the last window and button drawn), or the figure is void.
// Native and web runs alternate, so that a change in the machine's load
// falls on both.
const nativePng = path.join(tmp, "draw.png");
const nativeRun = (screenshot) => {
  const t = process.hrtime.bigint();
  const r = spawnSync(path.join(root, "build/interpreter/wexapro"),
    ["--headless", "--events", "key.txt", ...(screenshot ? ["--screenshot", nativePng] : []), "draw.wex"], { cwd: tmp });
  if (r.status !== 0) throw new Error("native run failed: " + r.stderr);
  return Number(process.hrtime.bigint() - t) / 1e6;
};
nativeRun(true);
const page = await browser.newPage();
async function webRun(query) {
  await page.goto(origin + withQuery("/index.html?script=/fixtures/draw.wex", query));
  await page.waitForFunction(() => window.wexaPlayer.phase === "running");
  // Timed in the page, from the key the program takes to its end, so that
  // the round trips to the browser are not counted.
  await page.evaluate(() => {
    const st = window.wexaPlayer;
    let phase = st.phase;
    Object.defineProperty(st, "phase", { configurable: true, enumerable: true, get: () => phase,
      set: (v) => { phase = v; if (v === "ended") st.endedAt = performance.now(); } });
    st.screen.onKey = () => { if (st.keyAt === undefined) st.keyAt = performance.now(); };
  });
  await page.keyboard.press("Space");
  await page.waitForFunction(() => ["ended", "error"].includes(window.wexaPlayer.phase), { timeout: 60000 });
  const end = await page.evaluate(() => [window.wexaPlayer.phase, window.wexaPlayer.status]);
  if (end[0] !== "ended" || end[1] !== 0) throw new Error("web run failed: " + end);
  return page.evaluate(() => window.wexaPlayer.endedAt - window.wexaPlayer.keyAt);
}
const nativeRuns = [], webRuns = { JSPI: [], Asyncify: [] };
for (let i = 0; i < runs; i++) {
  nativeRuns.push(nativeRun(false));
  for (const [build, query] of builds) {
    webRuns[build].push(await webRun(query));
    // The final canvas against the native screenshot (RGB).
    if (i === 0) {
      const differing = await differingPixels(page, nativePng);
      if (differing !== 0)
        throw new Error(`drawing-heavy script, ${build}: the web's final screen differs from the native one (${differing})`);
    }
  }
}
const n = median(nativeRuns);
console.log(`drawing-heavy script (8000 BOX/BUTTON draws, final screen equal to the native one): ` +
  `native ${n.toFixed(1)} ms${range(nativeRuns, 1)}, ` +
  builds.map(([b]) => `${b} ${median(webRuns[b]).toFixed(1)} ms${range(webRuns[b], 1)}`).join(", "));
report("JSPI: drawing-heavy script, web against native", median(webRuns.JSPI) / n, "x", 2.0);
report("Asyncify: drawing-heavy script, web against native", median(webRuns.Asyncify) / n, "x");
await browser.close();
server.close();
fs.rmSync(tmp, { recursive: true, force: true });
console.log(`machine: load average ${load()}`);
if (missed) {
  console.log(`${missed} goal${missed > 1 ? "s" : ""} missed`);
  process.exit(1);
}
