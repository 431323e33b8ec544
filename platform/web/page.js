// The page's side of the game, run before the program starts: fetches the game's files into the
// in-memory file system, shows each log line in the console as text, and says in words when the
// browser offers no WebGL2.

// The files the game opens, by their paths under the site folder and in the file system. One
// that the server does not have is named once in the console; the game then goes on as the
// desktop's does without it (no blocks, no ship, silence, or no text).
var puchimeranFiles = [
  'data/model/block.mqo',
  'data/model/player.mqo',
  'data/Glass_harbor_lights_by_NIMBLO☆ROOK.mp3',
  'fonts/gothic.ttf',
];

function puchimeranFetch(path) {
  var url = path.split('/').map(encodeURIComponent).join('/');
  var dependency = 'fetch ' + path;
  addRunDependency(dependency);
  fetch(url)
    .then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    })
    .then(function (bytes) {
      FS.mkdirTree('/' + path.substring(0, path.lastIndexOf('/')));
      FS.writeFile('/' + path, new Uint8Array(bytes));
    })
    .catch(function (why) {
      // A model or the font that is missing is named by the game itself when it reads it.
      if (/\.(mqo|ttf)$/.test(path)) return;
      console.error('puchimeran: ' + path + ' could not be loaded from the server (' +
                    why.message + '); the game goes on without it');
    })
    .finally(function () { removeRunDependency(dependency); });
}

Module['preRun'] = (Module['preRun'] || []).concat([function () {
  puchimeranFiles.forEach(puchimeranFetch);
}]);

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
    if (notice) notice.style.display = 'none';
    var lose = probe.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
  } else if (notice) {
    notice.textContent = 'This game needs WebGL2, and this browser does not offer it (it may be ' +
                         'switched off, or the graphics driver blocked). Try another browser or ' +
                         'turn on hardware acceleration. / このブラウザでは WebGL2 が使えないため、' +
                         'ゲームを表示できません。';
  }
  // Keys go to the game wherever the page has focus; a click on the picture gives it focus.
  Module['canvas'].addEventListener('mousedown', function () { window.focus(); });
};
