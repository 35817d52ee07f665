// The page around the game: the start picture and the first tap (which unlocks sound), the store
// on the browser's lasting storage, the asset packs, the back button, host calls, and the
// automation interface a test drives the page through (window.jobtown).
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const start = document.getElementById("start");
  const STORE = "/store";

  let ready = false;    // the program has started and waits for the first tap
  let started = false;  // the game runs

  // --- asset packs ------------------------------------------------------------------------------
  // The start pack comes before the program; each helper's pack is fetched in the background, one
  // at a time, and the one the game announces it needs next (jtWantPack) jumps the queue. While
  // such a pack is on its way the program holds the child's taps, so that no screen is built
  // without its pictures.
  const packs = { index: null, loaded: new Set(["start"]), queue: [], current: null, wanted: new Set() };
  const fetchedData = {};

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement("script");
      s.src = src;
      s.async = false;
      s.onload = resolve;
      s.onerror = () => reject(new Error("cannot load " + src));
      document.head.appendChild(s);
    });
  }

  async function loadPack(name) {
    const file = "pack-" + name + ".data";
    const response = await fetch(file);
    if (!response.ok) throw new Error(file + ": " + response.status);
    // The packager's script asks getPreloadedPackage before fetching for itself.
    fetchedData[file] = await response.arrayBuffer();
    await loadScript("pack-" + name + ".js");
    packs.loaded.add(name);
  }

  async function pumpPacks() {
    if (packs.current) return;
    while (packs.queue.length) {
      const name = packs.queue.shift();
      if (packs.loaded.has(name)) continue;
      packs.current = name;
      try {
        await loadPack(name);
      } catch (e) {
        console.warn("jobtown: pack " + name + " not loaded:", e);
      }
      packs.current = null;
      packs.wanted.delete(name);
      Module.jtWaiting = packs.wanted.size > 0;
    }
  }

  function wantPack(name) {
    if (packs.loaded.has(name) || !packs.index || !(name in packs.index.packs)) return;
    packs.wanted.add(name);
    Module.jtWaiting = true;
    packs.queue = [name].concat(packs.queue.filter((n) => n !== name));
    pumpPacks();
  }

  // --- the store on IndexedDB -------------------------------------------------------------------
  function mountStore() {
    const FS = Module.FS;
    FS.mkdir(STORE);
    FS.mount(FS.filesystems.IDBFS, {}, STORE);
    Module.addRunDependency("store");
    FS.syncfs(true, (err) => {
      // A store that cannot be read starts on defaults, as on the desktop.
      if (err) console.warn("jobtown: the saved store could not be read:", err);
      Module.removeRunDependency("store");
    });
  }

  // One writer per store: the first tab holds a Web Lock for as long as it is open; a second tab
  // of the game plays on, says so, and never copies its store over the first one's.
  const storeLock = { state: "pending", wanted: false };
  if (navigator.locks) {
    navigator.locks
      .request("jobtown-store", { ifAvailable: true }, (lock) => {
        if (!lock) {
          storeLock.state = "elsewhere";
          console.warn("jobtown: the game is open in another tab: this one plays, but saves no settings or progress");
          return undefined;
        }
        storeLock.state = "held";
        if (storeLock.wanted) saveStore();
        return new Promise(() => {}); // held while the page lives
      })
      .catch(() => {
        storeLock.state = "held"; // no lock to be had (an insecure page): one writer cannot be told
      });
  } else {
    storeLock.state = "held";
  }

  // One copy to IndexedDB at a time; a write during a copy is copied right after it.
  const saving = { busy: false, again: false, done: 0 };
  function saveStore() {
    if (storeLock.state === "elsewhere") return;
    if (storeLock.state === "pending") {
      storeLock.wanted = true;
      return;
    }
    if (saving.busy) {
      saving.again = true;
      return;
    }
    saving.busy = true;
    Module.FS.syncfs(false, (err) => {
      saving.busy = false;
      if (err) console.warn("jobtown: the store could not be saved:", err);
      else saving.done++;
      if (saving.again) {
        saving.again = false;
        saveStore();
      }
    });
  }

  // --- sound, full screen and the first tap -----------------------------------------------------
  // Browsers let an AudioContext run only from a touch end, pointer up, click or key press.
  function unlockAudio() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume();
  }
  for (const type of ["touchend", "pointerup", "click", "keydown"]) {
    document.addEventListener(type, unlockAudio, true);
  }

  // Full screen where the browser allows it; resolves once the page has its new size (or at
  // once where there is no full screen to be had).
  function enterFullscreen() {
    const el = document.documentElement;
    const request = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!request || document.fullscreenElement) return Promise.resolve();
    const before = [window.innerWidth, window.innerHeight];
    let resized = false;
    window.addEventListener("resize", () => (resized = true), { once: true });
    let asked;
    try {
      asked = request.call(el, { navigationUI: "hide" });
    } catch (e) {
      return Promise.resolve();
    }
    return Promise.resolve(asked).then(() => {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(() => {});
      if (resized || window.innerWidth !== before[0] || window.innerHeight !== before[1]) return undefined;
      return new Promise((resolve) => {
        window.addEventListener("resize", resolve, { once: true });
        setTimeout(resolve, 250);  // no resize comes where full screen has the same size
      });
    }, () => {});
  }

  function onStartTap(event) {
    event.preventDefault();
    unlockAudio();
    if (!ready || started) return;
    started = true;
    window.jobtown.tapAt = performance.now();
    enterFullscreen().then(() => requestAnimationFrame(() => {
      start.remove();
      Module._jt_start();
      // The game's first frame is drawn in the next animation frame.
      requestAnimationFrame(() => requestAnimationFrame(() => {
        window.jobtown.firstFrameAt = performance.now();
      }));
    }));
  }
  start.addEventListener("touchend", onStartTap);
  start.addEventListener("click", onStartTap);

  // The long-press menu and the double-tap zoom, wherever the CSS alone does not stop them.
  document.addEventListener("contextmenu", (e) => e.preventDefault());
  document.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });

  // An Android tablet's back key is the browser's back: it becomes the game's back key, and the
  // page stays (on the home screen nothing quits).
  history.pushState({ jobtown: true }, "");
  window.addEventListener("popstate", () => {
    history.pushState({ jobtown: true }, "");
    if (started) Module._jt_back();
  });
  document.addEventListener("visibilitychange", () => {
    if (started) Module._jt_visible(document.hidden ? 0 : 1);
  });

  // --- the program ------------------------------------------------------------------------------
  window.Module = {
    canvas: canvas,
    preRun: [mountStore],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    getPreloadedPackage(name) {
      const data = fetchedData[name];
      delete fetchedData[name];
      return data || null;
    },
    jtWaiting: false,
    jtWantPack: wantPack,
    jtSaveStore: saveStore,
    // Contact and More games: a new tab, never this one.
    jtOpenHostUrl(url) {
      window.open(url, "_blank", "noopener");
    },
    jtReady() {
      ready = true;
      start.classList.remove("waiting");
      window.jobtown.readyAt = performance.now();
      queueAllPacks();
    },
  };

  // Every helper's pack, in the rotation's starting order, once both the program and the list
  // of packs are there.
  function queueAllPacks() {
    if (!ready || !packs.index) return;
    packs.queue = packs.queue.concat(packs.index.helpers);
    pumpPacks();
  }

  function call(name) {
    const text = Module.UTF8ToString(Module["_" + name]());
    return JSON.parse(text);
  }
  // The automation interface: the same JSON as the desktop's --script commands.
  window.jobtown = {
    isReady: () => ready,
    isStarted: () => started,
    tree: () => call("jt_tree"),
    sounds: () => call("jt_sounds"),
    store: () => call("jt_store"),
    stats: () => call("jt_stats"),
    view: () => call("jt_view"),
    packs: () => ({ loaded: [...packs.loaded], current: packs.current, waiting: Module.jtWaiting }),
    storeSaved: () => !saving.busy && !saving.again && !(storeLock.state === "pending" && storeLock.wanted),
    storeWriter: () => storeLock.state,
    storeSaves: () => saving.done,
    audioState: () => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"),
  };

  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("jobtown: no offline copy:", e));
  }
  fetch("packs.json").then((r) => r.json()).then((index) => {
    packs.index = index;
    queueAllPacks();
  }).catch((e) => console.warn("jobtown: no pack list:", e));
  loadScript("pack-start.js");
  loadScript("jobtown.js");
})();
