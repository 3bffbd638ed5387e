// The CJK font is fetched only for Chinese, Japanese and Korean: an English
// player never downloads it, one who switches to Japanese gets it then, and a
// Japanese browser gets it along with the game. Every label is whole once it is
// in (the game counts the characters no loaded font has).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  serveAndLaunch, newContext, openGame, state, waitForGame, waitForState, frames, buttonCentre, Fingers, plainName,
} from './harness.mjs';

const PHONE = { viewport: { width: 960, height: 540 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true };
const FONT = 'fonts/wqy-microhei.ttf';

const live = serveAndLaunch();

// Every request of the page, in order, by file name.
function watchRequests(context) {
  const seen = [];
  context.on('request', (r) => seen.push(plainName(new URL(r.url()).pathname.replace(/^\//, '')) || 'index.html'));
  return seen;
}

// A tap where the button shows; its operation where the first visit's tutorial
// holds it back.
async function tapButton(page, fingers, binding) {
  const shown = await page.evaluate((b) => Module.ccall('qh_button_rect', 'string', ['string'], [b]) !== 'null', binding);
  if (shown) await fingers.tap(await buttonCentre(page, binding));
  else assert.equal(await page.evaluate((b) => Module.ccall('qh_press', 'number', ['string'], [b]), binding), 1, binding);
  await frames(page, 10);
}

test('an English player never fetches the CJK font; choosing Japanese fetches it once', async () => {
  const context = await newContext(live.browser, { ...PHONE, locale: 'en-GB' });
  try {
    const requests = watchRequests(context);
    const page = await openGame(context, live.server.url);
    const fingers = await Fingers.on(page);
    let s = await state(page);
    assert.equal(s.fonts, 2, 'the Latin font and the languages\' names');
    assert.equal(s.glyphsMissing, 0);

    // The language panel shows 中文, 日本語 and 한국어 to everyone, from the package.
    await tapButton(page, fingers, 'buttonShowMenu');
    await tapButton(page, fingers, 'buttonShowLanguages');
    s = await state(page);
    assert.equal(s.glyphsMissing, 0);
    assert.equal(s.fonts, 2);
    assert.ok(!requests.includes(FONT), 'no CJK font for English');

    await tapButton(page, fingers, 'saveLanguage:4');
    await tapButton(page, fingers, 'buttonShowMenu');
    s = await waitForState(page, (x) => x.language === 4 && x.fonts === 3, 'the CJK font after choosing Japanese');
    await frames(page, 4);
    assert.equal((await state(page)).glyphsMissing, 0, 'the menu is whole in Japanese');
    assert.equal(requests.filter((r) => r === FONT).length, 1);
    assert.equal(await page.evaluate(() => localStorage.getItem('quayholm-cjk')), '1');

    // The next visit fetches it along with the game: whole from the first frame.
    requests.length = 0;
    await page.reload();
    await waitForGame(page);
    s = await state(page);
    assert.equal(s.language, 4);
    assert.equal(s.fonts, 3);
    assert.equal(s.glyphsMissing, 0);
    const times = Object.fromEntries((await page.evaluate(() => performance.getEntriesByType('resource')
      .map((e) => [new URL(e.name).pathname.slice(1), { start: e.startTime, end: e.responseEnd }])))
      .map(([name, t]) => [plainName(name), t]));
    assert.ok(times[FONT] && times[FONT].start < times['quayholm.wasm'].end,
      `the font is asked for while the game downloads: ${JSON.stringify(times)}`);
    assert.equal(requests.filter((r) => r === FONT).length, 1);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test('a Japanese browser gets the CJK font with the game, and again after a failed fetch', async () => {
  const context = await newContext(live.browser, { ...PHONE, locale: 'ja-JP' });
  try {
    // The first fetch of the font fails, as on a phone losing its signal.
    let refused = 0;
    await context.route((url) => plainName(url.pathname.slice(1)) === FONT, (route) => (refused++ === 0 ? route.abort() : route.continue()));
    const page = await openGame(context, live.server.url);
    const s = await waitForState(page, (x) => x.fonts === 3, 'the CJK font fetched again', 20000);
    assert.equal(s.language, 4);
    await frames(page, 4);
    assert.equal((await state(page)).glyphsMissing, 0);
    assert.equal(refused, 2);
  } finally {
    await context.close();
  }
});
