// A static file server for the browser build, on 127.0.0.1 only.
//   node tools/lib/serve.mjs SITE_FOLDER [PORT]
// The page test uses serve() to start one on a free port, optionally without some files.
//
// As a real host does, it sends a file compressed to a browser that asks for it: the site holds
// Brotli and gzip copies of its large files beside them (NAME.br, NAME.gz, made with the site),
// and a file that has them is answered with `Vary: Accept-Encoding`, from the copy the request's
// Accept-Encoding takes (Brotli first) with its `Content-Encoding`.
//
// Any page the player has open can send requests to 127.0.0.1, so every request is treated as
// hostile: a target that is not a plain path (bad escapes, NUL, backslashes, dot segments) gets
// 400; a name is resolved through its symbolic links and served only when the real file is a
// regular file inside the site; a file that vanishes or fails while it is read ends that one
// answer, never the server.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.mp3': 'audio/mpeg',
  '.ttf': 'font/ttf',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

// Opening never waits for a writer (a FIFO put in the site) and never follows a link put in
// place of the file after its real path was found.
const kOpenFlags = fs.constants.O_RDONLY | fs.constants.O_NONBLOCK | fs.constants.O_NOFOLLOW;

// The path a request target names below the site ("/" is "index.html"), or null when the target
// is not a plain absolute path.
function sitePath(target) {
  if (!target.startsWith('/')) return null;
  let decoded;
  try {
    decoded = decodeURIComponent(target.split(/[?#]/, 1)[0]);
  } catch {
    return null;
  }
  if (/[\0\\]/.test(decoded)) return null;
  if (decoded.split('/').some((segment) => segment === '.' || segment === '..')) return null;
  return decoded.endsWith('/') ? `${decoded}index.html` : decoded;
}

// The fs calls go through the module object at the time of the call (the server test puts
// faults in there).
const open = (file, flags) => new Promise((resolve, reject) => {
  fs.open(file, flags, (error, fd) => (error ? reject(error) : resolve(fd)));
});
const fstat = (fd) => new Promise((resolve, reject) => {
  fs.fstat(fd, (error, stats) => (error ? reject(error) : resolve(stats)));
});

// The encodings of the copies a file may have beside it, best first: [Content-Encoding, suffix].
const kEncodings = [['br', '.br'], ['gzip', '.gz']];

// The content codings an Accept-Encoding header takes (those with a q-value above 0).
function acceptedEncodings(header) {
  const accepted = new Set();
  for (const item of String(header ?? '').toLowerCase().split(',')) {
    const [name, ...parameters] = item.split(';').map((part) => part.trim());
    const q = parameters.find((parameter) => parameter.startsWith('q='));
    if (name && !(q && !(Number(q.slice(2)) > 0))) accepted.add(name);
  }
  return accepted;
}

// The regular file `named` inside the site, opened: {fd, stats, real}; null when it is not there,
// lies outside the site (through links) or is no regular file.
async function openInside(top, named) {
  let real;
  try {
    real = await fs.promises.realpath(named);
  } catch {
    return null;
  }
  if (!real.startsWith(top + path.sep)) return null;
  let fd;
  let stats;
  try {
    fd = await open(real, kOpenFlags);
    stats = await fstat(fd);
  } catch {
    if (fd !== undefined) fs.close(fd, () => {});
    return null;
  }
  if (!stats.isFile()) {
    fs.close(fd, () => {});
    return null;
  }
  return { fd, stats, real };
}

function plain(response, status, text, headers = {}) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers }).end(`${text}\n`);
}

async function answer(top, hidden, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    plain(response, 405, 'method not allowed', { Allow: 'GET, HEAD' });
    return;
  }
  const relative = sitePath(request.url);
  if (relative === null) {
    plain(response, 400, 'bad request');
    return;
  }
  const named = path.join(top, relative);
  const notFound = () => plain(response, 404, 'not found');
  if (hidden.includes(path.relative(top, named))) return notFound();
  const file = await openInside(top, named);
  if (file === null) return notFound();
  // The copy the browser takes, if any; the others are only looked at.
  const wanted = acceptedEncodings(request.headers['accept-encoding']);
  let chosen = file;
  let encoding = null;
  let compressed = false;
  for (const [coding, suffix] of kEncodings) {
    const copy = await openInside(top, file.real + suffix);
    if (copy === null) continue;
    compressed = true;
    if (encoding === null && wanted.has(coding)) {
      chosen = copy;
      encoding = coding;
    } else {
      fs.close(copy.fd, () => {});
    }
  }
  if (chosen !== file) fs.close(file.fd, () => {});
  const { fd, stats } = chosen;
  response.writeHead(200, {
    'Content-Type': kTypes[path.extname(file.real)] ?? 'application/octet-stream',
    'Content-Length': stats.size,
    'Cache-Control': 'no-cache',
    ...(compressed ? { Vary: 'Accept-Encoding' } : {}),
    ...(encoding !== null ? { 'Content-Encoding': encoding } : {}),
  });
  if (request.method === 'HEAD') {
    fs.close(fd, () => {});
    response.end();
    return;
  }
  // A read that fails part-way can only cut the answer short: the client sees fewer bytes than
  // the length it was given.
  const stream = fs.createReadStream(chosen.real, { fd, start: 0, end: Math.max(stats.size - 1, 0) });
  if (stats.size === 0) {
    stream.destroy();
    response.end();
    return;
  }
  stream.on('error', () => response.destroy());
  response.on('close', () => stream.destroy());
  stream.pipe(response);
}

// Serves `root` on 127.0.0.1:`port` (0: any free port); the paths in `hidden` (relative to the
// root) answer 404 as if the server did not have them. Resolves to the listening server, whose
// serveFrom(folder) serves another folder from then on at the same address (a new release of a
// site, for the page test).
export function serve(root, port = 0, hidden = []) {
  let top = fs.realpathSync(root);
  const server = http.createServer((request, response) => {
    answer(top, hidden, request, response).catch(() => {
      if (!response.headersSent) plain(response, 500, 'server error');
      else response.destroy();
    });
  });
  server.serveFrom = (folder) => {
    top = fs.realpathSync(folder);
  };
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port = '8080'] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node serve.mjs SITE_FOLDER [PORT]');
    process.exit(2);
  }
  let server;
  try {
    server = await serve(root, Number(port));
  } catch (error) {
    console.error(`serve.mjs: cannot serve ${root} on port ${port}: ${error.message}`);
    process.exit(1);
  }
  console.log(`Serving ${path.resolve(root)} at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
