// The Voices page in the browser build, on a tablet-sized touch screen: a grown-up records a line
// through Chromium's fake microphone (fed from a known sound file), keeps it, exports the pack as
// a download, and after a reload (the pack is on IndexedDB) takes it in again through the file
// picker; a hostile file is turned away with the pack in use unchanged. Without permission to use
// the microphone, the page says so.
//
//     node tests/web/test_voices.mjs SITE [--shots DIR]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { byPicture, find, launch, testArgs } from "./page_driver.mjs";

const { site, shots } = testArgs("node tests/web/test_voices.mjs SITE [--shots DIR]");
function assert(cond, ...what) {
  if (!cond) throw new Error("assertion failed: " + what.map((w) => (typeof w === "string" ? w : JSON.stringify(w))).join(" "));
}

// What the fake microphone hears: 0.3 s of quiet, 1 s of a voice-like sound, then quiet.
function knownSound(file) {
  const rate = 48000, seconds = 6;
  const n = rate * seconds;
  const data = Buffer.alloc(44 + n * 2);
  data.write("RIFF", 0); data.writeUInt32LE(36 + n * 2, 4); data.write("WAVE", 8);
  data.write("fmt ", 12); data.writeUInt32LE(16, 16); data.writeUInt16LE(1, 20); data.writeUInt16LE(1, 22);
  data.writeUInt32LE(rate, 24); data.writeUInt32LE(rate * 2, 28); data.writeUInt16LE(2, 32); data.writeUInt16LE(16, 34);
  data.write("data", 36); data.writeUInt32LE(n * 2, 40);
  for (let i = 0; i < n; i++) {
    const t = i / rate;
    let v = 0;
    if (t >= 0.3 && t < 1.3) {
      const u = t - 0.3;
      const env = Math.sin(Math.PI * u) * (0.6 + 0.4 * Math.sin(2 * Math.PI * 3 * u));
      v = 0.2 * env * (Math.sin(2 * Math.PI * 180 * t) + 0.5 * Math.sin(2 * Math.PI * 540 * t));
    }
    data.writeInt16LE(Math.round(v * 32767), 44 + i * 2);
  }
  fs.writeFileSync(file, data);
}

const WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"];
const named = (name) => (n) => n.name === name;
const label = (prefix) => (n) => n.type === "Label" && n.text.startsWith(prefix);

async function openVoices(p) {
  await p.start();
  let t = await p.home();
  await p.tapNode(find(t.scene, byPicture("settings_btn.png")));
  t = await p.untilTree((tr) => find(tr.scene, label("Grown-ups")) && tr, "the gate");
  const prompt = find(t.scene, label("Grown-ups")).text;
  const digits = prompt.split("\n")[1].split(",").map((w) => WORDS.indexOf(w.trim()));
  for (const d of digits) {
    const tree = await p.tree();
    const key = find(tree.scene, (n) => n.type === "Button" && n.picture.endsWith("gate_key.png") &&
      n.children.some((c) => c.type === "Label" && c.text === String(d)));
    await p.tapNode(key);
  }
  t = await p.arrived((tr) => find(tr.scene, named("settings.voices")) && tr, "the settings");
  await p.tapNode(find(t.scene, named("settings.voices")));
  return p.arrived((tr) => find(tr.scene, named("voices.record")) && tr, "the Voices page");
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), "jobtown-voices-web-"));
const mic = path.join(work, "microphone.wav");
knownSound(mic);
const run = await launch(site, ["--use-fake-ui-for-media-stream", "--use-fake-device-for-media-stream",
  `--use-file-for-fake-audio-capture=${mic}%noloop`]);
let failed = false;
try {
  // A tablet in landscape.
  let p = await run.open(1024, 768);
  let t = await openVoices(p);
  await p.shot(shots, "tablet_voices.png");
  await p.tapNode(find(t.scene, named("voices.record")));
  await p.untilTree((tr) => find(tr.scene, label("Speak now")), "the count-in to end");
  await p.wait(1.8);
  await p.shot(shots, "tablet_recording.png");
  t = await p.tree();
  await p.tapNode(find(t.scene, named("voices.stop")));
  t = await p.untilTree((tr) => find(tr.scene, (n) => n.type === "Label" && /^(Recorded|Not kept|Cannot)/.test(n.text)) && tr,
    "the take");
  const status = find(t.scene, (n) => n.type === "Label" && /^(Recorded|Not kept|Cannot)/.test(n.text)).text;
  assert(status.startsWith("Recorded"), status);
  const seconds = parseFloat(status.slice("Recorded ".length));
  assert(seconds > 0.8 && seconds < 1.5, "the 1 s sound, trimmed", status);
  await p.tapNode(find(t.scene, named("voices.keep")));
  t = await p.untilTree((tr) => find(tr.scene, label("In use:")) && tr, "the pack");
  assert(find(t.scene, label("In use:")).text.includes("1 of"), find(t.scene, label("In use:")).text);
  console.log(`ok   a line recorded through the fake microphone: ${status}`);

  // Export: a download.
  const downloads = path.join(work, "downloads");
  fs.mkdirSync(downloads);
  const cdp = await p.page.createCDPSession();
  await cdp.send("Page.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await p.tapNode(find(t.scene, named("voices.export")));
  const deadline = Date.now() + 30000;
  let exported = [];
  // Chromium names the file at once and fills it under a .crdownload name: the download is whole
  // when that one has gone and the file has its bytes.
  const done = () => {
    const names = fs.readdirSync(downloads);
    exported = names.filter((f) => f.endsWith(".jobtown-voices"));
    return exported.length && !names.some((f) => f.endsWith(".crdownload")) &&
      fs.statSync(path.join(downloads, exported[0])).size > 0;
  };
  while (Date.now() < deadline && !done()) await new Promise((r) => setTimeout(r, 100));
  assert(exported.length === 1, "a download", fs.readdirSync(downloads));
  const packFile = path.join(downloads, exported[0]);
  console.log(`ok   exported as a download: ${exported[0]} (${fs.statSync(packFile).size} bytes)`);
  await p.until("jobtown.storeSaved()", "the copy to IndexedDB");
  await p.page.close();

  // Reloaded: the pack is still in use; then the file picker takes the exported file in again.
  p = await run.open(1024, 768);
  t = await openVoices(p);
  const inUse = find(t.scene, label("In use:"));
  assert(inUse && inUse.text.includes("1 of"), "the pack after a reload", inUse && inUse.text);
  const pick = async (file) => {
    const tree = await p.tree();
    const [chooser] = await Promise.all([p.page.waitForFileChooser({ timeout: 30000 }),
      p.tapNode(find(tree.scene, named("voices.import")))]);
    await chooser.accept([file]);
    return p.untilTree((tr) => find(tr.scene, label("Taken in")) || find(tr.scene, label("Not taken in")), "the import");
  };
  let said = await pick(packFile);
  assert(said.text.startsWith("Taken in and in use"), said.text);
  console.log(`ok   taken in again through the file picker: ${said.text}`);
  const hostile = path.join(work, "hostile.jobtown-voices");
  fs.writeFileSync(hostile, fs.readFileSync(packFile).subarray(0, 700));
  said = await pick(hostile);
  assert(said.text.includes("truncated"), said.text);
  t = await p.tree();
  assert(find(t.scene, label("In use:")).text.includes("1 of"), "the pack in use unchanged");
  await p.shot(shots, "tablet_refused.png");
  console.log(`ok   a cut file refused: ${said.text}`);
  assert(!p.errors.length, p.errors);

  // Without the grown-up's permission (headless Chromium refuses it) the page says so plainly.
  const refused = await launch(site);
  try {
    const q = await refused.open(1024, 768);
    t = await openVoices(q);
    await q.tapNode(find(t.scene, named("voices.record")));
    const said = await q.untilTree((tr) => find(tr.scene, label("Cannot record")), "the refusal");
    assert(said.text.includes("Allow the game to use it"), said.text);
    console.log(`ok   the microphone refused: ${said.text}`);
  } finally {
    await refused.close();
  }
} catch (e) {
  failed = true;
  console.log(`FAIL ${e.stack || e}`);
} finally {
  await run.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(failed ? "0 passed, 1 failed" : "1 passed, 0 failed");
process.exit(failed ? 1 : 0);
