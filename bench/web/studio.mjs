// See run.sh: the studio. Prints one line a figure, with its goal; exits 1
// when a goal is missed: the first usable editor on a cold load, the
// diagnostics and the slide at the caret after a pause in typing (the
// tour, and a 2,000-line script), and what the page transfers.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { serve } from "../../tests/web/serve.mjs";

const require = createRequire(import.meta.url);
const puppeteer = require(path.join(process.env.NODE_PATH, "puppeteer-core"));
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.resolve(root, process.env.WEXA_SITE || "build-web/site");
const runs = Number(process.env.WEXA_BENCH_RUNS || 7);
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "wexa-bench-studio-"));

// A 2,000-line deck: 100 slides of 20 lines (a window, text, a button, a
// wait), CR LF.
const deck = [];
for (let s = 0; deck.length < 2000; s++)
  deck.push("CLS", "BOX", `3, 20, 20, 619, 329, Slide ${s + 1}, 15, 0, 1, 0`, "COLOR", "14, 0",
    "CENTER", "6", `"Point ${s + 1}: the first of three"`, "COLOR", "15, 0", "LOCATE", "9, 10",
    `PRINT "Second point of slide ${s + 1}";`, "BUTTON", `${260 + s % 40}, 280, 0, Next, 1`, "SLEEP", "2", "' ----", "");
fs.writeFileSync(path.join(tmp, "deck.wex"), deck.slice(0, 2000).join("\r\n") + "\r\n");

const server = await serve({ fixtures: tmp }, site);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];
const range = (v, digits = 1) => ` (median of ${v.length}, ${Math.min(...v).toFixed(digits)}-${Math.max(...v).toFixed(digits)})`;
let missed = 0;
const report = (name, value, unit, goal, extra = "") => {
  const met = goal === undefined || value <= goal;
  if (!met) missed++;
  const verdict = goal === undefined ? "" : ` (goal <= ${goal} ${unit}: ${met ? "met" : "MISSED"})`;
  console.log(`${name}: ${value.toFixed(unit === "KB" ? 1 : 2)} ${unit}${extra}${verdict}`);
};
console.log(`machine: ${os.cpus().length} cores, load average ${os.loadavg().map((l) => l.toFixed(2)).join(" ")}`);

// A studio page in a context of its own (storage and cache empty).
async function fresh(url = "/studio.html") {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ width: 1400, height: 850 });
  await page.setCacheEnabled(false);
  const files = new Set();
  page.on("response", (r) => { const u = new URL(r.url()); if (u.origin === origin) files.add(u.pathname); });
  await page.goto(origin + url);
  await page.waitForFunction(() => window.wexaStudio && window.wexaStudio.phase === "ready", { timeout: 30000 });
  return { ctx, page, files };
}

// Size: every file the page loads, gzipped as the site keeps them.
const gzipped = (files) => [...files].reduce((n, f) => {
  const file = path.join(site, f);
  return n + (fs.existsSync(file + ".gz") ? fs.statSync(file + ".gz").size
    : zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length);
}, 0) / 1024;
{
  const { ctx, page, files } = await fresh();
  report("studio.html, everything it loads gzipped", gzipped(files), "KB", undefined,
    ` (${[...files].map((f) => path.basename(f)).sort().join(" ")})`);
  await page.close();
  await ctx.close();
  report("studio-export.js (loaded at the first export), gzipped", gzipped(["/studio-export.js"]), "KB");
  report("Play: the player's wexapro.js and .wasm (loaded at the first Play), gzipped",
    gzipped(["/wexapro.js", "/wexapro.wasm"]), "KB");
}

// Cold loads: navigation to the editor holding the script, ready for
// typing.
const usable = [];
for (let i = 0; i < runs; i++) {
  const { ctx, page } = await fresh();
  usable.push(await page.evaluate(() => window.wexaStudio.usableAt));
  await ctx.close();
}
report("studio: navigation to the first usable editor, cold loads, median", median(usable), "ms", 500, range(usable));

// After a pause in typing: the check, the items, the slides and the slide
// at the caret, timed in the page from the pause to the picture drawn.
async function afterPause(name, file) {
  const { ctx, page } = await fresh();
  if (file) {
    await page.evaluate(async (url) => {
      const r = await fetch(url);
      window.wexaStudio.open("bench.wex", new Uint8Array(await r.arrayBuffer()));
    }, "/fixtures/" + file);
    await page.waitForFunction(() => window.wexaStudio.analysed === window.wexaStudio.version, { timeout: 30000 });
  }
  const lines = await page.evaluate(() => window.wexaStudio.lines());
  const times = [], checks = [];
  for (let i = 0; i < runs; i++) {
    // A keystroke in a line of the middle of the script (a number), then
    // the pause.
    const done = await page.evaluate(() => window.wexaStudio.analyses);
    await page.evaluate((line) => window.wexaStudio.typeAt(line, "1"), Math.floor(lines / 2) + (i % 5));
    await page.waitForFunction((n) => window.wexaStudio.analyses > n, { timeout: 30000 }, done);
    const t = await page.evaluate(() => [window.wexaStudio.lastPreviewMs, window.wexaStudio.lastAnalysisMs]);
    times.push(t[0]);
    checks.push(t[1]);
  }
  report(`studio, ${name} (${lines} lines): check, items and slides after a pause in typing, median`,
    median(checks), "ms", undefined, range(checks));
  report(`studio, ${name} (${lines} lines): those and the slide at the caret drawn, median`,
    median(times), "ms", 100, range(times));
  await ctx.close();
}
await afterPause("the tour", null);
await afterPause("a deck", "deck.wex");

await browser.close();
server.close();
fs.rmSync(tmp, { recursive: true, force: true });
console.log(`machine: load average ${os.loadavg().map((l) => l.toFixed(2)).join(" ")}`);
if (missed) {
  console.log(`${missed} goal${missed > 1 ? "s" : ""} missed`);
  process.exit(1);
}
