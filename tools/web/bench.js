// The browser build's budgets, measured in Debian's chromium (headless, software WebGL 2) on
// this machine, and printed as one JSON line:
//
//   node tools/web/bench.js [--rounds N]        (npm run bench; after scripts/web --build and
//                                                a release build for the native side)
//
// - download: the bytes a page load fetched as served (compressed where the browser took the
//   compressed copy), from the DevTools network events, and what each copy weighs on disk;
// - start: page start (the navigation) to the loading screen's first drawn frame (its first
//   WebGL draw call), and to the main menu (the menu scene's load in the ?events=1 stream),
//   the loading screen's timed fill included;
// - frame: level 1's play-through script played by bench_play drawn at 1280x720 each frame,
//   natively (bench_play --draw, Mesa's llvmpipe) and in the page (bench_play built for the
//   browser, build/web-bench/) on each of chromium's software WebGL 2 set-ups (SwiftShader,
//   and llvmpipe through ANGLE), one after the other in each round, a fresh data folder for each;
//   the figure is the median of the rounds' ratios of page to native median frame, with the
//   processor time of the whole play beside it (natively the process's, in the page its
//   renderer's and GPU process's, the WebAssembly compile included), which a busy machine
//   moves less than wall time;
// - memory: the tab's renderer process at its peak (VmHWM) while the page plays level 1 drawn,
//   the GPU process beside it, and the WebAssembly heap at the end.
// Each figure is the median of the rounds (three unless told); a round runs every measurement
// once, so a machine that slows part-way slows all alike.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname, basename } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from './server.js';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = join(root, 'build', 'web');
const benchSite = join(root, 'build', 'web-bench');
const nativePlay = join(root, 'build', 'release', 'bench', 'play', 'bench_play');
const script = 'tests/scripts/level_complete.script';
const config = 'tests/scripts/ads.json';
// The loading screen fills in three rounds of 5 s before it loads the menu.
const loadingFillSeconds = 15;
const scratch = [];

function argument(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

function say(text) { process.stderr.write(`bench: ${text}\n`); }

function median(values) {
  const v = values.filter((x) => typeof x === 'number' && Number.isFinite(x)).sort((a, b) => a - b);
  if (!v.length) return null;
  const m = v.length >> 1;
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

function scratchDir(prefix) {
  const d = mkdtempSync(join(tmpdir(), prefix));
  scratch.push(d);
  return d;
}

// The browser's WebGL 2, both software: SwiftShader (what the browser tests use, chromium's
// own) or Mesa's llvmpipe through ANGLE's OpenGL ES backend on EGL, the rasteriser the native
// play draws with, so that the two differ only by what the browser adds.
const webgl = {
  swiftshader: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  llvmpipe: ['--use-angle=gl-egl', '--use-gl=angle', '--ignore-gpu-blocklist'],
};

async function chromium(rasteriser = 'swiftshader') {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const args = ['--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--window-size=1280,720', ...webgl[rasteriser]];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath, headless: true, userDataDir: scratchDir('commando-bench-chromium-'), args,
    defaultViewport: { width: 1280, height: 720 } });
}

// The browser's processes of a type (renderer, gpu-process): pid and peak and current resident MB.
function processes(browser, type) {
  const top = browser.process().pid;
  const parent = new Map();
  const found = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      // Chromium rewrites its command line into one string with spaces.
      const cmd = readFileSync(`/proc/${name}/cmdline`, 'utf8').split(/[\0 ]/);
      if (cmd.includes(`--type=${type}`)) found.push(Number(name));
    } catch { /* gone meanwhile */ }
  }
  const descends = (pid) => { for (let p = pid; p > 1; p = parent.get(p)) if (p === top) return true; return false; };
  return found.filter(descends).map((pid) => {
    const status = readFileSync(`/proc/${pid}/status`, 'utf8');
    const mb = (key) => Number((status.match(new RegExp(`^${key}:\\s+(\\d+)`, 'm')) || [0, 0])[1]) / 1024;
    // Private: what the process holds for itself (its heap, the WebAssembly memory, shared
    // buffers with the GPU process), not the browser's code mapped into every process.
    return { pid, peakMb: mb('VmHWM'), residentMb: mb('VmRSS'), privateMb: mb('RssAnon') + mb('RssShmem') };
  });
}

function largest(list, key) { return list.reduce((m, p) => Math.max(m, p[key]), 0); }

// The largest private memory of the browser's renderers, sampled every 100 ms until stopped.
function watchPrivateMemory(browser) {
  let peak = 0;
  const sample = () => { try { peak = Math.max(peak, largest(processes(browser, 'renderer'), 'privateMb')); } catch { /* gone */ } };
  sample();
  const timer = setInterval(sample, 100);
  return () => { clearInterval(timer); sample(); return peak; };
}

// Console lines of a page, each with the page's clock (ms since the navigation) when written.
async function timedConsole(page) {
  await page.evaluateOnNewDocument(() => {
    window.__benchLines = [];
    const log = console.log.bind(console);
    console.log = (...parts) => { window.__benchLines.push([performance.now(), parts.join(' ')]); log(...parts); };
    // The first WebGL draw call: the game's first drawn frame.
    window.__benchFirstDraw = null;
    const proto = WebGL2RenderingContext.prototype;
    for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements']) {
      const original = proto[name];
      proto[name] = function (...a) {
        if (window.__benchFirstDraw === null) window.__benchFirstDraw = performance.now();
        return original.apply(this, a);
      };
    }
  });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  return async (match, what, ms) => {
    const started = Date.now();
    for (;;) {
      const lines = await page.evaluate(() => window.__benchLines);
      for (const [at, text] of lines) {
        let v;
        try { v = JSON.parse(text); } catch { continue; }
        if (v && typeof v === 'object' && match(v)) return { at, event: v };
      }
      if (errors.length) throw new Error(`${what}: the page failed: ${errors.join('; ')}`);
      if (Date.now() - started > ms) throw new Error(`${what}: not seen in ${ms / 1000} s`);
      await new Promise((r) => setTimeout(r, 100));
    }
  };
}

// One page start: the game's page opened in a fresh browser, to its main menu.
async function start(pageUrl) {
  const browser = await chromium();
  try {
    const [page] = await browser.pages();
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    const fetched = new Map();
    cdp.on('Network.responseReceived', (e) => {
      fetched.set(e.requestId, { url: e.response.url, encoding: (e.response.headers['Content-Encoding'] || e.response.headers['content-encoding'] || ''), bytes: 0 });
    });
    cdp.on('Network.loadingFinished', (e) => { if (fetched.has(e.requestId)) fetched.get(e.requestId).bytes = e.encodedDataLength; });
    let acceptEncoding = '';
    cdp.on('Network.requestWillBeSentExtraInfo', (e) => {
      const h = e.headers['Accept-Encoding'] || e.headers['accept-encoding'];
      if (h) acceptEncoding = h;
    });
    const waitFor = await timedConsole(page);
    await page.goto(`${pageUrl}index.html?events=1`);
    const menu = await waitFor((e) => e.type === 'scene' && e.name === 'MainMenu', 'the main menu', 120000);
    const firstDraw = await page.evaluate(() => window.__benchFirstDraw);
    const runtime = await waitFor((e) => e.type === 'page' && e.what === 'started', 'the program started', 1000);
    const files = [...fetched.values()].map((f) => ({ file: basename(new URL(f.url).pathname), encoding: f.encoding, bytes: f.bytes }));
    const menuMemory = largest(processes(browser, 'renderer'), 'peakMb');
    return { firstDrawMs: firstDraw, menuMs: menu.at, menuGameSeconds: menu.event.realtime, startedMs: runtime.at,
      downloadBytes: files.reduce((s, f) => s + f.bytes, 0), files, acceptEncoding, menuRendererMb: menuMemory };
  } finally {
    await browser.close();
  }
}

function benchArguments(dataDir, scriptPath, configPath) {
  return ['--draw', '--mix', '--config', configPath, '--data-dir', dataDir, scriptPath];
}

// Level 1 drawn natively: bench_play's JSON line, and the processor time of the whole play
// (every thread, the rasteriser's included), from the shell's `times`.
function nativeFrame() {
  const args = benchArguments(scratchDir('commando-bench-data-'), join(root, script), join(root, config));
  const run = spawnSync('sh', ['-c', '"$0" "$@"; code=$?; times >&2; exit $code', nativePlay, ...args],
    { cwd: root, encoding: 'utf8', maxBuffer: 1 << 26 });
  if (run.status !== 0) throw new Error(`bench_play exited ${run.status}: ${run.stderr.trim().split('\n').slice(-3).join('; ')}`);
  const children = run.stderr.trim().split('\n').pop().match(/(\d+)m([\d.]+)s\s+(\d+)m([\d.]+)s/);
  const cpu = children ? 60 * children[1] + Number(children[2]) + 60 * children[3] + Number(children[4]) : null;
  return { ...JSON.parse(run.stdout.trim().split('\n').pop()), cpuSeconds: cpu };
}

// Processor seconds used so far by each of the browser's renderer and GPU processes.
function browserCpu(browser) {
  const ticks = 100;  // USER_HZ of Linux's /proc
  const used = new Map();
  for (const type of ['renderer', 'gpu-process'])
    for (const { pid } of processes(browser, type)) {
      try {
        const f = readFileSync(`/proc/${pid}/stat`, 'utf8');
        const fields = f.slice(f.lastIndexOf(')') + 2).split(' ');
        used.set(pid, (Number(fields[11]) + Number(fields[12])) / ticks);  // utime, stime
      } catch { /* gone */ }
    }
  return used;
}

// Level 1 drawn in the page: bench_play's JSON line, and the tab's memory.
async function pageFrame(benchUrl, rasteriser) {
  const browser = await chromium(rasteriser);
  try {
    const [page] = await browser.pages();
    const waitFor = await timedConsole(page);
    const privatePeak = watchPrivateMemory(browser);
    const cpuBefore = browserCpu(browser);
    const query = benchArguments('/data', `/${script}`, `/${config}`).map((a) => `arg=${encodeURIComponent(a)}`).join('&');
    await page.goto(`${benchUrl}bench.html?${query}`);
    const { event } = await waitFor((e) => 'median_ms' in e, 'level 1 played in the page', 900000);
    let cpuSeconds = 0;
    for (const [pid, seconds] of browserCpu(browser)) cpuSeconds += seconds - (cpuBefore.get(pid) || 0);
    const renderer = await page.evaluate(() => {
      const g = document.createElement('canvas').getContext('webgl2');
      const info = g && g.getExtension('WEBGL_debug_renderer_info');
      return info ? g.getParameter(info.UNMASKED_RENDERER_WEBGL) : '';
    });
    if (!renderer.includes(rasteriser === 'llvmpipe' ? 'llvmpipe' : 'SwiftShader'))
      throw new Error(`the page drew with "${renderer}", not ${rasteriser}`);
    const heapMb = await page.evaluate(() => (typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength : 0) / 1048576);
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const metrics = await session.send('Performance.getMetrics').catch(() => ({ metrics: [] }));
    const jsHeap = (metrics.metrics || []).find((m) => m.name === 'JSHeapTotalSize');
    return { ...event, cpuSeconds, rendererPeakMb: largest(processes(browser, 'renderer'), 'peakMb'), rendererPrivateMb: privatePeak(),
      gpuPeakMb: largest(processes(browser, 'gpu-process'), 'peakMb'), wasmHeapMb: heapMb,
      jsHeapMb: jsHeap ? jsHeap.value / 1048576 : null };
  } finally {
    await browser.close();
  }
}

// What the files the page fetched weigh on disk (each once): plain, and as the server sends
// them to a browser taking gzip alone (a phone's browser over plain http on the network) or
// brotli too; a file without a copy counts as itself.
function onDisk(names) {
  const size = (f) => (existsSync(f) ? statSync(f).size : null);
  const files = {}, total = { plainBytes: 0, gzipBytes: 0, brotliBytes: 0 };
  for (const n of new Set(names)) {
    const f = join(site, n);
    const plain = size(f), gzip = size(f + '.gz') ?? plain, br = size(f + '.br') ?? gzip;
    files[n] = { plain, gzip, br };
    total.plainBytes += plain;
    total.gzipBytes += gzip;
    total.brotliBytes += br;
  }
  return { onDisk: files, ...total };
}

async function main() {
  const rounds = Number(argument('--rounds', '3'));
  if (!existsSync(join(site, 'commando.wasm'))) throw new Error('no web build: run scripts/web --build');
  if (!existsSync(nativePlay)) throw new Error('no native bench_play: cmake --build --preset release');
  if (existsSync(join(root, 'build', 'wasm', 'CMakeCache.txt'))) {
    say('building the benchmark page (bench_play for the browser)');
    execFileSync('cmake', ['--build', join(root, 'build', 'wasm'), '--target', 'bench_play_page'], { stdio: ['ignore', 'ignore', 'inherit'] });
  }
  if (!existsSync(join(benchSite, 'bench_play.wasm'))) throw new Error('no benchmark page in build/web-bench');
  const game = await serve(site), bench = await serve(benchSite);
  const starts = [], natives = [], pages = [], mesaPages = [];
  try {
    for (let r = 1; r <= rounds; ++r) {
      say(`round ${r}/${rounds}: page start to the main menu`);
      starts.push(await start(game.url));
      say(`round ${r}/${rounds}: level 1 drawn natively`);
      natives.push(nativeFrame());
      say(`round ${r}/${rounds}: level 1 drawn in the page`);
      pages.push(await pageFrame(bench.url, 'swiftshader'));
      say(`round ${r}/${rounds}: level 1 drawn in the page on llvmpipe`);
      mesaPages.push(await pageFrame(bench.url, 'llvmpipe'));
    }
  } finally {
    game.child.kill();
    bench.child.kill();
    for (const d of scratch) rmSync(d, { recursive: true, force: true });
  }
  const of = (list, key) => median(list.map((x) => x[key]));
  const last = starts[starts.length - 1];
  const result = {
    rounds,
    download: { bytes: of(starts, 'downloadBytes'), acceptEncoding: last.acceptEncoding, files: last.files,
      ...onDisk(last.files.map((f) => f.file)) },
    start: { firstDrawMs: of(starts, 'firstDrawMs'), startedMs: of(starts, 'startedMs'), menuMs: of(starts, 'menuMs'),
      menuGameSeconds: of(starts, 'menuGameSeconds'), loadingFillSeconds, menuRendererMb: of(starts, 'menuRendererMb') },
    frame: {
      script, size: [1280, 720], frames: of(pages, 'frames'), nativeFrames: of(natives, 'frames'),
      native: { median_ms: of(natives, 'median_ms'), p95_ms: of(natives, 'p95_ms'), p99_ms: of(natives, 'p99_ms') },
      page: { median_ms: of(pages, 'median_ms'), p95_ms: of(pages, 'p95_ms'), p99_ms: of(pages, 'p99_ms') },
      // Each round's page and native play ran one after the other: their ratio is the least
      // touched by a machine whose load changes between rounds.
      ratios: pages.map((p, i) => p.median_ms / natives[i].median_ms),
      ratio: median(pages.map((p, i) => p.median_ms / natives[i].median_ms)),
      nativeCpuSeconds: of(natives, 'cpuSeconds'), pageCpuSeconds: of(pages, 'cpuSeconds'),
      cpuRatio: median(pages.map((p, i) => p.cpuSeconds / natives[i].cpuSeconds)),
      // The same page drawing through llvmpipe, the native play's rasteriser.
      pageLlvmpipe: { median_ms: of(mesaPages, 'median_ms'), p95_ms: of(mesaPages, 'p95_ms'), p99_ms: of(mesaPages, 'p99_ms') },
      ratiosLlvmpipe: mesaPages.map((p, i) => p.median_ms / natives[i].median_ms),
      ratioLlvmpipe: median(mesaPages.map((p, i) => p.median_ms / natives[i].median_ms)),
      pageLlvmpipeCpuSeconds: of(mesaPages, 'cpuSeconds'),
      cpuRatioLlvmpipe: median(mesaPages.map((p, i) => p.cpuSeconds / natives[i].cpuSeconds)),
    },
    memory: { rendererPeakMb: of(pages, 'rendererPeakMb'), rendererPrivateMb: of(pages, 'rendererPrivateMb'), gpuPeakMb: of(pages, 'gpuPeakMb'), wasmHeapMb: of(pages, 'wasmHeapMb'),
      jsHeapMb: of(pages, 'jsHeapMb'), nativePeakMb: of(natives, 'peak_mb') },
    exits: { native: natives.map((n) => n.exit), page: pages.map((p) => p.exit), pageLlvmpipe: mesaPages.map((p) => p.exit) },
  };
  process.stdout.write(JSON.stringify(result) + '\n');
}

main().catch((e) => { process.stderr.write(`bench: ${e.message}\n`); process.exit(1); });
