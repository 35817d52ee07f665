// Firefox ESR and WebKitGTK pages for the browser test, on page_driver.mjs's BasePage: the same
// reads (never a user gesture), the same taps and drags, one shared X display (Xvfb) where both
// get WebGL through Mesa.
//
// Firefox: puppeteer-core over WebDriver BiDi; reads through BiDi's script.evaluate with the user
// activation off, touches as real touch events. Its audio needs the mock audio backend where the
// machine has no sound device.
// WebKit: WebKitWebDriver and MiniBrowser over plain W3C WebDriver (fetch, no client library);
// its driver's touch actions arrive as mouse events, so here the game is played by the mouse,
// which the game takes as one finger.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { BasePage, HANG, listenToTheSpeakers } from "./page_driver.mjs";

const FIREFOX = process.env.FIREFOX || "/usr/bin/firefox-esr";
const WEBKIT_DRIVER = process.env.WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
const MINIBROWSER = process.env.MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// An X display of its own; stop() ends it.
export async function startDisplay() {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "2400x1800x24", "-nolisten", "tcp"], { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  const display = await new Promise((resolve, reject) => {
    let text = "";
    xvfb.stdio[3].on("data", (d) => {
      text += d;
      if (text.includes("\n")) resolve(":" + text.trim());
    });
    xvfb.on("exit", () => reject(new Error("Xvfb did not start")));
  });
  return { display, stop: () => xvfb.kill() };
}

// Reads return JSON text, so that any value comes back whole in every driver.
const asJson = (expression) => `(async () => JSON.stringify(await (${expression})))()`;

// --- Firefox ---------------------------------------------------------------------------------------
class FirefoxPage extends BasePage {
  async read(expression) {
    const realm = this.page.mainFrame().mainRealm().realm;
    const r = await realm.evaluate(asJson(expression), true, { userActivation: false, resultOwnership: "none" });
    if (r.type === "exception") throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value === undefined ? undefined : JSON.parse(r.result.value);
  }
  touchAt(x, y) { return this.page.touchscreen.tap(x, y); }
  touchDown(x, y) { return this.page.touchscreen.touchStart(x, y); }
  touchMove(x, y) { return this.page.touchscreen.touchMove(x, y); }
  touchUp() { return this.page.touchscreen.touchEnd(); }
  screenshot(file) { return this.page.screenshot({ path: file }); }
  async size() { return this.viewport; }
  // The viewport alone, over BiDi's own command: puppeteer's setViewport also overrides the
  // screen's orientation, a command Firefox ESR 140 does not have. The page's orientation follows
  // its size all the same.
  async setSize(width, height) {
    await this.page.mainFrame().browsingContext.setViewport({ viewport: { width, height } });
    this.viewport = { width, height };
  }
  async resize(width, height) {
    await this.setSize(width, height);
    this.view = null;
  }
  async reload() {
    await this.page.reload();
    this.view = null;
  }
}

export async function launchFirefox(display, url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "jobtown-firefox-"));
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: FIREFOX,
    headless: false,  // under Xvfb: WebGL through Mesa (headless Firefox has none here)
    userDataDir: profile,
    env: { ...process.env, DISPLAY: display, MOZ_HEADLESS: "" },
    extraPrefsFirefox: {
      "media.cubeb.force_mock_context": true,  // an audio clock without a sound device
      "dom.w3c_touch_events.enabled": 1,
      "dom.serviceWorkers.testing.enabled": true,
    },
  });
  return {
    name: "firefox",
    async open(width, height) {
      const p = new FirefoxPage();
      p.page = await browser.newPage();
      p.errors = [];
      p.page.on("pageerror", (e) => p.errors.push(String(e)));
      await p.setSize(width, height);
      await p.page.evaluateOnNewDocument(listenToTheSpeakers);
      await p.page.goto(url + "?record");
      return p;
    },
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// --- WebKit ----------------------------------------------------------------------------------------
class WebKitPage extends BasePage {
  async call(method, route, body) {
    const r = await fetch(`${this.driver}/session/${this.session}${route}`, {
      method,
      headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(HANG),
    });
    const answer = await r.json();
    if (!r.ok) throw new Error(`${route}: ${answer.value?.error}: ${answer.value?.message}`);
    return answer.value;
  }
  async read(expression) {
    const script = `const done = arguments[arguments.length - 1];
      ${asJson(expression)}.then((v) => done({ v }), (e) => done({ e: String(e && e.stack || e) }));`;
    const r = await this.call("POST", "/execute/async", { script, args: [] });
    if (r.e) throw new Error(`${expression}: ${r.e}`);
    return r.v === undefined ? undefined : JSON.parse(r.v);
  }
  pointer(actions) {
    return this.call("POST", "/actions", { actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }] });
  }
  move(x, y) { return { type: "pointerMove", duration: 0, origin: "viewport", x: Math.round(x), y: Math.round(y) }; }
  touchAt(x, y) {
    return this.pointer([this.move(x, y), { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }]);
  }
  touchDown(x, y) { return this.pointer([this.move(x, y), { type: "pointerDown", button: 0 }]); }
  touchMove(x, y) { return this.pointer([this.move(x, y)]); }
  touchUp() { return this.pointer([{ type: "pointerUp", button: 0 }]); }
  async screenshot(file) {
    fs.writeFileSync(file, Buffer.from(await this.call("GET", "/screenshot"), "base64"));
  }
  size() { return this.read("({ width: window.innerWidth, height: window.innerHeight })"); }
  // The window's outer size is what WebDriver sets: the header bar's height is added so that the
  // page gets the size asked for.
  async resize(width, height) {
    for (let i = 0; i < 3; i++) {
      const rect = await this.call("GET", "/window/rect");
      const inner = await this.size();
      if (inner.width === width && inner.height === height) break;
      await this.call("POST", "/window/rect", { width: rect.width + width - inner.width, height: rect.height + height - inner.height });
      await this.until(`window.innerWidth !== ${inner.width} || window.innerHeight !== ${inner.height}`, "the window's new size");
    }
    this.view = null;
  }
  async reload() {
    await this.call("POST", "/refresh", {});
    this.view = null;
  }
}

export async function launchWebKit(display, url) {
  const port = 4400 + Math.floor(Math.random() * 500);
  // Its web process talks of the missing sound card and session bus at every page: not shown.
  const driverProcess = spawn(WEBKIT_DRIVER, [`--port=${port}`, "--host=127.0.0.1"], {
    stdio: ["ignore", "ignore", "ignore"],
    env: { ...process.env, DISPLAY: display },
  });
  const driver = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + HANG;
  let session;
  for (;;) {
    try {
      const r = await fetch(`${driver}/session`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({
          capabilities: {
            alwaysMatch: { "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] } },
          },
        }),
      });
      const answer = await r.json();
      if (!r.ok) throw new Error(`WebKitWebDriver: ${answer.value?.message}`);
      session = answer.value.sessionId;
      await fetch(`${driver}/session/${session}/timeouts`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ script: HANG, pageLoad: HANG }),
      });
      break;
    } catch (e) {
      if (Date.now() > deadline || driverProcess.exitCode !== null) throw e;
      await new Promise((r) => setTimeout(r, 200));
    }
  }
  let opened = false;
  return {
    name: "webkit",
    async open(width, height) {
      // One window per session: a second open is the same window, sized and loaded again.
      const p = new WebKitPage();
      p.driver = driver;
      p.session = session;
      p.errors = [];
      if (!opened) await p.call("POST", "/url", { url: "about:blank" });
      opened = true;
      await p.resize(width, height);
      await p.call("POST", "/url", { url: url + "?record" });
      return p;
    },
    async close() {
      await fetch(`${driver}/session/${session}`, { method: "DELETE" }).catch(() => {});
      driverProcess.kill();
    },
  };
}
