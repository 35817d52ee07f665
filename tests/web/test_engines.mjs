// The browser build in the other engines a tablet has: Firefox ESR and WebKitGTK (Safari's
// engine), each under one shared X display. In each: the start picture with sound locked, the
// first touch unlocking it, the baker played to its end by touch (WebKit: by the mouse, its
// driver has no touch), the turn picture while held upright and the game going on when turned
// back, a reload that keeps the store, and a visit with the server gone (the offline copy).
// Chromium's fuller run is test_browser.mjs.
//
//     node tests/web/test_engines.mjs SITE [firefox] [webkit] [--shots DIR]
//
// With no engine named, both. Ends with a "N passed, N failed" line; exit status 1 on a failure.
import fs from "node:fs";
import path from "node:path";
import { assert, openBakerByPlay, playBaker } from "./baker.mjs";
import { launchFirefox, launchWebKit, startDisplay } from "./engines.mjs";
import { byPicture, find, gameOf, helpers, serve, steps, testArgs } from "./page_driver.mjs";

const { site, shots, words } = testArgs("node tests/web/test_engines.mjs SITE [firefox] [webkit] [--shots DIR]");
const named = words.filter((a) => a === "firefox" || a === "webkit");
const engines = named.length ? named : ["firefox", "webkit"];
const { results, check } = steps();

// The tablet, held sideways, then upright, then sideways again.
const WIDE = [1024, 768];
const TALL = [768, 1024];

async function playIn(engine, display) {
  const server = await serve(site);
  const browser = await (engine === "firefox" ? launchFirefox : launchWebKit)(display, server.url);
  const shot = (p, name) => p.shot(shots, `${engine}_${name}`);
  const figures = {};
  try {
    const p = await browser.open(...WIDE);

    await check(`${engine}: the start picture waits for a tap, with sound locked`, async () => {
      await p.until("window.jobtown && jobtown.isReady()", "the program to start");
      await shot(p, "start_landscape.png");
      assert(!(await p.read("jobtown.isStarted()")), "nothing starts before the tap");
      const state = await p.read("jobtown.audioState()");
      assert(state === "suspended", "audio is locked before any tap", state);
    });

    await check(`${engine}: the first touch unlocks sound; the splash, then home`, async () => {
      const first = await p.start();
      assert(find(first.scene, byPicture("kestrelapps.png")), "the splash comes first");
      await p.until(`jobtown.audioState() === "running"`, "the audio context to run");
      await p.home();
      const plays = (await p.sounds()).filter((c) => c.op === "play").map((c) => c.file);
      assert(plays.includes("sfx/common/kestrelapps.mp3"), "the splash's sound played", plays);
      if (engine === "firefox") {
        // What reaches the speakers (the mock device still pulls SDL's buffers).
        await p.until("window.heard.loud > 0", "sound to be heard");
      }
      await shot(p, "home_landscape.png");
    });

    await check(`${engine}: the baker played to its end`, async () => {
      await openBakerByPlay(p);
      await playBaker(p, null);
      const store = await p.store();
      assert(store.baker_HintPlayed === true, "the store after the game", store);
      await p.untilTree((t) => !t.transition && gameOf(t), "the next game");
      await p.until("jobtown.storeSaved()", "the store to be copied to IndexedDB");
      figures.store = store;
      // Every engine decodes the sounds loaded ahead itself, and the pictures where it gives the
      // page WebGL.
      const stats = await p.read("jobtown.stats()");
      const webgl = await p.read(`!!document.createElement("canvas").getContext("webgl")`);
      assert(stats.browserSounds > 10 && (!webgl || stats.browserPictures > 10), "decoded by the browser", webgl, stats);
    });

    await check(`${engine}: upright, the turn picture and a waiting game; turned back, it goes on`, async () => {
      const before = await p.tree();
      await p.turn(...TALL);
      await p.until(`getComputedStyle(document.getElementById("turn")).display === "flex"`, "the turn picture");
      await p.frames(10);
      const paused = await p.read("jobtown.tree().time");
      await p.frames(20);
      assert((await p.read("jobtown.tree().time")) === paused, "the game waits while upright");
      await shot(p, "portrait.png");
      await p.turn(...WIDE);
      await p.until(`getComputedStyle(document.getElementById("turn")).display === "none"`, "the turn picture gone");
      const t = await p.untilTree((t) => t.time > paused + 0.2 && t, "the game to go on");
      assert(gameOf(t)?.type === gameOf(before)?.type, "the same game", gameOf(t)?.type, gameOf(before)?.type);
      await shot(p, "landscape_again.png");
    });

    await check(`${engine}: a reload keeps the store`, async () => {
      await p.reload();
      await p.start();
      await p.home();
      const store = await p.store();
      for (const key of ["baker_HintPlayed", "BakerPreviousVaration"]) {
        assert(store[key] === figures.store[key], "kept across the reload", key, store);
      }
    });

    await check(`${engine}: with the server gone, it plays from its offline copy`, async () => {
      await p.until("navigator.serviceWorker.controller !== null", "the service worker to take the page");
      await p.until("jobtown.offlineReady()", "the site to be cached");
      server.stop();
      await p.reload();
      await p.start();
      const home = await p.home();
      await p.tapNode(find(home.scene, byPicture("play_default.png")));
      const t = await p.arrived(gameOf, "a game to open offline");
      const helper = gameOf(t).type.replace("MiniGame", "").toLowerCase();
      const packs = await p.read("jobtown.packs()");
      assert(packs.loaded.includes(helper), "its pack is there", helper, packs);
      assert(p.errors.length === 0, "no page errors", p.errors);
    });
  } finally {
    await browser.close().catch(() => {});
    server.stop();
  }
}

async function main() {
  const display = await startDisplay();
  try {
    for (const engine of engines) {
      // One engine's failure is reported and the next is still tried.
      await playIn(engine, display.display).catch((e) => {
        if (!results.some((r) => !r.ok)) results.push({ name: engine, ok: false });
        console.log(`FAIL ${engine}: ${e.stack || e}`);
      });
    }
  } finally {
    display.stop();
    const passed = results.filter((r) => r.ok).length;
    console.log(`web engines: ${passed} passed, ${results.length - passed} failed`);
  }
}

main().then(
  () => process.exit(results.every((r) => r.ok) ? 0 : 1),
  (e) => {
    if (!results.some((r) => !r.ok)) console.log(`FAIL ${e.stack || e}`);
    process.exit(1);
  });
