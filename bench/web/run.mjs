// See run.sh. Prints one line a figure, with its goal.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { differingPixels } from "../../tests/web/pixels.mjs";
import { serve } from "../../tests/web/serve.mjs";

const require = createRequire(import.meta.url);
const puppeteer = require(path.join(process.env.NODE_PATH, "puppeteer-core"));
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.resolve(root, process.env.WEXA_SITE || "build-web/site");
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "wexa-bench-"));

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
// One line a figure: the value, its goal, whether it is met.
const report = (name, value, unit, goal, extra = "") => {
  const digits = unit === "KB" ? 1 : 2;
  const verdict = goal === undefined ? "" : ` (goal <= ${goal} ${unit}: ${value <= goal ? "met" : "MISSED"})`;
  console.log(`${name}: ${value.toFixed(digits)} ${unit}${extra}${verdict}`);
};
const range = (v, digits = 2) => ` (median of ${v.length}, ${Math.min(...v).toFixed(digits)}-${Math.max(...v).toFixed(digits)})`;

const gz = (f) => fs.statSync(path.join(site, f + ".gz")).size / 1024;
report("wexapro .wasm + .js gzipped", gz("wexapro.wasm") + gz("wexapro.js"), "KB", 150);
report("wexavis .wasm + .js gzipped", gz("wexavis.wasm") + gz("wexavis.js"), "KB", 150);

// Cold loads: a fresh context (no cache) each time.
const firsts = [];
for (let i = 0; i < 7; i++) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setCacheEnabled(false);
  await page.goto(origin + "/index.html");
  await page.waitForFunction(() => window.wexaPlayer && window.wexaPlayer.screen.firstFrameAt !== undefined);
  firsts.push(await page.evaluate(() => window.wexaPlayer.screen.firstFrameAt));
  await ctx.close();
}
report("navigation to the first frame drawn, cold loads", median(firsts), "ms", 200, range(firsts, 1));

// CPU of the tab: main-thread task time over wall time, 4 s at a time.
async function cpu(url, ready, seconds = 4) {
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
  const runs = [];
  for (let i = 0; i < 3; i++) runs.push(await cpu(url, ready));
  report(name, median(runs), "% of a core", goal, range(runs));
}
const keyWaiting = () => wexaPlayer.screen.keyWaiting && performance.now() - wexaPlayer.screen.keyWaitSince > 500;
await cpuFigure("tab CPU, an empty page (the browser's own share)", "/fixtures/none.html", () => true);
await cpuFigure("tab CPU at a key wait, help screen (text mode)", "/index.html", keyWaiting, 0.5);
await cpuFigure("tab CPU at a key wait, mode 9", "/index.html?script=/fixtures/keywait.wex", keyWaiting, 0.5);
await cpuFigure("tab CPU during SLEEP", "/index.html?script=/fixtures/sleep.wex",
  () => wexaPlayer.screen.picture.width === 640 && performance.now() > 1500, 1);

// The drawing-heavy script: a key typed at once skips the loading pause
// and ends the final wait, natively and in the page. Both must end on the
// same screen (the last window and button drawn), or the figure is void.
const nativeRuns = [], webRuns = [];
const nativePng = path.join(tmp, "draw.png");
for (let i = 0; i < 5; i++) {
  const t = process.hrtime.bigint();
  const r = spawnSync(path.join(root, "build/interpreter/wexapro"),
    ["--headless", "--events", "key.txt", ...(i ? [] : ["--screenshot", nativePng]), "draw.wex"], { cwd: tmp });
  if (r.status !== 0) throw new Error("native run failed: " + r.stderr);
  nativeRuns.push(Number(process.hrtime.bigint() - t) / 1e6);
}
const page = await browser.newPage();
for (let i = 0; i < 5; i++) {
  await page.goto(origin + "/index.html?script=/fixtures/draw.wex");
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
  webRuns.push(await page.evaluate(() => window.wexaPlayer.endedAt - window.wexaPlayer.keyAt));
  const end = await page.evaluate(() => [window.wexaPlayer.phase, window.wexaPlayer.status]);
  if (end[0] !== "ended" || end[1] !== 0) throw new Error("web run failed: " + end);
}
// The final canvas against the native screenshot (RGB).
const differing = await differingPixels(page, nativePng);
if (differing !== 0) throw new Error(`drawing-heavy script: the web's final screen differs from the native one (${differing})`);
const n = median(nativeRuns), w = median(webRuns);
console.log(`drawing-heavy script (8000 BOX/BUTTON draws, final screen equal to the native one): ` +
  `native ${n.toFixed(1)} ms${range(nativeRuns, 1)}, web ${w.toFixed(1)} ms${range(webRuns, 1)}`);
report("drawing-heavy script, web against native", w / n, "x", 2.5);
await browser.close();
server.close();
fs.rmSync(tmp, { recursive: true, force: true });
