// The page's side of the game, run before the program starts: fetches the game's files into the
// in-memory file system with a progress bar, shows each log line in the console as text, says in
// words when the browser offers no WebGL2, puts touch controls over the picture on a touch
// screen, and keeps the site for offline play (sw.js).

// What the build knows of the site (page.cmake, site.cmake): the files' sizes and the name of the
// offline cache. Absent when the page is opened from the build folder rather than the site.
var puchimeranSite = (function () {
  try {
    return JSON.parse(document.getElementById('site').textContent);
  } catch (e) {
    return { files: {} };
  }
})();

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
var puchimeranLoad = { fetched: {}, total: 0, fetching: {}, problems: [] };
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

// The whole body of `path`, counting its bytes into the progress bar as they come.
function puchimeranFetchBytes(path, counted) {
  return fetch(puchimeranUrl(path)).then(function (response) {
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
  }).then(function (bytes) {
    puchimeranKeep(path, bytes);
    return bytes;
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
    puchimeranKeepOffline();
  };
  waitForMusic();
};

// --- Offline play ----------------------------------------------------------------------------

// Where service workers are offered, every file the page fetched goes into the cache sw.js
// serves from, so that installing the site fetches only what the page did not (the page itself
// and its script). A browser without them (or a private window) plays online as before.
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

function puchimeranKeepOffline() {
  if (!('serviceWorker' in navigator) || !puchimeranSite.cache) return;
  var told = false;
  navigator.serviceWorker.addEventListener('message', function (event) {
    if (told || !event.data || event.data.puchimeran !== 'not kept') return;
    told = true;
    console.warn('puchimeran: the game cannot be kept for offline play (' + event.data.why +
                 '); it plays online');
  });
  navigator.serviceWorker.register('sw.js').catch(function (why) {
    if (told) return;
    told = true;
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
  puchimeranShowTouch(true);
  var game = document.getElementById('game').getBoundingClientRect();
  for (var i = 0; i < event.changedTouches.length; ++i) {
    var t = event.changedTouches[i];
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
