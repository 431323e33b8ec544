// Keeps the site for offline play: every file of this release goes into one cache, named by the
// game's version and a digest of the site's files (written in by the build, site.cmake), on the
// first visit; the files are then served from there, online or not. A changed site is a changed
// sw.js: the browser installs it beside the old one, it takes over at once, and the old release's
// cache goes.
const kCache = '@PUCHIMERAN_CACHE@';
const kFiles = @PUCHIMERAN_FILES@;
const kCachePrefix = 'puchimeran-';

const urlOf = (path) => new URL(path.split('/').map(encodeURIComponent).join('/'), self.registration.scope).href;

// Tells the pages why the site could not be kept; they say it once in their console.
async function tellPages(why) {
  const pages = await self.clients.matchAll({ includeUncontrolled: true, type: 'window' });
  for (const page of pages) page.postMessage({ puchimeran: 'not kept', why });
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    try {
      // The page has put in what it fetched already (same release, same cache name).
      await Promise.all(kFiles.map(async (path) => {
        const url = urlOf(path);
        if (await cache.match(url)) return;
        const response = await fetch(url, { cache: 'no-cache' });
        if (!response.ok) throw new Error(`${path}: HTTP ${response.status}`);
        await cache.put(url, response);
      }));
    } catch (error) {
      await caches.delete(kCache);
      await tellPages(`${error.name === 'QuotaExceededError' ? 'the browser refused the storage: ' : ''}${error.message}`);
      throw error;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kCachePrefix) && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  url.search = '';
  url.hash = '';
  if (url.pathname.endsWith('/')) url.pathname += 'index.html';
  event.respondWith((async () => {
    const kept = await caches.match(url.href, { cacheName: kCache });
    return kept ?? fetch(request);
  })());
});
