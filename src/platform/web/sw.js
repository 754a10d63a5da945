// The page's service worker: it keeps this build's files in a cache of its own version, so that
// after one visit the page starts without the server, and a new build (a new version here)
// replaces the old one whole: installed beside it, it takes over and deletes the old cache.
const Version = 'quintrix-@QUINTRIX_PAGE_VERSION@';
// Fetched when the worker is installed.
const Files = [
  './',
  './files.json',
@QUINTRIX_PAGE_FILES@];
// Kept once the page asks for them: the music's, which a player without music never needs.
const Later = [
@QUINTRIX_PAGE_LATER@];

const inScope = (names) => new Set(names.map((name) => new URL(name, self.registration.scope).href));

self.addEventListener('install', (event) => {
  // Asked of the server again, past the browser's own cache: a version's files must be that
  // version's.
  event.waitUntil(caches.open(Version)
                      .then((cache) => cache.addAll(Files.map((name) => new Request(name, {cache: 'no-cache'}))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter((name) => name.startsWith('quintrix-') && name !== Version)
                                                       .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  const address = url.href;
  const kept = inScope(Files), later = inScope(Later);
  if (!kept.has(address) && !later.has(address)) return;
  event.respondWith(caches.open(Version).then((cache) => cache.match(address).then((found) => {
    if (found) return found;
    return fetch(request).then((response) => {
      if (response.ok && later.has(address)) cache.put(address, response.clone());
      return response;
    });
  })));
});
