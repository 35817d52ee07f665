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
  // The start pack (splash and home) comes before the program. Once the home screen shows, the
  // common pack (every screen past home needs it: the child's taps wait for it), the tune and then
  // each helper's pack follow in the background, one at a time; the one the game announces it
  // needs next (jtWantPack) jumps the queue, and the program holds the child's taps while it is on
  // its way, so that no screen is built without its pictures.
  // `next`: the pack of the game the rotation says comes next (the latest it named); `asked`:
  // packs a finger asked for (a helper's portrait in Learn).
  const packs = { index: null, loaded: new Set(["start"]), queue: [], current: null, wanted: new Set(), home: false,
                  next: null, asked: new Set() };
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
    // The pictures the game is loading ahead may have been in this pack.
    if (started) Module._jt_files_arrived();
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
      packs.asked.delete(name);
      Module.jtWaiting = packs.wanted.size > 0;
    }
    if (packs.home && packs.index && Object.keys(packs.index.packs).every((n) => packs.loaded.has(n))) fillOfflineCopy();
  }

  // `first`: ahead of what the game already asked for (the common pack, which they all need).
  function wantPack(name, first) {
    if (packs.loaded.has(name) || !packs.index || !(name in packs.index.packs)) return;
    packs.wanted.add(name);
    Module.jtWaiting = true;
    const rest = packs.queue.filter((n) => n !== name);
    const asked = first ? 0 : rest.filter((n) => packs.wanted.has(n)).length;
    packs.queue = rest.slice(0, asked).concat([name], rest.slice(asked));
    pumpPacks();
  }

  // The rotation's next game: only the latest one named holds the taps (a new rotation replaces
  // the one before, as the home screen's does the program's first); one it has replaced is
  // fetched in its turn like the rest.
  function wantNext(name) {
    if (!packs.index || !packs.index.helpers.includes(name)) {  // not a game's pack (the common one, say)
      wantPack(name);
      return;
    }
    const before = packs.next;
    packs.next = name;
    if (before && before !== name && !packs.asked.has(before) && packs.wanted.delete(before)) {
      Module.jtWaiting = packs.wanted.size > 0;
    }
    wantPack(name);
  }
  function wantAsked(name) {
    packs.asked.add(name);
    wantPack(name);
  }

  // The rest of the game, once the home screen shows and the pack list is there.
  function fetchTheRest() {
    if (!packs.home || !packs.index) return;
    const [common, ...later] = packs.index.afterHome;
    packs.queue = packs.queue.concat(later, packs.index.helpers);
    wantPack(common, true);
    pumpPacks();
  }

  // --- the offline copy -------------------------------------------------------------------------
  // The service worker is registered only once the home screen shows, so that it never competes
  // with the program for the network; once the page has fetched every pack, it is asked to fill in
  // whatever it has not seen go by.
  const offline = { registered: false, filled: false };
  function registerWorker() {
    if (offline.registered || !("serviceWorker" in navigator) || location.protocol === "file:") return;
    offline.registered = true;
    navigator.serviceWorker.addEventListener("message", (e) => {
      if (e.data && e.data.filled) offline.filled = true;
    });
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("jobtown: no offline copy:", e));
  }
  function fillOfflineCopy() {
    if (!offline.registered) return;
    navigator.serviceWorker.ready.then((reg) => {
      const worker = navigator.serviceWorker.controller || reg.active;
      if (worker) worker.postMessage("fill");
    });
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

  // Kiosk mode: full screen is asked again on the next tap after it was left (a browser lets
  // only a tap ask for it), and leaving the page asks first. The back key never leaves.
  const kiosk = { on: false };
  function kioskTap() {
    if (kiosk.on && started && !document.fullscreenElement && !document.webkitFullscreenElement) enterFullscreen();
  }
  document.addEventListener("pointerup", kioskTap, true);
  window.addEventListener("beforeunload", (e) => {
    if (!kiosk.on) return undefined;
    e.preventDefault();
    e.returnValue = "";
    return "";
  });

  // Upright, the turn picture covers the page and the game waits (as when the page is hidden);
  // turned back, it goes on where it was.
  const upright = window.matchMedia("(orientation: portrait)");
  // The turn picture's tablet: the page's own <picture> fetches it while upright; held sideways
  // nothing before home needs it, and once home shows it is fetched to be ready for a turn.
  function fetchTurnPicture() {
    const img = document.getElementById("turn-tablet");
    if (img && !img.getAttribute("src")) img.src = img.dataset.src;
  }
  function showing() {
    if (started) Module._jt_visible(document.hidden || upright.matches ? 0 : 1);
  }
  window.addEventListener("resize", () => {
    if (ready) Module._jt_resize(window.innerWidth, window.innerHeight);
  });
  if (upright.addEventListener) upright.addEventListener("change", showing);
  else upright.addListener(showing);

  function onStartTap(event) {
    event.preventDefault();
    unlockAudio();
    if (!ready || started || upright.matches) return;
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
  document.addEventListener("visibilitychange", showing);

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
    jtWantPack: wantAsked,
    jtWantNext: wantNext,
    jtSaveStore: saveStore,
    // An exported voice pack: offered as a download.
    jtOfferFile(path, name) {
      const data = Module.FS.readFile(path);
      const url = URL.createObjectURL(new Blob([data], { type: "application/x-tar" }));
      const a = document.createElement("a");
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
    },
    // A voice pack to take in: the file picker, then the program checks it.
    jtPickFile() {
      const input = document.createElement("input");
      input.type = "file";
      input.accept = ".jobtown-voices";
      input.addEventListener("change", async () => {
        const file = input.files && input.files[0];
        if (!file) return;
        const path = "/tmp/picked.jobtown-voices";
        Module.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
        Module.FS.writeFile("/tmp/picked.name", file.name);
        Module._jt_voices_picked();
        Module.FS.unlink(path);
      });
      input.click();
    },
    // Contact and More games: a new tab, never this one.
    jtOpenHostUrl(url) {
      window.open(url, "_blank", "noopener");
    },
    jtKiosk(on) {
      kiosk.on = !!on;
    },
    jtReady() {
      ready = true;
      start.classList.remove("waiting");
      window.jobtown.readyAt = performance.now();
    },
    jtHomeShown() {
      packs.home = true;
      window.jobtown.homeAt = performance.now();
      fetchTheRest();
      registerWorker();
      // The tab's icon (in full screen no tab shows) and the install manifest only now: a
      // browser fetches their pictures as soon as it sees them.
      const icon = document.getElementById("tab-icon");
      icon.type = "image/svg+xml";
      icon.href = "icon.svg";
      const manifest = document.createElement("link");
      manifest.rel = "manifest";
      manifest.href = "manifest.webmanifest";
      document.head.appendChild(manifest);
      fetchTurnPicture();
    },
  };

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
    packs: () => ({ loaded: [...packs.loaded], current: packs.current, waiting: Module.jtWaiting, wanted: [...packs.wanted] }),
    offlineReady: () => offline.filled,
    kiosk: () => kiosk.on,
    storeSaved: () => !saving.busy && !saving.again && !(storeLock.state === "pending" && storeLock.wanted),
    storeWriter: () => storeLock.state,
    storeSaves: () => saving.done,
    audioState: () => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"),
  };

  // The program and the start pack once the page has painted its picture (the start picture, or
  // upright the turn picture), so that their megabyte never holds up its few kilobytes. Where
  // the browser does not tell of paints: a second at most.
  const firstPaint = new Promise((resolve) => {
    setTimeout(resolve, 1000);
    const watch = (type, done) => {
      try {
        new PerformanceObserver((list, observer) => {
          if (done(list)) {
            observer.disconnect();
            resolve();
          }
        }).observe({ type, buffered: true });
        return true;
      } catch (e) {
        return false;
      }
    };
    // The largest picture painted: the play button, or upright the turn picture.
    const largest = watch("largest-contentful-paint", (list) => list.getEntries().length > 0);
    if (!largest && !watch("paint", (list) => list.getEntriesByName("first-contentful-paint").length > 0)) resolve();
  });
  firstPaint.then(() => {
    fetch("packs.json").then((r) => r.json()).then((index) => {
      packs.index = index;
      fetchTheRest();
    }).catch((e) => console.warn("jobtown: no pack list:", e));
    loadScript("pack-start.js");
    loadScript("jobtown.js");
  });
})();
