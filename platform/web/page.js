// The page's side of the game, run before the program starts: fetches the game's files into the
// in-memory file system with a progress bar, each checked against this release's digests, shows
// each log line in the console as text, says in words when the browser offers no WebGL2, puts
// touch controls over the picture on a touch screen, keeps the site for offline play (sw.js) one
// whole release at a time, asks for the picture back when the browser takes the graphics context
// away, and pauses the music and lets every key go while the page is hidden.

// What the build knows of the site (page.cmake, site.cmake): the files' sizes and SHA-256 digests
// and the name of the offline cache. Absent when the page is opened from the build folder rather
// than the site.
var puchimeranSite = (function () {
  try {
    return JSON.parse(document.getElementById('site').textContent);
  } catch (e) {
    return { files: {}, digests: {} };
  }
})();

// --- Releases ---------------------------------------------------------------------------------

// A release of the site that sw.js installs while an older one is in use waits. The page asks it
// to take over only once the page has every file it will ever fetch (puchimeranKeepOffline), so
// that the change of releases never reaches a page halfway through its files: the page plays on
// from memory, the about line says the new release is ready once it is in use, and the next load
// is all of it. A page that loaded under one release and sees another take over before it has all
// its files (another page of the game handed over at that moment) loads again, all of it from the
// new release. With another page of the game open, the release in use stays until the others are
// closed (the about line says so). Either way no page runs on files of two releases.
var puchimeranRelease = {
  controlledAtLoad: 'serviceWorker' in navigator && !!navigator.serviceWorker.controller,
  allIn: false,  // every file the page fetches is in
};
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.addEventListener('controllerchange', function () {
    if (!puchimeranRelease.controlledAtLoad) return;  // the first release, kept as the page loads
    if (!puchimeranRelease.allIn) {
      location.reload();
      return;
    }
    // The new release is in use: it says its version for the about line.
    var controller = navigator.serviceWorker.controller;
    if (controller) controller.postMessage({ puchimeran: 'release?' });
  });
}

// The about line says that a new release is ready, and when it starts.
function puchimeranReleaseWaiting(version, othersOpen) {
  var about = document.getElementById('about');
  if (!about) return;
  var line = document.getElementById('release');
  if (!line) {
    line = document.createElement('div');
    line.id = 'release';
    line.style.color = '#fc6';
    about.appendChild(line);
  }
  line.textContent = 'A new release (version ' + version + ') is ready: it starts ' +
                     (othersOpen ? 'once the other pages of the game are closed' :
                                   'the next time the page is loaded') +
                     '. / 新しい版 ' + version + ' の準備ができました（' +
                     (othersOpen ? 'ほかのゲームのページを閉じたあとに始まります' : '次に開いたときから') + '）。';
}

// --- Loading ---------------------------------------------------------------------------------

// The files the game opens, by their paths under the site folder and in the file system. The
// game starts once the program, the models and the font are in; the music comes in beside it
// and starts when it is there (platform/web/web_device.cpp). One that the server does not have
// is named on the page and in the console; the game then goes on as the desktop's does without
// it (no blocks, no ship, silence, or no text).
var puchimeranFiles = [
  { path: 'data/model/block.mqo', beforeTitle: true },
  { path: 'data/model/player.mqo', beforeTitle: true },
  { path: 'fonts/gothic.ttf', beforeTitle: true },
  { path: 'data/Glass_harbor_lights_by_NIMBLO☆ROOK.mp3', beforeTitle: false },
];

// Bytes fetched of the files the title waits for; the program's script is in when this runs.
// `digests`: the SHA-256 digest of each file as the page got it.
var puchimeranLoad = { fetched: {}, total: 0, fetching: {}, problems: [], digests: {} };
(function () {
  var sizes = puchimeranSite.files;
  var waited = ['puchimeran.js', 'puchimeran.wasm'].concat(
    puchimeranFiles.filter(function (file) { return file.beforeTitle; })
      .map(function (file) { return file.path; }));
  waited.forEach(function (path) { puchimeranLoad.total += sizes[path] || 0; });
  puchimeranLoad.fetched['puchimeran.js'] = sizes['puchimeran.js'] || 0;
})();

function puchimeranUrl(path) {
  return path.split('/').map(encodeURIComponent).join('/');
}

function puchimeranShowProgress() {
  var bar = document.getElementById('progress');
  if (!bar) return;
  var fetched = 0;
  for (var path in puchimeranLoad.fetched) fetched += puchimeranLoad.fetched[path];
  var total = Math.max(puchimeranLoad.total, fetched, 1);
  var mb = function (bytes) { return (bytes / 1048576).toFixed(2); };
  bar.querySelector('.fill').style.width = (100 * fetched / total).toFixed(1) + '%';
  bar.querySelector('.text').textContent = mb(fetched) + ' / ' + mb(total) + ' MB';
}

// Says on the page which file could not be fetched (the console has its own message).
function puchimeranProblem(text) {
  puchimeranLoad.problems.push(text);
  var list = document.getElementById('problems');
  if (!list) return;
  var line = document.createElement('div');
  line.textContent = text;
  list.appendChild(line);
  list.style.display = 'block';
}

// The whole body of `path`, counting its bytes into the progress bar as they come; `options` as
// fetch's.
function puchimeranDownload(path, counted, options) {
  return fetch(puchimeranUrl(path), options).then(function (response) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    if (!response.body || !response.body.getReader) return response.arrayBuffer();
    var reader = response.body.getReader();
    var parts = [];
    var length = 0;
    var pump = function () {
      return reader.read().then(function (step) {
        if (step.done) {
          var bytes = new Uint8Array(length);
          var at = 0;
          parts.forEach(function (part) { bytes.set(part, at); at += part.length; });
          return bytes.buffer;
        }
        parts.push(step.value);
        length += step.value.length;
        if (counted) {
          puchimeranLoad.fetched[path] = length;
          puchimeranShowProgress();
        }
        return pump();
      });
    };
    return pump();
  });
}

// The SHA-256 digest of `bytes` in hex; null where the browser cannot compute it (a page not
// served over https:// or from this machine, which has no offline play either).
function puchimeranDigest(bytes) {
  if (!(window.crypto && crypto.subtle)) return Promise.resolve(null);
  return crypto.subtle.digest('SHA-256', bytes).then(function (digest) {
    return Array.prototype.map.call(new Uint8Array(digest), function (byte) {
      return (byte < 16 ? '0' : '') + byte.toString(16);
    }).join('');
  });
}

// This release's file at `path`, checked against the digest the build wrote (site.cmake). One
// that does not match (an older release's, kept by the browser's HTTP cache) is fetched once more
// past that cache; one that still does not match is named on the page and used as it is, and is
// never kept for offline play.
function puchimeranFetchBytes(path, counted) {
  var wanted = (puchimeranSite.digests || {})[path];
  var check = function (bytes) {
    return puchimeranDigest(bytes).then(function (digest) {
      if (digest) puchimeranLoad.digests[path] = digest;
      return { bytes: bytes, known: !!(wanted && digest), right: !!wanted && digest === wanted };
    });
  };
  return puchimeranDownload(path, counted)
    .then(check)
    .then(function (got) {
      if (got.right || !got.known) return got;
      return puchimeranDownload(path, counted, { cache: 'reload' }).then(check);
    })
    .then(function (got) {
      if (got.right) {
        puchimeranKeep(path, got.bytes);
      } else if (got.known) {
        var text = path + ' does not match this release of the game (its SHA-256 digest differs): ' +
                   'it is used as it is and not kept for offline play';
        puchimeranProblem(text);
        console.warn('puchimeran: ' + text);
      }
      return got.bytes;
    });
}

// The files the title needs are asked for at once, beside the program; the music after them, so
// that on a slow connection it takes none of their bandwidth. The file system takes each once
// the runtime is up (preRun), and the game starts when those it needs are in.
var puchimeranProgramIn;
var puchimeranProgramFetched = new Promise(function (resolve) { puchimeranProgramIn = resolve; });
var puchimeranTitleFiles = [puchimeranProgramFetched];

function puchimeranFetch(file) {
  var path = file.path;
  puchimeranLoad.fetching[path] = true;
  var fetched = file.beforeTitle ? puchimeranFetchBytes(path, true) :
    Promise.all(puchimeranTitleFiles).then(function () { return puchimeranFetchBytes(path, false); });
  // Settled either way at once, so that a failure is never an unhandled rejection.
  var settled = fetched.then(
    function (bytes) { return { bytes: bytes }; }, function (why) { return { why: why }; });
  if (file.beforeTitle) puchimeranTitleFiles.push(settled);
  return function stored() {
    var dependency = 'fetch ' + path;
    if (file.beforeTitle) addRunDependency(dependency);
    settled.then(function (result) {
      if (result.bytes) {
        FS.mkdirTree('/' + path.substring(0, path.lastIndexOf('/')));
        FS.writeFile('/' + path, new Uint8Array(result.bytes));
        return;
      }
      puchimeranProblem(path + ' could not be loaded (' + result.why.message + ')');
      // A model or the font that is missing is named by the game itself when it reads it.
      if (/\.(mqo|ttf)$/.test(path)) return;
      console.error('puchimeran: ' + path + ' could not be loaded from the server (' +
                    result.why.message + '); the game goes on without it');
    }).finally(function () {
      delete puchimeranLoad.fetching[path];
      if (file.beforeTitle) removeRunDependency(dependency);
    });
  };
}
var puchimeranStores = puchimeranFiles.map(puchimeranFetch);

// The web device asks whether the music it was told to play is still on its way.
Module['stillFetching'] = function (path) {
  return puchimeranLoad.fetching[path.replace(/^\.?\//, '')] === true;
};

// The program itself, fetched here rather than by the runtime so that its bytes count in the
// progress bar.
Module['instantiateWasm'] = function (imports, receiveInstance) {
  var fetched = puchimeranFetchBytes('puchimeran.wasm', true);
  fetched.then(puchimeranProgramIn, puchimeranProgramIn);
  fetched
    .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
    .then(function (result) { receiveInstance(result.instance, result.module); })
    .catch(function (why) {
      puchimeranProblem('puchimeran.wasm could not be loaded (' + why.message + '); the game cannot start');
      console.error('puchimeran: puchimeran.wasm could not be loaded (' + why.message + ')');
    });
  return {};
};

Module['preRun'] = (Module['preRun'] || []).concat([function () {
  puchimeranStores.forEach(function (store) { store(); });
}]);
puchimeranShowProgress();

// The log lines reach standard output in Shift-JIS, as on the desktop; the console gets each
// line decoded. Bytes arrive one at a time (signed), the line ends in CR LF.
var puchimeranLine = [];
var puchimeranShiftJis = new TextDecoder('shift_jis');
Module['stdout'] = function (byte) {
  if (byte !== null && byte !== 10) {
    puchimeranLine.push(byte & 0xFF);
    return;
  }
  if (byte === null && puchimeranLine.length === 0) return;
  if (puchimeranLine[puchimeranLine.length - 1] === 13) puchimeranLine.pop();
  console.log(puchimeranShiftJis.decode(new Uint8Array(puchimeranLine)));
  puchimeranLine = [];
};

Module['onRuntimeInitialized'] = function () {
  var notice = Module['noticeElement'];
  var probe = document.createElement('canvas').getContext('webgl2');
  if (probe) {
    var lose = probe.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
  } else if (notice) {
    document.getElementById('progress').style.display = 'none';
    notice.style.display = 'block';
    notice.textContent = 'This game needs WebGL2, and this browser does not offer it (it may be ' +
                         'switched off, or the graphics driver blocked). Try another browser or ' +
                         'turn on hardware acceleration. / このブラウザでは WebGL2 が使えないため、' +
                         'ゲームを表示できません。';
  }
  // Keys go to the game wherever the page has focus; a click on the picture gives it focus.
  Module['canvas'].addEventListener('mousedown', function () { window.focus(); });
};

// The title is up: the loading display goes, and once the music is in too the site is kept for
// offline play (after the game's own downloads, never competing with them).
Module['onFirstFrame'] = function () {
  window.puchimeranTitleMs = performance.now();
  var notice = Module['noticeElement'];
  if (notice) notice.style.display = 'none';
  var bar = document.getElementById('progress');
  if (bar) bar.style.display = 'none';
  var waitForMusic = function () {
    if (Object.keys(puchimeranLoad.fetching).length > 0) {
      setTimeout(waitForMusic, 500);
      return;
    }
    puchimeranRelease.allIn = true;
    puchimeranKeepOffline();
  };
  waitForMusic();
};

// --- A lost picture ----------------------------------------------------------------------------

// The browser may take the graphics context away (memory short, the tab in the background) and
// give it back: the page asks for it back, and the game makes its picture again then
// (platform/web/web_device.cpp), its rules running on meanwhile. One that stays away for seconds
// while the page is shown, or that the game cannot draw with again, is one line on the page
// asking for a reload.
var kGraphicsWaitMs = 5000;
var puchimeranGraphics = { lost: false, lostMs: 0, timer: 0, losses: 0, backAt: [] };

function puchimeranGraphicsLine(shown) {
  var notice = Module['noticeElement'];
  if (!notice) return;
  if (shown) {
    notice.textContent = 'The picture was lost and has not come back: reload the page to play on. / ' +
                         '画面が失われました。ページを読み込み直してください。';
    notice.dataset.graphics = 'lost';
    notice.style.display = 'block';
  } else if (notice.dataset.graphics) {
    delete notice.dataset.graphics;
    notice.style.display = 'none';
  }
}

(function () {
  var canvas = Module['canvas'];
  if (!canvas) return;
  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();  // without it the browser never gives the context back
    puchimeranGraphics.lost = true;
    puchimeranGraphics.lostMs = 0;
    ++puchimeranGraphics.losses;
    clearInterval(puchimeranGraphics.timer);
    puchimeranGraphics.timer = setInterval(function () {
      if (document.hidden) return;  // a hidden tab gets its context back when it is shown
      puchimeranGraphics.lostMs += 250;
      if (puchimeranGraphics.lostMs >= kGraphicsWaitMs) puchimeranGraphicsLine(true);
    }, 250);
  });
  canvas.addEventListener('webglcontextrestored', function () {
    puchimeranGraphics.lost = false;
    clearInterval(puchimeranGraphics.timer);
    puchimeranGraphicsLine(false);
  });
})();

// The game drew its picture again after the context came back (`ok`), or could not.
Module['graphicsBack'] = function (ok) {
  puchimeranGraphics.backAt.push(performance.now());
  if (!ok) {
    console.error('puchimeran: the picture could not be made again after the graphics context came back');
    puchimeranGraphicsLine(true);
  }
};

// --- A hidden page -----------------------------------------------------------------------------

// While the page is hidden (another app, another tab, the screen off) the sound is suspended and
// every touch let go at once; the game lets go of the keys held (they never see their release) at
// its next frame, and when the page is shown again moves the music to where its clock then is
// before the sound goes on (platform/web/web_device.cpp, Module.pageState and Module.resumeSound).
var puchimeranPage = { hides: 0, soundWasOn: false, music: [] };

document.addEventListener('visibilitychange', function () {
  if (!document.hidden) return;
  ++puchimeranPage.hides;
  puchimeranReleaseAll();
  var audio = Module['SDL2'] && Module['SDL2'].audioContext;
  if (audio && audio.state === 'running') {
    puchimeranPage.soundWasOn = true;
    audio.suspend();
  }
});

// Twice the number of times the page was hidden, plus 1 while it is hidden now.
Module['pageState'] = function () {
  return puchimeranPage.hides * 2 + (document.hidden ? 1 : 0);
};

// The music was moved to `asked` seconds (the game's clock) and is at `at` (-1: no music).
Module['resumeSound'] = function (asked, at) {
  puchimeranPage.music.push({ asked: asked, at: at, when: performance.now() });
  if (puchimeranPage.music.length > 20) puchimeranPage.music.shift();
  var audio = Module['SDL2'] && Module['SDL2'].audioContext;
  if (puchimeranPage.soundWasOn && audio) audio.resume();
  puchimeranPage.soundWasOn = false;
};

// --- Offline play ----------------------------------------------------------------------------

// Where service workers are offered, every file the page fetched and found to match this
// release goes into the cache sw.js serves from, so that installing the site fetches only what
// the page did not (the page itself and its script). A browser without them (or a private
// window) plays online as before.
function puchimeranOfflineOffered() {
  return 'serviceWorker' in navigator && typeof caches !== 'undefined' && !!puchimeranSite.cache &&
         !navigator.serviceWorker.controller;
}

function puchimeranKeep(path, bytes) {
  if (!puchimeranOfflineOffered()) return;
  var url = new URL(puchimeranUrl(path), location.href).href;
  caches.open(puchimeranSite.cache)
    .then(function (cache) { return cache.put(url, new Response(bytes)); })
    .catch(function () { /* sw.js fetches it again, and says so if the storage is refused */ });
}

// What the service workers tell the page: a release that could not be kept (said once, and on
// the page too when a file was at fault), the version of the one now in use after a hand-over,
// and that one waiting cannot take over while other pages of the game are open.
var puchimeranOfflineTold = false;
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.addEventListener('message', function (event) {
    var data = event.data || {};
    if (data.puchimeran === 'release') {
      puchimeranReleaseWaiting(data.version, false);
    } else if (data.puchimeran === 'others open') {
      puchimeranReleaseWaiting(data.version, true);
    } else if (data.puchimeran === 'not kept' && !puchimeranOfflineTold) {
      puchimeranOfflineTold = true;
      var text = navigator.serviceWorker.controller ?
        'the new release (version ' + data.version + ') could not be kept for offline play (' +
          data.why + '); the release in use stays' :
        'the game cannot be kept for offline play (' + data.why + '); it plays online';
      console.warn('puchimeran: ' + text);
      if (data.file) puchimeranProblem(text.charAt(0).toUpperCase() + text.substring(1));
    }
  });
}

// Follows the releases the browser installs beside the one in use (called once the page has all
// its files): one that waits is asked to take over, and asked again every half minute while other
// pages of the game keep it waiting.
function puchimeranWatchReleases(registration) {
  var ask = function (worker) {
    if (!worker || worker.state !== 'installed' || !registration.active) return;
    worker.postMessage({ puchimeran: 'take over' });
  };
  navigator.serviceWorker.addEventListener('message', function (event) {
    if (event.data && event.data.puchimeran === 'others open') {
      setTimeout(function () { ask(registration.waiting); }, 30000);
    }
  });
  var follow = function (worker) {
    if (!worker) return;
    worker.addEventListener('statechange', function () { ask(worker); });
  };
  ask(registration.waiting);
  follow(registration.installing);
  registration.addEventListener('updatefound', function () { follow(registration.installing); });
}

function puchimeranKeepOffline() {
  if (!('serviceWorker' in navigator) || !puchimeranSite.cache) return;
  // Its scope is the game's folder; its script is always asked of the server, never of the cache.
  navigator.serviceWorker.register('sw.js', { scope: './', updateViaCache: 'none' }).then(function (registration) {
    puchimeranWatchReleases(registration);
    // The browser looked for a new release as the page loaded, perhaps before the page could
    // hear how that went: once more, now that the game has its files and the page listens.
    if (registration.active && navigator.serviceWorker.controller) {
      registration.update().catch(function () { /* offline: the release in use plays */ });
    }
  }, function (why) {
    if (puchimeranOfflineTold) return;
    puchimeranOfflineTold = true;
    console.warn('puchimeran: no offline play in this browser (' + why.message + ')');
  });
}

// --- Touch controls --------------------------------------------------------------------------

// Bits of the keys the touch controls hold, as the web device reads them.
var kTouchUp = 1, kTouchDown = 2, kTouchLeft = 4, kTouchRight = 8;
var kTouchC = 16, kTouchZ = 32, kTouchX = 64;

var puchimeranTouch = {
  shown: false,
  held: 0,       // the keys held now
  pressed: 0,    // pressed since the game last read them (a quick tap still counts)
  stick: null,   // {id, baseX, baseY, x, y} while a thumb is on the stick
  buttons: {},   // touch id -> button element
  taps: {},      // touch id -> {x, y, time}: a touch that may yet be a tap
  read: [],      // what the game read in its last frames
};
var kStickReach = 48;      // CSS pixels from the stick's centre to its rim
var kStickDeadZone = 14;   // CSS pixels the thumb moves before it steers
var kTapMs = 500;    // the longest tap on the stick's side

Module['touchKeys'] = function () {
  var keys = puchimeranTouch.held | puchimeranTouch.pressed;
  puchimeranTouch.pressed = 0;
  // The last keys the game read, for the page test.
  puchimeranTouch.read.push(keys);
  if (puchimeranTouch.read.length > 120) puchimeranTouch.read.shift();
  return keys;
};

function puchimeranHold(keys) {
  puchimeranTouch.pressed |= keys & ~puchimeranTouch.held;
  puchimeranTouch.held = keys;
}

// The keys all fingers hold together.
function puchimeranTouchKeys() {
  var keys = 0;
  var stick = puchimeranTouch.stick;
  if (stick) {
    var dx = stick.x - stick.baseX, dy = stick.y - stick.baseY;
    if (Math.hypot(dx, dy) >= kStickDeadZone) {
      // Eight directions of 45 degrees each; the screen's y grows down.
      var sector = (Math.round(Math.atan2(-dy, dx) / (Math.PI / 4)) + 8) % 8;
      keys |= [kTouchRight, kTouchRight | kTouchUp, kTouchUp, kTouchUp | kTouchLeft, kTouchLeft,
               kTouchLeft | kTouchDown, kTouchDown, kTouchDown | kTouchRight][sector];
    }
  }
  for (var id in puchimeranTouch.buttons) keys |= Number(puchimeranTouch.buttons[id].dataset.key);
  return keys;
}

function puchimeranDrawStick() {
  var stick = puchimeranTouch.stick;
  var base = document.getElementById('stick');
  var knob = base.firstElementChild;
  if (!stick) {
    base.style.left = base.style.top = base.style.right = base.style.bottom = '';
    base.classList.remove('active');
    knob.style.transform = '';
    return;
  }
  var box = document.getElementById('game').getBoundingClientRect();
  base.classList.add('active');
  base.style.left = (stick.baseX - box.left - kStickReach) + 'px';
  base.style.top = (stick.baseY - box.top - kStickReach) + 'px';
  base.style.right = base.style.bottom = 'auto';
  knob.style.transform = 'translate(' + (stick.x - stick.baseX) + 'px,' + (stick.y - stick.baseY) + 'px)';
}

// The button under a point, with some room around it for a thumb.
function puchimeranButtonAt(x, y, room) {
  var buttons = document.querySelectorAll('#touch .button');
  for (var i = 0; i < buttons.length; ++i) {
    var box = buttons[i].getBoundingClientRect();
    var r = box.width / 2;
    if (Math.hypot(x - (box.left + r), y - (box.top + r)) <= r * room) return buttons[i];
  }
  return null;
}

function puchimeranUpdate() {
  puchimeranHold(puchimeranTouchKeys());
  puchimeranDrawStick();
  var buttons = document.querySelectorAll('#touch .button');
  for (var i = 0; i < buttons.length; ++i) {
    var held = false;
    for (var id in puchimeranTouch.buttons) held = held || puchimeranTouch.buttons[id] === buttons[i];
    buttons[i].classList.toggle('held', held);
  }
}

function puchimeranReleaseAll() {
  puchimeranTouch.stick = null;
  puchimeranTouch.buttons = {};
  puchimeranTouch.taps = {};
  puchimeranHold(0);
  puchimeranUpdate();
}

// The picture's size changed without the window changing: SDL sizes the canvas on the window's
// resize event.
function puchimeranRelayout() {
  window.dispatchEvent(new Event('resize'));
}

function puchimeranShowTouch(shown) {
  if (puchimeranTouch.shown === shown) return;
  puchimeranTouch.shown = shown;
  document.body.classList.toggle('touch', shown);
  if (shown) document.body.classList.add('touch-screen');
  if (!shown) puchimeranReleaseAll();
  puchimeranRelayout();
}

function puchimeranFullScreen() {
  var page = document.documentElement;
  if (document.fullscreenElement || document.webkitFullscreenElement) {
    (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    return;
  }
  var request = page.requestFullscreen || page.webkitRequestFullscreen;
  var done = request.call(page, { navigationUI: 'hide' });
  // The game is landscape: where the browser lets a full-screen page turn itself, it does.
  if (done && done.then) {
    done.then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function () {});
  }
}

function puchimeranTouchStart(event) {
  event.preventDefault();
  // Looked at before the touch controls come and the page's layout moves.
  var onPrompt = Array.prototype.map.call(event.changedTouches, puchimeranOnTurnPrompt);
  puchimeranShowTouch(true);
  var game = document.getElementById('game').getBoundingClientRect();
  for (var i = 0; i < event.changedTouches.length; ++i) {
    var t = event.changedTouches[i];
    if (onPrompt[i]) continue;
    var button = puchimeranButtonAt(t.clientX, t.clientY, 1.25);
    if (button) {
      puchimeranTouch.buttons[t.identifier] = button;
      continue;
    }
    puchimeranTouch.taps[t.identifier] = { x: t.clientX, y: t.clientY, time: event.timeStamp };
    // The stick follows the thumb: its centre is where the thumb lands on the left side.
    if (!puchimeranTouch.stick && t.clientX < game.left + game.width * 0.45) {
      puchimeranTouch.stick = { id: t.identifier, baseX: t.clientX, baseY: t.clientY,
                                x: t.clientX, y: t.clientY };
    }
  }
  puchimeranUpdate();
}

function puchimeranTouchMove(event) {
  event.preventDefault();
  for (var i = 0; i < event.changedTouches.length; ++i) {
    var t = event.changedTouches[i];
    var tap = puchimeranTouch.taps[t.identifier];
    if (tap && Math.hypot(t.clientX - tap.x, t.clientY - tap.y) >= kStickDeadZone) {
      delete puchimeranTouch.taps[t.identifier];
    }
    var stick = puchimeranTouch.stick;
    if (stick && stick.id === t.identifier) {
      stick.x = t.clientX;
      stick.y = t.clientY;
      // Past the rim the stick's centre is dragged along, so turning back acts at once.
      var dx = stick.x - stick.baseX, dy = stick.y - stick.baseY;
      var distance = Math.hypot(dx, dy);
      if (distance > kStickReach) {
        stick.baseX += dx * (1 - kStickReach / distance);
        stick.baseY += dy * (1 - kStickReach / distance);
      }
    }
    // A finger that slides off its button lets it go.
    var button = puchimeranTouch.buttons[t.identifier];
    if (button && puchimeranButtonAt(t.clientX, t.clientY, 1.6) !== button) {
      delete puchimeranTouch.buttons[t.identifier];
    }
  }
  puchimeranUpdate();
}

function puchimeranTouchEnd(event) {
  event.preventDefault();
  // The first touch lets the sound start, as the first key press does.
  var audio = Module['SDL2'] && Module['SDL2'].audioContext;
  if (audio && audio.state === 'suspended') audio.resume();
  var tapped = false;
  for (var i = 0; i < event.changedTouches.length; ++i) {
    var t = event.changedTouches[i];
    var tap = puchimeranTouch.taps[t.identifier];
    // A touch that did not move is a tap, however long; on the stick only a short one.
    var onStick = puchimeranTouch.stick && puchimeranTouch.stick.id === t.identifier;
    if (tap && (!onStick || event.timeStamp - tap.time <= kTapMs)) {
      var corner = document.getElementById('full-screen').getBoundingClientRect();
      if (t.clientX >= corner.left && t.clientX < corner.right && t.clientY >= corner.top &&
          t.clientY < corner.bottom) {
        puchimeranFullScreen();
      } else {
        tapped = true;  // the game reads C on the title only: a tap there starts a game
      }
    }
    delete puchimeranTouch.taps[t.identifier];
    delete puchimeranTouch.buttons[t.identifier];
    if (puchimeranTouch.stick && puchimeranTouch.stick.id === t.identifier) puchimeranTouch.stick = null;
  }
  puchimeranUpdate();
  if (tapped) puchimeranTouch.pressed |= kTouchC;
}

// A touch taken away (a call, a system gesture) lets every key go.
function puchimeranTouchCancel(event) {
  event.preventDefault();
  puchimeranReleaseAll();
}

(function () {
  var game = document.getElementById('game');
  var active = { passive: false };
  game.addEventListener('touchstart', puchimeranTouchStart, active);
  game.addEventListener('touchmove', puchimeranTouchMove, active);
  game.addEventListener('touchend', puchimeranTouchEnd, active);
  game.addEventListener('touchcancel', puchimeranTouchCancel, active);
  game.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  // Safari's own pinch gesture.
  document.addEventListener('gesturestart', function (event) { event.preventDefault(); }, active);
  // A key press or the mouse hands the game back to the keyboard.
  window.addEventListener('keydown', function (event) {
    puchimeranShowTouch(false);
    // The arrow keys and the space bar are the game's, never the page's scrolling.
    if (/^(Arrow|PageUp|PageDown|Home|End|Space$)/.test(event.code) &&
        !/^(INPUT|TEXTAREA|SELECT)$/.test(event.target.tagName || '')) {
      event.preventDefault();
    }
  });
  window.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'mouse') puchimeranShowTouch(false);
  });
  window.addEventListener('pointermove', function (event) {
    if (event.pointerType === 'mouse' && (event.movementX || event.movementY)) puchimeranShowTouch(false);
  });
  window.addEventListener('blur', puchimeranReleaseAll);
  if (navigator.maxTouchPoints > 0 || (window.matchMedia && matchMedia('(any-pointer: coarse)').matches)) {
    document.body.classList.add('touch-screen');
  }
  // iPhone Safari offers no full-screen API: no button there.
  if (!(document.fullscreenEnabled || document.webkitFullscreenEnabled)) {
    document.getElementById('full-screen').style.display = 'none';
  }
})();

// --- Replays ---------------------------------------------------------------------------------

// "Watch a replay": a .replay file chosen in the about line or dropped anywhere on the page goes
// into the in-memory file system, and the game takes it at the top of its next frame and shows it
// at the pace it was recorded (platform/web/main.cpp); the title and the player's own game come
// back after it. "Save the last game": each finished game is left there as a replay file, which
// the button downloads. What happens is said in one line beside them, and in the console.
var kLargestReplay = 64 * 1048576;  // as the game's own limit (app/replay/replay_file.h)
var puchimeranReplays = {
  waiting: false,   // a file is in place for the game to take
  name: '',         // the file being shown, or last handed in
  handedAt: 0,      // performance.now() when it was handed in
  lastGame: '',     // the name to save the last finished game under
  news: [],         // {what, text, ms}: what the game said, for the page test
};

Module['replayHandedIn'] = function () {
  var waiting = puchimeranReplays.waiting;
  puchimeranReplays.waiting = false;
  return waiting ? 1 : 0;
};

function puchimeranReplayLine(text) {
  var line = document.getElementById('replay-line');
  if (line) line.textContent = text;
}

function puchimeranWatch(file) {
  if (!file) return;
  var name = file.name;
  if (file.size > kLargestReplay) {
    puchimeranReplayLine(name + ' is not shown: it is far too large for a replay');
    console.warn('puchimeran: ' + name + ' is not shown: it is far too large for a replay');
    return;
  }
  var handedAt = performance.now();
  file.arrayBuffer().then(function (bytes) {
    if (typeof FS === 'undefined' || !FS.writeFile) throw new Error('the game is still loading');
    FS.mkdirTree('/replays');
    FS.writeFile('/replays/watch.replay', new Uint8Array(bytes));
    puchimeranReplays.name = name;
    puchimeranReplays.handedAt = handedAt;
    puchimeranReplays.waiting = true;
  }).catch(function (why) {
    puchimeranReplayLine(name + ' is not shown: ' + why.message);
    console.warn('puchimeran: ' + name + ' is not shown: ' + why.message);
  });
}

// What the game says of the replays: "begun", "shown" (score and digest, or where it disagreed
// with this game), "refused" (why), "kept" (the name to save the finished game under).
Module['replayNews'] = function (what, text) {
  var now = performance.now();
  var name = puchimeranReplays.name;
  puchimeranReplays.news.push({ what: what, text: text, ms: now });
  if (what === 'begun') {
    puchimeranReplayLine('Showing ' + name + '…');
    console.log('puchimeran: replay ' + name + ' begun, ' + Math.round(now - puchimeranReplays.handedAt) +
                ' ms after it was handed in');
  } else if (what === 'shown') {
    puchimeranReplayLine(name + ' shown: ' + text);
    console.log('puchimeran: replay ' + name + ' shown: ' + text);
  } else if (what === 'refused') {
    puchimeranReplayLine(name + ' is not shown: ' + text);
    console.warn('puchimeran: ' + name + ' is not shown: ' + text);
  } else if (what === 'daily') {
    puchimeranDailyLine(text);
  } else if (what === 'kept') {
    puchimeranReplays.lastGame = text;
    var save = document.getElementById('save-game');
    if (save) {
      save.disabled = false;
      save.title = text;
    }
  }
};

function puchimeranSaveLastGame() {
  var bytes;
  try {
    bytes = FS.readFile('/replays/last-game.replay');
  } catch (why) {
    return;
  }
  var link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/x-puchimeran-replay' }));
  link.download = puchimeranReplays.lastGame || 'puchimeran.replay';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
}

(function () {
  var input = document.getElementById('replay-file');
  if (input) {
    input.addEventListener('change', function () {
      puchimeranWatch(input.files[0]);
      // The same file can be chosen again, and the keys go back to the game.
      input.value = '';
      input.blur();
    });
  }
  var save = document.getElementById('save-game');
  if (save) {
    save.addEventListener('click', function () {
      puchimeranSaveLastGame();
      save.blur();
    });
  }
  var carriesFiles = function (event) {
    return event.dataTransfer && Array.prototype.indexOf.call(event.dataTransfer.types || [], 'Files') >= 0;
  };
  window.addEventListener('dragover', function (event) {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  window.addEventListener('drop', function (event) {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    puchimeranWatch(event.dataTransfer.files[0]);
  });
})();

// --- Today's game ------------------------------------------------------------------------------

// "Today's game": from the next game on, every game starts from the day's start, the same for
// every player of that day (in UTC) on every build, as --daily does on the desktop. The game takes
// the wish at the top of its next frame (platform/web/main.cpp) and names each daily game's date
// as it starts; the about line says which day it is.
var puchimeranDaily = { wanted: false };

Module['dailyWanted'] = function () {
  var wanted = puchimeranDaily.wanted;
  puchimeranDaily.wanted = false;
  return wanted ? 1 : 0;
};

function puchimeranDailyLine(date, fromNextGame) {
  var line = document.getElementById('daily-line');
  if (!line) return;
  line.textContent = "Today's game: " + date + ' (UTC)' + (fromNextGame ? ', from the next game on' : '') +
                     ' / 今日のゲーム ' + date + (fromNextGame ? '（次のゲームから）' : '');
}

(function () {
  var button = document.getElementById('daily-game');
  if (!button) return;
  button.addEventListener('click', function () {
    puchimeranDaily.wanted = true;
    button.disabled = true;
    button.blur();
    // Until the first daily game starts and names its day: today, as the game will take it.
    puchimeranDailyLine(new Date().toISOString().slice(0, 10), true);
  });
})();

// --- The picture -------------------------------------------------------------------------------

// The page is the game's display: its viewport in device pixels, so that a phone's picture uses
// every pixel it has. The game asks at every frame and its draw area follows at once, on a
// resized window as on a turned phone (platform/web/web_device.cpp).
Module['displaySize'] = function () {
  var ratio = window.devicePixelRatio || 1;
  return [Math.round(window.innerWidth * ratio), Math.round(window.innerHeight * ratio)];
};

// Whether WebGL draws on the processor (SwiftShader, llvmpipe): then the game draws as on a
// software renderer on the desktop, without multisampling and leaving out hidden pieces. WebGL
// calls itself "WebKit WebGL" whatever draws, so the browser's unmasked renderer name decides
// where it gives one, else whether it refuses a context that would be much slower than usual.
var puchimeranGraphicsInfo = { asked: false, renderer: '', software: false, how: '' };

function puchimeranLetGo(context) {
  var lose = context && context.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();
}

Module['softwareWebGL'] = function () {
  var info = puchimeranGraphicsInfo;
  if (!info.asked) {
    info.asked = true;
    var probe = document.createElement('canvas').getContext('webgl2');
    var names = probe && probe.getExtension('WEBGL_debug_renderer_info');
    if (names) {
      info.renderer = String(probe.getParameter(names.UNMASKED_RENDERER_WEBGL) || '');
      info.software = /swiftshader|llvmpipe|softpipe|swrast|software|basic render/i.test(info.renderer);
      info.how = 'renderer name';
    } else {
      var fast = document.createElement('canvas').getContext('webgl2', { failIfMajorPerformanceCaveat: true });
      info.software = !fast;
      info.how = 'performance caveat';
      puchimeranLetGo(fast);
    }
    puchimeranLetGo(probe);
    if (info.software) console.log('puchimeran: WebGL draws in software (' + (info.renderer || info.how) + ')');
  }
  return info.software ? 1 : 0;
};

// --- The page's own controls -----------------------------------------------------------------

// The tab keeps the game's name: the window title the game sets (with its hint for the desktop's
// title bar) is not the page's.
(function () {
  var title = document.querySelector('title');
  var name = title ? title.textContent : '';
  if (!title || typeof MutationObserver === 'undefined') return;
  new MutationObserver(function () {
    if (document.title !== name) document.title = name;
  }).observe(title, { childList: true, characterData: true, subtree: true });
})();

// While the page asks for the device to be turned, a touch on that request does nothing: no game
// starts behind it.
function puchimeranOnTurnPrompt(touch) {
  var turn = document.getElementById('turn');
  if (!turn || getComputedStyle(turn).display === 'none') return false;
  var box = turn.getBoundingClientRect();
  return touch.clientX >= box.left && touch.clientX < box.right && touch.clientY >= box.top &&
         touch.clientY < box.bottom;
}

// --- The replay viewer's buttons and bar -----------------------------------------------------

// What the buttons ask the game (the viewer's commands by number; 6: jump to the bar's place),
// taken at the top of the next frame; and where the replay stands, as the game tells it.
Module['viewerAsks'] = [];
var puchimeranViewer = { watching: false, paused: false, speed: 1, position: 0, length: 0 };
var kViewerPause = 0, kViewerFaster = 1, kViewerSlower = 2, kViewerBack = 3, kViewerForward = 4,
    kViewerEnd = 5, kViewerJump = 6;

function puchimeranViewerAsk(ask) {
  if (Module['viewerAsks'].length < 16) Module['viewerAsks'].push(ask);
}

function puchimeranMinutes(seconds) {
  var s = Math.floor(seconds);
  return Math.floor(s / 60) + ':' + String(s % 60).padStart(2, '0');
}

Module['viewerState'] = function (watching, paused, speed, position, length) {
  var v = puchimeranViewer;
  var was = v.watching;
  v.watching = !!watching; v.paused = !!paused; v.speed = speed; v.position = position; v.length = length;
  document.body.classList.toggle('watching', v.watching);
  // On a touch screen the controls' line below the picture gives way while a replay shows: the
  // picture takes the room.
  if (was !== v.watching && document.body.classList.contains('touch-screen')) puchimeranRelayout();
  if (!v.watching) return;
  document.getElementById('viewer-pause').textContent = v.paused ? '▶' : '❚❚';
  document.getElementById('viewer-speed').textContent = '×' + speed;
  document.getElementById('viewer-bar').firstElementChild.style.width =
    (length > 0 ? Math.min(100, (100 * position) / length) : 0) + '%';
  document.getElementById('viewer-time').textContent =
    puchimeranMinutes(position) + ' / ' + puchimeranMinutes(length);
};

(function () {
  var on = function (id, ask) {
    document.getElementById(id).addEventListener('click', function () { puchimeranViewerAsk(ask()); });
  };
  on('viewer-pause', function () { return kViewerPause; });
  on('viewer-back', function () { return kViewerBack; });
  on('viewer-forward', function () { return kViewerForward; });
  on('viewer-end', function () { return kViewerEnd; });
  // One button goes round the speeds: faster, and from the fastest back to 1x.
  on('viewer-speed', function () {
    if (puchimeranViewer.speed < 16) return kViewerFaster;
    puchimeranViewerAsk(kViewerSlower);
    return kViewerSlower;
  });
  document.getElementById('viewer-bar').addEventListener('pointerdown', function (event) {
    var box = event.currentTarget.getBoundingClientRect();
    Module['viewerJumpTo'] = Math.max(0, Math.min(1, (event.clientX - box.left) / box.width));
    puchimeranViewerAsk(kViewerJump);
  });
})();

// --- The score table ---------------------------------------------------------------------------

// "Send to today's table": after a day's game, its replay goes to the score server (set when the
// site is built, PUCHIMERAN_SCORES_URL: by default /scores/ on the page's own host), which plays it
// again and ranks it; the line beside the button says what came of it, rank and all. "Today's
// table" opens the server's page. A table entry's "watch" link comes back here with
// ?watch=ADDRESS, and the page shows that replay. The name is asked for with the browser's own
// prompt, so no key typed into it reaches the game.
var puchimeranScores = { server: '/scores/', dailyGame: false, lastWasDaily: false, sending: false,
                         verdicts: [] };

function puchimeranScoresLine(text) {
  var line = document.getElementById('score-line');
  if (line) line.textContent = text;
}

function puchimeranScoresAnswer(response) {
  return response.json().catch(function () { return {}; }).then(function (body) {
    return { status: response.status, body: body };
  });
}

function puchimeranScoresDone(text, verdict) {
  puchimeranScores.sending = false;
  puchimeranScores.verdicts.push(verdict);
  puchimeranScoresLine(text);
  console.log('puchimeran: score table: ' + text);
}

// Asks the server what came of game `id` until it has been played again (for ten minutes at most).
function puchimeranScoresFollow(id, tries) {
  fetch(puchimeranScores.server + 'api/games/' + id, { cache: 'no-store' })
    .then(puchimeranScoresAnswer)
    .then(function (answer) {
      var game = answer.body;
      if (answer.status === 200 && game.status === 'ranked') {
        puchimeranScoresDone('Rank ' + game.rank + ' on the table of ' + game.day + ' with ' + game.score +
                             ' (game ' + id + ')', game);
      } else if (answer.status === 200 && game.status === 'refused') {
        puchimeranScoresDone('Not on the table: ' + game.reason, game);
      } else if (tries < 300) {
        setTimeout(function () { puchimeranScoresFollow(id, tries + 1); }, 2000);
      } else {
        puchimeranScoresDone('Game ' + id + ' is still waiting to be played again; see the table later', game);
      }
    })
    .catch(function () {
      if (tries < 300) setTimeout(function () { puchimeranScoresFollow(id, tries + 1); }, 2000);
    });
}

function puchimeranSendGame(send) {
  var bytes;
  try {
    bytes = FS.readFile('/replays/last-game.replay');
  } catch (why) {
    puchimeranScoresLine('There is no finished game to send');
    return;
  }
  var kept = '';
  try {
    kept = localStorage.getItem('puchimeran-name') || '';
  } catch (why) {}
  var name = window.prompt("Your name on today's table (1 to 16 characters):", kept);
  if (name === null) return;
  var characters = Array.from(name).length;
  if (characters < 1 || characters > 16) {
    puchimeranScoresLine('A name has 1 to 16 characters; this one has ' + characters);
    return;
  }
  try {
    localStorage.setItem('puchimeran-name', name);
  } catch (why) {}
  var form = new FormData();
  form.append('replay', new Blob([bytes], { type: 'application/x-puchimeran-replay' }),
              puchimeranReplays.lastGame || 'puchimeran.replay');
  form.append('name', name);
  puchimeranScores.sending = true;
  send.disabled = true;
  puchimeranScoresLine('Sending…');
  fetch(puchimeranScores.server + 'api/games', { method: 'POST', body: form })
    .then(puchimeranScoresAnswer)
    .then(function (answer) {
      if (answer.status === 202) {
        puchimeranScoresLine('Sent as game ' + answer.body.id + '; the server is playing it again…');
        puchimeranScoresFollow(answer.body.id, 0);
      } else {
        puchimeranScoresDone('Not on the table: ' + (answer.body.reason || answer.body.error ||
                                                     'the server answered ' + answer.status), answer.body);
      }
    })
    .catch(function (why) {
      puchimeranScoresDone("The table's server cannot be reached: " + why.message, {});
      send.disabled = !puchimeranScores.lastWasDaily;
    });
}

(function () {
  var box = document.getElementById('scores');
  var send = document.getElementById('send-game');
  if (!box || !send) return;
  var server = box.getAttribute('data-server') || '/scores/';
  puchimeranScores.server = server.charAt(server.length - 1) === '/' ? server : server + '/';
  // A game counts as a day's game when the game named its day as it started (news "daily"); a
  // replay being shown starts no game of the player's.
  var newsBefore = Module['replayNews'];
  Module['replayNews'] = function (what, text) {
    if (newsBefore) newsBefore(what, text);
    if (what === 'daily') puchimeranScores.dailyGame = true;
    if (what === 'begun') puchimeranScores.dailyGame = false;
    if (what === 'kept') {
      puchimeranScores.lastWasDaily = puchimeranScores.dailyGame;
      send.disabled = !puchimeranScores.lastWasDaily || puchimeranScores.sending;
    }
  };
  send.addEventListener('click', function () {
    send.blur();
    puchimeranSendGame(send);
  });
})();

// ?watch=ADDRESS: the replay at that address of this host (a table entry's "watch" link), shown
// once the game has loaded. Addresses of other hosts are refused: a link cannot make the page
// fetch from elsewhere.
(function () {
  var match = /[?&]watch=([^&#]*)/.exec(window.location.search);
  if (!match) return;
  var address = '';
  try {
    address = decodeURIComponent(match[1]);
  } catch (why) {}
  if (address.charAt(0) !== '/' || address.charAt(1) === '/' || address.charAt(1) === '\\') {
    puchimeranReplayLine('Only a replay of this site can be watched from a link');
    return;
  }
  fetch(address).then(function (response) {
    if (!response.ok) throw new Error('the server answered ' + response.status);
    return response.blob();
  }).then(function (blob) {
    var parts = address.split('/');
    var file = new File([blob], 'game-' + (parts[parts.length - 2] || 'table') + '.replay');
    var tries = 0;
    // Handed in once the game runs: its file system takes files only from then on.
    (function hand() {
      if (typeof FS === 'undefined' || !FS.writeFile || !Module['calledRun']) {
        if (++tries < 600) setTimeout(hand, 100);
        return;
      }
      puchimeranWatch(file);
    })();
  }).catch(function (why) {
    puchimeranReplayLine(address + ' is not shown: ' + why.message);
  });
})();
