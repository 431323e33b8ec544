// The browser build in headless Chromium (software WebGL2), driven through its DevTools
// protocol over a pipe (no debugging port that other users of the machine could reach):
//   node tests/web/page-test.mjs SITE_FOLDER
// Serves the site on 127.0.0.1 and checks, each in a fresh page:
//   play          the title screen, a game started with [C], log lines 1, 2, 3 and 5 in the
//                 console in order, and the same Shift-JIS bytes in the page's log file; a
//                 storage quota too small for the offline cache: one console message;
//   missing model the server without the block model: one console message naming it, the page
//                 naming it in words, the title screen as usual;
//   no WebGL2     a browser that offers no WebGL2: the page says so in words, and the log
//                 reports the failed start;
//   phone         a phone's screen (landscape 844 x 390, device scale 3, touch): no touch
//                 controls before the first touch, a tap on the title starts a game, the stick
//                 steers the ship while a second finger holds Z, the page neither scrolls nor
//                 zooms, portrait asks for the device to be turned, the manifest and its icons,
//                 the service worker, and the game again with the network off;
//   replays      a file that is not a replay dropped on the page and one cut short chosen in
//                 "Watch a replay": a line naming each and why, the title as before; a crafted
//                 replay (`--craft PROGRAM`, the native craft_replay, writes it) refused with
//                 the reason while the page draws on;
//                 tests/data/replays/window.replay dropped (the time to its first frame is
//                 printed), then chosen again: shown to the end at its recorded pace, reaching
//                 the score and digest of window.expected (the console says them), then the
//                 title; a game played to its end and downloaded with "Save the last game"
//                 verifies with the desktop's verifier (`--verifier COMMAND...` after the site
//                 folder: the native puchimeran, or node with puchimeran-verify.js);
//   lost picture  the graphics context taken away in a game: the game runs on undrawn, the page
//                 asks for a reload after seconds; given back: the game draws its text, models
//                 and moves again, and the console holds no error;
//   hidden page   the page hidden in a game (its window minimised) and shown again: the sound
//                 pauses, then the music goes on where the game's clock is; a thumb and a key
//                 held when it was hidden are let go;
//   new release   release A kept offline, B on the server: the about line says B is ready, the
//                 next load runs B, offline too, and only B is kept; C, whose model does not
//                 match its digest: the page names the file, keeps nothing of C, B plays on; D
//                 with a second page open: it waits, and takes over once that page is closed;
//   another site  the game kept for offline play, then another site served at its address: the
//                 browser shows that site, and nothing of the game is kept;
//   viewports     six sizes (phones upright and sideways, a tablet, desktop windows, 1 to 3 device
//                 pixels per CSS pixel): the title's rows whole and inside the picture, the canvas in
//                 device pixels, the tab's title, the replay controls within a thumb's reach and
//                 readable, in a game and after one; a phone turned: the picture follows without a
//                 reload; a tap on the turn-the-device request starts nothing.
// WEB_CASE=NAME runs only the case of that name.
// `node page-test.mjs SITE --load-time` instead measures the time to the title at 1.6 Mbit/s and
// 150 ms latency, a first visit (nothing cached) and a second one, and the bytes that travel for it;
// `--frame-times [VIEWPORT]` the median and 95th percentile frame period over window.replay (in the
// default window, or at one of the viewports of the viewports case, by name).
// Screenshots of the title and of the game are kept in $WEB_SHOTS when it names a folder;
// WEB_TIMES=1 stamps each check with the time of day.
// Ends with a ctest-like summary line; the exit status is 0 only when every check passed.
import { execFileSync, spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { serve } from '../../tools/lib/serve.mjs';

const kChromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const kWindow = { width: 960, height: 600 };
const kMessages = [
  'DxLib初期化中。',
  '  このアプリケーションはダブルクリックで最大化できます。',
  '  ウインドウの大きさを手動で変更できます。',
  'DxLib初期化中に問題が発生しました。',
  'DxLib初期化処理を終了しました。',
];
const kStartTimeoutMs = 120_000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// A wait that does not keep the program running, for racing against.
const grace = (ms) => new Promise((resolve) => setTimeout(resolve, ms).unref());

// --- Chromium and its DevTools protocol ---------------------------------------------------

async function launchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'puchimeran-chromium-'));
  const args = [
    '--headless', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--disable-default-apps', '--mute-audio',
    `--window-size=${kWindow.width},${kWindow.height}`, `--user-data-dir=${profile}`,
    '--remote-debugging-pipe', 'about:blank',
  ];
  // File descriptor 3 carries our commands to Chromium, 4 its answers and events.
  const child = spawn(kChromium, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  child.once('error', (error) => { stderr += `${error.message}\n`; });
  const browser = new DevTools(child.stdio[3], child.stdio[4]);
  browser.close = async () => {
    try {
      await Promise.race([browser.send('Browser.close'), grace(5000)]);
    } catch { /* already gone */ }
    if (child.exitCode === null && child.signalCode === null) {
      await Promise.race([exited, grace(5000)]);
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
      await exited;
    }
    // Chromium's helper processes may still be writing into the profile for a moment after the
    // browser itself has gone: the removal tries again, and a folder left in the temporary
    // folder is no reason to fail the checks that passed.
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 });
    } catch (error) {
      console.log(`  (the browser profile ${profile} was not removed: ${error.code})`);
    }
  };
  // The first answer shows the connection works.
  try {
    await Promise.race([
      browser.send('Browser.getVersion'),
      exited.then(() => { throw new Error('exited'); }),
      grace(30_000).then(() => { throw new Error('no answer in 30 s'); }),
    ]);
  } catch (error) {
    await browser.close();
    throw new Error(`Chromium did not start (${error.message}): ${stderr.slice(-2000)}`);
  }
  return browser;
}

// The DevTools protocol over a pipe: JSON messages, each ended by a NUL byte.
class DevTools {
  constructor(output, input) {
    this.output = output;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffered = Buffer.alloc(0);
    input.on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      for (let end = buffered.indexOf(0); end >= 0; end = buffered.indexOf(0)) {
        const message = buffered.subarray(0, end).toString('utf8');
        buffered = buffered.subarray(end + 1);
        this.receive(JSON.parse(message));
      }
    });
    const closed = () => {
      for (const waiter of this.pending.values()) waiter.reject(new Error(`${waiter.method}: Chromium closed the connection`));
      this.pending.clear();
    };
    input.on('close', closed);
    input.on('error', closed);
    output.on('error', closed);
  }

  receive(data) {
    if (data.id !== undefined) {
      const waiter = this.pending.get(data.id);
      this.pending.delete(data.id);
      if (data.error) waiter?.reject(new Error(`${waiter.method}: ${data.error.message}`));
      else waiter?.resolve(data.result);
    } else {
      for (const listener of this.listeners) listener(data);
    }
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.output.write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
    });
  }
}

// One tab: its console, and the commands the checks need.
class Page {
  static async open(browser, url, { withoutWebgl2 = false, phone = false, network = null, quota = null, withoutBlur = false } = {}) {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(browser, targetId, sessionId);
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Log.enable');
    if (phone) {
      await page.turn('landscape');
      await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    }
    if (quota !== null) {
      await page.send('Storage.overrideQuotaForOrigin', { origin: new URL(url).origin, quotaSize: quota });
    }
    if (network) {
      await page.send('Network.enable');
      await page.send('Network.setCacheDisabled', { cacheDisabled: true });
      await page.send('Network.emulateNetworkConditions', network);
    }
    // Each frame that is drawn clears the draw area's colour and depth once: the times of those
    // clears give the frame period (a frame unchanged from the one before is not drawn again).
    await page.send('Page.addScriptToEvaluateOnNewDocument', {
      source: `{ window.frameTimes = [];
                 const clear = WebGL2RenderingContext.prototype.clear;
                 WebGL2RenderingContext.prototype.clear = function (mask) {
                   if (mask & 0x100) window.frameTimes.push(performance.now());
                   return clear.call(this, mask);
                 }; }`,
    });
    // The page never hears that it lost the focus, as where a browser hides it without that: what
    // it does when hidden it must do on being hidden alone.
    if (withoutBlur) {
      await page.send('Page.addScriptToEvaluateOnNewDocument', {
        source: `window.addEventListener('blur', (event) => event.stopImmediatePropagation(), true);`,
      });
    }
    if (withoutWebgl2) {
      await page.send('Page.addScriptToEvaluateOnNewDocument', {
        source: `{ const real = HTMLCanvasElement.prototype.getContext;
                   HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
                     return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
                   }; }`,
      });
    }
    await page.send('Page.navigate', { url });
    return page;
  }

  constructor(browser, targetId, sessionId) {
    Object.assign(this, { browser, targetId, sessionId });
    this.console = [];  // {type, text}
    browser.listeners.push((event) => {
      if (event.sessionId !== sessionId) return;
      if (event.method === 'Runtime.consoleAPICalled') {
        const text = event.params.args.map((arg) => arg.value ?? arg.description ?? '').join(' ');
        this.console.push({ type: event.params.type, text });
      } else if (event.method === 'Runtime.exceptionThrown') {
        const details = event.params.exceptionDetails;
        this.console.push({ type: 'exception', text: details.exception?.description ?? details.text });
      } else if (event.method === 'Log.entryAdded') {
        // The browser's own messages (WebGL's errors among them).
        const { level, source, text } = event.params.entry;
        this.console.push({ type: 'browser', level, source, text });
      }
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // A phone's screen held sideways (844 x 390 CSS pixels) or upright, at device scale 3.
  async turn(orientation) {
    const landscape = orientation === 'landscape';
    await this.send('Emulation.setDeviceMetricsOverride', {
      width: landscape ? 844 : 390, height: landscape ? 390 : 844, deviceScaleFactor: 3, mobile: true,
      screenOrientation: landscape ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 },
    });
  }

  // Fingers on the screen: [{id, x, y}] in CSS pixels; touchEnd with none lifts them all. A
  // finger left out of a touchMove is lifted.
  async touch(type, fingers = []) {
    const sent = this.send('Input.dispatchTouchEvent', {
      type, touchPoints: fingers.map(({ id, x, y }) => ({ id, x, y, radiusX: 6, radiusY: 6, force: 1 })),
    });
    // While a game runs, headless Chromium may answer a touch event only much later (moves wait
    // for an animation frame, and later events queue behind them); the events reach the page.
    await Promise.race([sent.catch(() => {}), grace(1000)]);
  }

  // The same touch events made inside the page and handed to the element under each finger at
  // once. Headless Chromium delivers the protocol's touch events late while a game runs (many
  // seconds, the later ones queued behind), so the checks of what the game reads while fingers
  // move use these; the tap, the drag and the pinch use the protocol's. `changed`: the fingers
  // this event is about; `all`: every finger still on the screen after it.
  async touchInPage(type, changed, all) {
    await this.evaluate(`(() => {
      const changed = ${JSON.stringify(changed)}, all = ${JSON.stringify(all)};
      const target = document.elementFromPoint(changed[0].x, changed[0].y) || document.body;
      const touch = (f) => new Touch({ identifier: f.id, target, clientX: f.x, clientY: f.y,
                                       radiusX: 6, radiusY: 6, force: 1 });
      target.dispatchEvent(new TouchEvent(${JSON.stringify(type)}, {
        bubbles: true, cancelable: true, composed: true,
        touches: all.map(touch), targetTouches: all.map(touch), changedTouches: changed.map(touch) }));
    })()`);
  }

  // Shows or hides the page as a player switching away does (its window minimised).
  async setVisible(visible) {
    const { windowId } = await this.browser.send('Browser.getWindowForTarget', { targetId: this.targetId });
    await this.browser.send('Browser.setWindowBounds', { windowId, bounds: { windowState: visible ? 'normal' : 'minimized' } });
    return this.until(`document.visibilityState === '${visible ? 'visible' : 'hidden'}'`);
  }

  // Screenshots until `test(picture)` holds, up to a minute; the last picture, with `.ok`.
  async untilPicture(test, timeoutMs = 60_000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const picture = await this.screenshot();
      picture.ok = test(picture);
      if (picture.ok || Date.now() > deadline) return picture;
      await sleep(300);
    }
  }

  // Waits until `expression` is true in the page, up to a minute; whether it became true.
  async until(expression, timeoutMs = 60_000) {
    for (let waited = 0; waited < timeoutMs; waited += 200) {
      if (await this.evaluate(`Boolean(${expression})`)) return true;
      await sleep(200);
    }
    return false;
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  // The game's log lines seen in the console so far: {ms, message}.
  logLines() {
    return this.console.filter((entry) => entry.type === 'log')
      .map((entry) => /^(\d+)\t(.*)$/s.exec(entry.text)).filter(Boolean)
      .map((match) => ({ ms: Number(match[1]), message: match[2] }));
  }

  async waitForLog(message, timeoutMs = kStartTimeoutMs) {
    for (let waited = 0; waited < timeoutMs; waited += 200) {
      if (this.logLines().some((line) => line.message === message)) return;
      await sleep(200);
    }
    throw new Error(`no log line "${message}" within ${timeoutMs / 1000} s; console:\n${this.consoleText()}`);
  }

  consoleText() {
    return this.console.map((entry) => `  [${entry.type}] ${entry.text}`).join('\n');
  }

  // Holds a key down until `seesIt(picture)` holds for a screenshot (the game reads the key
  // however slowly its frames come), then lets it go; the last screenshot.
  async holdKeyUntil(key, code, keyCode, seesIt) {
    const event = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
    await this.send('Input.dispatchKeyEvent', { type: 'keyDown', ...event, text: key });
    const picture = await this.pictureUntil(seesIt);
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
    return picture;
  }

  // Screenshots until `seesIt(picture)` holds, up to a minute: the last one either way (the
  // checks made on it then say what is missing).
  async pictureUntil(seesIt, timeoutMs = 60_000) {
    const deadline = Date.now() + timeoutMs;
    let picture = await this.screenshot();
    while (!seesIt(picture) && Date.now() < deadline) {
      await sleep(200);
      picture = await this.screenshot();
    }
    return picture;
  }

  // The picture as the player sees it, with the draw area's placement in it.
  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const png = Buffer.from(data, 'base64');
    const image = decodePng(png);
    const geometry = await this.evaluate(`(() => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      return { screenWidth: screen.width, screenHeight: screen.height, canvasWidth: canvas.width,
               canvasHeight: canvas.height, left: box.left, top: box.top, width: box.width,
               height: box.height, ratio: devicePixelRatio, drawArea: Module.drawArea ?? null };
    })()`);
    const picture = new Picture(image, geometry);
    picture.png = png;
    return picture;
  }

  // The mean and the longest frame period over the last `count` frames, in milliseconds.
  async framePeriods(count) {
    return this.evaluate(`(() => {
      const times = window.frameTimes.slice(-${count} - 1);
      const periods = times.slice(1).map((t, i) => t - times[i]);
      return { frames: periods.length, mean: periods.reduce((a, b) => a + b, 0) / periods.length,
               longest: Math.max(...periods) };
    })()`);
  }

  // "N frames, mean period M ms, longest L ms" of the frames drawn lately.
  async framePeriodText(count) {
    const p = await this.framePeriods(count);
    if (p.frames === 0) return 'no frame drawn (the picture did not change)';
    return `${p.frames}, mean period ${p.mean.toFixed(2)} ms, longest ${p.longest.toFixed(2)} ms`;
  }

  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }
}

// --- Pictures ------------------------------------------------------------------------------

// 8-bit RGB or RGBA, not interlaced: what Chromium's screenshots are.
function decodePng(bytes) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG format');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`unexpected PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  const previous = Buffer.alloc(stride);
  const row = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? row[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = left;
      else if (filter === 2) predictor = up;
      else if (filter === 3) predictor = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predictor = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      row[i] = (line[i] + predictor) & 0xFF;
    }
    row.copy(previous);
    for (let x = 0; x < width; ++x) {
      for (let c = 0; c < 3; ++c) pixels[(y * width + x) * 4 + c] = row[x * channels + c];
    }
  }
  return { width, height, pixels };
}

// Positions in the game's draw area (the page's display less 80 rows, as the game asks for),
// mapped through the desktop's scaling rule (in proportion, centred) onto the screenshot.
class Picture {
  constructor(image, geometry) {
    this.image = image;
    this.geometry = geometry;
    // The draw area as the game says it (Module.drawArea), else the screen's less 80 rows.
    this.drawWidth = geometry.drawArea ? geometry.drawArea[0] : geometry.screenWidth;
    this.drawHeight = geometry.drawArea ? geometry.drawArea[1] : geometry.screenHeight - 80;
    const { canvasWidth: cw, canvasHeight: ch } = geometry;
    let w, h;
    if (cw * this.drawHeight <= ch * this.drawWidth) {
      w = cw;
      h = Math.floor(cw * this.drawHeight / this.drawWidth);
    } else {
      h = ch;
      w = Math.floor(ch * this.drawWidth / this.drawHeight);
    }
    const x = Math.floor((cw - w) / 2);
    const yFromBottom = Math.floor((ch - h) / 2);
    const cssPerPixel = geometry.width / cw;
    const ratio = geometry.ratio;
    this.left = (geometry.left + x * cssPerPixel) * ratio;
    this.top = (geometry.top + (ch - yFromBottom - h) * cssPerPixel) * ratio;
    this.scale = (w / this.drawWidth) * cssPerPixel * ratio;
  }

  // Pixels within `tolerance` of `colour` inside the draw-area rectangle.
  count(x, y, width, height, colour, tolerance = 30) {
    const { width: iw, height: ih, pixels } = this.image;
    const x0 = Math.max(0, Math.round(this.left + x * this.scale));
    const y0 = Math.max(0, Math.round(this.top + y * this.scale));
    const x1 = Math.min(iw, Math.round(this.left + (x + width) * this.scale));
    const y1 = Math.min(ih, Math.round(this.top + (y + height) * this.scale));
    let n = 0;
    for (let py = y0; py < y1; ++py) {
      for (let px = x0; px < x1; ++px) {
        const at = (py * iw + px) * 4;
        if (Math.abs(pixels[at] - colour[0]) <= tolerance && Math.abs(pixels[at + 1] - colour[1]) <= tolerance &&
            Math.abs(pixels[at + 2] - colour[2]) <= tolerance) ++n;
      }
    }
    return n;
  }

  // The pixels inside the draw-area rectangle for which `test(r, g, b)` holds: how many, and
  // their mean x in draw-area units.
  find(x, y, width, height, test) {
    const { width: iw, height: ih, pixels } = this.image;
    const x0 = Math.max(0, Math.round(this.left + x * this.scale));
    const y0 = Math.max(0, Math.round(this.top + y * this.scale));
    const x1 = Math.min(iw, Math.round(this.left + (x + width) * this.scale));
    const y1 = Math.min(ih, Math.round(this.top + (y + height) * this.scale));
    let n = 0, sum = 0;
    for (let py = y0; py < y1; ++py) {
      for (let px = x0; px < x1; ++px) {
        const at = (py * iw + px) * 4;
        if (test(pixels[at], pixels[at + 1], pixels[at + 2])) {
          ++n;
          sum += px;
        }
      }
    }
    return { n, x: n ? (sum / n - this.left) / this.scale : NaN };
  }

  // Pixels of the screenshot that differ from `other`'s (of the same size) by more than `tolerance`
  // in a channel.
  differences(other, tolerance = 24) {
    const a = this.image.pixels;
    const b = other.image.pixels;
    if (a.length !== b.length) return Infinity;
    let n = 0;
    for (let at = 0; at < a.length; at += 4) {
      if (Math.abs(a[at] - b[at]) > tolerance || Math.abs(a[at + 1] - b[at + 1]) > tolerance ||
          Math.abs(a[at + 2] - b[at + 2]) > tolerance) ++n;
    }
    return n;
  }

  // A pixel count the desktop test expects at full size, scaled to this picture's size.
  scaled(count) {
    return Math.ceil(count * this.scale * this.scale);
  }

  // Kept in $WEB_SHOTS as NAME.png when that folder is given.
  keep(name) {
    if (process.env.WEB_SHOTS) fs.writeFileSync(path.join(process.env.WEB_SHOTS, `${name}.png`), this.png);
  }
}

// --- Checks ----------------------------------------------------------------------------------

const white = [255, 255, 255];
const darkBlue = [0, 0, 64];
const grey = [127, 127, 127];

class Checks {
  constructor(name) {
    this.name = name;
    this.failures = [];
  }
  expect(what, ok, detail = '') {
    console.log(`  ${ok ? "ok" : "FAILED"}: ${what}${detail ? ` (${detail})` : ""}${process.env.WEB_TIMES ? ` [${new Date().toISOString().slice(11, 19)}]` : ""}`);
    if (!ok) this.failures.push(what);
  }
  atLeast(what, count, minimum) {
    this.expect(what, count >= minimum, `${count} pixels, at least ${minimum}`);
  }
  none(what, count) {
    this.expect(what, count === 0, `${count} pixels, expected none`);
  }
}

// What a player sees: the title's start prompt, out past where a game's remaining time ends;
// a game's remaining time in the same row, with nothing where the prompt ended.
const titleShown = (picture) => picture.count(0, 96, 340, 32, white) >= picture.scaled(300) &&
                                picture.count(260, 96, 100, 32, white) >= picture.scaled(150);
const gameShown = (picture) => picture.count(0, 96, 260, 32, white) >= picture.scaled(200) &&
                               picture.count(260, 96, 100, 32, white) === 0;

function checkTitle(checks, picture) {
  checks.atLeast('credit row white', picture.count(0, 0, 560, 32, white), picture.scaled(400));
  checks.atLeast('high score row white', picture.count(0, 32, 240, 32, white), picture.scaled(200));
  checks.atLeast('score row white', picture.count(0, 64, 240, 32, white), picture.scaled(200));
  checks.atLeast('start prompt white', picture.count(0, 96, 340, 32, white), picture.scaled(300));
  const below = picture.drawHeight - 200;
  checks.atLeast('dark blue background', picture.count(0, 200, picture.drawWidth, below, darkBlue, 12),
                 picture.scaled(picture.drawWidth * below * 0.5));
  checks.none('no armament name', picture.count(528, 32, 300, 32, grey, 12));
}

// The Shift-JIS bytes of `text`, from the build machine's iconv as the desktop writes them.
function shiftJis(text) {
  return execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: text });
}

// The console messages about offline play seen so far, waiting up to `timeoutMs` for the first.
async function offlineMessages(page, timeoutMs) {
  const seen = () => page.console.filter((entry) => entry.text.includes('offline play'));
  for (let waited = 0; waited < timeoutMs && seen().length === 0; waited += 200) await sleep(200);
  return seen();
}

// A browser whose storage refuses the site (a quota of 100 KB) plays online, with one message.
async function playCase(browser, url, checks) {
  const page = await Page.open(browser, url, { quota: 100_000 });
  try {
    await page.waitForLog(kMessages[4]);
    const title = await page.pictureUntil(titleShown);
    console.log(`  picture: draw area ${title.drawWidth}x${title.drawHeight} shown at scale ${title.scale.toFixed(3)}`);
    title.keep('title');
    checkTitle(checks, title);
    console.log(`  title frames: ${await page.framePeriodText(60)}`);

    const playing = await page.holdKeyUntil('c', 'KeyC', 67, gameShown);
    playing.keep('playing');
    console.log(`  playing frames: ${await page.framePeriodText(120)}`);
    checks.atLeast('remaining time row white', playing.count(0, 96, 260, 32, white), playing.scaled(200));
    checks.none('start prompt gone', playing.count(260, 96, 100, 32, white));
    // The browser lets sound start with the key press; the music then plays in it.
    await page.until(`Module.SDL2?.audioContext?.state === 'running'`);
    const sound = await page.evaluate(`Module.SDL2?.audioContext?.state ?? 'none'`);
    checks.expect('sound running after the first key press', sound === 'running', sound);
    checks.atLeast('initial main armament grey', playing.count(528, 32, 140, 32, grey, 12), playing.scaled(150));

    const lines = page.logLines();
    const expected = [kMessages[0], kMessages[1], kMessages[2], kMessages[4]];
    checks.expect('console holds log lines 1, 2, 3 and 5 in order',
                  JSON.stringify(lines.map((line) => line.message)) === JSON.stringify(expected),
                  lines.map((line) => JSON.stringify(line.message)).join(', '));
    checks.expect('log times never go back', lines.every((line, i) => i === 0 || line.ms >= lines[i - 1].ms));
    const file = Buffer.from(await page.evaluate(`Array.from(Module.FS.readFile('/全ログ.txt'))`));
    const wanted = shiftJis(lines.map((line) => `${line.ms}\t${line.message}\r\n`).join(''));
    checks.expect('全ログ.txt holds the same lines in Shift-JIS', file.equals(wanted),
                  `${file.length} bytes, expected ${wanted.length}`);
    // The server sent the large files compressed, as the browser asked.
    const sent = await page.evaluate(`performance.getEntriesByType('resource')
      .filter((e) => /(puchimeran\\.wasm|gothic\\.ttf|\\.mqo)$/.test(e.name))
      .map((e) => ({ name: e.name.replace(/^.*\\//, ''), encoded: e.encodedBodySize, decoded: e.decodedBodySize }))`);
    checks.expect('the program, the font and the models came compressed',
                  sent.length === 4 && sent.every((e) => e.encoded > 0 && e.encoded < e.decoded),
                  sent.map((e) => `${e.name} ${e.encoded}/${e.decoded}`).join(', '));
    const problems = await page.evaluate(`Module.FS.readFile('/問題発生ログ.txt').length`);
    checks.expect('問題発生ログ.txt is empty', problems === 0, `${problems} bytes`);
    const errors = page.console.filter((entry) => entry.type === 'error' || entry.type === 'exception');
    checks.expect('no errors in the console', errors.length === 0, errors.map((entry) => entry.text).join(' | '));
    const refused = await offlineMessages(page, 30_000);
    checks.expect('storage refused: one console message, online play', refused.length === 1 &&
                  /refused the storage/.test(refused[0].text), refused.map((entry) => entry.text).join(' | '));
    if (checks.failures.length) console.log(`  console:\n${page.consoleText()}`);
  } finally {
    await page.close();
  }
}

async function missingModelCase(browser, url, checks) {
  const page = await Page.open(browser, url);
  try {
    await page.waitForLog(kMessages[4]);
    checkTitle(checks, await page.pictureUntil(titleShown));
    // (The site cannot be kept for offline play without the model either; that message is
    // about offline play, not the game.)
    const named = page.console.filter((entry) => entry.text.includes('data/model/block.mqo') &&
                                                 !entry.text.includes('offline play'));
    checks.expect('one console message names the missing model', named.length === 1,
                  named.map((entry) => entry.text).join(' | '));
    const words = await page.evaluate(`document.getElementById('problems').innerText`);
    checks.expect('the page names the missing model in words',
                  words.includes('data/model/block.mqo') && await shown(page, 'problems'), JSON.stringify(words));
    if (checks.failures.length) console.log(`  console:\n${page.consoleText()}`);
  } finally {
    await page.close();
  }
}

async function noWebgl2Case(browser, url, checks) {
  const page = await Page.open(browser, url, { withoutWebgl2: true });
  try {
    await page.waitForLog(kMessages[3]);
    const notice = await page.evaluate(`(() => {
      const notice = document.getElementById('notice');
      return { text: notice.textContent, shown: getComputedStyle(notice).display !== 'none' };
    })()`);
    checks.expect('the page says WebGL2 is missing', notice.shown && notice.text.includes('needs WebGL2'),
                  JSON.stringify(notice.text.slice(0, 80)));
    const messages = page.logLines().map((line) => line.message);
    checks.expect('the log reports the failed start', messages.includes(kMessages[3]) && !messages.includes(kMessages[4]));
    if (checks.failures.length) console.log(`  console:\n${page.consoleText()}`);
  } finally {
    await page.close();
  }
}

// The ship's wings, red to pink as the light falls on them, in the near part of the playfield:
// how many pixels and where.
function shipWings(picture) {
  const top = Math.round(picture.drawHeight * 0.6);
  return picture.find(0, top, picture.drawWidth, picture.drawHeight - top,
                      (r, g, b) => r > 140 && g >= 35 && g < 165 && b >= 35 && b < 165 && r - g > 70 && Math.abs(g - b) < 40);
}

// The centre of an element of the page, in CSS pixels.
async function centreOf(page, id) {
  return page.evaluate(`(() => {
    const box = document.getElementById('${id}').getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  })()`);
}

const shown = (page, id) => page.evaluate(`getComputedStyle(document.getElementById('${id}')).display !== 'none'`);

// The PNG's width and height from its header.
function pngSize(bytes) {
  return bytes.toString('latin1', 1, 4) === 'PNG' ? `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}` : 'not a PNG';
}

async function phoneCase(browser, url, checks) {
  const page = await Page.open(browser, url, { phone: true });
  try {
    await page.waitForLog(kMessages[4]);
    const title = await page.pictureUntil(titleShown);
    checks.expect('no touch controls before the first touch', !(await shown(page, 'touch')));
    title.keep('phone-title');
    checkTitle(checks, title);

    // A tap on the picture in the title state starts a game.
    await page.touch('touchStart', [{ id: 0, x: 422, y: 200 }]);
    await page.touch('touchEnd');
    await page.until(`getComputedStyle(document.getElementById('touch')).display !== 'none'`);
    checks.expect('touch controls after the first touch', await shown(page, 'touch'));
    checks.expect('the key list gives way to the picture, the replay controls stay',
                  await page.evaluate(`getComputedStyle(document.querySelector('#about .keys')).display === 'none'`) &&
                  (await shown(page, 'replays')));
    // The game starts when the tap reaches it: the remaining-time row comes.
    const playing = await page.pictureUntil(gameShown);
    playing.keep('phone-playing');
    checks.atLeast('a tap started a game: remaining time row white', playing.count(0, 96, 260, 32, white), playing.scaled(200));
    checks.none('start prompt gone', playing.count(260, 96, 100, 32, white));
    await page.until(`Module.SDL2?.audioContext?.state === 'running'`);
    const sound = await page.evaluate(`Module.SDL2?.audioContext?.state ?? 'none'`);
    checks.expect('sound running after the first touch', sound === 'running', sound);
    const before = shipWings(playing);

    // The stick: a thumb lands on the left and drags to the right.
    const thumb = { id: 1, x: 110, y: 300 };
    await page.touchInPage('touchstart', [thumb], [thumb]);
    for (let step = 1; step <= 4; ++step) {
      const at = { ...thumb, x: thumb.x + 20 * step };
      await page.touchInPage('touchmove', [at], [at]);
    }
    const steering = { ...thumb, x: thumb.x + 80 };
    const steered = await page.until('(puchimeranTouch.held & 8) !== 0');
    const moved = shipWings(await page.pictureUntil((picture) => !steered || shipWings(picture).x > before.x + 20));
    checks.expect('the stick dragged right moves the ship right',
                  steered && before.n > 20 && moved.n > 20 && moved.x > before.x + 20,
                  `wing pixels ${before.n} at x ${before.x.toFixed(0)}, then ${moved.n} at x ${moved.x.toFixed(0)}`);

    // A second finger on Z while the thumb still steers.
    const z = { id: 2, ...(await centreOf(page, 'button-z')) };
    await page.evaluate('puchimeranTouch.read.length = 0');
    await page.touchInPage('touchstart', [z], [steering, z]);
    const together = await page.until('puchimeranTouch.read.some((keys) => (keys & 8) && (keys & 32))');
    const zHeld = await page.evaluate(`document.getElementById('button-z').classList.contains('held')`);
    const read = await page.evaluate('puchimeranTouch.read.slice()');
    checks.expect('Z held by the second finger', zHeld);
    checks.expect('the game reads right and Z together', together,
                  `keys read ${[...new Set(read)].join(', ')}`);
    // The finger slides off Z: Z goes, the thumb steers on.
    const off = { ...z, y: z.y - 150 };
    await page.touchInPage('touchmove', [off], [steering, off]);
    await page.until('puchimeranTouch.held === 8');
    await page.evaluate('puchimeranTouch.read.length = 0');
    await page.until('puchimeranTouch.read.length >= 5');
    const after = await page.evaluate('puchimeranTouch.read.slice()');
    checks.expect('a finger sliding off Z lets it go, the thumb still steers',
                  after.length > 0 && after.every((keys) => keys === 8), `keys read ${[...new Set(after)].join(', ')}`);
    await page.touchInPage('touchend', [off], [steering]);
    await page.touchInPage('touchend', [steering], []);
    await page.until('puchimeranTouch.held === 0');
    const held = await page.evaluate('puchimeranTouch.held');
    checks.expect('lifting the fingers lets every key go', held === 0, `keys held ${held}`);
    console.log(`  touch game frames: ${await page.framePeriodText(120)}`);

    // Neither a drag nor a pinch moves or zooms the page (looked at once the page has had both
    // gestures' last touches).
    await page.evaluate(`window.touchesEnded = 0;
      addEventListener('touchend', () => ++window.touchesEnded, { capture: true })`);
    await page.touch('touchStart', [{ id: 3, x: 600, y: 120 }]);
    for (let step = 1; step <= 5; ++step) await page.touch('touchMove', [{ id: 3, x: 600 - 30 * step, y: 120 + 40 * step }]);
    await page.touch('touchEnd');
    await page.touch('touchStart', [{ id: 4, x: 380, y: 200 }, { id: 5, x: 460, y: 200 }]);
    for (let step = 1; step <= 5; ++step) {
      await page.touch('touchMove', [{ id: 4, x: 380 - 40 * step, y: 200 }, { id: 5, x: 460 + 40 * step, y: 200 }]);
    }
    await page.touch('touchEnd');
    await page.until('window.touchesEnded >= 2');
    const view = await page.evaluate(`({ x: scrollX, y: scrollY, scale: visualViewport.scale,
                                         left: visualViewport.offsetLeft, top: visualViewport.offsetTop })`);
    checks.expect('no scrolling or zooming under a drag or a pinch',
                  view.x === 0 && view.y === 0 && view.scale === 1 && view.left === 0 && view.top === 0, JSON.stringify(view));

    // Held upright, the page asks for the device to be turned, and the game runs on.
    checks.expect('no turn notice in landscape', !(await shown(page, 'turn')));
    await page.turn('portrait');
    await page.until(`getComputedStyle(document.getElementById('turn')).display !== 'none'`);
    // The game reads the touch keys once a frame, on the title too (whose unchanged frames are
    // not drawn again), so the reads show that its frames go on.
    await page.evaluate('puchimeranTouch.read.length = 0');
    const runsOn = await page.until('puchimeranTouch.read.length >= 10');
    checks.expect('portrait shows the turn-the-device notice', await shown(page, 'turn'));
    checks.expect('the game runs on in portrait', runsOn);
    await page.turn('landscape');

    // Installable: the manifest as the browser reads it, and its icons.
    const manifest = await page.send('Page.getAppManifest');
    const errors = (manifest.errors ?? []).map((error) => error.message);
    checks.expect('the manifest parses', manifest.data && errors.length === 0, errors.join(' | '));
    const data = JSON.parse(manifest.data ?? '{}');
    checks.expect('the manifest: name, short name, landscape, full screen, theme colour',
                  data.name === 'ぷちめらん！' && data.short_name && data.orientation === 'landscape' &&
                  ['fullscreen', 'standalone'].includes(data.display) && /^#/.test(data.theme_color ?? ''));
    const icons = data.icons ?? [];
    for (const icon of icons) {
      const bytes = Buffer.from(await page.evaluate(`fetch(${JSON.stringify(icon.src)}).then(async (r) =>
        r.ok ? Array.from(new Uint8Array(await r.arrayBuffer())) : [])`));
      checks.expect(`icon ${icon.src} is a ${icon.sizes} PNG`, pngSize(bytes) === icon.sizes, pngSize(bytes));
    }
    checks.expect('icons at 192 and 512 pixels and a maskable one',
                  ['192x192', '512x512'].every((size) => icons.some((icon) => icon.sizes === size)) &&
                  icons.some((icon) => (icon.purpose ?? '').includes('maskable')));

    // Offline: the service worker is active and holds every file; with the network off the page
    // comes back and plays.
    const worker = await page.evaluate(`Promise.race([
      navigator.serviceWorker.ready.then((r) => r.active.state === 'activated' ? 'activated' :
        new Promise((resolve) => r.active.addEventListener('statechange', () => resolve(r.active.state)))),
      new Promise((resolve) => setTimeout(() => resolve('not ready in 60 s'), 60000))])`);
    checks.expect('the service worker is active after the first load', worker === 'activated', worker);
    const kept = await page.evaluate(`caches.keys().then(async (names) => Promise.all(names.map(async (name) =>
      ({ name, files: (await (await caches.open(name)).keys()).map((r) => decodeURIComponent(new URL(r.url).pathname)) }))))`);
    for (const { name, files } of kept) console.log(`  cache ${name}: ${files.sort().join(' ')}`);
    const files = listSite(site);
    checks.expect('one cache holds every file of the site', kept.length === 1 &&
                  files.every((file) => file === 'sw.js' || kept[0].files.includes(`/${file}`)),
                  `${kept.length} caches, site files ${files.length}`);
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    page.console.length = 0;
    await page.send('Page.reload');
    await page.waitForLog(kMessages[4]);
    const offlineTitle = await page.pictureUntil(titleShown);
    offlineTitle.keep('phone-offline-title');
    checks.atLeast('offline: the title screen', offlineTitle.count(0, 96, 340, 32, white), offlineTitle.scaled(300));
    await page.touch('touchStart', [{ id: 6, x: 422, y: 200 }]);
    await page.touch('touchEnd');
    const offlinePlaying = await page.pictureUntil(gameShown);
    checks.atLeast('offline: a tap starts a game', offlinePlaying.count(0, 96, 260, 32, white), offlinePlaying.scaled(200));
    checks.expect('offline: the program came from the service worker',
                  await page.evaluate(`performance.getEntriesByType('resource').some((e) => /puchimeran\.wasm$/.test(e.name) && e.workerStart > 0)`));
    const problems = page.console.filter((entry) => entry.type === 'error' || entry.type === 'exception' || entry.type === 'warning');
    checks.expect('offline: no errors in the console', problems.length === 0, problems.map((entry) => entry.text).join(' | '));
    if (checks.failures.length) console.log(`  console:\n${page.consoleText()}`);
  } finally {
    await page.close();
  }
}

// --- Replays ------------------------------------------------------------------------------

const kReplays = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'data', 'replays');

// Drops a file of these bytes on the page's picture, as a file manager does; returns the page's
// clock when it was dropped.
async function dropFile(page, name, bytes) {
  return page.evaluate(`(() => {
    const bytes = Uint8Array.from(atob(${JSON.stringify(Buffer.from(bytes).toString('base64'))}), (c) => c.charCodeAt(0));
    const data = new DataTransfer();
    data.items.add(new File([bytes], ${JSON.stringify(name)}));
    const target = document.getElementById('canvas');
    const at = performance.now();
    target.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: data }));
    target.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data }));
    return at;
  })()`);
}

// Chooses a file in "Watch a replay", as the player does in the file dialog.
async function chooseFile(page, file) {
  const { root } = await page.send('DOM.getDocument');
  const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#replay-file' });
  await page.send('DOM.setFileInputFiles', { nodeId, files: [file] });
}

// What the game said of the replays, from `from` on: [{what, text, ms}].
async function replayNews(page, from = 0) {
  return page.evaluate(`puchimeranReplays.news.slice(${from})`);
}

async function waitForNews(page, what, from, timeoutMs) {
  for (let waited = 0; waited < timeoutMs; waited += 250) {
    const found = (await replayNews(page, from)).find((entry) => entry.what === what);
    if (found) return found;
    await sleep(250);
  }
  throw new Error(`the game said no "${what}" within ${timeoutMs / 1000} s; it said ${JSON.stringify(await replayNews(page, from))}`);
}

// Waits for the screen to show `test` (the title's prompt, or a game's remaining time).
async function waitForScreen(page, test, timeoutMs = 60_000) {
  let picture;
  for (let waited = 0; waited < timeoutMs; waited += 500) {
    picture = await page.screenshot();
    if (test(picture)) return picture;
    await sleep(500);
  }
  return picture;
}
const showsTitle = (p) => p.count(0, 96, 340, 32, white) >= p.scaled(300);
const showsGame = (p) => p.count(0, 96, 260, 32, white) >= p.scaled(200) && p.count(260, 96, 100, 32, white) === 0;

async function replaysCase(browser, url, checks, verifier, craft) {
  const page = await Page.open(browser, url);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'puchimeran-replays-'));
  try {
    await page.waitForLog(kMessages[4]);
    checks.expect('the title screen', showsTitle(await waitForScreen(page, showsTitle)));
    const line = () => page.evaluate(`document.getElementById('replay-line').textContent`);
    checks.expect('"Watch a replay" is a visible file input', await page.evaluate(`(() => {
      const input = document.getElementById('replay-file');
      const box = input.getBoundingClientRect();
      return input.type === 'file' && box.width > 0 && box.height > 0 && getComputedStyle(input).visibility === 'visible';
    })()`));
    checks.expect('"Save the last game" waits for a finished game',
                  await page.evaluate(`document.getElementById('save-game').disabled`));

    // Bad input: one dropped, one chosen; each named with the reason, the title as before.
    await dropFile(page, 'notes.replay', Buffer.from('some notes\n'));
    await page.until(`document.getElementById('replay-line').textContent.includes('notes.replay')`);
    const notes = await line();
    checks.expect('a dropped file that is not a replay is named with the reason',
                  /^notes\.replay is not shown: it is not a replay file/.test(notes), notes);
    const whole = fs.readFileSync(path.join(kReplays, 'window.replay'));
    const cut = path.join(work, 'cut.replay');
    fs.writeFileSync(cut, whole.subarray(0, whole.length / 2));
    await chooseFile(page, cut);
    await page.until(`document.getElementById('replay-line').textContent.includes('cut.replay')`);
    const cutLine = await line();
    checks.expect('a chosen replay cut short is named with the reason', /^cut\.replay is not shown: .*cut short/.test(cutLine), cutLine);
    const stillTitle = await page.screenshot();
    checks.expect('the title as before', showsTitle(stillTitle) && !showsGame(stillTitle));

    // A stranger's crafted replay (an armed block at the ship that hands over no armament),
    // written by craft_replay (`--craft PROGRAM`): refused with the reason, and the page draws on.
    if (craft) {
      execFileSync(craft, [work], { encoding: 'utf8' });
      const framesBefore = await page.evaluate('window.frameTimes.length');
      await dropFile(page, 'armed-kind-minus-one.replay', fs.readFileSync(path.join(work, 'armed-kind-minus-one.replay')));
      await page.until(`document.getElementById('replay-line').textContent.includes('armed-kind-minus-one.replay')`);
      const craftedLine = await line();
      checks.expect('a crafted replay is named with the reason',
                    /^armed-kind-minus-one\.replay is not shown: .*no game reaches/.test(craftedLine), craftedLine);
      await page.until(`window.frameTimes.length > ${framesBefore} + 30`);
      const afterCrafted = await waitForScreen(page, showsTitle);
      checks.expect('the page draws on: the title', showsTitle(afterCrafted) && !showsGame(afterCrafted));
    }

    // The window's replay dropped: the time to its first frame.
    const newsBefore = (await replayNews(page)).length;
    const droppedAt = await dropFile(page, 'window.replay', whole);
    const begun = await waitForNews(page, 'begun', newsBefore, 60_000);
    const firstFrame = await page.evaluate(`window.frameTimes.find((t) => t >= ${begun.ms})`);
    if (firstFrame !== undefined) {
      console.log(`  drop to the replay's first frame: ${(firstFrame - droppedAt).toFixed(0)} ms`);
    }
    checks.expect('a dropped replay plays: a game on the screen, no key pressed',
                  showsGame(await waitForScreen(page, showsGame)));

    // Chosen in "Watch a replay": shown again from its start, to its end.
    const [score, digest] = fs.readFileSync(path.join(kReplays, 'window.expected'), 'utf8').trim().split('\n')
      .map((row) => row.split(' ')[1]);
    const newsChosen = (await replayNews(page)).length;
    const chosenAt = Date.now();
    await chooseFile(page, path.join(kReplays, 'window.replay'));
    await waitForNews(page, 'begun', newsChosen, 60_000);
    const shown = await waitForNews(page, 'shown', newsChosen, 900_000);
    console.log(`  window.replay shown in ${((Date.now() - chosenAt) / 1000).toFixed(1)} s; frames: ${await page.framePeriodText(300)}`);
    checks.expect('the replay reaches its recorded score and digest', shown.text === `score ${score} digest ${digest}`,
                  `${shown.text}; recorded score ${score} digest ${digest}`);
    checks.expect('the console says so', page.console.some((entry) =>
      entry.text === `puchimeran: replay window.replay shown: score ${score} digest ${digest}`));
    const after = await waitForScreen(page, showsTitle);
    after.keep('after-replay');
    checks.expect('the title comes back after the replay', showsTitle(after));

    // The player's own game, today's game, played to its end and saved.
    const newsGame = (await replayNews(page)).length;
    await page.evaluate(`document.getElementById('daily-game').click()`);
    checks.expect("the player's game follows", showsGame(await page.holdKeyUntil('c', 'KeyC', 67, showsGame)));
    const daily = await waitForNews(page, 'daily', newsGame, 60_000);
    const dailyLine = await page.evaluate(`document.getElementById('daily-line').textContent`);
    checks.expect("\"Today's game\" plays the day's game, and the about line names the day",
                  /^\d{4}-\d\d-\d\d$/.test(daily.text) && dailyLine.startsWith(`Today's game: ${daily.text} (UTC)`),
                  `${daily.text}: ${dailyLine}`);
    const kept = await waitForNews(page, 'kept', newsGame, 300_000);
    await page.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: work });
    await page.evaluate(`document.getElementById('save-game').click()`);
    const saved = path.join(work, kept.text);
    for (let waited = 0; waited < 60_000 && !fs.existsSync(saved); waited += 250) await sleep(250);
    checks.expect('"Save the last game" downloads it under its name', fs.existsSync(saved), kept.text);
    if (fs.existsSync(saved) && verifier.length) {
      let out = '', status = 0;
      try {
        out = execFileSync(verifier[0], [...verifier.slice(1), '--verify-replay', saved], { encoding: 'utf8' });
      } catch (error) {
        status = error.status;
        out = `${error.stdout}${error.stderr}`;
      }
      const gameScore = /_(-?\d+)\.replay$/.exec(kept.text)?.[1];
      checks.expect('the saved game verifies with the desktop verifier, at its score',
                    status === 0 && out.startsWith(`score ${gameScore}\n`), `status ${status}: ${out.trim()}`);
      checks.expect("it reads as the day's game, played at the game's pace",
                    out.includes(`\ndaily ${daily.text}\npaced yes\n`), out.trim());
    }
    await sendToTableChecks(page, checks, daily.text);
    const errors = page.console.filter((entry) => entry.type === 'error' || entry.type === 'exception');
    checks.expect('no errors in the console', errors.length === 0, errors.map((entry) => entry.text).join(' | '));
    if (checks.failures.length) console.log(`  console:\n${page.consoleText()}`);
  } finally {
    await page.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// "Send to today's table" after the day's game just played: the page sends its replay and the
// name to the score table's server (/scores/ on the same host, answered here in the table's own
// words: tests/server/ runs the server itself) and says the rank once the game is played again.
async function sendToTableChecks(page, checks, day) {
  const sent = [];
  let asked = 0;
  page.browser.listeners.push((event) => {
    if (event.method !== 'Fetch.requestPaused' || event.sessionId !== page.sessionId) return;
    const { requestId, request } = event.params;
    const url = new URL(request.url);
    let answer = { status: 404, body: { error: 'no such game' } };
    if (url.pathname === '/scores/api/games/7/replay') {
      page.send('Fetch.fulfillRequest', {
        requestId, responseCode: 200,
        responseHeaders: [{ name: 'Content-Type', value: 'application/x-puchimeran-replay' }],
        body: fs.readFileSync(path.join(kReplays, 'window.replay')).toString('base64'),
      }).catch(() => {});
      return;
    }
    if (request.method === 'POST' && url.pathname === '/scores/api/games') {
      sent.push(request.postData || '');
      answer = { status: 202, body: { id: 7, status: 'pending' } };
    } else if (url.pathname === '/scores/api/games/7') {
      answer = ++asked < 2 ? { status: 200, body: { id: 7, status: 'pending' } }
        : { status: 200, body: { id: 7, status: 'ranked', day, score: 5597, rank: 3, digest: '8b812dc20d078a8d' } };
    }
    page.send('Fetch.fulfillRequest', {
      requestId, responseCode: answer.status,
      responseHeaders: [{ name: 'Content-Type', value: 'application/json' }],
      body: Buffer.from(JSON.stringify(answer.body)).toString('base64'),
    }).catch(() => {});
  });
  await page.send('Fetch.enable', { patterns: [{ urlPattern: '*/scores/*' }] });
  checks.expect('"Send to today\'s table" is offered after the day\'s game',
                !(await page.evaluate(`document.getElementById('send-game').disabled`)));
  await page.evaluate(`window.prompt = () => '<b>ぷち</b>'; document.getElementById('send-game').click()`);
  await page.until(`document.getElementById('score-line').textContent.startsWith('Rank ')`, 60_000);
  const line = await page.evaluate(`document.getElementById('score-line').textContent`);
  checks.expect('the rank comes when the server has played the game again',
                line === `Rank 3 on the table of ${day} with 5597 (game 7)`, line);
  checks.expect('the replay and the name went as a form', sent.length === 1 &&
                sent[0].includes('name="replay"') && sent[0].includes('<b>ぷち</b>'), `${sent.length} sent`);

  // A table entry's "watch" link: the page shows that replay; an address of another host is
  // refused without being fetched.
  const origin = new URL(await page.evaluate('location.href')).origin;
  await page.send('Page.navigate', { url: `${origin}/?watch=%2Fscores%2Fapi%2Fgames%2F7%2Freplay` });
  await page.until(`typeof puchimeranReplays !== 'undefined'`, 60_000);
  await page.until(`puchimeranReplays.news.some((entry) => entry.what === 'begun') ||
                    document.getElementById('replay-line').textContent !== ''`, 120_000);
  checks.expect("a table entry's watch link shows its replay",
                await page.evaluate(`puchimeranReplays.news.some((entry) => entry.what === 'begun')`),
                await page.evaluate(`document.getElementById('replay-line').textContent`));
  await page.send('Page.navigate', { url: `${origin}/?watch=//example.org/x.replay` });
  await page.until(`typeof puchimeranReplays !== 'undefined'`, 60_000);
  await page.until(`document.getElementById('replay-line').textContent !== ''`, 60_000);
  const refused = await page.evaluate(`document.getElementById('replay-line').textContent`);
  checks.expect('a watch link to another host is refused', refused.startsWith('Only a replay of this site'), refused);
  await page.send('Fetch.disable');
}

// Watching a replay through the page's viewer buttons: pause holds the picture still and lets it
// go on, 10 s on and back, the speed button to 16x, and the replay reaches its recorded score and
// digest long before its 90 s; then the bar, and the end button brings the title at once.
async function viewerCase(browser, url, checks) {
  const page = await Page.open(browser, url);
  try {
    await page.waitForLog(kMessages[4]);
    await waitForScreen(page, showsTitle);
    const click = (id) => page.evaluate(`document.getElementById('${id}').click()`);
    const [score, digest] = fs.readFileSync(path.join(kReplays, 'window.expected'), 'utf8').trim().split('\n')
      .map((row) => row.split(' ')[1]);
    const newsFirst = (await replayNews(page)).length;
    await chooseFile(page, path.join(kReplays, 'window.replay'));
    await waitForNews(page, 'begun', newsFirst, 60_000);
    checks.expect('the replay plays', showsGame(await waitForScreen(page, showsGame)));
    await page.until(`document.body.classList.contains('watching')`);
    // (The picture takes the room the controls' line gives or takes: waited for, redrawn.)
    const showsMark = (p) => p.count(0, 192, 300, 32, white) >= p.scaled(300);
    const marked = await page.pictureUntil(showsMark, 10_000);
    marked.keep('viewer-replay');
    checks.expect('the replay is marked below the overlay', showsMark(marked));

    await click('viewer-pause');
    await page.until(`puchimeranViewer.paused`);
    let still = null;
    for (let tries = 0; tries < 20 && !still; ++tries) {
      const a = await page.screenshot();
      await sleep(1000);
      const b = await page.screenshot();
      if (a.png.equals(b.png) && showsGame(a)) still = a;
    }
    checks.expect('pause holds the picture still', still !== null);
    await sleep(2000);
    checks.expect('still after seconds', still !== null && (await page.screenshot()).png.equals(still.png));
    await click('viewer-pause');
    const moved = await page.pictureUntil((p) => still === null || !p.png.equals(still.png));
    checks.expect('the replay goes on', still === null || !moved.png.equals(still.png));

    const at = await page.evaluate(`puchimeranViewer.position`);
    await click('viewer-forward');
    await page.until(`puchimeranViewer.position >= ${at + 9}`);
    await click('viewer-back');
    await page.until(`puchimeranViewer.position < ${at + 9}`);
    const newsShown = (await replayNews(page)).length;
    const fastAt = Date.now();
    await click('viewer-speed');
    await click('viewer-speed');
    await page.until(`puchimeranViewer.speed === 16`);
    const shown = await waitForNews(page, 'shown', newsShown, 300_000);
    console.log(`  at 16x the replay ended after ${((Date.now() - fastAt) / 1000).toFixed(1)} s; frames: ${await page.framePeriodText(300)}`);
    checks.expect('after pause, jumps and 16x the replay reaches its recorded score and digest',
                  shown.text === `score ${score} digest ${digest}`, `${shown.text}; recorded score ${score} digest ${digest}`);
    checks.expect('the title comes back', showsTitle(await waitForScreen(page, showsTitle)));

    // Again: the bar halfway, then the end button.
    const newsAgain = (await replayNews(page)).length;
    await chooseFile(page, path.join(kReplays, 'window.replay'));
    await waitForNews(page, 'begun', newsAgain, 60_000);
    await page.until(`document.body.classList.contains('watching')`);
    const jumpedAt = Date.now();
    await page.evaluate(`(() => {
      const bar = document.getElementById('viewer-bar');
      const box = bar.getBoundingClientRect();
      bar.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, clientX: box.left + box.width / 2, clientY: box.top + 2 }));
    })()`);
    await page.until(`puchimeranViewer.position >= 44`);
    console.log(`  the bar's jump to 45 s took ${Date.now() - jumpedAt} ms (as the page saw it)`);
    await click('viewer-end');
    await page.until(`!document.body.classList.contains('watching')`);
    checks.expect('the end button brings the title', showsTitle(await waitForScreen(page, showsTitle)));

    // A 90-second game, paused at 80 s: the time of a jump 10 s back (the page's goal is 1 s).
    const newsLong = (await replayNews(page)).length;
    await chooseFile(page, path.join(kReplays, 'scripted.replay'));
    await waitForNews(page, 'begun', newsLong, 60_000);
    await page.until(`document.body.classList.contains('watching') && puchimeranViewer.length > 85`);
    await click('viewer-pause');
    await page.until(`puchimeranViewer.paused`);
    await page.evaluate(`(() => { Module.viewerJumpTo = 80 / puchimeranViewer.length; puchimeranViewerAsk(kViewerJump); })()`);
    await page.until(`puchimeranViewer.position >= 79.9`, 120_000);
    const backAt = await page.evaluate(`performance.now()`);
    await click('viewer-back');
    await page.until(`puchimeranViewer.position < 75`, 120_000);
    console.log(`  a jump 10 s back at 80 s took ${((await page.evaluate('performance.now()')) - backAt).toFixed(0)} ms (as the page saw it)`);
    await click('viewer-end');
    await page.until(`!document.body.classList.contains('watching')`);
    const errors = page.console.filter((entry) => entry.type === 'error' || entry.type === 'exception');
    checks.expect('no errors in the console', errors.length === 0, errors.map((entry) => entry.text).join(' | '));
  } finally {
    await page.close();
  }
}

// Every file of the site, relative to it, without the compressed copies (the same files, sent
// compressed).
function listSite(top) {
  return fs.readdirSync(top, { recursive: true, withFileTypes: true }).filter((entry) => entry.isFile())
    .map((entry) => path.relative(top, path.join(entry.parentPath ?? entry.path, entry.name)))
    .filter((file) => !/\.(br|gz)$/.test(file)).sort();
}

// A game started with [C], held until the remaining-time row is up (a frame that takes long, as
// the first ones do, must not miss a short press). The picture.
async function startGame(page, checks) {
  const event = { key: 'c', code: 'KeyC', windowsVirtualKeyCode: 67, nativeVirtualKeyCode: 67 };
  await page.send('Input.dispatchKeyEvent', { type: 'keyDown', ...event, text: 'c' });
  const playing = await page.untilPicture((p) => p.count(0, 96, 260, 32, white) >= p.scaled(200) &&
                                                 p.count(260, 96, 100, 32, white) === 0);
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
  checks.expect('a game started with [C]', playing.ok);
  return playing;
}

// Console messages that are errors: the page's, and the browser's own, WebGL's warnings among
// them, but for those `allowed` matches.
function consoleErrors(page, allowed = /^$/) {
  return page.console.filter((entry) => entry.type === 'error' || entry.type === 'exception' ||
                                        (entry.type === 'browser' && (entry.level === 'error' || /^WebGL/.test(entry.text)) &&
                                         !allowed.test(entry.text)));
}

// The browser takes the graphics context away in a game and, seconds later, gives it back.
async function lostPictureCase(browser, url, checks) {
  const page = await Page.open(browser, url);
  try {
    await page.waitForLog(kMessages[4]);
    await page.until('window.frameTimes.length > 0');
    await startGame(page, checks);
    await page.evaluate(`(() => {
      window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      loseContext.loseContext();
    })()`);
    checks.expect('the page sees the context go', await page.until('puchimeranGraphics.lost'));
    // While it is away the game runs on (it reads the keys every frame) and draws nothing.
    await page.evaluate('puchimeranTouch.read.length = 0; window.framesWhenLost = frameTimes.length');
    const runsOn = await page.until('puchimeranTouch.read.length >= 30');
    const drawn = await page.evaluate('frameTimes.length - framesWhenLost');
    checks.expect('with the context away the game runs on and draws nothing', runsOn && drawn === 0,
                  `${drawn} frames drawn`);
    const notice = `(() => { const n = document.getElementById('notice');
                             return getComputedStyle(n).display !== 'none' ? n.textContent : ''; })()`;
    const asked = await page.until(`${notice}.includes('reload')`);
    checks.expect('a context that stays away: one line on the page asking for a reload', asked,
                  JSON.stringify(await page.evaluate(notice)));

    // Back: the renderer is made again and the game draws on.
    await page.evaluate('window.restoredAt = performance.now(); loseContext.restoreContext()');
    const again = await page.until('frameTimes.some((t) => t > restoredAt)');
    const ms = await page.evaluate('frameTimes.find((t) => t > restoredAt) - restoredAt');
    console.log(`  the game drew again ${again ? ms.toFixed(0) : '(never)'} ms after the context came back`);
    checks.expect('the game draws again once the context is back', again);
    checks.expect('the reload line goes', await page.until(`${notice} === ''`));
    const back = await page.untilPicture((p) => p.count(0, 96, 260, 32, white) >= p.scaled(200) &&
                                                p.count(528, 32, 140, 32, grey, 12) >= p.scaled(150) &&
                                                shipWings(p).n > 20);
    back.keep('context-back');
    checks.atLeast('text again: remaining time row white', back.count(0, 96, 260, 32, white), back.scaled(200));
    checks.atLeast('text again: main armament grey', back.count(528, 32, 140, 32, grey, 12), back.scaled(150));
    checks.expect('models again: the ship', shipWings(back).n > 20, `${shipWings(back).n} wing pixels`);
    const later = await page.untilPicture((p) => p.differences(back) > 200);
    checks.expect('the game moves on the picture', later.ok, `${later.differences(back)} pixels changed`);
    // The browser says the context was lost when the page asks for that; nothing else.
    const errors = consoleErrors(page, /CONTEXT_LOST_WEBGL: loseContext/);
    checks.expect('no errors in the console', errors.length === 0, errors.map((entry) => entry.text).join(' | '));
    if (checks.failures.length) console.log(`  console:\n${page.consoleText()}`);
  } finally {
    await page.close();
  }
}

// The player switches away in a game and back: the music pauses and comes back where the game's
// clock is; a finger and a key held then are let go. The page is not told that it lost the focus
// (as browsers tell it as well): being hidden is enough.
async function hiddenPageCase(browser, url, checks) {
  const page = await Page.open(browser, url, { withoutBlur: true });
  try {
    await page.waitForLog(kMessages[4]);
    await page.until('Object.keys(puchimeranLoad.fetching).length === 0');  // the music is in
    const pressed = await page.evaluate('performance.now()');
    await startGame(page, checks);
    checks.expect('sound running in the game', await page.until(`Module.SDL2?.audioContext?.state === 'running'`));

    // A thumb steering right.
    const thumb = { id: 1, x: 110, y: 300 };
    await page.touchInPage('touchstart', [thumb], [thumb]);
    await page.touchInPage('touchmove', [{ ...thumb, x: 190 }], [{ ...thumb, x: 190 }]);
    checks.expect('a thumb holds right', await page.until('puchimeranTouch.held === 8'));
    checks.expect('the page is hidden', await page.setVisible(false));
    const hiddenAt = await page.evaluate('performance.now()');
    checks.expect('hidden: the sound pauses', await page.until(`Module.SDL2.audioContext.state === 'suspended'`));
    checks.expect('hidden: the thumb is let go', await page.until('puchimeranTouch.held === 0'));
    // Hidden for six seconds of the game's clock.
    await page.until(`performance.now() > ${hiddenAt + 6000}`);
    checks.expect('the page is shown again', await page.setVisible(true));
    const resumed = await page.until(`puchimeranPage.music.length > 0 && Module.SDL2.audioContext.state === 'running'`);
    const music = await page.evaluate('puchimeranPage.music.at(-1)') ?? { at: -1, when: 0 };
    const clock = (music.when - pressed) / 1000;
    const paused = (hiddenAt - pressed) / 1000;
    checks.expect('shown: the music goes on where the game\'s clock is', resumed && music.at >= 0 &&
                  Math.abs(music.at - clock) < 1.5,
                  `music at ${music.at.toFixed(2)} s, ${clock.toFixed(2)} s after [C], hidden at ${paused.toFixed(2)} s`);

    // A key held when the page is hidden: once it is shown again, the key held since pulls no more.
    const key = (type, name, code) => page.send('Input.dispatchKeyEvent', {
      type, key: name, code: name, windowsVirtualKeyCode: code, nativeVirtualKeyCode: code });
    const start = shipWings(await page.screenshot());
    await key('keyDown', 'ArrowLeft', 37);
    const left = await page.untilPicture((p) => shipWings(p).x < start.x - 20);
    checks.expect('a held key steers the ship left', left.ok, `wing x ${start.x.toFixed(0)}, then ${shipWings(left).x.toFixed(0)}`);
    await page.setVisible(false);
    await page.evaluate('puchimeranTouch.read.length = 0');
    await page.until('puchimeranTouch.read.length >= 1');  // a frame while hidden
    await page.setVisible(true);
    // Left and right together hold the ship still: it goes right only if left was let go.
    const stopped = shipWings(await page.screenshot());
    await key('keyDown', 'ArrowRight', 39);
    const right = await page.untilPicture((p) => shipWings(p).x > stopped.x + 20);
    checks.expect('the key held when the page was hidden was let go', right.ok,
                  `wing x ${stopped.x.toFixed(0)}, then ${shipWings(right).x.toFixed(0)} with right held`);
    await key('keyUp', 'ArrowRight', 39);
    await key('keyUp', 'ArrowLeft', 37);
    const errors = consoleErrors(page);
    checks.expect('no errors in the console', errors.length === 0, errors.map((entry) => entry.text).join(' | '));
    if (checks.failures.length) console.log(`  console:\n${page.consoleText()}`);
  } finally {
    await page.setVisible(true).catch(() => {});
    await page.close();
  }
}


// --- Releases ----------------------------------------------------------------------------------

const kSource = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');

// What the page of the site in `folder` knows of it (site.cmake): version, cache name, digests.
function siteFacts(folder) {
  const page = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
  return JSON.parse(/<script id="site" type="application\/json">(.*?)<\/script>/s.exec(page)[1]);
}

// Another release of the site in `from`, in `folder`: a copy whose program carries `mark` in a
// custom section of its WebAssembly (a new digest, the same game), finished as the build finishes
// a site (site.cmake). Its cache name and its program's digest.
function makeRelease(from, folder, mark) {
  fs.cpSync(from, folder, { recursive: true });
  const name = Buffer.from('puchimeran-release');
  const body = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(mark)]);
  fs.appendFileSync(path.join(folder, 'puchimeran.wasm'), Buffer.concat([Buffer.from([0, body.length]), body]));
  execFileSync(process.env.CMAKE ?? 'cmake', [
    `-DSITE=${folder}`, `-DVERSION=${siteFacts(from).version}`, `-DTEMPLATE=${kSource}/platform/web/sw.js`,
    '-P', `${kSource}/platform/web/site.cmake`], { stdio: ['ignore', 'ignore', 'inherit'] });
  return { folder, cache: siteFacts(folder).cache, wasm: sha256(path.join(folder, 'puchimeran.wasm')) };
}

// The release the page runs: its cache name, its program's digest as the page got it, the
// offline caches, and whether a service worker serves it.
const running = (page) => page.evaluate(`(async () => ({
  cache: puchimeranSite.cache, wasm: puchimeranLoad.digests['puchimeran.wasm'],
  caches: (await caches.keys()).sort(), served: !!navigator.serviceWorker.controller,
  waiting: document.getElementById('release')?.textContent ?? '',
  problems: document.getElementById('problems').innerText }))()`);

// Reloads the page and waits for the game to start in it.
async function reload(page) {
  page.console.length = 0;
  await page.send('Page.reload');
  await page.waitForLog(kMessages[4]);
}

// Release A installed for offline play, then release B on the server: the page says B is ready,
// runs B from its next load on (offline too), and only B is kept. Then a release C whose model does
// not match its digest: the page names the file, nothing of C is stored, and B plays on.
async function newReleaseCase(browser, site, checks) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'puchimeran-releases-'));
  const server = await serve(site);
  let page;
  let other;
  try {
    const a = { cache: siteFacts(site).cache, wasm: sha256(path.join(site, 'puchimeran.wasm')) };
    const b = makeRelease(site, path.join(work, 'b'), 'b');
    const c = makeRelease(b.folder, path.join(work, 'c'), 'c');
    const d = makeRelease(b.folder, path.join(work, 'd'), 'd');
    const model = path.join(c.folder, 'data/model/block.mqo');
    fs.appendFileSync(model, '\n');
    for (const suffix of ['.br', '.gz']) fs.rmSync(model + suffix);
    const short = (release) => release?.cache?.replace(/^puchimeran-/, '');

    page = await Page.open(browser, `http://127.0.0.1:${server.address().port}/`);
    await page.waitForLog(kMessages[4]);
    const kept = await page.until(`navigator.serviceWorker.controller &&
      caches.keys().then((names) => names.length === 1 && names[0] === '${a.cache}')`, 120_000);
    checks.expect('release A kept for offline play', kept, short(await running(page)));

    server.serveFrom(b.folder);
    await reload(page);
    const told = await page.until(`document.getElementById('release')?.textContent.includes('is ready')`, 120_000);
    let now = await running(page);
    checks.expect('B on the server: the about line says a new release is ready', told, JSON.stringify(now.waiting));
    checks.expect('... and until the next load the page runs A', now.cache === a.cache && now.wasm === a.wasm);
    await reload(page);
    now = await running(page);
    checks.expect('the next load runs B', now.cache === b.cache && now.wasm === b.wasm && now.served,
                  `cache ${short(now)}, program ${now.wasm === b.wasm ? 'B' : now.wasm === a.wasm ? 'A' : now.wasm}`);
    checks.expect('only B is kept', JSON.stringify(now.caches) === JSON.stringify([b.cache]), now.caches.join(' '));
    checks.expect('no new release waits', now.waiting === '', JSON.stringify(now.waiting));
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await reload(page);
    now = await running(page);
    checks.expect('offline: B', now.cache === b.cache && now.wasm === b.wasm);
    const offlineTitle = await page.untilPicture((p) => p.count(0, 96, 340, 32, white) >= p.scaled(300));
    checks.expect('offline: the title screen', offlineTitle.ok);
    await page.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

    // A release whose model is not what its digest says.
    server.serveFrom(c.folder);
    await reload(page);
    const named = await page.until(`document.getElementById('problems').innerText.includes('data/model/block.mqo')`, 120_000);
    now = await running(page);
    checks.expect('C with a model that does not match: the page names the file', named, JSON.stringify(now.problems));
    checks.expect('... nothing of C is kept, B stays', JSON.stringify(now.caches) === JSON.stringify([b.cache]) &&
                  now.cache === b.cache && now.wasm === b.wasm && now.waiting === '', `caches ${now.caches.join(' ')}`);
    await reload(page);
    now = await running(page);
    checks.expect('... and B plays on at the next load', now.cache === b.cache && now.wasm === b.wasm);

    // A release D while a second page of the game is open: it waits until that page is closed.
    other = await Page.open(browser, `http://127.0.0.1:${server.address().port}/`);
    await other.waitForLog(kMessages[4]);
    server.serveFrom(d.folder);
    await reload(page);
    const waits = await page.until(`document.getElementById('release')?.textContent.includes('other pages')`, 120_000);
    now = await running(page);
    checks.expect('D with another page open: the about line says it waits for the other pages', waits, JSON.stringify(now.waiting));
    checks.expect('... and B stays in use', now.cache === b.cache && now.wasm === b.wasm &&
                  (await page.evaluate('navigator.serviceWorker.getRegistration().then((r) => !!r.waiting)')));
    await other.close();
    other = null;
    const ready = await page.until(`document.getElementById('release')?.textContent.includes('next time')`, 120_000);
    checks.expect('the other page closed: D is ready for the next load', ready, JSON.stringify((await running(page)).waiting));
    await reload(page);
    now = await running(page);
    checks.expect('... which runs D', now.cache === d.cache && now.wasm === d.wasm && now.served &&
                  JSON.stringify(now.caches) === JSON.stringify([d.cache]), `cache ${short(now)}, kept ${now.caches.join(' ')}`);
    const errors = page.console.filter((entry) => entry.type === 'error' || entry.type === 'exception');
    checks.expect('no errors in the console', errors.length === 0, errors.map((entry) => entry.text).join(' | '));
    if (checks.failures.length) console.log(`  console:\n${page.consoleText()}`);
  } finally {
    await page?.close();
    await other?.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// The game kept for offline play at an address, then another site served at that address: the
// browser shows that site, not the game, and nothing of the game is kept there any more.
async function anotherSiteCase(browser, site, checks) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'puchimeran-another-site-'));
  fs.writeFileSync(path.join(work, 'index.html'),
                   '<!doctype html><title>Another site</title><p id="another">Another site</p>\n');
  const server = await serve(site);
  let page;
  // Polls an expression that may await, through the page's loads, up to `timeoutMs`.
  const pollFor = async (expression, timeoutMs) => {
    for (let waited = 0; waited < timeoutMs; waited += 200) {
      if (await page.evaluate(expression).catch(() => false)) return true;
      await sleep(200);
    }
    return false;
  };
  try {
    page = await Page.open(browser, `http://127.0.0.1:${server.address().port}/`);
    await page.waitForLog(kMessages[4]);
    const kept = await pollFor(`(async () => !!navigator.serviceWorker.controller &&
      (await caches.keys()).includes(puchimeranSite.cache))()`, 120_000);
    checks.expect('the game kept for offline play', kept);
    server.serveFrom(work);
    await page.send('Page.reload');
    const shown = await pollFor(`document.getElementById('another') !== null`, 60_000);
    checks.expect('another site at the address: the browser shows it', shown,
                  `the page shows "${await page.evaluate('document.title').catch(() => '?')}"`);
    const gone = await pollFor(`(async () => (await navigator.serviceWorker.getRegistrations()).length === 0 &&
      (await caches.keys()).length === 0)()`, 60_000);
    checks.expect('... and nothing of the game is kept', gone);
    await page.send('Page.reload');
    checks.expect('... also at the next load', await pollFor(`document.getElementById('another') !== null &&
      !navigator.serviceWorker.controller`, 60_000));
  } finally {
    await page?.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// The time from the start of the page to its first picture on a slow phone connection: a first
// visit (a fresh browser, nothing cached), then, once the site is kept for offline play, a second
// visit to the same address. With the bytes that travelled for the title: each answer's size on
// the wire (headers included) as the browser received it, none for answers of the service worker.
async function loadTime(url) {
  const browser = await launchChromium();
  try {
    const network = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
    const page = await Page.open(browser, 'about:blank', { phone: true, network });
    const requests = new Map();
    browser.listeners.push(({ method, params, sessionId }) => {
      if (sessionId !== page.sessionId) return;
      if (method === 'Network.requestWillBeSent') {
        requests.set(params.requestId, { url: params.request.url, sent: params.timestamp, document: params.type === 'Document' });
      } else if (method === 'Network.responseReceived' && requests.has(params.requestId)) {
        Object.assign(requests.get(params.requestId), {
          worker: params.response.fromServiceWorker,
          encoding: Object.entries(params.response.headers).find(([name]) => /^content-encoding$/i.test(name))?.[1] ?? 'none' });
      } else if (method === 'Network.loadingFinished' && requests.has(params.requestId)) {
        Object.assign(requests.get(params.requestId), { finished: params.timestamp, bytes: params.encodedDataLength });
      }
    });
    const visit = async (which) => {
      await page.waitForLog(kMessages[4], 600_000);
      await page.until('window.frameTimes.length > 0');
      const title = await page.evaluate('window.frameTimes[0]');
      const all = [...requests.values()];
      const start = all.filter((r) => r.document).at(-1).sent;
      const before = all.filter((r) => r.sent >= start && r.finished !== undefined && r.finished <= start + title / 1000);
      const bytes = before.reduce((sum, r) => sum + (r.worker ? 0 : r.bytes), 0);
      console.log(`${which}: time to the title at 1.6 Mbit/s, 150 ms: ${(title / 1000).toFixed(2)} s; ` +
                  `${bytes} bytes over the network for it`);
      for (const r of before) {
        console.log(`  ${new URL(r.url).pathname.padEnd(36)} ${r.worker ? 'from the service worker' :
                     `${String(r.bytes).padStart(8)} bytes, ${r.encoding}`}`);
      }
    };
    await page.send('Page.navigate', { url });
    await visit('first visit');
    // The site is kept once the music is in too; then the page is opened again as a player
    // would, with the browser's caches as they are.
    await page.until('navigator.serviceWorker.controller !== null', 600_000);
    await page.send('Network.setCacheDisabled', { cacheDisabled: false });
    page.console.length = 0;
    await page.send('Page.navigate', { url });
    await visit('second visit');
    await page.close();
  } finally {
    await browser.close();
  }
}

// --- The page at the sizes players have ----------------------------------------------------------

// Phones upright and sideways, a tablet, two desktop windows: CSS size and device pixels per CSS
// pixel; `touch` for the ones held in a hand.
const kViewports = [
  { name: '320x568@2', width: 320, height: 568, ratio: 2, touch: true },
  { name: '390x844@3', width: 390, height: 844, ratio: 3, touch: true },
  { name: '844x390@3', width: 844, height: 390, ratio: 3, touch: true },
  { name: '768x1024@2', width: 768, height: 1024, ratio: 2, touch: true },
  { name: '1366x768@1', width: 1366, height: 768, ratio: 1, touch: false },
  { name: '1920x1080@1', width: 1920, height: 1080, ratio: 1, touch: false },
];
// Where the overlay's rows end in the draw area: the longest, "  [Z]海松色 / 直線爆発弾" at
// x 528, at 912 pixels, the six rows of 32 pixels at 192.
const kOverlayEnd = { x: 912, y: 192 };

async function setViewport(page, { width, height, ratio, touch }) {
  await page.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: ratio, mobile: touch,
    screenOrientation: width > height ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 },
  });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: touch, maxTouchPoints: touch ? 5 : 1 });
}

// The relative luminance of a CSS colour "rgb(r, g, b)" and the contrast of two of them.
function luminance(css) {
  const [r, g, b] = (css.match(/\d+(\.\d+)?/g) ?? ['0', '0', '0']).slice(0, 3).map((v) => {
    const c = Number(v) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
const contrast = (a, b) => (Math.max(luminance(a), luminance(b)) + 0.05) / (Math.min(luminance(a), luminance(b)) + 0.05);

// The title's text rows, whole and inside the picture: the draw area holds the overlay's extent,
// and the credit row (the widest on the title) has its last white pixel well inside it, with the
// picture itself inside the page.
function checkRowsInside(checks, name, picture, viewport) {
  const [w, h] = [picture.drawWidth, picture.drawHeight];
  checks.expect(`${name}: the draw area holds every overlay row`, w >= kOverlayEnd.x + 8 && h >= kOverlayEnd.y + 8, `${w}x${h}`);
  const credit = picture.find(0, 0, w, 32, (r, g, b) => r > 225 && g > 225 && b > 225);
  const last = picture.find(Math.min(w, 480), 0, Math.max(0, w - 480), 32, (r, g, b) => r > 225 && g > 225 && b > 225);
  checks.expect(`${name}: the credit row is drawn and ends inside the picture`,
                credit.n >= picture.scaled(400) && w - 4 > 600, `${credit.n} white pixels, ${last.n} past x 480, draw width ${w}`);
  const right = picture.left + w * picture.scale, bottom = picture.top + h * picture.scale;
  checks.expect(`${name}: the picture lies inside the page`, picture.left >= -1 && picture.top >= -1 &&
                right <= viewport.width * viewport.ratio + 1 && bottom <= viewport.height * viewport.ratio + 1,
                `${picture.left.toFixed(0)},${picture.top.toFixed(0)} to ${right.toFixed(0)},${bottom.toFixed(0)}`);
}

// The replay controls for a thumb: shown, inside the page, the control itself under its centre,
// and readable.
async function checkControls(checks, name, page) {
  const found = await page.evaluate(`(() => ['replay-file', 'save-game'].map((id) => {
    const element = document.getElementById(id);
    const box = element.getBoundingClientRect();
    const style = getComputedStyle(element);
    const under = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    const background = (el) => {
      for (; el; el = el.parentElement) {
        const c = getComputedStyle(el).backgroundColor;
        if (c && !/rgba\\(.*, 0\\)$/.test(c) && c !== 'transparent') return c;
      }
      return 'rgb(255, 255, 255)';
    };
    return { id, disabled: !!element.disabled, shown: box.width > 0 && box.height > 0,
             inside: box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight,
             reached: under === element || element.contains(under) || (under && under.contains(element) && under.tagName === 'LABEL'),
             colour: style.color, background: background(element), border: style.borderStyle };
  }))()`);
  for (const c of found) {
    checks.expect(`${name}: ${c.id}${c.disabled ? ' (disabled)' : ''} within reach`, c.shown && c.inside && c.reached, JSON.stringify(c));
    if (c.id === 'save-game') {
      const ratio = contrast(c.colour, c.background);
      checks.expect(`${name}: ${c.id}${c.disabled ? ' (disabled)' : ''} readable`, ratio >= 4.5, `${c.colour} on ${c.background}: ${ratio.toFixed(2)}:1`);
    }
  }
  const line = await page.evaluate(`(() => { const about = document.getElementById('about');
    const out = [...about.querySelectorAll('*')].filter((e) => e.getBoundingClientRect().right > innerWidth + 1)
      .map((e) => e.tagName + (e.id ? '#' + e.id : ''));
    return { scroll: about.scrollWidth, client: about.clientWidth, out: out.join(' ') }; })()`);
  checks.expect(`${name}: the controls' lines wrap inside the page`, line.scroll <= line.client + 1, JSON.stringify(line));
}

// A replay watched on a phone held sideways: the viewer's controls are on the screen, each under
// its own centre, clear of the overlay's rows and the replay's mark, and a thumb's taps on them
// pause, go on and end the replay.
async function phoneViewer(browser, url, checks) {
  const viewport = kViewports.find((v) => v.name === '844x390@3');
  const page = await Page.open(browser, 'about:blank');
  try {
    await setViewport(page, viewport);
    await page.send('Page.navigate', { url });
    await page.waitForLog(kMessages[4]);
    await page.pictureUntil(titleShown);
    await page.touch('touchStart', [{ id: 0, x: viewport.width / 2, y: viewport.height / 3 }]);
    await page.touch('touchEnd');
    await page.until(`document.body.classList.contains('touch')`);
    await dropFile(page, 'window.replay', fs.readFileSync(path.join(kReplays, 'window.replay')));
    await page.until(`document.body.classList.contains('watching')`, 120_000);
    const ids = ['viewer-back', 'viewer-pause', 'viewer-forward', 'viewer-speed', 'viewer-end', 'viewer-bar'];
    // The overlay's rows and the mark (the draw area's rows 0 to 224) in CSS pixels, from the
    // canvas and the draw area (the picture fills the canvas, in proportion, centred).
    const found = await page.evaluate(`(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      const [w, h] = Module.drawArea;
      const scale = Math.min(c.width / w, c.height / h);
      const top = c.top + (c.height - h * scale) / 2;
      const textEnd = top + 224 * scale;
      return ${JSON.stringify(ids)}.map((id) => {
        const element = document.getElementById(id);
        const box = element.getBoundingClientRect();
        const under = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
        return { id, shown: box.width >= 24 && box.height >= 24,
                 inside: box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight,
                 reached: under === element || element.contains(under),
                 clear: box.top >= textEnd, top: box.top, textEnd };
      });
    })()`);
    for (const c of found) {
      checks.expect(`sideways phone: ${c.id} within a thumb's reach, clear of the overlay's rows and the mark`,
                    c.shown && c.inside && c.reached && c.clear, JSON.stringify(c));
    }
    const tap = async (id) => {
      const at = await centreOf(page, id);
      await page.touch('touchStart', [{ id: 1, ...at }]);
      await page.touch('touchEnd');
    };
    await tap('viewer-pause');
    checks.expect('sideways phone: a tap pauses the replay', await page.until(`puchimeranViewer.paused`, 60_000));
    await tap('viewer-pause');
    checks.expect('sideways phone: a tap lets it go on', await page.until(`!puchimeranViewer.paused`, 60_000));
    await tap('viewer-end');
    checks.expect('sideways phone: a tap ends it', await page.until(`!puchimeranViewer.watching`, 60_000));
    checks.expect('sideways phone: the title after the replay', titleShown(await page.pictureUntil(titleShown)));
    await checkControls(checks, 'sideways phone after a replay', page);
  } finally {
    await page.close();
  }
}

async function viewportsCase(browser, url, checks) {
  for (const viewport of kViewports) {
    const page = await Page.open(browser, 'about:blank');
    try {
      await setViewport(page, viewport);
      await page.send('Page.navigate', { url });
      await page.waitForLog(kMessages[4]);
      const title = await page.pictureUntil(titleShown);
      title.keep(`viewport-${viewport.name}`);
      const area = await page.evaluate('Module.drawArea');
      const canvas = await page.evaluate(`(() => { const c = document.getElementById('canvas');
        return { backing: c.width, css: c.getBoundingClientRect().width }; })()`);
      console.log(`  ${viewport.name}: draw area ${area}, canvas ${canvas.backing} pixels over ${canvas.css} CSS pixels`);
      checks.expect(`${viewport.name}: the title`, titleShown(title));
      checkRowsInside(checks, viewport.name, title, viewport);
      checks.expect(`${viewport.name}: the canvas in device pixels (sharp)`,
                    Math.abs(canvas.backing - canvas.css * viewport.ratio) <= 2, JSON.stringify(canvas));
      checks.expect(`${viewport.name}: the tab keeps the game's name`, (await page.evaluate('document.title')) === 'ぷちめらん！',
                    await page.evaluate('document.title'));
      if (viewport.touch) {
        if (viewport.width > viewport.height) {
          await page.touch('touchStart', [{ id: 0, x: viewport.width / 2, y: viewport.height / 3 }]);
          await page.touch('touchEnd');
          await page.until(`document.body.classList.contains('touch')`);
          await page.pictureUntil(gameShown);
          await checkControls(checks, `${viewport.name} in a game`, page);
          // After a game: the game has kept it, "Save the last game" is enabled.
          await page.evaluate(`Module.replayNews('kept', 'game.replay')`);
          await checkControls(checks, `${viewport.name} after a game`, page);
        } else {
          await checkControls(checks, `${viewport.name} on the title`, page);
        }
      } else {
        await checkControls(checks, `${viewport.name} on the title`, page);
      }
    } finally {
      await page.close();
    }
  }

  await phoneViewer(browser, url, checks);

  // A phone opened upright, then turned: the draw area follows at once, without a reload; a tap
  // on the turn-the-device request starts nothing.
  const page = await Page.open(browser, 'about:blank');
  try {
    const upright = kViewports[1];
    await setViewport(page, upright);
    await page.send('Page.navigate', { url });
    await page.waitForLog(kMessages[4]);
    await page.pictureUntil(titleShown);
    // Every read of the touch keys counted, and whether one held C.
    await page.evaluate(`window.notReloaded = true; window.reads = 0; window.cRead = false; window.touchesEnded = 0;
      { const real = Module.touchKeys;
        Module.touchKeys = () => { const keys = real(); ++window.reads; if (keys & 16) window.cRead = true; return keys; }; }
      addEventListener('touchend', () => { ++window.touchesEnded; window.readsAtEnd = window.reads; }, { capture: true })`);
    const prompt = await centreOf(page, 'turn');
    await page.touch('touchStart', [{ id: 0, ...prompt }]);
    await page.touch('touchEnd');
    // The tap has reached the page, and the game has read the keys for half a second after it.
    await page.until('window.touchesEnded >= 1 && window.reads >= window.readsAtEnd + 30');
    const stillTitle = await page.pictureUntil(titleShown, 5_000);
    checks.expect('a tap on the turn-the-device request starts no game',
                  !(await page.evaluate('window.cRead')) && titleShown(stillTitle),
                  `C read: ${await page.evaluate('window.cRead')}`);
    const uprightShot = await page.screenshot();
    uprightShot.keep('phone-upright');
    const before = await page.evaluate('Module.drawArea');
    await setViewport(page, { width: 844, height: 390, ratio: 3, touch: true });
    const turned = await page.until('Module.drawArea && Module.drawArea[0] > Module.drawArea[1]');
    const after = await page.evaluate('Module.drawArea');
    const title = await page.pictureUntil(titleShown);
    title.keep('phone-turned');
    checks.expect('turning the phone re-sizes the draw area without a reload',
                  turned && (await page.evaluate('window.notReloaded === true')), `${before} then ${after}`);
    checks.expect('turned: the draw area is the page in device pixels', after && after[0] === 844 * 3, `${after}`);
    checkRowsInside(checks, 'turned', title, { width: 844, height: 390, ratio: 3 });
  } finally {
    await page.close();
  }
}

// --- Frame times ---------------------------------------------------------------------------------

// `node page-test.mjs SITE --frame-times`: the frames of tests/data/replays/window.replay on this
// browser's software WebGL, shown at its recorded pace in the default window: the median and the
// 95th percentile of the periods between drawn frames, and what the page found of the graphics.
async function frameTimes(url, viewport) {
  const browser = await launchChromium();
  try {
    const page = await Page.open(browser, 'about:blank');
    // The samples per pixel the game asks for its scene.
    await page.send('Page.addScriptToEvaluateOnNewDocument', {
      source: `{ window.samplesAsked = [];
                 const real = WebGL2RenderingContext.prototype.renderbufferStorageMultisample;
                 WebGL2RenderingContext.prototype.renderbufferStorageMultisample = function (target, samples, ...rest) {
                   window.samplesAsked.push(samples);
                   return real.call(this, target, samples, ...rest);
                 }; }`,
    });
    if (viewport) await setViewport(page, viewport);
    await page.send('Page.navigate', { url });
    await page.waitForLog(kMessages[4]);
    await page.pictureUntil(titleShown);
    await dropFile(page, 'window.replay', fs.readFileSync(path.join(kReplays, 'window.replay')));
    await page.until(`puchimeranReplays.news.some((n) => n.what === 'begun')`, 120_000);
    const from = await page.evaluate('window.frameTimes.length');
    await page.until(`puchimeranReplays.news.some((n) => n.what === 'shown')`, 900_000);
    const times = await page.evaluate(`window.frameTimes.slice(${from})`);
    const periods = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
    const at = (q) => periods[Math.min(periods.length - 1, Math.floor(q * periods.length))];
    const info = await page.evaluate('typeof puchimeranGraphicsInfo === "undefined" ? null : puchimeranGraphicsInfo');
    const setting = await page.evaluate(`({ area: Module.drawArea ?? [screen.width, screen.height - 80], samples: window.samplesAsked })`);
    console.log(`frame times over window.replay${viewport ? ` at ${viewport.name}` : ''}: ${periods.length} frames, ` +
                `median ${at(0.5).toFixed(1)} ms, 95th percentile ${at(0.95).toFixed(1)} ms; draw area ${setting.area}, ` +
                `multisampling asked ${JSON.stringify(setting.samples)}; graphics ${JSON.stringify(info)}`);
    await page.close();
  } finally {
    await browser.close();
  }
}

// --- Main ------------------------------------------------------------------------------------

const site = process.argv[2];
// The program that writes the crafted replays (`--craft PROGRAM`, before --verifier).
const craftAt = process.argv.indexOf('--craft');
const craft = craftAt > 0 ? process.argv[craftAt + 1] : '';
// The desktop's replay verifier, as a command (after --verifier).
const verifierAt = process.argv.indexOf('--verifier');
const verifier = verifierAt > 0 ? process.argv.slice(verifierAt + 1) : [];
if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: node page-test.mjs SITE_FOLDER (with index.html)');
  process.exit(2);
}
if (process.argv[3] === '--frame-times') {
  // Optionally at one of the viewports by name (844x390@3).
  const server = await serve(site);
  await frameTimes(`http://127.0.0.1:${server.address().port}/`, kViewports.find((v) => v.name === process.argv[4]));
  server.close();
  process.exit(0);
}
if (process.argv[3] === '--load-time') {
  const server = await serve(site);
  await loadTime(`http://127.0.0.1:${server.address().port}/`);
  server.close();
  process.exit(0);
}
const full = await serve(site);
const withoutModel = await serve(site, 0, ['data/model/block.mqo']);
// The phone's site on an origin of its own, so that its service worker starts afresh.
const phoneSite = await serve(site);
// And the graphics context and the hidden page on one of their own.
const lifeSite = await serve(site);
const address = (server) => `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();
const cases = [
  ['play', (checks) => playCase(browser, address(full), checks)],
  ['missing model', (checks) => missingModelCase(browser, address(withoutModel), checks)],
  ['no WebGL2', (checks) => noWebgl2Case(browser, address(full), checks)],
  ['phone', (checks) => phoneCase(browser, address(phoneSite), checks)],
  ['viewports', (checks) => viewportsCase(browser, address(full), checks)],
  ['replays', (checks) => replaysCase(browser, address(full), checks, verifier, craft)],
  ['viewer', (checks) => viewerCase(browser, address(full), checks)],
  ['lost picture', (checks) => lostPictureCase(browser, address(lifeSite), checks)],
  ['hidden page', (checks) => hiddenPageCase(browser, address(lifeSite), checks)],
  ['new release', (checks) => newReleaseCase(browser, site, checks)],
  ['another site', (checks) => anotherSiteCase(browser, site, checks)],
];
let failed = 0;
let ran = 0;
try {
  for (const [name, run] of cases) {
    if (process.env.WEB_CASE && process.env.WEB_CASE !== name) continue;
    ran += 1;
    const started = Date.now();
    const checks = new Checks(name);
    console.log(`web: ${name}`);
    try {
      await run(checks);
    } catch (error) {
      checks.expect('runs to the end', false, error.message);
    }
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    console.log(`web: ${name}: ${checks.failures.length ? 'Failed' : 'Passed'} ${seconds} sec`);
    if (checks.failures.length) ++failed;
  }
} finally {
  await browser.close();
  full.close();
  withoutModel.close();
  phoneSite.close();
  lifeSite.close();
}
const passed = ran - failed;
console.log(`${Math.floor((100 * passed) / Math.max(ran, 1))}% tests passed, ${failed} tests failed out of ${ran}`);
process.exit(failed || ran === 0 ? 1 : 0);
