// Sharing a town as a link, visiting one, photos and undo keys in headless Chromium.
import { describe, before, after, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {
  serveAndLaunch, newContext, openGame, state, waitForGame, waitForState, frames,
  buttonCentre, Fingers, worldToPage, pixels,
} from './harness.mjs';

const PHONE = { viewport: { width: 960, height: 540 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true, locale: 'en-GB', acceptDownloads: true };

const isSea = ([r, g, b]) => b > r + 25 && b >= g - 10;
const platforms = (s) => s.cells.filter(([, y, , code]) => y === 0 && code === 50);
const dump = async (page) => JSON.parse(await page.evaluate(() => Module.ccall('qh_game_json', 'string', [], [])));

// Every file the browser keeps for the town, by name, with its bytes.
async function stored(page) {
  await page.waitForFunction(() => !Module.qhFlushPending(), null, { timeout: 10000 });
  return page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const req = indexedDB.open(Module.qhSaveFolder);
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
    const get = (what) => new Promise((resolve, reject) => {
      const req = what === 'keys' ? store.getAllKeys() : store.getAll();
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    const [keys, values] = [await get('keys'), await get('values')];
    db.close();
    const out = {};
    keys.forEach((k, i) => { out[k] = values[i].contents ? Array.from(values[i].contents).join(',') : 'folder'; });
    return out;
  });
}

const live = serveAndLaunch();

describe('sharing a town from the browser', () => {
  let context;
  let page;
  let fingers;
  let link;
  let shared;  // the town as it was shared

  before(async () => {
    context = await newContext(live.browser, PHONE);
    // The share sheet and the clipboard of a phone, recorded; photos are never
    // shared as files here, so they download.
    await context.addInitScript(() => {
      window.qhShared = [];
      window.qhCopied = [];
      window.qhNoShareSheet = false;
      Object.defineProperty(Navigator.prototype, 'share', {
        configurable: true,
        get: () => (window.qhNoShareSheet ? undefined : (data) => { window.qhShared.push(data); return Promise.resolve(); }),
      });
      Object.defineProperty(Navigator.prototype, 'canShare', { configurable: true, value: () => false });
      Object.defineProperty(Navigator.prototype, 'clipboard', {
        configurable: true,
        get: () => ({ writeText: (t) => { window.qhCopied.push(t); return Promise.resolve(); } }),
      });
    });
    page = await openGame(context, live.server.url);
    fingers = await Fingers.on(page);
  });
  after(async () => { await context?.close(); });

  test('Ctrl+Z undoes a platform, Ctrl+Shift+Z and Ctrl+Y do it again', async () => {
    await fingers.tap(await buttonCentre(page, 'buttonWall'));
    await waitForState(page, (s) => !s.select && s.type === 50, 'the wall tool');
    for (const at of [{ x: 480, y: 300 }, { x: 380, y: 260 }]) {
      const n = platforms(await state(page)).length;
      await fingers.tap(at);
      await waitForState(page, (s) => platforms(s).length === n + 1 && !s.building, 'a built platform', 10000);
    }
    const two = await state(page);
    assert.equal(platforms(two).length, 2);
    await page.keyboard.press('Control+z');
    let s = await waitForState(page, (t) => platforms(t).length === 1, 'the undo');
    assert.equal(s.crowns, two.crowns - 1, 'the crown comes back');
    await page.keyboard.press('Control+Shift+z');
    s = await waitForState(page, (t) => platforms(t).length === 2 && !t.building, 'the redo', 10000);
    assert.deepEqual(s.cells, two.cells);
    await page.keyboard.press('Control+z');
    await waitForState(page, (t) => platforms(t).length === 1, 'the second undo');
    await page.keyboard.press('Control+y');
    s = await waitForState(page, (t) => platforms(t).length === 2 && !t.building, 'Ctrl+Y', 10000);
    assert.deepEqual(s.cells, two.cells);
    assert.deepEqual(page.errors, []);
  });

  test('"Share town" offers a link to this page, through the share sheet or the clipboard', async () => {
    await fingers.tap(await buttonCentre(page, 'buttonShowMenu'));
    await frames(page, 10);
    // The button in the menu where the menu opens; its operation where it does not yet.
    const shown = await page.evaluate(() => Module.ccall('qh_button_rect', 'string', ['string'], ['buttonShareTown']) !== 'null');
    const share = shown
      ? async () => fingers.tap(await buttonCentre(page, 'buttonShareTown'))
      : async () => assert.equal(await page.evaluate(() => Module.ccall('qh_press', 'number', ['string'], ['buttonShareTown'])), 1);
    await share();
    const sent = await page.waitForFunction(() => window.qhShared[0], null, { timeout: 5000 }).then((h) => h.jsonValue());
    const base = await page.evaluate(() => location.origin + location.pathname);
    assert.ok(sent.url.startsWith(`${base}#visit=`), sent.url);
    assert.equal(sent.title, 'Quayholm');
    const d = await dump(page);
    assert.equal(sent.url.slice(base.length + 7), d.sharing.lastCode, 'the link holds the town code');
    assert.equal(d.sharing.notice, 'share.copied');
    link = sent.url;
    shared = await state(page);

    // No share sheet: the same link goes to the clipboard.
    await page.evaluate(() => { window.qhNoShareSheet = true; });
    await share();
    const copied = await page.waitForFunction(() => window.qhCopied[0], null, { timeout: 5000 }).then((h) => h.jsonValue());
    assert.equal(copied, link);
    if (shown) await fingers.tap(await buttonCentre(page, 'buttonHideMenu'));
    await frames(page, 6);
  });

  test('the shutter of photo mode downloads a PNG twice the canvas size', async () => {
    await fingers.tap(await buttonCentre(page, 'buttonPhoto'));
    await waitForState(page, () => true, 'a frame');
    assert.equal((await dump(page)).sharing.photoMode, true);
    const shutter = await buttonCentre(page, 'buttonShutter');
    const [download] = await Promise.all([page.waitForEvent('download', { timeout: 15000 }), fingers.tap(shutter)]);
    assert.match(download.suggestedFilename(), /^quayholm-\d{8}-\d{6}\.png$/);
    const png = fs.readFileSync(await download.path());
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [canvas[0] * 2, canvas[1] * 2]);
    // The picture is the town the right way up: a deck where the screen has
    // one, the sea where the screen has sea.
    const deck = platforms(shared)[0];
    const deckAt = await worldToPage(page, deck[0], 0, deck[2]);
    const seaAt = { x: deckAt.x, y: deckAt.y < 270 ? deckAt.y + 180 : deckAt.y - 180 };
    const [screenDeck, screenSea] = await pixels(page, [deckAt, seaAt]);
    assert.ok(!isSea(screenDeck) && isSea(screenSea), `the screen: ${screenDeck} ${screenSea}`);
    const [photoDeck, photoSea] = await page.evaluate(async ({ data, points }) => {
      const img = new Image();
      img.src = `data:image/png;base64,${data}`;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return points.map((p) => Array.from(g.getImageData(Math.round(p.x * 2), Math.round(p.y * 2), 1, 1).data));
    }, { data: png.toString('base64'), points: [deckAt, seaAt] });
    assert.ok(!isSea(photoDeck) && isSea(photoSea), `the photo: ${photoDeck} ${photoSea}`);
    assert.equal(photoDeck[3], 255, 'the photo is opaque');
    const d = await dump(page);
    assert.equal(d.sharing.notice, 'photo.saved');
    assert.equal(d.sharing.photoMode, true, 'the shutter keeps photo mode');
    await fingers.tap({ x: 480, y: 300 });
    await waitForState(page, () => true, 'a frame');
    assert.equal((await dump(page)).sharing.photoMode, false, 'a tap on the town leaves photo mode');
    assert.deepEqual((await state(page)).cells, shared.cells, 'that tap builds nothing');
  });

  test('"Export 3D model" downloads the town as a binary glTF file', async () => {
    await fingers.tap(await buttonCentre(page, 'buttonShowMenu'));
    await frames(page, 10);
    const shown = await page.evaluate(() => Module.ccall('qh_button_rect', 'string', ['string'], ['buttonExportModel']) !== 'null');
    const press = shown
      ? async () => fingers.tap(await buttonCentre(page, 'buttonExportModel'))
      : async () => assert.equal(await page.evaluate(() => Module.ccall('qh_press', 'number', ['string'], ['buttonExportModel'])), 1);
    const [download] = await Promise.all([page.waitForEvent('download', { timeout: 15000 }), press()]);
    assert.match(download.suggestedFilename(), /^quayholm-\d{8}-\d{6}\.glb$/);
    const glb = fs.readFileSync(await download.path());
    assert.equal(glb.toString('latin1', 0, 4), 'glTF');
    assert.equal(glb.readUInt32LE(4), 2, 'glTF 2.0');
    assert.equal(glb.readUInt32LE(8), glb.length, 'the whole file');
    const model = JSON.parse(glb.toString('utf8', 20, 20 + glb.readUInt32LE(12)));
    const root = model.nodes[model.scenes[0].nodes[0]];
    assert.equal(root.children.length, (await dump(page)).pieces.length, 'one node per piece');
    assert.equal((await dump(page)).sharing.notice, 'model.saved');
    if (shown) await fingers.tap(await buttonCentre(page, 'buttonHideMenu'));
    await frames(page, 6);
  });

  test('the link opens the shared town, leaves the own save alone, and goes back home', async () => {
    // Home moves on after the share: one more platform.
    await fingers.tap(await buttonCentre(page, 'buttonWall'));
    await fingers.tap({ x: 560, y: 340 });
    const home = await waitForState(page, (s) => platforms(s).length === 3 && !s.building, 'a third platform', 10000);
    const files = await stored(page);
    // One tab at a time has the town open: the link opens once this one closes.
    await page.close();

    page = await context.newPage();
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(String(e)));
    await page.goto(link);
    await waitForGame(page);
    fingers = await Fingers.on(page);
    assert.equal(await page.evaluate(() => location.hash), '', 'the link is taken off the address');
    let d = await dump(page);
    assert.equal(d.sharing.visiting, true);
    assert.deepEqual((await state(page)).cells, shared.cells, 'the visited town is the shared one');
    // A tap on the town only looks.
    await fingers.tap({ x: 300, y: 300 });
    await frames(page, 20);
    assert.deepEqual((await state(page)).cells, shared.cells);
    assert.deepEqual(await stored(page), files, 'the own save is untouched');

    await fingers.tap(await buttonCentre(page, 'buttonBackHome'));
    const back = await waitForState(page, (s) => !s.loading && platforms(s).length === 3, 'the own town');
    assert.deepEqual(back.cells, home.cells);
    assert.equal(back.crowns, home.crowns);
    d = await dump(page);
    assert.equal(d.sharing.visiting, false);
    assert.deepEqual(page.errors, []);
  });

  test('a broken link says so and plays the own town', async () => {
    const home = await state(page);
    // Cut short: the checksum no longer holds.
    await page.goto(`${live.server.url}index.html#visit=${link.split('#visit=')[1].slice(0, -6)}`);
    await waitForGame(page);
    const d = await dump(page);
    assert.equal(d.sharing.visiting, false);
    assert.equal(d.sharing.notice, 'visit.bad');
    assert.equal(await page.evaluate(() => location.hash), '');
    assert.deepEqual((await state(page)).cells, home.cells);
  });
});
