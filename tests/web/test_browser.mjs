// The browser build played by touch in Debian's Chromium (headless, WebGL through SwiftShader):
// the start picture and the sound it unlocks, Play, one whole baker game by touch drags, a reload
// that keeps the store, Learn with a helper's page and its game, there and back, and a finger in
// Learn waiting for a helper's pack the test holds back; the pictures and sounds loaded ahead
// decoded by the browser, the pictures as the program's own decoder makes them. Every target is
// found through the page's automation interface (window.jobtown: the same JSON as the desktop's
// --script commands); every input is a touch.
//
//     node tests/web/test_browser.mjs SITE [--shots DIR]
//
// With --shots the start picture, the home screen at three screen sizes and the game are saved
// as PNG files into DIR. Ends with a "N passed, N failed" line; the exit status is 1 on a failure.
import fs from "node:fs";
import path from "node:path";
import { assert, board, openBakerByPlay, playBaker } from "./baker.mjs";
import { base, byPicture, center, find, findAll, gameOf, helpers, launch, stem, steps, testArgs } from "./page_driver.mjs";

const { site, shots, words } = testArgs("node tests/web/test_browser.mjs SITE [--shots DIR]");
const { results, check } = steps();

// Scrolls the Learn strip until the portrait `picture` is well inside the screen.
async function bringIntoView(p, picture) {
  await p.wait(1.5);  // the strip's first glide
  await p.toPage({ x: 0, y: 0 });
  const visibleWidth = p.view.originX + p.view.widthPx / p.view.scale;
  for (let i = 0; i < 8; i++) {
    const t = await p.tree();
    const c = center(find(t.scene, byPicture(picture)));
    if (c.x > 80 && c.x < visibleWidth - 80) return;
    const strip = find(t.scene, (n) => n.type === "ScrollView");
    await p.drag(strip, { x: center(strip).x - (c.x - visibleWidth / 2) / 2, y: center(strip).y });
    await p.wait(0.5);
  }
}

// --- the run ------------------------------------------------------------------------------------
async function main() {
  const run = await launch(site);
  const figures = {};
  try {
    const p = await run.open(1024, 768);

    await check("the start picture waits for a tap, with sound locked", async () => {
      await p.until("window.jobtown && jobtown.isReady()", "the program to start");
      figures.openToStartPictureReadyMs = Math.round(await p.read("jobtown.readyAt"));
      await p.shot(shots, "start_1024x768.png");
      assert(!(await p.read("jobtown.isStarted()")), "nothing starts before the tap");
      const state = await p.read("jobtown.audioState()");
      assert(state === "suspended", "audio is locked before any tap", state);
      assert((await p.read("window.heard.buffers")) === 0, "nothing reaches the speakers");
    });

    await check("the first tap unlocks sound, and the splash and its sound follow", async () => {
      const first = await p.start();
      assert(find(first.scene, byPicture("kestrelapps.png")), "the splash comes first");
      await p.until(`jobtown.audioState() === "running"`, "the audio context to run");
      // The splash's sound is heard: loud buffers leave the mixer while the splash is up.
      await p.until("window.heard.loud > 5", "the splash's sound to be heard");
      figures.heardAtSplash = await p.read("window.heard");
      await p.home();
      const plays = (await p.sounds()).filter((c) => c.op === "play").map((c) => c.file);
      assert(plays.includes("sfx/common/kestrelapps.mp3"), "the splash's sound played", plays);
      figures.tapToFirstFrameMs = Math.round(await p.read("jobtown.firstFrameAt - jobtown.tapAt"));
      await p.shot(shots, "home_1024x768.png");
    });

    await check("Play opens the rotation's games; the baker is played to its end by touch", async () => {
      await openBakerByPlay(p);
      const before = await p.read("jobtown.stats()");
      await playBaker(p, shots);
      const after = await p.read("jobtown.stats()");
      figures.bakerFrames = after.frames - before.frames;
      figures.meanFrameMs = +(((after.meanFrameMs * after.frames) - (before.meanFrameMs * before.frames)) / figures.bakerFrames).toFixed(2);
      // What the game loads ahead is decoded by the browser, off the page's thread; a decoder
      // that quietly fell back to the program's own would only show as slow frames.
      assert(after.browserPictures > 10 && after.browserSounds > 10, "pictures and sounds decoded by the browser", after);
      const store = await p.store();
      assert(store.baker_HintPlayed === true && store.ShouldContinueToNextGame === true, "the store after the game", store);
      // In play mode the next game follows.
      await p.untilTree((t) => !t.transition && gameOf(t), "the next game");
      await p.until("jobtown.storeSaved()", "the store to be copied to IndexedDB");
      figures.storeAtEnd = store;
    });

    await check("a reload keeps the store, and Learn opens a helper's page and game and comes back", async () => {
      await p.reload();
      await p.start();
      let t = await p.home();
      const store = await p.store();
      for (const key of ["baker_HintPlayed", "BakerPreviousVaration"]) {
        assert(store[key] === figures.storeAtEnd[key], "kept across the reload", key, store, figures.storeAtEnd);
      }
      await p.tapNode(find(t.scene, byPicture("learn_default.png")));
      t = await p.arrived((t) => t.depth === 2 && find(t.scene, byPicture("baker.png")), "the helper picker");
      await bringIntoView(p, "baker.png");
      await p.tapNode(find((await p.tree()).scene, byPicture("baker.png")));
      t = await p.arrived((t) => t.depth === 3 && find(t.scene, byPicture("help_default.png")), "the baker's page");
      await p.shot(shots, "info_baker_1024x768.png");
      const soundsBefore = (await p.sounds()).length;
      await p.tapNode(find(t.scene, byPicture("help_default.png")));
      await p.arrived((t) => gameOf(t)?.type === "BakerMiniGame", "the baker's game from its page");
      // The hint follows the introduction by 4 s only while it has never been followed.
      await p.until(`jobtown.sounds().some((c) => c.op === "play" && c.file === "sfx/baker/frosting_start.mp3")`, "the frosting voice");
      const heard = (await p.sounds()).slice(soundsBefore).filter((c) => c.op === "play").map((c) => c.file);
      assert(heard.includes("sfx/baker/game_intro.mp3") && !heard.includes("sfx/baker/game_hint.mp3"), "no hint replayed", heard);
      await p.tapNode(find((await p.tree()).scene, byPicture("back_normal.png")));
      t = await p.arrived((t) => t.depth === 3 && find(t.scene, byPicture("help_default.png")), "back on the baker's page");
      await p.tapNode(find(t.scene, byPicture("back_normal.png")));
      t = await p.arrived((t) => t.depth === 2, "back on the picker");
      // The browser's back (an Android tablet's back key) is the game's back key; on the home
      // screen it does nothing, and the page stays.
      await p.page.goBack();
      await p.home();
      await p.page.goBack();
      await p.frames(10);
      t = await p.home();
      assert(t.depth === 1 && (await p.read("jobtown.isStarted()")), "nothing quits on the home screen");
      assert(p.errors.length === 0, "no page errors", p.errors);
      figures.stats = await p.read("jobtown.stats()");
      figures.packs = await p.read("jobtown.packs()");
    });

    await check("after the first visit it plays with no network", async () => {
      await p.until("navigator.serviceWorker.controller !== null", "the service worker to take the page");
      await p.until("jobtown.offlineReady()", "the site to be cached");
      await p.page.setOfflineMode(true);
      try {
        await p.reload();
        await p.start();
        const home = await p.home();
        await p.tapNode(find(home.scene, byPicture("play_default.png")));
        const t = await p.arrived(gameOf, "a game to open offline");
        const helper = gameOf(t).type.replace("MiniGame", "").toLowerCase();
        const pictures = findAll(t.scene, (n) => n.picture.startsWith(`images/${helper}/`));
        const packs = await p.read("jobtown.packs()");
        assert(packs.loaded.includes(helper) && pictures.length > 0, "its pack and pictures are there", helper, packs, pictures.length);
      } finally {
        await p.page.setOfflineMode(false);
      }
    });

    await check("a second tab plays but leaves the store to the first", async () => {
      const q = await run.open(1024, 768);
      try {
        await q.start();
        const home = await q.home();
        assert((await p.read("jobtown.storeWriter()")) === "held", "the first tab writes the store");
        assert((await q.read("jobtown.storeWriter()")) === "elsewhere", "the second tab knows it is second");
        await q.tapNode(find(home.scene, byPicture("learn_default.png")));
        await q.arrived((t) => t.depth === 2, "the picker in the second tab");
        assert((await q.read("jobtown.storeSaves()")) === 0, "the second tab copied nothing to IndexedDB");
      } finally {
        await q.page.close();
      }
    });

    await check("a finger on a helper in Learn waits for that helper's pack, then its page opens", async () => {
      // Every helper's pack is held back at first. What the game waits for at home (the
      // rotation's next game: only the latest the game named) is let through, and so is one it no
      // longer waits for that stands in the way; the first one it does not wait for while it waits
      // for nothing stays held until the finger has come down on that helper in Learn.
      const held = new Map();
      const awaited = [];
      let keep = null;  // the helper whose pack stays held; null: all of them, for now
      const q = await run.open(1024, 768, "", async (page) => {
        await page.setBypassServiceWorker(true);  // every request goes to the network, through here
        await page.setRequestInterception(true);
        page.on("request", (r) => {
          const m = /\/pack-([a-z]+)\.data$/.exec(r.url().split("?")[0]);
          if (m && helpers.includes(m[1]) && (keep === null || keep === m[1])) held.set(m[1], r);
          else r.continue();
        });
      });
      try {
        await q.start();
        let t = await q.home();
        for (let frames = 0; keep === null; frames += 2) {
          assert(frames < 60 * 60, "a helper's pack the game does not wait for", await q.read("jobtown.packs()"));
          const s = await q.read("jobtown.packs()");
          if (s.current && held.has(s.current)) {
            if (!s.waiting) keep = s.current;
            else {
              if (s.wanted.includes(s.current)) awaited.push(s.current);
              held.get(s.current).continue();
              held.delete(s.current);
            }
          }
          await q.frames(2);
        }
        assert(!(await q.read("jobtown.packs().waiting")), "the game waiting for none", keep);
        assert(awaited.length <= 1, "at home the game waits for one helper's pack at most", awaited);
        await q.tapNode(find(t.scene, byPicture("learn_default.png")));
        await q.arrived((t) => t.depth === 2 && find(t.scene, byPicture(`${keep}.png`)), "the helper picker");
        await bringIntoView(q, `${keep}.png`);
        await q.tapNode(find((await q.tree()).scene, byPicture(`${keep}.png`)));
        await q.wait(1.5);
        t = await q.tree();
        const packs = await q.read("jobtown.packs()");
        assert(t.depth === 2 && packs.waiting && !packs.loaded.includes(keep), "the touch waits for the pack", t.depth, packs);
        held.get(keep).continue();
        t = await q.arrived((t) => t.depth === 3 && find(t.scene, byPicture("help_default.png")), `${keep}'s page once its pack is there`);
        assert((await q.read("jobtown.packs()")).loaded.includes(keep), "the pack arrived", keep);
        const shown = findAll(t.scene, (n) => n.shown && n.picture.startsWith(`images/${keep}/`));
        assert(shown.length > 0, "the page shows the helper's own pictures", keep);
        assert(q.errors.length === 0, "no page errors", q.errors);
      } finally {
        for (const r of held.values()) r.continue().catch(() => {});
        await q.page.close();
      }
    });

    await check("pictures the browser decodes look as the program's own decoder makes them", async () => {
      // The home screen at rest in two fresh tabs, one with every picture decoded by the program.
      const homeIn = async (query) => {
        const q = await run.open(1024, 768, query);
        try {
          await q.start();
          await q.home();
          await q.wait(1);
          return { stats: await q.read("jobtown.stats()"), pixels: await q.page.screenshot() };
        } finally {
          await q.page.close();
        }
      };
      const own = await homeIn("&decode-here");
      const decoded = await homeIn("");
      assert(own.stats.browserPictures === 0 && decoded.stats.browserPictures > 0, "one tab's pictures from each", own.stats, decoded.stats);
      assert(Buffer.compare(own.pixels, decoded.pixels) === 0, "the same home screen to the pixel");
    });

    await check("the canvas fills tablets and a phone held sideways; the store outlives a closed tab", async () => {
      await p.page.close();
      for (const [w, h] of [[1366, 1024], [2340, 1080]]) {
        const q = await run.open(w, h);
        await q.start();
        await q.home();
        const store = await q.store();
        assert(store.baker_HintPlayed === true, "the store in a new tab", store);
        const size = await q.read(`(() => { const c = document.getElementById("canvas"); return [c.clientWidth, c.clientHeight, document.scrollingElement.scrollHeight]; })()`);
        assert(size[0] === w && size[1] === h && size[2] <= h, "the canvas fills the page, nothing scrolls", size);
        await q.wait(0.5);
        await q.shot(shots, `home_${w}x${h}.png`);
        if (w === 1366) {
          // The tablet held upright: the turn picture, the game waiting; turned back, it goes on.
          await q.turn(h, w);
          await q.until(`getComputedStyle(document.getElementById("turn")).display === "flex"`, "the turn picture");
          const paused = await q.read("jobtown.tree().time");
          await q.frames(20);
          assert((await q.read("jobtown.tree().time")) === paused, "the game waits while upright");
          await q.shot(shots, `portrait_${h}x${w}.png`);
          await q.turn(w, h);
          await q.untilTree((t) => t.time > paused + 0.2, "the game to go on");
          const size = await q.read(`[document.getElementById("canvas").clientWidth, document.getElementById("canvas").clientHeight]`);
          assert(size[0] === w && size[1] === h, "the canvas follows the page", size);
          await q.home();
          await q.shot(shots, `home_again_${w}x${h}.png`);
        }
        await q.page.close();
      }
    });

    await check("kiosk asks for full screen again on the next tap; click-to-carry carries by clicks", async () => {
      const q = await run.open(1366, 1024, "&kiosk&click-to-carry");
      await q.start();
      let t = await q.home();
      assert(await q.read("jobtown.kiosk()"), "kiosk mode from the address");
      await q.until("document.fullscreenElement !== null", "full screen from the start tap");
      await q.read("document.exitFullscreen().then(() => true)");
      await q.until("document.fullscreenElement === null", "full screen left");
      await q.tap({ x: 40, y: 700 });  // the sky: nothing there takes it
      await q.until("document.fullscreenElement !== null", "full screen asked again");
      assert((await q.read("jobtown.tree().depth")) === 1, "the page stayed home");

      for (let tries = 0; ; tries++) {
        assert(tries < helpers.length, "the baker came round");
        t = await q.home();
        await q.tapNode(find(t.scene, byPicture("play_default.png")));
        t = await q.arrived(gameOf, "a game to open");
        if (gameOf(t).type === "BakerMiniGame") break;
        await q.tapNode(find(t.scene, byPicture("back_normal.png")));
      }
      await q.until(`jobtown.sounds().some((c) => c.op === "play" && c.file === "sfx/baker/frosting_start.mp3")`, "the frosting voice");
      await q.wait(0.6);
      const b = board(await q.tree());
      const need = stem(b.models[0].picture, "_cupcake.png");
      // A click picks the frosting up, the pointer carries it with no button held, a click drops it.
      const from = await q.toPage(center(b.frostings[need]));
      const to = await q.toPage(center(b.plain[0]));
      await q.page.mouse.click(from.x, from.y);
      await q.frames(3);
      for (let i = 1; i <= 6; i++) {
        await q.page.mouse.move(from.x + ((to.x - from.x) * i) / 6, from.y + ((to.y - from.y) * i) / 6);
        await q.frames(1);
      }
      await q.page.mouse.click(to.x, to.y);
      await q.wait(0.3);
      const after = board(await q.tree());
      assert(base(after.plain[0].picture) === `${need}_cupcake.png`, "frosted by two clicks", need, after.plain[0].picture);
      await q.page.close();
    });
  } finally {
    await run.close();
    console.log("figures: " + JSON.stringify(figures));
    const passed = results.filter((r) => r.ok).length;
    console.log(`web: ${passed} passed, ${results.length - passed} failed`);
  }
}

main().then(
  () => process.exit(results.every((r) => r.ok) ? 0 : 1),
  (e) => {
    if (!results.some((r) => !r.ok)) console.log(`FAIL ${e.stack || e}`);
    process.exit(1);
  });
