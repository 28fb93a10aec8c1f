// The browser's fetch transport (src/platform/web/fetch/) under its GoogleTest program
// (tests/platform/web/fetch/), run in Debian's chromium headless against the replies served
// here: a record, a redirect, a missing page, replies too large, and a slow one that tells
// afterwards whether the browser stopped waiting for it.
//
//   node --test tools/web/fetch.test.js        (after cmake --build --preset web)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, readFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import http from 'node:http';
import puppeteer from 'puppeteer-core';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const program = join(root, 'build', 'wasm', 'tests', 'platform', 'web', 'fetch');
const record = '{"pakagenname":"com.a.b"}';

// What the server saw of each slow request, by its tag: pending, aborted or answered.
function serve() {
  const slow = new Map();
  const page = '<!doctype html><meta charset="utf-8"><script>var Module = { arguments: [location.origin],' +
    ' print: (t) => console.log(t), printErr: (t) => console.log(t) };</script><script src="fetch_transport_test.js"></script>';
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://here');
    const tag = url.searchParams.get('tag') || '';
    switch (url.pathname) {
      case '/': res.setHeader('content-type', 'text/html'); res.end(page); return;
      case '/fetch_transport_test.js':
      case '/fetch_transport_test.wasm':
        res.setHeader('content-type', url.pathname.endsWith('.js') ? 'text/javascript' : 'application/wasm');
        res.end(readFileSync(join(program, url.pathname.slice(1))));
        return;
      case '/record': res.setHeader('content-type', 'application/json'); res.end(record); return;
      case '/hop': res.writeHead(302, { location: '/record' }); res.end(); return;
      case '/big-known': res.setHeader('content-type', 'text/plain'); res.end('x'.repeat(256 * 1024 + 1)); return;
      case '/big-streamed': {
        // 5 MB in blocks, without a length up front, for as long as the browser takes them.
        let sent = 0;
        res.setHeader('content-type', 'text/plain');
        const block = 'x'.repeat(64 * 1024);
        const more = () => {
          if (res.destroyed) return;
          if (sent >= 5 << 20) { res.end(); return; }
          sent += block.length;
          res.write(block);
          setTimeout(more, 5);
        };
        more();
        return;
      }
      case '/slow':
        slow.set(tag, 'pending');
        res.on('close', () => { if (!res.writableFinished) slow.set(tag, 'aborted'); });
        setTimeout(() => {
          if (res.destroyed) return;
          res.end('late');
          slow.set(tag, 'answered');
        }, 800);
        return;
      case '/seen': res.end(slow.get(tag) || 'none'); return;
      default: res.statusCode = 404; res.end('missing'); return;
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

test('the fetch transport in the browser passes its GoogleTest cases', async () => {
  assert.ok(existsSync(join(program, 'fetch_transport_test.wasm')),
    'build the program first: cmake --build --preset web (scripts/web --build)');
  const server = await serve();
  const profile = mkdtempSync(join(tmpdir(), 'commando-chromium-'));
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const browser = await puppeteer.launch({ executablePath, headless: true, userDataDir: profile, args });
  try {
    const browserPage = await browser.newPage();
    const lines = [], errors = [];
    browserPage.on('console', (m) => lines.push(m.text()));
    browserPage.on('pageerror', (e) => errors.push(String(e)));
    await browserPage.goto(`http://127.0.0.1:${server.address().port}/`);
    const started = Date.now();
    while (!lines.some((l) => l.startsWith('exit ')) && !errors.length && Date.now() - started < 120000)
      await new Promise((r) => setTimeout(r, 50));
    // The requests stopped or answered by now must not call back into the program later.
    await new Promise((r) => setTimeout(r, 1000));
    const report = lines.join('\n');
    assert.deepEqual(errors, [], `the page failed:\n${report}`);
    assert.ok(lines.includes('exit 0'), `GoogleTest did not pass:\n${report}`);
    assert.match(report, /\[  PASSED  \] 5 tests/);
  } finally {
    await browser.close();
    server.close();
    server.closeAllConnections();
    rmSync(profile, { recursive: true, force: true });
  }
});
