// Shared pieces of the browser tests: the local server, Chromium, touch input
// through the DevTools protocol, the game's own state and pixels of the page.
import { before, after } from 'node:test';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import fs from 'node:fs';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const distDir = path.resolve(here, '..', '..', 'out', 'web', 'dist');

// Serves the build with python's http.server on a free port, unless the test
// command already serves it (QH_WEB_URL).
export async function startServer() {
  if (process.env.QH_WEB_URL) return { url: process.env.QH_WEB_URL, stop: async () => {} };
  if (!fs.existsSync(path.join(distDir, 'index.html'))) {
    throw new Error(`no web build in ${distDir}: run scripts/build-web.sh`);
  }
  const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
    '--directory', distDir], { stdio: ['ignore', 'pipe', 'pipe'] });
  const port = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('http.server did not start')), 10000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = /port (\d+)/.exec(out);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`http.server exited ${code}`)); });
  });
  return {
    url: `http://127.0.0.1:${port}/`,
    stop: async () => {
      if (child.exitCode !== null) return;
      const gone = new Promise((r) => child.once('exit', r));
      child.kill('SIGTERM');
      await gone;
    },
  };
}

// scripts/serve-web.py on `folder`: the build's own headers and precompressed files.
export const serveScript = path.resolve(here, '..', '..', 'scripts', 'serve-web.py');
export async function serveWeb(folder = distDir) {
  const child = spawn('python3', ['-u', serveScript, '--port', '0', folder], { stdio: ['ignore', 'pipe', 'pipe'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('serve-web.py did not start')), 10000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = /on (http:\S+)/.exec(out);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`serve-web.py exited ${code}`)); });
  });
  return {
    url,
    stop: async () => {
      if (child.exitCode !== null) return;
      const gone = new Promise((r) => child.once('exit', r));
      child.kill('SIGTERM');
      await gone;
    },
  };
}

// A built file's name without the hash of its content: quayholm.3f9a2c1b.wasm
// -> quayholm.wasm.
export function plainName(name) {
  return name.replace(/\.[0-9a-f]{8}(\.[a-z]+)$/, '$1');
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('chromium not found on PATH (or set CHROMIUM)');
}

// Headless Chromium with WebGL2 on SwiftShader, quiet about the network.
export async function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [
      '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--ignore-gpu-blocklist',
      '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--disable-default-apps', '--mute-audio',
    ],
  });
}

// One page server and one browser for a whole test file: started before its
// first test, stopped after its last.
export function serveAndLaunch() {
  const live = { server: null, browser: null };
  before(async () => {
    live.server = await startServer();
    live.browser = await launchBrowser();
  });
  after(async () => {
    await live.browser?.close();
    await live.server?.stop();
  });
  return live;
}

// A browser context that reaches only the local server: anything else the
// page asks for (a store page, say) is refused, and recorded. The service
// worker (offline play) is kept out unless asked for (`serviceWorkers:
// 'allow'`), so the other tests see the page's own requests.
export async function newContext(browser, options) {
  const context = await browser.newContext({ serviceWorkers: 'block', ...options });
  context.outside = [];
  await context.route((url) => url.hostname !== '127.0.0.1', (route) => {
    context.outside.push(route.request().url());
    return route.abort();
  });
  return context;
}

export async function openGame(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.errors = errors;
  await page.goto(url);
  await waitForGame(page);
  return page;
}

export async function state(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('qh_state_json', 'string', [], [])));
}

// Until the game has drawn and its loading cover is gone.
export async function waitForGame(page) {
  await page.waitForFunction(() => {
    if (!window.Module || !Module.calledRun) return false;
    const s = JSON.parse(Module.ccall('qh_state_json', 'string', [], []));
    return s.ready && !s.loading && document.getElementById('cover').classList.contains('gone');
  }, null, { timeout: 60000, polling: 100 });
}

export async function waitForState(page, predicate, what, timeout = 15000) {
  const start = Date.now();
  let s;
  for (;;) {
    s = await state(page);
    if (predicate(s)) return s;
    if (Date.now() - start > timeout) throw new Error(`timed out waiting for ${what}; state: ${JSON.stringify(s)}`);
    await page.waitForTimeout(50);
  }
}

// Game frames advance on the browser's frame callback: give it a few.
export async function frames(page, n = 4) {
  await page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n * 2);
}

// Game screen points (device pixels, origin bottom-left) to page points.
export async function toPage(page, p) {
  const { ratio, cssHeight } = await page.evaluate(() => ({
    ratio: window.devicePixelRatio, cssHeight: document.getElementById('canvas').clientHeight,
  }));
  return { x: p[0] / ratio, y: cssHeight - p[1] / ratio };
}

export async function worldToPage(page, x, y, z) {
  const p = JSON.parse(await page.evaluate(([a, b, c]) =>
    Module.ccall('qh_world_to_screen', 'string', ['number', 'number', 'number'], [a, b, c]), [x, y, z]));
  return toPage(page, p);
}

export async function buttonCentre(page, binding) {
  const r = JSON.parse(await page.evaluate((b) =>
    Module.ccall('qh_button_rect', 'string', ['string'], [b]), binding));
  if (!r) throw new Error(`no shown button bound to ${binding}`);
  return toPage(page, [(r[0] + r[2]) / 2, (r[1] + r[3]) / 2]);
}

// Fingers through the DevTools protocol, so several can be down at once.
export class Fingers {
  constructor(cdp, page) { this.cdp = cdp; this.page = page; }
  static async on(page) { return new Fingers(await page.context().newCDPSession(page), page); }
  async send(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 1, radiusY: 1, force: 1 })),
    });
  }
  async tap(p) {
    await this.send('touchStart', [p]);
    await frames(this.page, 2);
    await this.send('touchEnd', []);
    await frames(this.page, 3);
  }
  // Each finger moves from its start to its end in `steps` frames-apart moves.
  async gesture(starts, ends, steps = 8) {
    await this.send('touchStart', starts);
    await frames(this.page, 2);
    for (let i = 1; i <= steps; i++) {
      const t = i / steps;
      await this.send('touchMove', starts.map((s, k) => ({
        x: s.x + (ends[k].x - s.x) * t, y: s.y + (ends[k].y - s.y) * t, id: k,
      })));
      await frames(this.page, 1);
    }
    await frames(this.page, 1);
    await this.send('touchEnd', []);
    await frames(this.page, 3);
  }
}

// RGB of page points, read from a screenshot (a WebGL canvas cannot be read back
// once it has been shown).
export async function pixels(page, points) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async ({ png, points }) => {
    const img = new Image();
    img.src = `data:image/png;base64,${png}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d', { willReadFrequently: true });
    g.drawImage(img, 0, 0);
    const sx = img.width / window.innerWidth, sy = img.height / window.innerHeight;
    return points.map((p) => Array.from(g.getImageData(Math.round(p.x * sx), Math.round(p.y * sy), 1, 1).data).slice(0, 3));
  }, { png, points });
}

export function colourDistance(a, b) {
  return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}
