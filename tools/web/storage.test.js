// What the page keeps in IndexedDB besides the settings: the navigation meshes it built (read
// back after a reload, rebuilt when damaged, in memory where IndexedDB is refused) and a
// damaged settings file set aside with its journal on a file system without hard links.
//
//   node --test tools/web/storage.test.js        (after scripts/web --build)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync, cpSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import net from 'node:net';
import puppeteer from 'puppeteer-core';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = join(root, 'build', 'web');
const LEVEL = 'tests/web/level_start.script';
let server, origin;
const profiles = [];

before(async () => {
  assert.ok(existsSync(join(site, 'commando.wasm')), 'build the page first: scripts/web --build');
  rmSync(join(site, 'tests', 'web'), { recursive: true, force: true });
  cpSync(join(root, 'tests', 'web'), join(site, 'tests', 'web'), { recursive: true });
  const port = await new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
  server = spawn('python3', [join(root, 'tools', 'web', 'serve.py'), '--port', String(port), site], { stdio: 'ignore' });
  origin = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 200; ++i) {
    try {
      await fetch(`${origin}/manifest.webmanifest`);
      return;
    } catch {
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  throw new Error('the page server did not start');
});

after(() => {
  if (server) server.kill();
  for (const p of profiles) rmSync(p, { recursive: true, force: true });
});

// A browser on a profile of its own, kept across the loads of one test.
async function browserWithProfile() {
  const userDataDir = mkdtempSync(join(tmpdir(), 'commando-storage-'));
  profiles.push(userDataDir);
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  return puppeteer.launch({ executablePath, headless: true, userDataDir, args });
}

// Plays the script in the page until it has finished and (unless IndexedDB is refused) its
// folders, the settings' and the caches', have been written back; every console line of the
// load.
async function play(page, { script = LEVEL, written = ['synced', 'cache-synced'] } = {}) {
  const lines = [], errors = [];
  const onLine = (m) => lines.push(m.text());
  const onError = (e) => errors.push(String(e));
  page.on('console', onLine);
  page.on('pageerror', onError);
  try {
    await page.goto(`${origin}/index.html?script=${encodeURIComponent(script)}&seed=1`);
    const seen = (what, from = 0) => lines.slice(from).some((l) => l.includes(`"what":"${what}"`));
    const started = Date.now();
    let finishedAt = -1;
    for (;;) {
      if (finishedAt < 0 && seen('finished')) finishedAt = lines.length;
      if (finishedAt >= 0 && written.every((what) => seen(what, finishedAt))) break;
      if (errors.length) throw new Error(`the page failed: ${errors.join('; ')}`);
      if (Date.now() - started > 120000) throw new Error(`${script} did not finish:\n${lines.slice(-20).join('\n')}`);
      await new Promise((r) => setTimeout(r, 50));
    }
    return lines;
  } finally {
    page.off('console', onLine);
    page.off('pageerror', onError);
  }
}

// One of the page's IndexedDB folders ('/data', '/cache'), read or changed from a plain
// document of the same origin so that no running game writes its own folder over the change.
async function withFolder(page, folder, change) {
  await page.goto(`${origin}/manifest.webmanifest`);
  return page.evaluate(async (folder, body) => {
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open(folder);
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const store = db.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
    const ask = (request) => new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const files = {
      keys: () => ask(store.getAllKeys()),
      get: (key) => ask(store.get(key)),
      put: (key, text) => ask(store.put({ timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode(text) }, key)),
    };
    const result = await (new Function('files', `return (${body})(files);`))(files);
    db.close();
    return result;
  }, folder, change.toString());
}

const meshLine = (lines, what) => lines.find((l) => l.startsWith(`navigation: mesh ${what}`));

test('a navigation mesh built in the page is read back from IndexedDB after a reload', async () => {
  const browser = await browserWithProfile();
  try {
    const page = await browser.newPage();
    const first = await play(page);
    const built = meshLine(first, 'built');
    assert.ok(built, `no mesh built on the first start:\n${first.join('\n')}`);
    const file = built.match(/cached as (\/cache\/navmesh\/navmesh-[0-9a-f]{16}\.bin)/)?.[1];
    assert.ok(file, built);
    assert.ok((await withFolder(page, '/cache', (files) => files.keys())).includes(file), 'the mesh reached IndexedDB');

    const second = await play(page);
    assert.equal(meshLine(second, 'read from the cache'), `navigation: mesh read from the cache, ${file}`);
    assert.equal(meshLine(second, 'built'), undefined);

    // Damaged in IndexedDB: set aside, rebuilt, and the fresh one read back the next time.
    await withFolder(page, '/cache', new Function('files', `return files.put(${JSON.stringify(file)}, 'not a mesh');`));
    const third = await play(page);
    assert.ok(third.some((l) => l.includes('is damaged') && l.includes('rebuilt')), third.join('\n'));
    assert.ok(meshLine(third, 'built'), third.join('\n'));
    const keys = await withFolder(page, '/cache', (files) => files.keys());
    assert.ok(keys.includes(`${file}.damaged`), keys.join(' '));
    const fourth = await play(page);
    assert.ok(meshLine(fourth, 'read from the cache'), fourth.join('\n'));
  } finally {
    await browser.close();
  }
});

const refusals = [
  { how: 'missing', refuse: () => Object.defineProperty(window, 'indexedDB', { get: () => undefined }) },
  // As an older private window does.
  { how: 'throwing on open', refuse: () => Object.defineProperty(window, 'indexedDB', {
    get: () => ({ open: () => { throw new DOMException('refused', 'InvalidStateError'); } }),
  }) },
  // As a full quota does.
  { how: 'failing to open', refuse: () => Object.defineProperty(window, 'indexedDB', {
    get: () => ({
      open: () => {
        const request = { error: new DOMException('refused', 'QuotaExceededError') };
        setTimeout(() => request.onerror && request.onerror(new Event('error')));
        return request;
      },
    }),
  }) },
  // Only the caches' folder refused: that costs the cache alone, never the settings.
  { how: 'refusing the caches only', settingsKept: true, refuse: () => {
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function (name, ...rest) {
      if (name === '/cache') throw new DOMException('refused', 'QuotaExceededError');
      return open.call(this, name, ...rest);
    };
  } },
  // A full quota met by a mesh being written back: the settings' writes go on.
  { how: 'refusing to store a navigation mesh', settingsKept: true, refuse: () => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      if (String(key).includes('/navmesh/')) throw new DOMException('full', 'QuotaExceededError');
      return put.call(this, value, key);
    };
  } },
];
for (const { how, refuse, settingsKept = false } of refusals) {
  test(`with IndexedDB ${how}, the level starts on a mesh kept in memory and the page says so once`, async () => {
    const browser = await browserWithProfile();
    try {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(refuse);
      for (let load = 0; load < 2; ++load) {
        const lines = await play(page, { written: settingsKept ? ['synced'] : [] });
        const count = (text) => lines.filter((l) => l.includes(text)).length;
        assert.ok(meshLine(lines, 'built'), lines.join('\n'));
        assert.equal(count('progress will not be kept'), settingsKept ? 0 : 1, lines.join('\n'));
        assert.equal(count('sounds made in this visit are not kept'), 1, lines.join('\n'));
      }
      const notice = await page.$eval('#status', (e) => e.textContent).catch(() => '');
      assert.ok(!/error|abort/i.test(notice), notice);
      if (settingsKept) assert.ok((await withFolder(page, '/data', (files) => files.keys())).includes('/data/prefs.db'));
    } finally {
      await browser.close();
    }
  });
}

test('a damaged settings file is set aside with its journal in the page, which has no hard links', async () => {
  const browser = await browserWithProfile();
  try {
    const page = await browser.newPage();
    await play(page, { script: 'tests/web/read_progress.script' });
    await withFolder(page, '/data', async (files) => {
      await files.put('/data/prefs.db', 'not a database at all');
      await files.put('/data/prefs.db-journal', 'its rollback journal');
    });
    const lines = await play(page, { script: 'tests/web/read_progress.script' });
    assert.ok(lines.some((l) => l.includes('moved it to /data/prefs.db.damaged-1')), lines.join('\n'));
    const kept = await withFolder(page, '/data', async (files) => {
      const text = async (key) => { const e = await files.get(key); return e ? new TextDecoder().decode(e.contents) : null; };
      return { main: await text('/data/prefs.db.damaged-1'), journal: await text('/data/prefs.db.damaged-1-journal'),
        oldJournal: await text('/data/prefs.db-journal'), fresh: (await files.get('/data/prefs.db'))?.contents?.length ?? 0 };
    });
    assert.deepEqual({ ...kept, fresh: kept.fresh > 0 },
      { main: 'not a database at all', journal: 'its rollback journal', oldJournal: null, fresh: true });
  } finally {
    await browser.close();
  }
});
