// The browser build in a real browser: Debian's chromium, headless, on its software WebGL 2,
// driven by puppeteer-core (never a downloaded browser). Serves build/web/ on a free port of
// this machine for the run.
//
//   node --test tools/web/browser.test.js        (after scripts/web --build)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, readFileSync, existsSync, cpSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { freePort, waitForServer } from './server.js';
import { listen } from './harness.js';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = join(root, 'build', 'web');
const desktop = join(root, 'build', 'release', 'commando');
let server, base;
const temporary = [];

function chromium() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// A fresh browser with a profile of its own; `extra` adds flags.
async function launch(extra = [], profile = null) {
  const userDataDir = profile || mkdtempSync(join(tmpdir(), 'commando-chromium-'));
  if (!profile) temporary.push(userDataDir);
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--window-size=1280,720', ...extra];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium(), headless: true, userDataDir, args,
    defaultViewport: { width: 1280, height: 720 } });
}

before(async () => {
  assert.ok(existsSync(join(site, 'commando.wasm')), 'build the page first: scripts/web --build');
  // The scripts as they are now, served beside the page.
  for (const folder of ['scripts', 'web']) {
    rmSync(join(site, 'tests', folder), { recursive: true, force: true });
    cpSync(join(root, 'tests', folder), join(site, 'tests', folder), { recursive: true });
  }
  const port = await freePort();
  server = spawn('python3', [join(root, 'tools', 'web', 'serve.py'), '--port', String(port), site], { stdio: 'ignore' });
  await waitForServer(port);
  base = `http://127.0.0.1:${port}/index.html`;
});

after(() => {
  if (server) server.kill();
  for (const d of temporary) rmSync(d, { recursive: true, force: true });
});

test('the page loads and shows the main menu with its title drawn', async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const log = listen(page);
    await page.goto(`${base}?events=1`);
    await log.waitFor((e) => e.type === 'scene' && e.name === 'MainMenu', 'the main menu');
    // A few frames of the menu on screen.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 300)))));
    const shot = await page.screenshot({ encoding: 'base64' });
    const pixels = await page.evaluate(async (png) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + png;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const colours = new Set();
      let bright = 0;
      for (let y = 0; y < c.height; y += 2)
        for (let x = 0; x < c.width; x += 2) {
          const i = (y * c.width + x) * 4;
          colours.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4));
          if (y < c.height / 3 && d[i] + d[i + 1] + d[i + 2] > 500) ++bright;
        }
      return { colours: colours.size, bright };
    }, shot);
    assert.ok(pixels.colours > 20, `the screen is nearly blank (${pixels.colours} colours)`);
    assert.ok(pixels.bright > 200, `no light title text in the top third (${pixels.bright} bright samples)`);
    assert.deepEqual(log.errors, []);
  } finally {
    await browser.close();
  }
});

test('without WebGL 2 the page says so and nothing crashes', async () => {
  const browser = await launch(['--disable-webgl', '--disable-3d-apis']);
  try {
    const page = await browser.newPage();
    const log = listen(page);
    await page.goto(base);
    await log.waitFor((e) => e.type === 'page' && e.what === 'no-webgl2', 'the missing WebGL 2 noted');
    const text = await page.$eval('#status', (e) => e.textContent);
    assert.match(text, /WebGL 2/);
    assert.deepEqual(log.errors, []);
  } finally {
    await browser.close();
  }
});

// Plays a script in the page; its prints and events, once it has finished and its settings
// reached IndexedDB.
async function playInPage(page, script, seed) {
  const log = listen(page);
  const config = 'tests/scripts/ads.json';  // the ad sandbox as the script tests set it
  await page.goto(`${base}?script=${encodeURIComponent(script)}&seed=${seed}&config=${encodeURIComponent(config)}`);
  await log.waitFor((e) => e.type === 'page' && e.what === 'finished', `${script} finished`, 300000);
  const finishedAt = log.json().length;
  await log.waitFor((e, i) => e.type === 'page' && e.what === 'synced' && i >= finishedAt, 'settings kept');
  return log.json().filter((e) => e.type !== 'page');
}

test('the level 1 play-through in the page gives the desktop run\'s prints and events', async (t) => {
  if (!existsSync(desktop)) return t.skip('no desktop build to compare with');
  const data = mkdtempSync(join(tmpdir(), 'commando-desktop-'));
  temporary.push(data);
  const script = 'tests/scripts/level_complete.script';
  const out = execFileSync(desktop, ['--headless', '--script', join(root, script), '--seed', '7', '--data-dir', data,
    '--config', join(root, 'tests', 'scripts', 'ads.json'),
    '--events', join(data, 'events.jsonl')], { encoding: 'utf8', cwd: root });
  const parse = (text) => text.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
  const expected = [...parse(out), ...parse(readFileSync(join(data, 'events.jsonl'), 'utf8'))];
  const browser = await launch();
  try {
    const got = await playInPage(await browser.newPage(), script, 7);
    const key = (e) => JSON.stringify(e);
    const prints = (list) => list.filter((e) => 'line' in e).map(key);
    const events = (list) => list.filter((e) => 'type' in e).map(key);
    assert.deepEqual(prints(got), prints(expected));
    assert.deepEqual(events(got), events(expected));
  } finally {
    await browser.close();
  }
});

test('progress won in the page survives a reload', async () => {
  const profile = mkdtempSync(join(tmpdir(), 'commando-chromium-'));
  temporary.push(profile);
  let browser = await launch([], profile);
  try {
    const page = await browser.newPage();
    await playInPage(page, 'tests/scripts/level_complete.script', 1);
    const reloaded = await playInPage(page, 'tests/web/read_progress.script', 1);
    const value = (what) => reloaded.find((e) => e.what === what)?.value;
    assert.equal(value('prefs TotalCash'), 25);
    assert.equal(value('prefs TotalLevels'), 2);
  } finally {
    await browser.close();
  }
});
