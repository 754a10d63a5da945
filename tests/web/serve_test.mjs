// tools/serve.mjs: validators and 304s, compression, hostile paths, and a start from a folder
// whose path has a space.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {request} from 'node:http';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import {gunzipSync} from 'node:zlib';
import {servePage} from '../../tools/serve.mjs';

const work = mkdtempSync(join(tmpdir(), 'quintrix serve '));
const page = join(work, 'web page');
const script = join(dirname(fileURLToPath(import.meta.url)), '../../tools/serve.mjs');
const body = 'var x = 1;\n'.repeat(1000);
let server, port;

// A raw request: the path goes out exactly as given, unlike fetch's.
function get(path, headers = {}) {
  return new Promise((done, failed) => {
    const r = request({host: '127.0.0.1', port, path, headers}, (response) => {
      const parts = [];
      response.on('data', (p) => parts.push(p));
      response.on('end', () => done({status: response.statusCode, headers: response.headers,
                                     body: Buffer.concat(parts)}));
    });
    r.on('error', failed);
    r.setTimeout(5000, () => r.destroy(new Error(`${path}: no answer`)));
    r.end();
  });
}

before(async () => {
  mkdirSync(page);
  writeFileSync(join(page, 'quintrix.js'), body);
  writeFileSync(join(page, 'index.html'), '<!doctype html>');
  server = await servePage(page, 0);
  port = server.address().port;
});
after(() => {
  server.close();
  rmSync(work, {recursive: true, force: true});
});

test('a file asked for again with its ETag or its date is 304, changed it is sent again', async () => {
  const first = await get('/quintrix.js');
  assert.equal(first.status, 200);
  assert.equal(first.body.toString(), body);
  assert.ok(first.headers.etag && first.headers['last-modified']);
  assert.equal((await get('/quintrix.js', {'If-None-Match': first.headers.etag})).status, 304);
  assert.equal((await get('/quintrix.js', {'If-Modified-Since': first.headers['last-modified']})).status, 304);
  assert.equal((await get('/quintrix.js', {'If-None-Match': '"other"'})).status, 200);
  writeFileSync(join(page, 'quintrix.js'), body + '// new build\n');
  const changed = await get('/quintrix.js', {'If-None-Match': first.headers.etag});
  assert.equal(changed.status, 200);
  assert.notEqual(changed.headers.etag, first.headers.etag);
});

test('code goes out compressed to a browser that takes gzip, and plain to one that does not', async () => {
  const packed = await get('/quintrix.js', {'Accept-Encoding': 'gzip, br'});
  assert.equal(packed.headers['content-encoding'], 'gzip');
  assert.ok(packed.body.length < 1000);
  assert.ok(gunzipSync(packed.body).toString().startsWith(body));
  const plain = await get('/quintrix.js');
  assert.equal(plain.headers['content-encoding'], undefined);
});

test('hostile paths get an answer and the server goes on serving', async () => {
  for (const [path, status] of [['/%E0%A4%A', 400], ['/%', 400], ['/../../etc/passwd', 404],
                                ['/..%2f..%2fetc/passwd', 403], ['/a%00b', 403],
                                ['/missing.js', 404], ['/', 200]])
    assert.equal((await get(path)).status, status, path);
});

test('started from a folder whose path has a space, it serves', async () => {
  const copy = join(work, 'a tools folder', 'serve.mjs');
  mkdirSync(dirname(copy));
  copyFileSync(script, copy);
  const child = spawn(process.execPath, [copy, page, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  try {
    const line = await new Promise((done, failed) => {
      child.stdout.once('data', (d) => done(String(d)));
      child.once('exit', (code) => failed(new Error(`exited with ${code} without serving`)));
    });
    port = Number(/:(\d+)\//.exec(line)[1]);
    assert.equal((await get('/index.html')).status, 200);
  } finally {
    port = server.address().port;
    child.kill();
  }
});
