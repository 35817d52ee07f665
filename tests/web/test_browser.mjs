// The browser build played by touch in Debian's Chromium (headless, WebGL through SwiftShader):
// the start picture and the sound it unlocks, Play, one whole baker game by touch drags, a reload
// that keeps the store, and Learn with a helper's page and its game, there and back. Every target
// is found through the page's automation interface (window.jobtown: the same JSON as the desktop's
// --script commands); every input is a touch.
//
//     node tests/web/test_browser.mjs SITE [--shots DIR]
//
// With --shots the start picture, the home screen at three screen sizes and the game are saved
// as PNG files into DIR. Ends with a "N passed, N failed" line; the exit status is 1 on a failure.
import fs from "node:fs";
import path from "node:path";
import { base, byPicture, center, find, findAll, gameOf, helpers, launch, stem } from "./page_driver.mjs";

const args = process.argv.slice(2);
const site = args[0];
const shots = args.includes("--shots") ? args[args.indexOf("--shots") + 1] : null;
if (!site || !fs.existsSync(path.join(site, "index.html"))) {
  console.error("usage: node tests/web/test_browser.mjs SITE [--shots DIR]");
  process.exit(2);
}
if (shots) fs.mkdirSync(shots, { recursive: true });

const results = [];
async function check(name, body) {
  const t0 = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: ${e.stack || e}`);
    throw e;  // the steps build on each other
  }
}
function assert(cond, ...what) {
  if (!cond) throw new Error("assertion failed: " + what.map((w) => (typeof w === "string" ? w : JSON.stringify(w))).join(" "));
}

// --- the baker, played as a child who knows the answers (one wrong drop on the way) -------------
function board(tree) {
  const tray = find(tree.scene, byPicture("baker_minigame_tray.png"));
  assert(tray, "no tray");
  const cakes = tray.children.filter((c) => base(c.picture).endsWith("_cupcake.png"));
  const mid = center(tray).y;
  const models = cakes.filter((c) => c.world.y > mid).sort((a, b) => a.world.x - b.world.x);
  const plain = cakes.filter((c) => c.world.y < mid).sort((a, b) => a.world.x - b.world.x);
  assert(models.length === 4 && plain.length === 4, "four models and four plain cupcakes", models.length, plain.length);
  const frostings = Object.fromEntries(findAll(tree.scene, (n) => base(n.picture).endsWith("_frosting.png")).map((n) => [stem(n.picture, "_frosting.png"), n]));
  const toppings = Object.fromEntries(findAll(tree.scene, (n) => base(n.picture).endsWith("_topping_white_bg.png")).map((c) => [stem(c.children[0].picture, "_topping.png"), c.children[0]]));
  return { tray, models, plain, frostings, toppings };
}

async function playBaker(p) {
  const heard = (file) => p.sounds().then((s) => s.filter((c) => c.op === "play" && c.file === file));
  await p.untilTree((t) => find(t.scene, byPicture("baker_minigame_tray.png")) && !t.transition, "the baker's tray");
  // The plates are handed over once the frosting voice has been said.
  await p.until(`jobtown.sounds().some((c) => c.op === "play" && c.file === "sfx/baker/frosting_start.mp3")`, "the frosting voice");
  await p.wait(0.6);
  await p.shot(shots, "baker_frosting.png");
  let b = board(await p.tree());
  const frostingNeeded = b.models.map((m) => stem(m.picture, "_cupcake.png"));
  for (let col = 0; col < 4; col++) {
    const need = frostingNeeded[col];
    if (col === 0) {
      // The wrong frosting on the first cupcake: a correction, and it floats home.
      const other = Object.keys(b.frostings).find((n) => n !== need);
      await p.drag(b.frostings[other], center(b.plain[0]));
      await p.wait(0.3);
      b = board(await p.tree());
      assert(base(b.plain[0].picture) !== `${other}_cupcake.png`, "a wrong drop frosts nothing");
    }
    await p.drag(b.frostings[need], center(b.plain[col]));
    await p.wait(0.3);
    b = board(await p.tree());
    assert(base(b.plain[col].picture) === `${need}_cupcake.png`, "frosted", col, need, b.plain[col].picture);
  }
  const errors = (await p.sounds()).filter((c) => c.op === "play" && c.file.startsWith("sfx/baker/error_"));
  assert(errors.length === 1, "one correction for the one wrong drop", errors);

  // The topping cards slide in; then each cupcake gets the topping of its model.
  await p.wait(0.8);
  b = board(await p.tree());
  const toppingNeeded = b.models.map((m) => stem(m.children[0].picture, "_topping.png"));
  for (let col = 0; col < 4; col++) {
    await p.drag(b.toppings[toppingNeeded[col]], center(b.plain[col]));
    await p.wait(0.3);
    b = board(await p.tree());
    assert(b.plain[col].children[0].shown, "topped", col);
  }
  await p.wait(1.0);
  await p.shot(shots, "baker_end.png");
  await p.untilTree((t) => !find(t.scene, (n) => n.type === "BakerMiniGame"), "the baker's end");
  assert((await heard("sfx/baker/game_completed.mp3")).length === 1, "the closing line");
  assert((await heard("sfx/baker/end_sound.mp3")).length === 1, "the fanfare");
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
      // The rotation is shuffled at each start: leave each other game by its back button until
      // the baker comes (at most once round the cycle).
      for (let tries = 0; ; tries++) {
        assert(tries < helpers.length, "the baker came round");
        const home = await p.home();
        await p.tapNode(find(home.scene, byPicture("play_default.png")));
        const t = await p.arrived(gameOf, "a game to open");
        if (gameOf(t).type === "BakerMiniGame") break;
        await p.tapNode(find(t.scene, byPicture("back_normal.png")));
      }
      const before = await p.read("jobtown.stats()");
      await playBaker(p);
      const after = await p.read("jobtown.stats()");
      figures.bakerFrames = after.frames - before.frames;
      figures.meanFrameMs = +(((after.meanFrameMs * after.frames) - (before.meanFrameMs * before.frames)) / figures.bakerFrames).toFixed(2);
      const store = await p.store();
      assert(store.baker_HintPlayed === true && store.ShouldContinueToNextGame === true, "the store after the game", store);
      // In play mode the next game follows.
      await p.untilTree((t) => !t.transition && gameOf(t), "the next game");
      await p.until("jobtown.storeSaved()", "the store to be copied to IndexedDB");
      figures.storeAtEnd = store;
    });

    await check("a reload keeps the store, and Learn opens a helper's page and game and comes back", async () => {
      await p.page.reload();
      p.view = null;
      await p.start();
      let t = await p.home();
      const store = await p.store();
      for (const key of ["baker_HintPlayed", "BakerPreviousVaration"]) {
        assert(store[key] === figures.storeAtEnd[key], "kept across the reload", key, store, figures.storeAtEnd);
      }
      await p.tapNode(find(t.scene, byPicture("learn_default.png")));
      t = await p.arrived((t) => t.depth === 2 && find(t.scene, byPicture("baker.png")), "the helper picker");
      // Bring the baker into view on the strip, then tap it.
      await p.wait(1.5);  // the strip's first glide
      await p.toPage({ x: 0, y: 0 });
      const visibleWidth = p.view.originX + p.view.widthPx / p.view.scale;
      for (let i = 0; i < 6; i++) {
        t = await p.tree();
        const c = center(find(t.scene, byPicture("baker.png")));
        if (c.x > 80 && c.x < visibleWidth - 80) break;
        const strip = find(t.scene, (n) => n.type === "ScrollView");
        await p.drag(strip, { x: center(strip).x - (c.x - visibleWidth / 2) / 2, y: center(strip).y });
        await p.wait(0.5);
      }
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
      await p.until(`caches.keys().then((keys) => Promise.all(keys.map((k) => caches.open(k).then((c) => c.keys()))))
        .then((lists) => lists.some((l) => l.length >= 30))`, "the site to be cached");
      await p.page.setOfflineMode(true);
      try {
        await p.page.reload();
        p.view = null;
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
        await q.page.close();
      }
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
