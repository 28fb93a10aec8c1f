// The page's server (serve.py): which copy of a file it sends for each Accept-Encoding, with
// what headers. No browser: plain HTTP requests to the server on a folder of small files.
//
//   node --test tools/web/serve.test.js
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync, utimesSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import http from 'node:http';
import { serve } from './server.js';

const folder = mkdtempSync(join(tmpdir(), 'commando-serve-'));
let server, port;

// Each copy holds its own name, so a reply shows which one was sent.
function put(name, when) {
  writeFileSync(join(folder, name), `content of ${name}`);
  utimesSync(join(folder, name), when, when);
}

function get(path, acceptEncoding, method = 'GET') {
  return new Promise((resolve, reject) => {
    const headers = acceptEncoding === null ? {} : { 'Accept-Encoding': acceptEncoding };
    const request = http.request({ host: '127.0.0.1', port, path, method, headers }, (reply) => {
      let body = '';
      reply.setEncoding('latin1');
      reply.on('data', (d) => { body += d; });
      reply.on('end', () => resolve({ status: reply.statusCode, headers: reply.headers, body }));
    });
    request.on('error', reject);
    request.end();
  });
}

before(async () => {
  const built = new Date('2027-01-01T10:00:00Z'), later = new Date('2027-01-01T11:00:00Z');
  for (const name of ['game.wasm', 'game.wasm.gz', 'game.wasm.br', 'game.js', 'game.js.gz', 'plain.data', 'index.html', 'index.html.gz'])
    put(name, built);
  // Rebuilt after its copies were made: the copies are out of date.
  put('stale.data', later);
  put('stale.data.gz', built);
  put('stale.data.br', built);
  ({ port, child: server } = await serve(folder));
});

after(() => {
  if (server) server.kill();
  rmSync(folder, { recursive: true, force: true });
});

test('the server sends the best compressed copy the browser accepts, the file itself otherwise', async () => {
  const cases = [
    // [path, Accept-Encoding (null: none sent), copy sent, Content-Encoding, Content-Type]
    ['/game.wasm', 'gzip, deflate, br, zstd', 'game.wasm.br', 'br', 'application/wasm'],
    ['/game.wasm', 'gzip, deflate', 'game.wasm.gz', 'gzip', 'application/wasm'],
    ['/game.wasm', 'br;q=0, gzip', 'game.wasm.gz', 'gzip', 'application/wasm'],
    ['/game.wasm', 'GZIP;q=0.5', 'game.wasm.gz', 'gzip', 'application/wasm'],
    ['/game.wasm', '*', 'game.wasm.br', 'br', 'application/wasm'],
    ['/game.wasm', 'br;q=0, gzip;q=0', 'game.wasm', undefined, 'application/wasm'],
    ['/game.wasm', 'identity', 'game.wasm', undefined, 'application/wasm'],
    ['/game.wasm', '', 'game.wasm', undefined, 'application/wasm'],
    ['/game.wasm', null, 'game.wasm', undefined, 'application/wasm'],
    // Only a gzip copy beside it.
    ['/game.js', 'gzip, deflate, br', 'game.js.gz', 'gzip', 'text/javascript'],
    ['/index.html', 'gzip, br', 'index.html.gz', 'gzip', 'text/html'],
    // The folder's own address is its index.html.
    ['/', 'gzip', 'index.html.gz', 'gzip', 'text/html'],
    ['/?from=home-screen', 'br', 'index.html', undefined, 'text/html'],
    // No copy at all.
    ['/plain.data', 'gzip, br', 'plain.data', undefined, 'application/octet-stream'],
    // Copies older than the file are never sent.
    ['/stale.data', 'gzip, br', 'stale.data', undefined, 'application/octet-stream'],
    // A copy asked for by its own name is that file, with no encoding.
    ['/game.wasm.gz', 'gzip', 'game.wasm.gz', undefined, 'application/gzip'],
  ];
  for (const [path, accept, copy, encoding, type] of cases) {
    const what = `${path} with Accept-Encoding ${JSON.stringify(accept)}`;
    const reply = await get(path, accept);
    assert.equal(reply.status, 200, what);
    assert.equal(reply.headers['content-type'].split(';')[0], type, what);
    assert.equal(reply.body, `content of ${copy}`, what);
    assert.equal(reply.headers['content-encoding'], encoding, what);
    assert.equal(Number(reply.headers['content-length']), reply.body.length, what);
    assert.equal(reply.headers.vary, 'Accept-Encoding', what);
  }
});

test('the server answers HEAD with the copy\'s headers and no body, and a missing file with 404', async () => {
  const head = await get('/game.wasm', 'gzip', 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-encoding'], 'gzip');
  assert.equal(Number(head.headers['content-length']), 'content of game.wasm.gz'.length);
  assert.equal(head.body, '');
  for (const path of ['/missing.wasm', '/missing.wasm.gz', '/missing/'])
    assert.equal((await get(path, 'gzip, br')).status, 404, path);
});
