// The local web server (tools/lib/serve.mjs) against the requests any page the player visits can
// send to 127.0.0.1, and against files that change under it: each bad request gets its answer and
// the server goes on serving the site afterwards.
//   node tests/web/serve-test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, test } from 'node:test';
import { serve } from '../../tools/lib/serve.mjs';

const kSecret = 'outside the site\n';
const kPage = '<!doctype html><title>site</title>\n';
// Big enough to be read in several pieces.
const kLarge = Buffer.alloc(1 << 20, 'x');
const kModel = Buffer.from('Metasequoia Document\n'.repeat(200));

// A site folder with an index, a large file, a folder without an index, a FIFO and symbolic
// links: one inside the site, two leading out of it (to a file, to a folder). Beside it, outside,
// a folder with a secret.
let scratch;
let site;
let server;
let port;

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'puchimeran-serve-'));
  site = path.join(scratch, 'site');
  const outside = path.join(scratch, 'outside');
  fs.mkdirSync(path.join(site, 'data'), { recursive: true });
  fs.mkdirSync(outside);
  fs.writeFileSync(path.join(site, 'index.html'), kPage);
  fs.writeFileSync(path.join(site, 'large.bin'), kLarge);
  fs.writeFileSync(path.join(site, 'vanishing.js'), 'gone soon\n');
  fs.writeFileSync(path.join(outside, 'secret.txt'), kSecret);
  fs.symlinkSync(path.join(outside, 'secret.txt'), path.join(site, 'secret.txt'));
  fs.symlinkSync(outside, path.join(site, 'outside'));
  fs.symlinkSync('index.html', path.join(site, 'start.html'));
  execFileSync('mkfifo', [path.join(site, 'pipe.js')]);
  // A model with compressed copies beside it, and a file whose only copy leads out of the site.
  fs.writeFileSync(path.join(site, 'data', 'model.mqo'), kModel);
  fs.writeFileSync(path.join(site, 'data', 'model.mqo.br'), zlib.brotliCompressSync(kModel));
  fs.writeFileSync(path.join(site, 'data', 'model.mqo.gz'), zlib.gzipSync(kModel));
  fs.writeFileSync(path.join(site, 'linked.js'), 'plain\n');
  fs.symlinkSync(path.join(outside, 'secret.txt'), path.join(site, 'linked.js.gz'));
  server = await serve(site);
  port = server.address().port;
});

after(() => {
  server?.close();
  server?.closeAllConnections();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// One request with the request target exactly as given: {status, body, complete, headers}. `complete`
// is false when the connection ended before the whole answer came.
function get(target, method = 'GET', headers = {}) {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: target, method, headers, agent: false }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('error', () => {});
      response.on('close', () => resolve({
        status: response.statusCode, body: Buffer.concat(chunks), complete: response.complete,
        headers: response.headers,
      }));
    });
    request.on('error', reject);
    request.setTimeout(10_000, () => request.destroy(new Error(`no answer to ${method} ${target}`)));
    request.end();
  });
}

// Raw bytes on a fresh connection; resolves to what came back.
function raw(bytes) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.end(bytes));
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('close', () => resolve(Buffer.concat(chunks).toString('latin1')));
    socket.setTimeout(10_000, () => socket.destroy(new Error('no answer')));
  });
}

async function stillServing() {
  const { status, body } = await get('/');
  assert.equal(status, 200, 'the site is still served');
  assert.equal(body.toString(), kPage);
}

// Replaces fs[name] for the calls made while `run` runs.
async function withFault(name, replacement, run) {
  const real = fs[name];
  fs[name] = replacement(real);
  try {
    return await run();
  } finally {
    fs[name] = real;
  }
}

test('the site is served', async () => {
  await stillServing();
  assert.equal((await get('/large.bin')).body.length, kLarge.length);
  assert.equal((await get('/start.html')).body.toString(), kPage, 'a link inside the site is followed');
  const head = await get('/index.html', 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
});

const kEncodings = [
  // [what, Accept-Encoding, Content-Encoding expected]
  ['no Accept-Encoding', undefined, undefined],
  ["a browser's list", 'gzip, deflate, br, zstd', 'br'],
  ['gzip only', 'gzip', 'gzip'],
  ['Brotli refused by its q-value', 'br;q=0, gzip;q=0.8', 'gzip'],
  ['both refused', 'br;q=0, gzip;q=0', undefined],
  ['names in capitals', 'GZIP, BR', 'br'],
  ['identity only', 'identity', undefined],
];

for (const [what, accept, encoding] of kEncodings) {
  test(`a file with compressed copies, ${what}: ${encoding ?? 'as it is'}`, async () => {
    for (const method of ['GET', 'HEAD']) {
      const answer = await get('/data/model.mqo', method, accept === undefined ? {} : { 'Accept-Encoding': accept });
      assert.equal(answer.status, 200);
      assert.equal(answer.headers['content-encoding'], encoding);
      assert.equal(answer.headers.vary, 'Accept-Encoding', 'caches keep the answers apart');
      assert.equal(answer.headers['content-type'], 'application/octet-stream', "the file's own type");
      const length = Number(answer.headers['content-length']);
      if (method === 'HEAD') continue;
      assert.equal(answer.body.length, length);
      const decoded = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync }[encoding]?.(answer.body) ?? answer.body;
      assert.deepEqual(decoded, kModel);
    }
  });
}

test('a file without usable copies is sent as it is, without Vary', async () => {
  for (const target of ['/index.html', '/linked.js']) {
    const answer = await get(target, 'GET', { 'Accept-Encoding': 'gzip, br' });
    assert.equal(answer.headers['content-encoding'], undefined, target);
    assert.equal(answer.headers.vary, undefined, target);
    assert.ok(!answer.body.toString().includes(kSecret.trim()), 'nothing from outside the site');
  }
});

const kBadRequests = [
  // [what, request target, method, expected status]
  ['a NUL byte', '/%00', 'GET', 400],
  ['a NUL byte inside a name', '/index.html%00.js', 'GET', 400],
  ['a broken escape', '/%E3%81', 'GET', 400],
  ['a lone percent sign', '/%', 'GET', 400],
  ['encoded dot segments', '/%2e%2e/', 'GET', 400],
  ['encoded dot segments out of the site', '/%2e%2e/%2e%2e/etc/passwd', 'GET', 400],
  ['encoded slashes around dot segments', '/..%2f..%2fetc%2fpasswd', 'GET', 400],
  ['plain dot segments', '/../../etc/passwd', 'GET', 400],
  ['a backslash', '/..%5c..%5cetc%5cpasswd', 'GET', 400],
  ['a target that is no path', 'http://127.0.0.1/index.html', 'GET', 400],
  ['a link to a file out of the site', '/secret.txt', 'GET', 404],
  ['a file through a linked folder out of the site', '/outside/secret.txt', 'GET', 404],
  ['a FIFO', '/pipe.js', 'GET', 404],
  ['a folder without an index', '/data/', 'GET', 404],
  ['a folder named without its slash', '/data', 'GET', 404],
  ['a missing file', '/missing.js', 'GET', 404],
  ['another method', '/index.html', 'POST', 405],
];

for (const [what, target, method, status] of kBadRequests) {
  test(`${what}: ${method} ${target} answers ${status}`, async () => {
    const answer = await get(target, method);
    assert.equal(answer.status, status);
    assert.ok(!answer.body.toString().includes(kSecret.trim()), 'nothing from outside the site');
    await stillServing();
  });
}

test('a request that is no HTTP answers 400', async () => {
  assert.match(await raw('GET /\0 HTTP/1.1\r\n\r\n'), /^HTTP\/1\.1 400/);
  assert.match(await raw('\x16\x03\x01 hello\r\n\r\n'), /^HTTP\/1\.1 400/);
  await stillServing();
});

test('a file vanishing between the check and the open answers 404', async () => {
  const file = path.join(site, 'vanishing.js');
  const answer = await withFault('open', (open) => (name, ...rest) => {
    fs.rmSync(file, { force: true });
    return open(name, ...rest);
  }, () => get('/vanishing.js'));
  assert.equal(answer.status, 404);
  await stillServing();
});

test('a read failing part-way ends that answer early', async () => {
  let reads = 0;
  const answer = await withFault('read', (read) => (fd, ...rest) => {
    const callback = rest.at(-1);
    if (++reads === 2) {
      process.nextTick(callback, Object.assign(new Error('EIO: i/o error, read'), { code: 'EIO' }));
      return;
    }
    read(fd, ...rest);
  }, () => get('/large.bin'));
  assert.ok(reads >= 2, 'the file was read in pieces');
  assert.equal(answer.complete, false, 'the answer ends short of its length');
  assert.ok(answer.body.length < kLarge.length);
  await stillServing();
});
