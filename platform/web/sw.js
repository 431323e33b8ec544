// Keeps the site for offline play, one release at a time and each one whole: every file of this
// release goes into one cache, named by the game's version and a digest of the site's files
// (written in by the build, site.cmake, with each file's SHA-256 digest), and is served from there,
// online or not.
//
// A file goes into the cache only when its digest is this release's: one the page fetched and put
// in already is checked again, any other is fetched past the browser's HTTP cache. One that cannot
// be fetched or does not match ends the installation: the new cache goes, the pages are told which
// file it was, and the release kept before stays in use. A release installed beside an older one
// waits until a page that has all its files asks it to take over (page.js), and takes over only
// when that page is the only one of the site open, so that no page ever runs on files of two
// releases; the page's next load is all of this release.
//
// It answers only for the game's own files, the ones of its release below its scope (the page's
// folder); every other request goes to the server as if it were not there. Each time the page is
// opened it asks the server whether the game is still there (its service worker); when the server
// answers without it (another site is served at the address now), this one removes itself and
// its caches and lets the server's page through. Offline, or with no answer in a few seconds, the
// kept release plays.
const kCache = '@PUCHIMERAN_CACHE@';
const kVersion = '@PUCHIMERAN_VERSION@';
const kFiles = @PUCHIMERAN_FILES@;
const kCachePrefix = 'puchimeran-';

const urlOf = (path) => new URL(path.split('/').map(encodeURIComponent).join('/'), self.registration.scope).href;

async function digestOf(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// Tells the pages why this release could not be kept (`file`: the file at fault, if one was);
// they say so once.
async function tellPages(why, file) {
  const pages = await self.clients.matchAll({ includeUncontrolled: true, type: 'window' });
  for (const page of pages) page.postMessage({ puchimeran: 'not kept', why, file, version: kVersion });
}

class FileProblem extends Error {
  constructor(file, why) {
    super(`${file} ${why}`);
    this.file = file;
  }
}

// The response to keep for `path`: the one in the cache if it matches, else a fresh one from the
// server that does.
async function checkedResponse(cache, path) {
  const url = urlOf(path);
  const kept = await cache.match(url);
  if (kept && await digestOf(await kept.clone().arrayBuffer()) === kFiles[path]) return null;
  let response;
  try {
    response = await fetch(url, { cache: 'reload' });
  } catch (error) {
    throw new FileProblem(path, `could not be fetched (${error.message})`);
  }
  if (!response.ok) throw new FileProblem(path, `could not be fetched (HTTP ${response.status})`);
  const bytes = await response.arrayBuffer();
  if (await digestOf(bytes) !== kFiles[path]) {
    throw new FileProblem(path, 'does not match this release (its SHA-256 digest differs)');
  }
  return new Response(bytes, { headers: { 'Content-Type': response.headers.get('Content-Type') ?? '' } });
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    try {
      const checked = await Promise.all(Object.keys(kFiles).map(async (path) =>
        [path, await checkedResponse(cache, path)]));
      // Only once every file is there and right does any of them go in.
      for (const [path, response] of checked) {
        if (response) await cache.put(urlOf(path), response);
      }
    } catch (error) {
      await caches.delete(kCache);
      const why = `${error.name === 'QuotaExceededError' ? 'the browser refused the storage: ' : ''}${error.message}`;
      await tellPages(why, error.file);
      throw error;
    }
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

// The pages ask the release in use for its version, and a waiting release to take over.
self.addEventListener('message', (event) => {
  const data = event.data ?? {};
  if (data.puchimeran === 'release?') {
    event.source?.postMessage({ puchimeran: 'release', version: kVersion, cache: kCache });
  } else if (data.puchimeran === 'take over') {
    // Only the asking page may be open. A page it replaced in a reload may still be counted for
    // a while after it is gone (longer on a busy machine): another page is one still there after
    // ten seconds. The release in use goes once it has no request in hand; the asking page hears
    // of the change (controllerchange) and plays on from memory.
    event.waitUntil((async () => {
      for (let tries = 0; tries < 50; ++tries) {
        const pages = await self.clients.matchAll({ includeUncontrolled: true, type: 'window' });
        if (pages.length <= 1) {
          self.skipWaiting();
          return;
        }
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
      event.source?.postMessage({ puchimeran: 'others open', version: kVersion });
    })());
  }
});

// The file of this release that `url` names below the scope ("" is the page), or null.
function fileOf(url) {
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  let path;
  try {
    path = url.pathname.substring(scope.pathname.length).split('/').map(decodeURIComponent).join('/');
  } catch {
    return null;
  }
  if (path === '' || path.endsWith('/')) path += 'index.html';
  return Object.hasOwn(kFiles, path) ? path : null;
}

// Whether the server still has the game: false when it answers without its service worker (a
// missing file, or another site's), null when it cannot be asked (offline, or no answer in time).
async function serverHasTheGame() {
  try {
    const response = await fetch(new URL('sw.js', self.registration.scope).href,
                                 { cache: 'no-store', signal: AbortSignal.timeout(3000) });
    if (!response.ok) return false;
    return (await response.text()).includes(`const kCachePrefix = '${kCachePrefix}'`);
  } catch {
    return null;
  }
}

// The game is gone from the server: nothing of it is kept, and the browser asks the server
// itself from now on.
async function stepAside() {
  await self.registration.unregister();
  for (const name of await caches.keys()) {
    if (name.startsWith(kCachePrefix)) await caches.delete(name);
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  // The page asks past every cache for a file that did not match its release (page.js).
  if (request.mode !== 'navigate' && request.cache === 'reload') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  const path = fileOf(url);
  if (path === null) return;  // not the game's: the server's to answer
  event.respondWith((async () => {
    if (request.mode === 'navigate' && await serverHasTheGame() === false) {
      await stepAside();
      return fetch(request);
    }
    const kept = await caches.match(urlOf(path), { cacheName: kCache });
    return kept ?? fetch(request);
  })());
});
