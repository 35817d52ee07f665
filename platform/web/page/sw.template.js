// Jobtown's service worker: after the first visit the whole site plays with no network. The site's
// files are cached under one version made of their contents, so a new build replaces them all at
// once and a page never mixes the program of one build with the packs of another.
//
// The page registers it only once the game is on its home screen, so that it never competes with
// the program and the start pack for the network. It installs with the start files (already in the
// browser's cache by then: each comes back "unchanged"), keeps every pack the page fetches through
// it, and fills in the rest when the page says its own downloads are done ("fill").
const VERSION = "__VERSION__";
const START = __START__;
const FILES = __FILES__;
const CACHE = "jobtown-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(START)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("jobtown-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// One file at a time, only those missing, so a second "fill" costs nothing.
let filling = null;
async function fill() {
  const cache = await caches.open(CACHE);
  for (const file of FILES) {
    if (await cache.match(file, { ignoreSearch: true })) continue;
    try {
      await cache.add(file);
    } catch (e) {
      return false;  // offline again: the next visit goes on
    }
  }
  return true;
}

self.addEventListener("message", (event) => {
  if (event.data !== "fill") return;
  filling = filling || fill().finally(() => (filling = null));
  const source = event.source;
  event.waitUntil(filling.then((complete) => source && source.postMessage({ filled: complete, version: VERSION })));
});

// Cache first; what is not cached yet comes from the network and is kept (whole answers only).
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((hit) =>
        hit || fetch(request).then((response) => {
          if (response.status === 200) cache.put(request, response.clone());
          return response;
        }))));
});
