// One first visit of the browser build in a fresh headless Chromium, as a child would make it: the
// page opens, the start picture is tapped as soon as it takes the tap, and the game goes to its
// home screen; then the page is left alone until the network has been quiet for a while (the
// packs and the offline copy). Prints one line per moment, for bench/web_wire.py to match with
// the bytes its server has sent:
//
//     picture MS AT   (first paint: the start picture)
//     ready MS AT     (the program waits for the tap)
//     home MS AT      (the home screen is on)
//     idle MS AT
//
// MS: milliseconds since the navigation began; AT: the same moment on the wall clock (ms since
// 1970), to be matched with the server's own record.
//
//     node tests/web/first_visit.mjs URL
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import puppeteer from "puppeteer-core";

const url = process.argv[2];
const CHROMIUM = process.env.CHROMIUM || "/usr/lib/chromium/chromium";
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "jobtown-visit-"));
const browser = await puppeteer.launch({
  executablePath: CHROMIUM,
  headless: true,
  userDataDir: profile,
  args: ["--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader"],
});
const lines = readline.createInterface({ input: process.stdin });
const asked = [];
lines.on("line", (l) => asked.shift()?.(l));
const ask = (question) => new Promise((resolve) => { asked.push(resolve); console.log(question); });

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1366, height: 1024, hasTouch: true, isMobile: true });
  const read = (e) => page.evaluate(e).catch(() => undefined);
  const until = async (e) => {
    const deadline = Date.now() + 120_000;
    for (;;) {
      const v = await read(e);
      if (v) return v;
      if (Date.now() > deadline) throw new Error("gave up waiting for " + e);
      await new Promise((r) => setTimeout(r, 10));
    }
  };
  page.goto(url).catch(() => {});  // timed from the navigation, not from its load
  const origin = await until("performance.timeOrigin");
  const say = (what, ms) => console.log(`${what} ${Math.round(ms)} ${Math.round(origin + ms)}`);
  say("picture", await until(`performance.getEntriesByName("first-contentful-paint")[0]?.startTime`));
  say("ready", await until("window.jobtown && jobtown.isReady() && jobtown.readyAt"));
  await page.touchscreen.tap(683, 512);
  await until("jobtown.isStarted() && (() => { const t = jobtown.tree(); return t && t.depth === 1 && !t.transition && JSON.stringify(t).includes('play_default.png'); })()");
  say("home", await until("jobtown.homeAt || performance.now()"));
  // Quiet: the server has sent nothing new for three seconds (bench/web_wire.py answers).
  for (;;) {
    await new Promise((r) => setTimeout(r, 3000));
    if ((await ask("quiet?")) === "yes") break;
  }
  say("idle", await read("performance.now()"));
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
  lines.close();
}
