#!/usr/bin/env node
// The desktop program's --script protocol, answered by the browser build in Debian's Chromium, so
// that the end-to-end strategies (tests/e2e/strategies) play the browser build unchanged:
//
//   JOBTOWN_SITE=build-web/web bench/browser_script.mjs --script - [any desktop options]
//
// One command a line on standard input, `ok N` after each: wait S (game seconds, read from the
// page's own clock), tap X Y, down/move/up X Y, drag X1 Y1 X2 Y2 [S], key back, tree FILE,
// sounds FILE, store FILE, shot FILE, forget sounds (nothing: the page keeps its record),
// frames FILE, quit. Desktop options (--seed, --store, --assets...) are taken and ignored.
//
// JOBTOWN_CPU_SLOWDOWN (default 1) slows the page's CPU that many times through DevTools' CPU
// throttling. `frames FILE` writes the animation frames since the last `frames`: for each, its
// time and length (ms, from one requestAnimationFrame to the next) and whether one of this
// driver's reads of the page (the tree, the sounds) ran in it, since those cost the page's main
// thread what a child's finger does not. The browser's process id is printed on standard error
// ("chromium PID"), so that a caller can read the memory of all its processes.
//
// JOBTOWN_TRACE=FILE records a DevTools performance trace of the whole run (the page's tasks,
// V8's samples of what ran in them, the GPU's work) into FILE when the run ends; build with
// emcc's --profiling-funcs for the program's function names in it.
import fs from "node:fs";
import path from "node:path";
import readline from "node:readline";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const { launch } = await import(path.join(here, "../tests/web/page_driver.mjs"));

const site = process.env.JOBTOWN_SITE;
if (!site) {
  console.error("browser_script: set JOBTOWN_SITE to the browser build's folder (platform/web/build.sh prints it)");
  process.exit(2);
}
const slowdown = Number(process.env.JOBTOWN_CPU_SLOWDOWN || 1);
const [width, height] = (process.env.JOBTOWN_PAGE || "1280x800").split("x").map(Number);

// Every animation frame's time and length, and every driver read's span, on the page's clock.
function recordFrames() {
  window.benchFrames = [];
  window.benchReads = [];
  let last = 0;
  const tick = (t) => {
    if (last) window.benchFrames.push([t, t - last]);
    last = t;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

const run = await launch(site);
console.error(`chromium ${run.browser.process().pid}`);
const page = await run.open(width, height);
await page.page.evaluateOnNewDocument(recordFrames);
await page.page.reload();
if (slowdown > 1) await page.cdp.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
const trace = process.env.JOBTOWN_TRACE;
if (trace) {
  await page.page.tracing.start({
    path: trace,
    categories: ["devtools.timeline", "disabled-by-default-devtools.timeline", "disabled-by-default-devtools.timeline.frame",
      "v8.execute", "disabled-by-default-v8.cpu_profiler", "blink.user_timing", "toplevel", "gpu", "v8", "blink.worker"],
  });
}
await page.start();
await page.home();

// A read of the page, its span noted as the driver's own work.
const timedRead = (expr) =>
  page.read(`(() => { const t0 = performance.now(); const v = ${expr}; benchReads.push([t0, performance.now()]); return v; })()`);
const gameTime = () => page.read("jobtown.stats().gameTime");
async function waitGame(seconds) {
  const until = (await gameTime()) + seconds;
  while ((await gameTime()) < until) await new Promise((r) => setTimeout(r, 15));
}
const write = (file, value) => fs.writeFileSync(file, JSON.stringify(value));

async function touchPath(x1, y1, x2, y2, seconds) {
  const a = await page.toPage({ x: x1, y: y1 });
  const b = await page.toPage({ x: x2, y: y2 });
  await page.page.touchscreen.touchStart(a.x, a.y);
  const steps = Math.max(2, Math.round(seconds * 30));
  for (let i = 1; i <= steps; i++) {
    await waitGame(seconds / steps);
    await page.page.touchscreen.touchMove(a.x + ((b.x - a.x) * i) / steps, a.y + ((b.y - a.y) * i) / steps);
  }
  await page.page.touchscreen.touchEnd();
}

async function perform(words) {
  const [cmd, ...rest] = words;
  const n = rest.map(Number);
  switch (cmd) {
    case "wait": return waitGame(n[0]);
    case "tap": {
      const p = await page.toPage({ x: n[0], y: n[1] });
      return page.page.touchscreen.tap(p.x, p.y);
    }
    case "down": {
      const p = await page.toPage({ x: n[0], y: n[1] });
      return page.page.touchscreen.touchStart(p.x, p.y);
    }
    case "move": {
      const p = await page.toPage({ x: n[0], y: n[1] });
      return page.page.touchscreen.touchMove(p.x, p.y);
    }
    case "up": return page.page.touchscreen.touchEnd();
    case "drag": return touchPath(n[0], n[1], n[2], n[3], rest.length > 4 ? n[4] : 0.3);
    case "key": return page.page.keyboard.press("Escape");
    case "tree": return write(rest[0], await timedRead("jobtown.tree()"));
    case "sounds": return write(rest[0], await timedRead("jobtown.sounds()"));
    case "store": return write(rest[0], await page.read("jobtown.store()"));
    case "shot": return page.page.screenshot({ path: rest[0] });
    case "forget": return undefined;
    case "frames": {
      const taken = await page.read(`(() => { const f = benchFrames, r = benchReads; benchFrames = []; benchReads = [];
        return f.map(([t, ms]) => ({ time: t, ms, driverRead: r.some(([a, b]) => a < t && b > t - ms) })); })()`);
      return write(rest[0], taken);
    }
    default: throw new Error(`unknown command: ${words.join(" ")}`);
  }
}

let line = 0;
const lines = readline.createInterface({ input: process.stdin });
try {
  for await (const text of lines) {
    const words = text.trim().split(/\s+/);
    if (!words[0]) continue;
    line += 1;
    if (words[0] === "quit") {
      console.log(`ok ${line}`);
      break;
    }
    await perform(words);
    console.log(`ok ${line}`);
  }
} finally {
  if (trace) await page.page.tracing.stop();
  // Standard input stays open behind the reader, and a browser can linger on its way out: the
  // run ends here either way.
  await Promise.race([run.close(), new Promise((r) => setTimeout(r, 10_000))]);
  process.exit(0);
}
