// What the browser tests share: the page served from build/web/ on a free port of this
// machine, Debian's chromium started headless on its software WebGL 2 (never a downloaded
// browser), and the page's console read as the game's JSON lines.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync, cpSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from './server.js';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const site = join(root, 'build', 'web');

// Serves the built page (with the play-through scripts as they are now beside it); returns
// the page's address and a function that stops the server and removes the browsers' profiles.
export async function servePage() {
  if (!existsSync(join(site, 'commando.wasm'))) throw new Error('build the page first: scripts/web --build');
  for (const folder of ['scripts', 'web']) {
    rmSync(join(site, 'tests', folder), { recursive: true, force: true });
    cpSync(join(root, 'tests', folder), join(site, 'tests', folder), { recursive: true });
  }
  const server = await serve(site);
  const profiles = [];
  return {
    base: `${server.url}index.html`,
    profile() {
      const dir = mkdtempSync(join(tmpdir(), 'commando-chromium-'));
      profiles.push(dir);
      return dir;
    },
    close() {
      server.child.kill();
      for (const d of profiles) rmSync(d, { recursive: true, force: true });
    },
  };
}

function chromium() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// A fresh headless chromium on `userDataDir`; `extra` adds flags, `viewport` sets the page's
// size and whether it is a touch screen.
export async function launch(userDataDir, { extra = [], viewport = { width: 1280, height: 720 } } = {}) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    `--window-size=${viewport.width},${viewport.height}`, ...extra];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium(), headless: true, userDataDir, args, defaultViewport: viewport });
}

// Every console line of the page, the JSON ones parsed, and a wait for one that matches.
export function listen(page) {
  const lines = [], errors = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => errors.push(String(e)));
  const json = () => lines.flatMap((l) => {
    if (!l.startsWith('{')) return [];
    try { const v = JSON.parse(l); return typeof v === 'object' && v ? [v] : []; } catch { return []; }
  });
  const waitFor = async (match, what, ms = 120000) => {
    const started = Date.now();
    for (;;) {
      const all = json();
      const found = all.findIndex((e, i) => match(e, i));
      if (found >= 0) return all[found];
      if (errors.length) throw new Error(`${what}: the page failed: ${errors.join('; ')}`);
      if (Date.now() - started > ms) throw new Error(`${what}: not seen; the console said:\n${lines.slice(-20).join('\n')}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  return { lines, errors, json, waitFor };
}

export const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// The running game as the page's script sees it.
export class Game {
  // `shots`: a folder for screenshots of the run (none: no screenshots).
  constructor(page, log, shots = null) {
    this.page = page;
    this.log = log;
    this.shots = shots;
  }

  async ask(what) {
    const answer = await this.page.evaluate((w) => Module.commandoInspect(w), what);
    if ('error' in answer) throw new Error(`${what}: ${answer.error}`);
    return answer.value;
  }

  // The answer, or undefined where the question has none now (an object not there yet).
  async peek(what) {
    const answer = await this.page.evaluate((w) => (window.Module && Module.commandoInspect ? Module.commandoInspect(w) : { error: 'not started' }), what);
    return 'error' in answer ? undefined : answer.value;
  }

  // Polls until `check` gives something truthy; that value.
  async until(check, what, ms = 60000) {
    const started = Date.now();
    for (;;) {
      const got = await check();
      if (got) return got;
      if (this.log.errors.length) throw new Error(`${what}: the page failed: ${this.log.errors.join('; ')}`);
      if (Date.now() - started > ms) throw new Error(`${what}: not within ${ms / 1000} s; the console said:\n${this.log.lines.slice(-15).join('\n')}`);
      await pause(40);
    }
  }

  untilActive(path, ms) { return this.until(async () => (await this.peek(`active ${JSON.stringify(path)}`)) === true, `${path} shown`, ms); }

  // Until the widget is shown and has stopped moving and growing (a panel springing open):
  // its rectangle then, [x, y, width, height] in the canvas's pixels.
  async untilSteady(path, ms = 60000) {
    let last = null;
    return this.until(async () => {
      const r = (await this.peek(`active ${JSON.stringify(path)}`)) === true ? await this.peek(`rect ${JSON.stringify(path)}`) : null;
      const steady = r && r[2] > 0 && r[3] > 0 && last && r.every((v, i) => Math.abs(v - last[i]) < 0.5);
      last = r;
      if (steady) return r;
      await this.frames(1);
      return null;
    }, `${path} shown still`, ms);
  }

  // The next `n` frames the page draws.
  frames(n = 1) {
    return this.page.evaluate((n) => new Promise((resolve) => {
      const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), n);
  }

  async shot(name) {
    if (this.shots) await this.page.screenshot({ path: join(this.shots, `${name}.png`) });
  }
}

// Fingers on the screen, in the game's pixels; DevTools gets the page's CSS pixels.
export class Touch {
  constructor(cdp, game, pixelsPerCss) {
    this.cdp = cdp;
    this.game = game;
    this.scale = pixelsPerCss;
    this.down = new Map();
    this.nextId = 1;
  }

  // DevTools takes the fingers that change: touchStart the ones put down, touchMove the
  // ones moved, touchEnd the ones lifted (the others stay as they are).
  async send(type, id) {
    const p = this.down.get(id) || this.lifted;
    const touchPoints = [{ id, x: p.x / this.scale, y: p.y / this.scale, radiusX: 4, radiusY: 4, force: 1 }];
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async put(x, y) {
    const id = this.nextId++;
    this.down.set(id, { x, y });
    await this.send('touchStart', id);
    return id;
  }

  async move(id, x, y) {
    this.down.set(id, { x, y });
    await this.send('touchMove', id);
  }

  async lift(id) {
    this.lifted = this.down.get(id);
    this.down.delete(id);
    await this.send('touchEnd', id);
  }

  // Every finger taken away at once (the browser's touchcancel).
  async cancelAll() {
    this.down.clear();
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  }

  // The middle of a widget, once it is on screen and still.
  async centreOf(path) {
    const r = await this.game.untilSteady(path, 20000);
    return { x: r[0] + r[2] / 2, y: r[1] + r[3] / 2 };
  }

  // Down on a widget's middle, held for a few frames, up.
  async tap(path, frames = 2) {
    const c = await this.centreOf(path);
    const id = await this.put(c.x, c.y);
    await this.game.frames(frames);
    await this.lift(id);
    await this.game.frames(1);
  }

  async press(path) {
    const c = await this.centreOf(path);
    return this.put(c.x, c.y);
  }

  // A drag by (dx, dy) pixels in steps of at most `step` a frame, the finger then lifted.
  async drag(from, dx, dy, step = 12) {
    const n = Math.max(1, Math.ceil(Math.max(Math.abs(dx), Math.abs(dy)) / step));
    const id = await this.put(from.x, from.y);
    await this.game.frames(1);
    for (let i = 1; i <= n; ++i) {
      await this.move(id, from.x + Math.round((dx * i) / n), from.y + Math.round((dy * i) / n));
      await this.game.frames(1);
    }
    await this.lift(id);
    await this.game.frames(1);
  }
}
