// Figures of the browser build, each beside the desktop build's, measured in one run:
//   sizes: the program (wasm and JS, raw and gzipped) and the packs before the home screen and
//     in all, against the desktop program and its asset folder;
//   start: page open to the start picture's first paint and to the program ready for the tap,
//     and tap to the game's first frame (median of RUNS fresh pages), against bench/measure.sh's
//     process start to first frame;
//   frames: the baker's first seconds, main-thread cost per frame and the animation-frame
//     interval under SwiftShader, against the desktop's update + draw per frame (offscreen driver,
//     --draw-every-frame) over the same seconds;
//   memory: after opening every game from Play, the wasm heap in use and the page's JS heap,
//     against the desktop program's resident memory after the same games.
//
//     node tests/web/bench_browser.mjs SITE DESKTOP_PROGRAM [RUNS]
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { byPicture, find, gameOf, helpers, launch } from "./page_driver.mjs";

const [site, desktop, runsArg] = process.argv.slice(2);
if (!site || !desktop) {
  console.error("usage: node tests/web/bench_browser.mjs SITE DESKTOP_PROGRAM [RUNS]");
  process.exit(2);
}
const RUNS = Number(runsArg || 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mb = (bytes) => +(bytes / 1e6).toFixed(2);
const sizeOf = (f) => fs.statSync(f).size;
const gzipOf = (f) => zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length;
const folderSize = (dir) => fs.readdirSync(dir, { withFileTypes: true })
  .reduce((n, e) => n + (e.isDirectory() ? folderSize(path.join(dir, e.name)) : sizeOf(path.join(dir, e.name))), 0);

// The desktop program through its script interface, with its resident memory read from /proc.
async function desktopRun(args, commands) {
  const child = spawn(desktop, ["--script", "-", "--seed", "1", ...args], {
    env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
    stdio: ["pipe", "pipe", "ignore"],
  });
  let out = "";
  child.stdout.on("data", (d) => (out += d));
  const answered = (n) => new Promise((resolve) => {
    const t = setInterval(() => {
      if (out.split("\n").includes(`ok ${n}`)) {
        clearInterval(t);
        resolve();
      }
    }, 5);
  });
  let rss = 0;
  for (let i = 0; i < commands.length; i++) {
    child.stdin.write(commands[i] + "\n");
    await answered(i + 1);
  }
  const status = fs.readFileSync(`/proc/${child.pid}/status`, "utf8");
  rss = Number(/VmRSS:\s+(\d+)/.exec(status)[1]) * 1024;
  child.stdin.write("quit\n");
  await new Promise((resolve) => child.on("exit", resolve));
  return rss;
}

async function main() {
  const figures = { sizes: {}, start: {}, frames: {}, memory: {} };
  const packs = JSON.parse(fs.readFileSync(path.join(site, "packs.json"), "utf8")).packs;
  const wasm = path.join(site, "jobtown.wasm");
  const js = path.join(site, "jobtown.js");
  const allPacks = Object.values(packs).reduce((n, p) => n + p.bytes, 0);
  const startFiles = ["index.html", "page.js", "start.svg", "jobtown.js", "jobtown.wasm", "pack-start.js", "pack-start.data"];
  figures.sizes = {
    wasmMB: mb(sizeOf(wasm)), wasmGzipMB: mb(gzipOf(wasm)), jsMB: mb(sizeOf(js)), jsGzipMB: mb(gzipOf(js)),
    beforeHomeMB: mb(startFiles.reduce((n, f) => n + sizeOf(path.join(site, f)), 0)),
    beforeHomeGzipMB: mb(startFiles.reduce((n, f) => n + gzipOf(path.join(site, f)), 0)),
    allMB: mb(sizeOf(wasm) + sizeOf(js) + allPacks),
    desktopProgramMB: mb(sizeOf(desktop)),
    desktopAssetsMB: mb(folderSize(path.join(path.dirname(desktop), "JobtownResources"))),
  };

  const run = await launch(site);
  try {
    const paint = [];
    const ready = [];
    const firstFrame = [];
    for (let i = 0; i < RUNS; i++) {
      const p = await run.open(1024, 768);
      await p.start();
      await p.until("jobtown.firstFrameAt", "the first frame");
      if (i === 0) {
        // What the first visit fetched before the start picture could be tapped, as sent.
        figures.sizes.fetchedBeforeTapMB = mb(await p.read(`performance.getEntriesByType("resource")
          .filter((e) => e.responseEnd <= jobtown.readyAt && !/pack-(?!start)/.test(e.name))
          .reduce((n, e) => n + e.transferSize, 0)`));
      }
      paint.push(await p.read(`performance.getEntriesByName("first-contentful-paint")[0].startTime`));
      ready.push(await p.read("jobtown.readyAt"));
      firstFrame.push(await p.read("jobtown.firstFrameAt - jobtown.tapAt"));
      await p.page.close();
    }
    figures.start = {
      openToStartPicturePaintMs: Math.round(median(paint)),
      openToProgramReadyMs: Math.round(median(ready)),
      tapToFirstFrameMs: Math.round(median(firstFrame)),
    };

    // Every game from Play, each left by its back button; the baker's first seconds timed.
    const p = await run.open(1024, 768);
    await p.start();
    const seen = new Set();
    while (seen.size < helpers.length) {
      const home = await p.home();
      await p.tapNode(find(home.scene, byPicture("play_default.png")));
      const t = await p.arrived(gameOf, "a game to open");
      const game = gameOf(t);
      seen.add(game.type);
      if (game.type === "BakerMiniGame" && !figures.frames.meanMainThreadMs) {
        await p.read(`(() => { jobtown.intervals = []; let last = 0;
          const f = (t) => { if (last) jobtown.intervals.push(t - last); last = t; if (jobtown.intervals.length < 300) requestAnimationFrame(f); };
          requestAnimationFrame(f); jobtown.before = jobtown.stats(); })()`);
        await p.until("jobtown.intervals.length >= 300", "300 frames");
        const f = await p.read(`(() => { const s = jobtown.stats(), b = jobtown.before, iv = [...jobtown.intervals].sort((x, y) => x - y);
          return { mainThreadMs: (s.meanFrameMs * s.frames - b.meanFrameMs * b.frames) / (s.frames - b.frames),
                   intervalMs: iv.reduce((a, x) => a + x, 0) / iv.length, p95IntervalMs: iv[Math.floor(iv.length * 0.95)] }; })()`);
        figures.frames = { meanMainThreadMs: +f.mainThreadMs.toFixed(2), meanIntervalMs: +f.intervalMs.toFixed(2), p95IntervalMs: +f.p95IntervalMs.toFixed(2) };
      }
      await p.tapNode(find((await p.tree()).scene, byPicture("back_normal.png")));
    }
    await p.home();
    const stats = await p.read("jobtown.stats()");
    figures.memory = {
      wasmHeapInUseMB: mb(stats.heapInUse),
      wasmMemoryMB: mb(stats.heapSize),
      jsHeapMB: mb(await p.read("performance.memory ? performance.memory.usedJSHeapSize : 0")),
    };
  } finally {
    await run.close();
  }

  // The desktop over the same seconds of the baker, drawing every frame.
  const frameFile = "/tmp/jobtown-bench-frames.json";
  await desktopRun(["--game", "baker", "--draw-every-frame"], ["wait 8", `frames ${frameFile}`]);
  const frames = JSON.parse(fs.readFileSync(frameFile, "utf8")).slice(-300);
  fs.rmSync(frameFile, { force: true });
  figures.frames.desktopUpdatePlusDrawMs = +(frames.reduce((n, f) => n + f.updateMs + f.drawMs, 0) / frames.length).toFixed(2);
  // The desktop after every game of the same Play cycle (Play at its place on a 1363-wide
  // home screen, then back), its resident memory.
  const rounds = [];
  for (let i = 0; i < helpers.length; i++) rounds.push("tap 886 92", "wait 2", "key back", "wait 1");
  figures.memory.desktopResidentMB = mb(await desktopRun([], ["wait 3", ...rounds]));
  console.log(JSON.stringify(figures, null, 1));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
