import { base, byPicture, center, find, findAll, gameOf, helpers, stem } from "./page_driver.mjs";

export function assert(cond, ...what) {
  if (!cond) throw new Error("assertion failed: " + what.map((w) => (typeof w === "string" ? w : JSON.stringify(w))).join(" "));
}

// The baker, played as a child who knows the answers (one wrong drop on the way), in any engine's
// page (page_driver.mjs's BasePage).
export function board(tree) {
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

// Play opens the rotation's next game, which is shuffled at each start: each other game is left
// by its back button until the baker comes (at most once round the cycle).
export async function openBakerByPlay(p) {
  for (let tries = 0; ; tries++) {
    assert(tries < helpers.length, "the baker came round");
    const home = await p.home();
    await p.tapNode(find(home.scene, byPicture("play_default.png")));
    const t = await p.arrived(gameOf, "a game to open");
    if (gameOf(t).type === "BakerMiniGame") return t;
    await p.tapNode(find(t.scene, byPicture("back_normal.png")));
  }
}

export async function playBaker(p, shots) {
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

