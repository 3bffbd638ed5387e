// The game as a phone app: after one visit it starts with no network, a return
// visit downloads next to nothing, and a new build on the server waits until
// the next start while the old one plays on. The page is served by
// scripts/serve-web.py behind a small proxy that counts the bytes the browser
// receives and can switch to another build's folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import {
  distDir, launchBrowser, newContext, openGame, state, waitForGame, waitForState, frames, buttonCentre,
  Fingers, serveWeb,
} from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const stageDir = path.resolve(distDir, '..', 'stage');
const RETURN_LIMIT = 60e3;
const PHONE = { viewport: { width: 960, height: 540 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true, locale: 'en-GB' };
const APP = { ...PHONE, serviceWorkers: 'allow' };

// One origin for the whole file: its upstream is the build being served.
function countingProxy() {
  const proxy = { upstream: null, bytes: 0 };
  const server = http.createServer((req, res) => {
    const up = new URL(proxy.upstream);
    const out = http.request({ host: up.hostname, port: up.port, path: req.url, method: req.method, headers: req.headers }, (r) => {
      proxy.bytes += JSON.stringify(r.rawHeaders).length;
      res.writeHead(r.statusCode, r.headers);
      r.on('data', (d) => { proxy.bytes += d.length; });
      r.pipe(res);
    });
    out.on('error', () => { res.writeHead(502); res.end(); });
    req.pipe(out);
  });
  proxy.start = () => new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    proxy.url = `http://127.0.0.1:${server.address().port}/`;
    resolve();
  }));
  proxy.stop = () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(resolve); });
  return proxy;
}

const builds = {};
let proxy;
let browser;
let nextDir;
before(async () => {
  // A later build: the same game with one byte more in its script, stamped anew.
  nextDir = fs.mkdtempSync(path.join(os.tmpdir(), 'quayholm-next-'));
  const stage = path.join(nextDir, 'stage');
  fs.cpSync(stageDir, stage, { recursive: true });
  fs.appendFileSync(path.join(stage, 'quayholm.js'), '\n');
  const stamped = spawnSync('python3', [path.resolve(here, '..', 'stamp_build.py'), stage, path.join(nextDir, 'dist')], { encoding: 'utf8' });
  assert.equal(stamped.status, 0, stamped.stderr);
  builds.first = await serveWeb(distDir);
  builds.next = await serveWeb(path.join(nextDir, 'dist'));
  proxy = countingProxy();
  await proxy.start();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await proxy?.stop();
  for (const b of Object.values(builds)) await b.stop();
  if (nextDir) fs.rmSync(nextDir, { recursive: true, force: true });
});

const buildOf = (page) => page.evaluate(() => document.querySelector('meta[name="quayholm-build"]').content);
const platforms = (s) => s.cells.filter(([, y, , code]) => y === 0 && code === 50);

// Until the service worker runs the page and keeps the whole build.
async function untilKept(page) {
  await page.waitForFunction(async () => {
    if (!navigator.serviceWorker.controller) return false;
    const name = 'quayholm-' + document.querySelector('meta[name="quayholm-build"]').content;
    return caches.has(name) && Boolean(await (await caches.open(name)).match('build-whole'));
  }, null, { timeout: 30000, polling: 200 });
}

// A platform on the open sea, written to the browser's storage.
async function buildPlatform(page, at) {
  const fingers = await Fingers.on(page);
  const s0 = await state(page);
  if (s0.select || s0.type !== 50) {
    await fingers.tap(await buttonCentre(page, 'buttonWall'));
    await waitForState(page, (s) => !s.select && s.type === 50, 'the wall tool');
  }
  const flushes = await page.evaluate(() => Module.qhFlushes);
  await fingers.tap(at);
  const s = await waitForState(page, (t) => platforms(t).length === platforms(s0).length + 1, 'a new platform');
  await waitForState(page, (t) => !t.building, 'the build to finish', 10000);
  await page.waitForFunction((n) => Module.qhFlushes > n && !Module.qhFlushPending(), flushes, { timeout: 15000 });
  return platforms(s);
}

test('after one visit the game starts with no network, and a return visit downloads under 60 KB', async (t) => {
  proxy.upstream = builds.first.url;
  const context = await newContext(browser, APP);
  try {
    let page = await openGame(context, proxy.url);
    await untilKept(page);
    const town = await buildPlatform(page, { x: 480, y: 300 });
    await page.close();

    proxy.bytes = 0;
    page = await openGame(context, proxy.url);
    await frames(page, 10);
    t.diagnostic(`a return visit downloaded ${proxy.bytes} bytes`);
    assert.ok(proxy.bytes < RETURN_LIMIT, `a return visit downloaded ${proxy.bytes} bytes`);
    assert.deepEqual(platforms(await state(page)), town);

    await context.setOffline(true);
    await page.reload();
    await waitForGame(page);
    assert.deepEqual(platforms(await state(page)), town, 'the town, offline');
    assert.deepEqual(await page.evaluate(() => caches.keys()), [`quayholm-${await buildOf(page)}`]);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// Font files each build's cache holds.
const keptFonts = (page) => page.evaluate(async () => {
  const out = {};
  for (const k of await caches.keys()) {
    out[k] = (await (await caches.open(k)).keys()).map((r) => new URL(r.url).pathname.slice(1)).filter((n) => n.startsWith('fonts/'));
  }
  return out;
});

test('a new build on the server waits while the old one plays, and takes over at the next start', async () => {
  proxy.upstream = builds.first.url;
  // A Japanese player: the CJK font is kept with each build.
  const context = await newContext(browser, { ...APP, locale: 'ja-JP' });
  try {
    const page = await openGame(context, proxy.url);
    await untilKept(page);
    const first = await buildOf(page);
    await page.waitForFunction(async (name) => (await (await caches.open(name)).keys()).some((r) => r.url.includes('/fonts/')),
      `quayholm-${first}`, { timeout: 15000, polling: 200 });
    const fileNames = () => page.evaluate(() => performance.getEntriesByType('resource')
      .map((e) => new URL(e.name).pathname.slice(1)).filter((n) => /^quayholm\./.test(n)).sort());
    const firstFiles = await fileNames();

    proxy.upstream = builds.next.url;
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(() => Module.qhUpdateWaiting, null, { timeout: 30000, polling: 200 });
    const dump = JSON.parse(await page.evaluate(() => Module.ccall('qh_game_json', 'string', [], [])));
    assert.equal(dump.settings.updateReady, true, 'the menu says an update is ready');
    const kept = await keptFonts(page);
    assert.equal(Object.keys(kept).length, 2, `both builds kept while the old one plays: ${JSON.stringify(kept)}`);
    for (const [cache, fonts] of Object.entries(kept)) assert.equal(fonts.length, 1, `${cache} keeps its CJK font`);
    const nextPage = fs.readFileSync(path.join(nextDir, 'dist', 'index.html'), 'utf8');

    // The old build plays on, from its own files.
    const town = await buildPlatform(page, { x: 480, y: 300 });
    assert.equal(await buildOf(page), first);
    assert.deepEqual(await fileNames(), firstFiles);

    // The next start is the new build's, whole.
    await page.reload();
    await waitForGame(page);
    const next = await buildOf(page);
    assert.notEqual(next, first);
    // Its worker takes over, and the old build's cache goes.
    await page.waitForFunction(async (only) => JSON.stringify(await caches.keys()) === JSON.stringify([only]),
      `quayholm-${next}`, { timeout: 15000, polling: 200 });
    const nextFiles = await fileNames();
    const script = (files) => files.filter((n) => n.endsWith('.js'));
    assert.equal(script(nextFiles).length, 1);
    assert.notDeepEqual(script(nextFiles), script(firstFiles), 'the new build\'s script');
    for (const n of nextFiles) assert.ok(nextPage.includes(n), `${n} belongs to the new build`);
    assert.deepEqual(platforms(await state(page)), town, 'the town, in the new build');
    assert.equal(JSON.parse(await page.evaluate(() => Module.ccall('qh_game_json', 'string', [], []))).settings.updateReady, false);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test('the manifest installs: an id, a maskable icon, screenshots and the loading cover\'s colours', async () => {
  proxy.upstream = builds.first.url;
  const context = await newContext(browser, PHONE);
  try {
    const page = await context.newPage();
    await page.goto(proxy.url);
    const m = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    assert.equal(m.id, './');
    const maskable = m.icons.find((i) => i.purpose === 'maskable');
    assert.ok(maskable, 'a maskable icon');
    for (const shot of m.screenshots) {
      const size = await page.evaluate(async (src) => {
        const img = new Image();
        img.src = src;
        await img.decode();
        return `${img.naturalWidth}x${img.naturalHeight}`;
      }, shot.src);
      assert.equal(size, shot.sizes, shot.src);
    }
    assert.deepEqual(new Set(m.screenshots.map((s) => s.form_factor)), new Set(['wide', 'narrow']));
    // The house stays inside the circle every phone's mask keeps (40% of the
    // size around the middle): outside it, only sky and sea.
    const outside = await page.evaluate(async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      const house = [[196, 66, 48], [244, 236, 220], [122, 84, 52]];  // roof, wall, deck
      let found = 0;
      for (let y = 0; y < c.height; y++) {
        for (let x = 0; x < c.width; x++) {
          if (Math.hypot(x + 0.5 - c.width / 2, y + 0.5 - c.height / 2) <= 0.4 * c.width) continue;
          const i = (y * c.width + x) * 4;
          if (house.some(([r, gg, b]) => px[i] === r && px[i + 1] === gg && px[i + 2] === b)) found++;
        }
      }
      return found;
    }, maskable.src);
    assert.equal(outside, 0, 'no house pixels outside the safe zone');
    const cover = await page.evaluate(() => ({
      background: getComputedStyle(document.body).backgroundColor,
      theme: document.querySelector('meta[name="theme-color"]').content,
    }));
    const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
    assert.equal(rgb(m.background_color), cover.background);
    assert.equal(m.theme_color, cover.theme);
  } finally {
    await context.close();
  }
});
