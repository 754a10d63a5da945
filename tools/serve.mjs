// node tools/serve.mjs FOLDER [PORT]: serves the web page's folder on 127.0.0.1, for playing
// it locally and for the browser tests (PORT 0: any free port, printed on the first line).
// Every answer carries an ETag and Last-Modified, so that a browser that has the file asks
// again and gets 304 Not Modified, and text and code go out compressed for a browser that
// takes gzip: a second visit downloads next to nothing.
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.sf2': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};
// PNGs are compressed already.
const Compressible = new Set(['.html', '.js', '.wasm', '.data', '.sf2', '.txt', '.webmanifest']);

export function servePage(folder, port = 0) {
  const root = resolve(folder);
  // Each file's compressed body and the ETag it was made for: compressed once per version.
  const compressed = new Map();
  const server = createServer(async (request, response) => {
    try {
      let path;
      try {
        path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
      } catch {
        response.writeHead(400).end();
        return;
      }
      const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
      if (!file.startsWith(root + '/') || path.includes('\0')) {
        response.writeHead(403).end();
        return;
      }
      if (request.method !== 'GET' && request.method !== 'HEAD') {
        response.writeHead(405, {Allow: 'GET, HEAD'}).end();
        return;
      }
      let info;
      try {
        info = await stat(file);
      } catch {
        info = null;
      }
      if (!info?.isFile()) {
        response.writeHead(404).end();
        return;
      }
      const tag = `"${info.size.toString(36)}-${Math.floor(info.mtimeMs).toString(36)}"`;
      const headers = {
        'Content-Type': Types[extname(file)] || 'application/octet-stream',
        // Kept, but asked about again at every use: a new build shows at the next visit.
        'Cache-Control': 'no-cache',
        'ETag': tag,
        'Last-Modified': info.mtime.toUTCString(),
        'Vary': 'Accept-Encoding',
      };
      const since = Date.parse(request.headers['if-modified-since'] || '');
      const matches = request.headers['if-none-match'] !== undefined
                          ? request.headers['if-none-match'].split(/\s*,\s*/).some(
                                (t) => t === tag || t === `W/${tag}` || t === '*')
                          : Math.floor(info.mtimeMs / 1000) <= Math.floor(since / 1000);
      if (matches) {
        response.writeHead(304, headers).end();
        return;
      }
      let body = await readFile(file);
      if (Compressible.has(extname(file)) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        if (compressed.get(file)?.tag !== tag) compressed.set(file, {tag, body: gzipSync(body)});
        body = compressed.get(file).body;
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      if (!response.headersSent) response.writeHead(500);
      response.end();
    }
  });
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === resolve(process.argv[1])) {
  const [folder = 'build/web', port = '8080'] = process.argv.slice(2);
  const server = await servePage(folder, Number(port));
  console.log(`QUINTRIX is served at http://127.0.0.1:${server.address().port}/`);
}
