// Drives the browser build the way the desktop's end-to-end driver drives the program: the page's
// automation interface (window.jobtown: the same JSON as --script) for what is on screen, touches
// for every input, and reads that never count as a user gesture. Chromium here; Firefox and
// WebKit in engines.mjs, on the same BasePage.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const CHROMIUM = process.env.CHROMIUM || "/usr/lib/chromium/chromium";
// Only keeps a broken page from hanging the run; no step depends on how fast the machine is.
export const HANG = 90_000;
// Game seconds a screen is left alone after it arrives, past the engine's hold on new touches.
const SETTLE = 0.4;

// --- the tree, as the desktop's tests read it ---------------------------------------------------
// The helper keys of minigames/helpers.txt (a '#' starts a comment), in their order.
export const helpers = fs
  .readFileSync(new URL("../../minigames/helpers.txt", import.meta.url), "utf8")
  .split("\n")
  .map((line) => line.split("#")[0].trim().split(/\s+/)[0])
  .filter(Boolean);

export const base = (p) => (p ? p.slice(p.lastIndexOf("/") + 1) : "");
function* walk(n) {
  if (!n) return;
  yield n;
  for (const c of n.children) yield* walk(c);
}
export const findAll = (root, pred) => [...walk(root)].filter(pred);
export const find = (root, pred) => findAll(root, pred)[0];
export const byPicture = (pic) => (n) => base(n.picture) === pic;
export const center = (n) => ({ x: n.box.x + n.box.w / 2, y: n.box.y + n.box.h / 2 });
// The running mini-game's layer, or nothing.
export const gameOf = (t) => find(t.scene, (n) => n.type.endsWith("MiniGame"));
export const stem = (pic, suffix) => base(pic).slice(0, -suffix.length);

// --- one page: reads without a user gesture, touches as a finger --------------------------------
// What reaches the speakers: SDL's audio goes out through a script processor node; each buffer it
// fills is measured (window.heard: buffers, the loud ones, the peak), so a test knows that sound
// was heard, not only asked for.
// The command line every browser test takes, SITE [WORD…] [--shots DIR]; a wrong one ends the run
// with its usage.
export function testArgs(usage) {
  const args = process.argv.slice(2);
  const site = args[0];
  const shots = args.includes("--shots") ? args[args.indexOf("--shots") + 1] : null;
  if (!site || !fs.existsSync(path.join(site, "index.html"))) {
    console.error(`usage: ${usage}`);
    process.exit(2);
  }
  if (shots) fs.mkdirSync(shots, { recursive: true });
  return { site, shots, words: args.slice(1) };
}

// Steps that build on each other: each is timed and reported, and the first failure ends the run.
export function steps() {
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
      throw e;
    }
  }
  return { results, check };
}

export function listenToTheSpeakers() {
  window.heard = { buffers: 0, loud: 0, peak: 0 };
  const create = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = create.apply(this, args);
    node.addEventListener("audioprocess", (e) => {
      setTimeout(() => {  // after SDL's own handler has filled the buffer
        const data = e.outputBuffer.getChannelData(0);
        let peak = 0;
        for (let i = 0; i < data.length; i++) peak = Math.max(peak, Math.abs(data[i]));
        window.heard.buffers++;
        if (peak > 0.01) window.heard.loud++;
        window.heard.peak = Math.max(window.heard.peak, peak);
      });
    });
    return node;
  };
}

// What every engine's page does the same way, on top of four things each one provides: read(expr)
// (a read that is never a user gesture), touchAt/touchDown/touchMove/touchUp (page pixels; a finger
// where the driver has one, else the mouse), screenshot(file) and size() (the page's size in CSS
// pixels).
export class BasePage {
  async until(expression, what = expression) {
    const deadline = Date.now() + HANG;
    for (;;) {
      const v = await this.read(expression).catch(() => undefined);
      if (v) return v;
      if (Date.now() > deadline) throw new Error("gave up waiting for " + what + "; page errors: " + JSON.stringify(this.errors));
      await new Promise((r) => setTimeout(r, 40));
    }
  }

  async untilTree(pred, what) {
    const deadline = Date.now() + HANG;
    for (;;) {
      const t = await this.tree();
      const v = t && pred(t);
      if (v) return v;
      if (Date.now() > deadline) throw new Error("gave up waiting for " + what + "; page errors: " + JSON.stringify(this.errors));
      await this.frames(2);
    }
  }

  tree() { return this.read("window.jobtown && jobtown.isStarted() ? jobtown.tree() : null"); }
  sounds() { return this.read("jobtown.sounds()"); }
  store() { return this.read("jobtown.store()"); }
  frames(n = 1) {
    return this.read(`new Promise((done) => { let left = ${n}; const f = () => (--left > 0 ? requestAnimationFrame(f) : done(true)); requestAnimationFrame(f); })`);
  }
  // Waits `seconds` of game time (the game's own clock, read from the tree).
  async wait(seconds) {
    const t0 = (await this.tree()).time;
    await this.untilTree((t) => t.time >= t0 + seconds, `${seconds} s of game time`);
  }

  // World points (origin bottom-left) to page pixels, through the program's own view mapping.
  async toPage(pt) {
    if (!this.view) {
      this.view = await this.read(`(() => { const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
        return Object.assign(jobtown.view(), { left: r.left, top: r.top, ratio: c.width / r.width, widthPx: c.width }); })()`);
    }
    const v = this.view;
    return { x: v.left + ((pt.x - v.originX) * v.scale) / v.ratio, y: v.top + ((v.originY - pt.y) * v.scale) / v.ratio };
  }

  async tap(pt) {
    const p = await this.toPage(pt);
    await this.touchAt(p.x, p.y);
    await this.frames(2);
  }
  async tapNode(n) { await this.tap(center(n)); }

  // A drag from the node's centre to `to` (world points), a few frames long.
  async drag(node, to) {
    const a = await this.toPage(center(node));
    const b = await this.toPage(to);
    await this.touchDown(a.x, a.y);
    await this.frames(1);
    const steps = 6;
    for (let i = 1; i <= steps; i++) {
      await this.touchMove(a.x + ((b.x - a.x) * i) / steps, a.y + ((b.y - a.y) * i) / steps);
      await this.frames(1);
    }
    await this.touchUp(b.x, b.y);
    await this.frames(2);
  }

  // Saves a screenshot into `folder` (none: nothing).
  async shot(folder, name) {
    if (folder) await this.screenshot(path.join(folder, name));
  }

  // Through the start picture: a real tap, then the game runs. Returns the first scene's tree.
  async start() {
    await this.until("window.jobtown && jobtown.isReady()", "the program to start");
    const { width, height } = await this.size();
    await this.touchAt(width / 2, height / 2);
    return this.until("jobtown.isStarted() && jobtown.tree() && jobtown.tree().scene && jobtown.tree()", "the game's first scene");
  }

  // A screen the pred finds, once it takes taps: the engine holds new touches off for a moment
  // after a tap that changed the screen (a double tap's second tap must not land on the next).
  async arrived(pred, what) {
    await this.untilTree((t) => !t.transition && pred(t), what);
    await this.wait(SETTLE);
    return this.untilTree((t) => !t.transition && pred(t) && t, what);
  }

  // A new page size (the tablet turned), out of full screen first: a page in full screen has the
  // screen's size whatever the window's.
  async turn(width, height) {
    await this.read("document.fullscreenElement ? document.exitFullscreen().then(() => true, () => true) : true");
    await this.until("!document.fullscreenElement", "full screen to end");
    await this.resize(width, height);
  }

  home() {
    return this.arrived((t) => t.depth === 1 && find(t.scene, byPicture("play_default.png")), "the home screen");
  }
}

// Debian's Chromium through puppeteer: reads over the DevTools protocol with userGesture off,
// touches through its touchscreen.
export class Page extends BasePage {
  // `query`: more of the address's query (after ?record), such as "&kiosk"; `prepare(page)`, if
  // given, runs before the page is loaded (to hold back some of its requests, say).
  static async open(browser, width, height, url, query = "", prepare = null) {
    const p = new Page();
    p.page = await browser.newPage();
    p.errors = [];
    p.page.on("pageerror", (e) => p.errors.push(String(e)));
    p.page.on("console", (m) => {
      // Chromium's note on the driver's synthetic touches (sent as not cancelable) is no fault.
      if (m.type() === "error" && !m.text().startsWith("Ignored attempt to cancel a touch")) p.errors.push(m.text());
    });
    await p.page.setViewport({ width, height, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    // Puppeteer's own evaluate counts as a user gesture and would unlock audio by itself: every
    // read goes through the DevTools protocol with userGesture off.
    p.cdp = await p.page.createCDPSession();
    await p.page.evaluateOnNewDocument(listenToTheSpeakers);
    if (prepare) await prepare(p.page);
    p.t0 = Date.now();
    await p.page.goto(url + "?record" + query);  // the page keeps the record of every sound call
    return p;
  }

  async read(expression) {
    const r = await this.cdp.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true, userGesture: false });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }
  touchAt(x, y) { return this.page.touchscreen.tap(x, y); }
  touchDown(x, y) { return this.page.touchscreen.touchStart(x, y); }
  touchMove(x, y) { return this.page.touchscreen.touchMove(x, y); }
  touchUp() { return this.page.touchscreen.touchEnd(); }
  screenshot(file) { return this.page.screenshot({ path: file }); }
  async size() { return this.page.viewport(); }
  async resize(width, height) {
    await this.page.setViewport({ width, height, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    this.view = null;
  }
  async reload() {
    await this.page.reload();
    this.view = null;
  }
}

// The site served on 127.0.0.1 by platform/web/serve.py; stop() ends the server (the page then
// has only its offline copy).
export async function serve(site) {
  const server = spawn("python3", [path.join(here, "../../platform/web/serve.py"), site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.on("data", (d) => resolve(String(d).trim().split(" ").pop()));
    server.on("exit", () => reject(new Error("the server did not start")));
  });
  return { url, stop: () => server.kill() };
}

// The site served and a headless Chromium with WebGL through SwiftShader and the autoplay rule in
// force. close() ends both and removes the browser's profile.
// `extraArgs`: more Chromium switches (a fake microphone fed from a file, say).
export async function launch(site, extraArgs = []) {
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "jobtown-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,  // kept across a reload: IndexedDB and the offline copy live here
    args: ["--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--autoplay-policy=document-user-activation-required", ...extraArgs],
  });
  return {
    url: server.url,
    browser,
    open: (width, height, query, prepare) => Page.open(browser, width, height, server.url, query, prepare),
    async close() {
      await browser.close();
      server.stop();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}
