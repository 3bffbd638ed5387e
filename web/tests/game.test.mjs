// The web build played in headless Chromium with a touch screen.
import { describe, before, after, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  serveAndLaunch, newContext, openGame, state, waitForGame, waitForState, frames, worldToPage,
  buttonCentre, Fingers, pixels, colourDistance,
} from './harness.mjs';

const PHONE = { viewport: { width: 960, height: 540 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true, locale: 'en-GB' };

const live = serveAndLaunch();

const platforms = (s) => s.cells.filter(([, y, , code]) => y === 0 && code === 50);
const isSea = ([r, g, b]) => b > r + 25 && b >= g - 10;

describe('a town on a phone', () => {
  let context;
  let page;
  let fingers;
  let built;  // the cell of the first platform

  before(async () => {
    context = await newContext(live.browser, PHONE);
    await context.addInitScript(() => {
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => {
        localStorage.setItem('persistAsked', String(Number(localStorage.getItem('persistAsked') || 0) + 1));
        return persist();
      };
    });
    page = await openGame(context, live.server.url);
    fingers = await Fingers.on(page);
  });
  after(async () => { await context?.close(); });

  test('the page loads and draws the sea', async () => {
    const s = await state(page);
    assert.equal(s.cells.length, 0, 'a new game starts with an empty town');
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, scrollable: document.scrollingElement.scrollHeight > innerHeight };
    });
    assert.deepEqual([canvas.w, canvas.h], [960, 540], 'the canvas fills the page');
    assert.deepEqual(s.screen, [canvas.w, canvas.h], 'the game knows the canvas size');
    assert.equal(canvas.scrollable, false);
    // Open water all around the middle of the grid.
    const points = [];
    for (const [x, z] of [[12, 12], [20, 20], [28, 16], [16, 26]]) points.push(await worldToPage(page, x, 0, z));
    // Only points clear of the tool bars along the edges.
    const inView = (q) => q.x > 150 && q.y > 100 && q.x < 800 && q.y < 500;
    const seen = (await pixels(page, points)).filter((p, i) => inView(points[i]));
    assert.ok(seen.length > 0, 'some of the grid is in view');
    assert.ok(seen.every(isSea), `sea colours: ${JSON.stringify(seen)}`);
    assert.deepEqual(page.errors, []);
  });

  test('a tap on the open sea builds a platform', async () => {
    // A building tool first: the select tool collects taxes instead.
    await fingers.tap(await buttonCentre(page, 'buttonWall'));
    await waitForState(page, (s) => !s.select && s.type === 50, 'the wall tool');
    const before = await state(page);
    const target = { x: 480, y: 300 };
    const [seaBefore] = await pixels(page, [target]);
    assert.ok(isSea(seaBefore), `open sea under the finger: ${seaBefore}`);
    await fingers.tap(target);
    const s = await waitForState(page, (t) => platforms(t).length === 1, 'a platform in the grid');
    [built] = platforms(s);
    assert.equal(s.crowns, before.crowns + 1);
    assert.equal(s.goldCost, before.goldCost + 1000);
    const dump = JSON.parse(await page.evaluate(() => Module.ccall('qh_game_json', 'string', [], [])));
    assert.equal(dump.economy.crowns, s.crowns, 'the full dump agrees');
    await waitForState(page, (t) => !t.building, 'the build to finish', 10000);
    await frames(page, 4);
    const [deck] = await pixels(page, [await worldToPage(page, built[0], 0, built[2])]);
    assert.ok(!isSea(deck) && colourDistance(seaBefore, deck) > 40,
      `the platform shows where it was built: ${seaBefore} -> ${deck}`);
  });

  test('the town is drawn again after the browser takes the display away', async () => {
    // The extension object stays usable while the context is lost.
    const lose = (how) => page.evaluate((h) => {
      window.qhLoseContext ??= document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      window.qhLoseContext[h]();
    }, how);
    await lose('loseContext');
    await page.waitForFunction(() => getComputedStyle(document.getElementById('notice')).display === 'block');
    await lose('restoreContext');
    await page.waitForFunction(() => getComputedStyle(document.getElementById('notice')).display === 'none');
    await frames(page, 6);
    const deckAt = await worldToPage(page, built[0], 0, built[2]);
    const [deck, sea] = await pixels(page, [deckAt, { x: deckAt.x - 150, y: deckAt.y + 100 }]);
    assert.ok(isSea(sea), `the sea is back: ${sea}`);
    assert.ok(!isSea(deck), `the platform is back: ${deck}`);
  });

  test('a one-finger drag pans the town and builds nothing', async () => {
    const before = await state(page);
    await fingers.gesture([{ x: 400, y: 300 }], [{ x: 560, y: 360 }]);
    const after = await state(page);
    const moved = Math.hypot(after.camera.x - before.camera.x, after.camera.z - before.camera.z);
    assert.ok(moved > 0.5, `the camera moved by ${moved}`);
    assert.deepEqual(after.cells, before.cells, 'nothing was placed');
    assert.equal(after.crowns, before.crowns);
  });

  test('a two-finger pinch zooms', async () => {
    const before = await state(page);
    // Apart zooms in (smaller view), together zooms out; choose the way that has room.
    const apart = before.camera.size > 3;
    const inner = [{ x: 430, y: 300 }, { x: 530, y: 300 }];
    const outer = [{ x: 330, y: 300 }, { x: 630, y: 300 }];
    await fingers.gesture(apart ? inner : outer, apart ? outer : inner);
    const after = await state(page);
    assert.equal(await page.evaluate(() => window.visualViewport.scale), 1, 'the page itself did not zoom');
    if (apart) assert.ok(after.camera.size < before.camera.size - 0.3, `zoomed in: ${before.camera.size} -> ${after.camera.size}`);
    else assert.ok(after.camera.size > before.camera.size + 0.3, `zoomed out: ${before.camera.size} -> ${after.camera.size}`);
    assert.deepEqual(after.cells, before.cells, 'a pinch places nothing');
  });

  test('a reload of the page keeps the town', async () => {
    assert.ok(built, 'a platform was built');
    const before = await state(page);
    // Every save is written through to IndexedDB; wait for the last write.
    await page.waitForFunction(() => Module.qhFlushes > 0 && !Module.qhFlushPending(), null, { timeout: 10000 });
    // The browser keeps exactly the files the game wrote, the town files among them.
    const { files, kept } = await page.evaluate(async () => {
      const folder = Module.qhSaveFolder;
      const files = FS.readdir(folder).filter((n) => n !== '.' && n !== '..').map((n) => `${folder}/${n}`).sort();
      const db = await new Promise((resolve, reject) => {
        const req = indexedDB.open(folder);
        req.onsuccess = () => resolve(req.result);
        req.onerror = () => reject(req.error);
      });
      const keys = await new Promise((resolve, reject) => {
        const req = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        req.onsuccess = () => resolve(req.result);
        req.onerror = () => reject(req.error);
      });
      db.close();
      return { files, kept: keys.filter((k) => k !== folder).sort() };
    });
    for (const name of ['cubesByt', 'colors', 'specials', 'rotations', 'ints']) {
      assert.ok(files.includes(`/quayholm/${name}.ply`), `${name}.ply written: ${files}`);
    }
    assert.deepEqual(kept, files);
    assert.equal(await page.evaluate(() => localStorage.getItem('persistAsked')), '1',
      'the browser is asked once to keep the town');
    await page.reload();
    await waitForGame(page);
    const after = await state(page);
    assert.deepEqual(after.cells, before.cells);
    assert.equal(after.crowns, before.crowns);
    assert.equal(after.goldCost, before.goldCost);
    assert.deepEqual(page.errors, []);
  });

  test('sound held back by the browser starts at the next touch', async () => {
    assert.equal(await page.evaluate(() => Module.qhAudioContexts?.length), 1, 'the game has a sound device');
    // A tap on the tool already chosen: a touch that changes nothing in the town.
    const tool = await buttonCentre(page, 'buttonWall');
    for (let round = 0; round < 2; round++) {
      await page.evaluate(() => Promise.all(Module.qhAudioContexts.map((c) => c.suspend())));
      await fingers.tap(tool);
      await page.waitForFunction(() => Module.qhAudioContexts.every((c) => c.state === 'running'), null, { timeout: 5000 });
    }
  });

  test('a town the browser fails to read back is never written over', async () => {
    const stored = (await state(page)).cells;
    await page.close();
    // The first read of the saved files fails, later ones would work.
    const broken = await context.newPage();
    await broken.addInitScript(() => {
      const open = IDBIndex.prototype.openKeyCursor;
      let failed = false;
      IDBIndex.prototype.openKeyCursor = function (...args) {
        if (!failed) { failed = true; throw new DOMException('read failed', 'UnknownError'); }
        return open.apply(this, args);
      };
    });
    await broken.goto(live.server.url);
    await waitForGame(broken);
    assert.equal(await broken.evaluate(() => getComputedStyle(document.getElementById('notice')).display), 'block',
      'the player is told the town cannot be kept');
    const brokenFingers = await Fingers.on(broken);
    await brokenFingers.tap(await buttonCentre(broken, 'buttonWall'));
    await brokenFingers.tap({ x: 300, y: 300 });
    await waitForState(broken, (t) => platforms(t).length === 1, 'a platform in the broken session');
    await waitForState(broken, (t) => !t.building, 'the build to finish', 10000);
    assert.equal(await broken.evaluate(() => Module.qhFlushes), 0, 'nothing was written');
    await broken.close();

    page = await context.newPage();
    await page.goto(live.server.url);
    await waitForGame(page);
    assert.deepEqual((await state(page)).cells, stored, 'the stored town is intact');
  });
});

describe('two tabs of the same town', () => {
  test('a second tab waits for the first to close, then opens the town as it was left', async () => {
    const context = await newContext(live.browser, PHONE);
    try {
      const first = await openGame(context, live.server.url);
      const second = await context.newPage();
      await second.goto(live.server.url);
      await second.waitForFunction(() => /open in another tab/.test(document.getElementById('status').textContent),
        null, { timeout: 15000 });
      assert.equal(await second.evaluate(() => !!Module.calledRun), false, 'the second tab has not started');

      const fingers = await Fingers.on(first);
      await fingers.tap(await buttonCentre(first, 'buttonWall'));
      await fingers.tap({ x: 300, y: 300 });
      const built = await waitForState(first, (t) => platforms(t).length === 1, 'a platform in the first tab');
      await first.waitForFunction(() => Module.qhFlushes > 0 && !Module.qhFlushPending(), null, { timeout: 10000 });
      await first.close();

      await waitForGame(second);
      assert.deepEqual((await state(second)).cells, built.cells, "the second tab has the first tab's town");
    } finally {
      await context.close();
    }
  });
});

describe('the browser around the game', () => {
  test('the system language picks the first language', async () => {
    for (const [locale, index] of [['de-DE', 3], ['ja-JP', 4], ['zh-TW', 0], ['nl-NL', 1]]) {
      const context = await newContext(live.browser, { ...PHONE, locale });
      try {
        const page = await openGame(context, live.server.url);
        assert.equal((await state(page)).language, index, locale);
      } finally {
        await context.close();
      }
    }
  });

  test('the device memory sets the picture quality', async () => {
    for (const [memory, renderScale, simpleWater] of [[2, 0.8, true], [4, 0.9, false], [undefined, 1, false]]) {
      const context = await newContext(live.browser, PHONE);
      try {
        await context.addInitScript((gb) => {
          Object.defineProperty(Navigator.prototype, 'deviceMemory', { get: () => gb, configurable: true });
        }, memory);
        const page = await openGame(context, live.server.url);
        const s = await state(page);
        assert.equal(s.renderScale.toFixed(2), renderScale.toFixed(2), `memory ${memory}`);
        assert.equal(s.simpleWater, simpleWater, `memory ${memory}`);
      } finally {
        await context.close();
      }
    }
  });

  test('a browser without WebGL 2 is told so', async () => {
    const context = await newContext(live.browser, PHONE);
    try {
      await context.addInitScript(() => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
        };
      });
      const page = await context.newPage();
      await page.goto(live.server.url);
      await page.waitForFunction(() => /WebGL 2 is not available/.test(document.getElementById('status').textContent),
        null, { timeout: 30000 });
    } finally {
      await context.close();
    }
  });

  test('the page can be added to a home screen', async () => {
    const context = await newContext(live.browser, PHONE);
    try {
      const page = await context.newPage();
      await page.goto(live.server.url);
      const icons = await page.evaluate(async () => {
        const link = document.querySelector('link[rel=manifest]');
        const manifest = await (await fetch(link.href)).json();
        const out = [];
        for (const icon of manifest.icons) {
          const img = new Image();
          img.src = new URL(icon.src, link.href).href;
          await img.decode();
          out.push({ sizes: icon.sizes, got: `${img.naturalWidth}x${img.naturalHeight}` });
        }
        return { name: manifest.name, display: manifest.display, start: manifest.start_url, out };
      });
      assert.equal(icons.name, 'Quayholm');
      assert.equal(icons.display, 'fullscreen');
      assert.equal(icons.start, './');
      for (const { sizes, got } of icons.out) if (sizes !== 'any') assert.equal(got, sizes);
      assert.ok(icons.out.some((i) => i.sizes === '512x512'));
    } finally {
      await context.close();
    }
  });

  test('the canvas follows the device pixel ratio and page resizes', async () => {
    const context = await newContext(live.browser, { ...PHONE, deviceScaleFactor: 2 });
    try {
      const page = await openGame(context, live.server.url);
      let s = await state(page);
      assert.deepEqual(s.screen, [1920, 1080]);
      // CSS pixels of the wall tool's hit area.
      const wall = async () => JSON.parse(await page.evaluate(() =>
        Module.ccall('qh_button_rect', 'string', ['string'], ['buttonWall']))).map((v) => v / 2);
      assert.ok((await wall())[2] <= 960);
      await page.setViewportSize({ width: 600, height: 800 });
      s = await waitForState(page, (t) => t.screen[0] === 1200, 'the new size');
      assert.deepEqual(s.screen, [1200, 1600]);
      // Held upright the interface is laid out anew, a finger wide, on the page.
      await frames(page, 2);
      const [x0, y0, x1, y1] = await wall();
      assert.ok(x1 <= 600 && x0 >= 0 && x1 - x0 >= 44 && y1 - y0 >= 44, `the wall tool upright: ${[x0, y0, x1, y1]}`);
      assert.equal(await page.evaluate(() => document.getElementById('turn')), null, 'no cover asks to turn');
    } finally {
      await context.close();
    }
  });

  test('a mouse wheel zooms, a mouse drag pans and keys turn', async () => {
    const context = await newContext(live.browser, { viewport: { width: 960, height: 540 }, locale: 'en-GB' });
    try {
      const page = await openGame(context, live.server.url);
      const wall = await buttonCentre(page, 'buttonWall');
      await page.mouse.click(wall.x, wall.y);
      await frames(page, 3);
      await page.mouse.click(480, 300);
      await waitForState(page, (t) => platforms(t).length === 1, 'a platform built with the mouse');
      await waitForState(page, (t) => !t.building, 'the build to finish', 10000);
      let before = await state(page);
      await page.mouse.move(480, 300);
      await page.mouse.wheel(0, before.camera.size > 3 ? -300 : 300);
      let after = await waitForState(page, (t) => Math.abs(t.camera.size - before.camera.size) > 0.3, 'a zoom');
      assert.ok((before.camera.size > 3) === (after.camera.size < before.camera.size), 'wheel up zooms in');
      assert.deepEqual(after.cells, before.cells);
      await frames(page, 12);  // the wheel's fingers lift
      before = await state(page);
      await page.mouse.move(400, 300);
      await page.mouse.down();
      await frames(page, 2);
      for (let i = 1; i <= 8; i++) {
        await page.mouse.move(400 + 20 * i, 300 + 8 * i);
        await frames(page, 1);
      }
      await page.mouse.up();
      await frames(page, 3);
      after = await state(page);
      assert.ok(Math.hypot(after.camera.x - before.camera.x, after.camera.z - before.camera.z) > 0.5, 'the camera moved');
      assert.deepEqual(after.cells, before.cells, 'a drag places nothing');
      // E held turns the camera about the rig, as the rotate button does.
      before = after;
      await page.keyboard.down('e');
      await frames(page, 10);
      await page.keyboard.up('e');
      await frames(page, 2);
      after = await state(page);
      assert.ok(Math.hypot(after.camera.x - before.camera.x, after.camera.z - before.camera.z) > 0.1, 'the camera turned');
    } finally {
      await context.close();
    }
  });
});

describe('the loading cover', () => {
  test('shows the name over the game\'s own harbour town, fills its bar and says only its own words', async () => {
    const context = await newContext(live.browser, PHONE);
    try {
      // Every word the cover's status shows while the game loads.
      await context.addInitScript(() => {
        window.qhStatusSeen = [];
        document.addEventListener('DOMContentLoaded', () => {
          const status = document.getElementById('status');
          new MutationObserver(() => window.qhStatusSeen.push(status.textContent))
            .observe(status, { childList: true, characterData: true, subtree: true });
        });
      });
      const page = await openGame(context, live.server.url);
      const seen = await page.evaluate(() => window.qhStatusSeen);
      assert.ok(!seen.some((t) => /Running/.test(t)), `the cover said: ${JSON.stringify(seen)}`);
      const bar = await page.evaluate(() => {
        const track = document.getElementById('bar').getBoundingClientRect();
        const fill = document.querySelector('#bar div').getBoundingClientRect();
        return { track: [track.left, track.top, track.right, track.bottom], fill: [fill.left, fill.top, fill.right, fill.bottom] };
      });
      assert.deepEqual(bar.fill.map(Math.round), bar.track.map(Math.round), 'the bar fills its track');
      const picture = await page.evaluate(async () => {
        const r = await fetch('cover.png');
        const bytes = (await r.arrayBuffer()).byteLength;
        const img = new Image();
        img.src = 'cover.png';
        await img.decode();
        return { ok: r.ok, bytes, w: img.naturalWidth, h: img.naturalHeight };
      });
      assert.ok(picture.ok, 'the cover has its picture');
      assert.ok(picture.bytes < 96 * 1024, `the picture stays small: ${picture.bytes} bytes`);
      assert.deepEqual([picture.w, picture.h], [480, 270]);
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
});
