// What a phone player sees of their town in the browser: the special of a block
// built at the start's view faces them, a drag carries the town with the
// finger at pixel ratios 1 and 3, and a friend's town opens in the player's
// own language.
import { describe, before, after, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  serveAndLaunch, newContext, openGame, state, waitForGame, waitForState, frames, worldToPage,
  buttonCentre, Fingers, pixels, colourDistance,
} from './harness.mjs';

const phone = (ratio, locale = 'en-GB') => ({
  viewport: { width: 960, height: 540 }, deviceScaleFactor: ratio, hasTouch: true, isMobile: true, locale,
});

const live = serveAndLaunch();

const dump = async (page) => JSON.parse(await page.evaluate(() => Module.ccall('qh_game_json', 'string', [], [])));
const platforms = (s) => s.cells.filter(([, y, , code]) => y === 0 && code === 50);

// The first run's tutorial as a player plays it: the wall tool, one platform in
// the middle, and the whole interface back. Returns that platform's cell.
async function finishTutorial(page, fingers) {
  await fingers.tap(await buttonCentre(page, 'buttonWall'));
  await waitForState(page, (s) => !s.select && s.type === 50, 'the wall tool');
  await fingers.tap({ x: 480, y: 300 });
  const s = await waitForState(page, (t) => platforms(t).length === 1 && !t.building, 'the first platform', 10000);
  await page.waitForFunction(() => !JSON.parse(Module.ccall('qh_game_json', 'string', [], [])).panels.tutorial,
    null, { timeout: 10000, polling: 100 });
  await page.waitForTimeout(600);  // the interface's way back in
  return platforms(s)[0];
}

async function freshGame(ratio) {
  const context = await newContext(live.browser, phone(ratio));
  const page = await openGame(context, live.server.url);
  const fingers = await Fingers.on(page);
  const deck = await finishTutorial(page, fingers);
  return { context, page, fingers, deck };
}

describe('the block a player builds at the start\'s view', () => {
  let game;
  before(async () => { game = await freshGame(1); });
  after(async () => { await game?.context.close(); });

  test('shows its special on the face toward the player', async () => {
    const { page, fingers, deck: [x, , z] } = game;
    // A second platform two cells along X, a plain block on one and the same
    // block with its special on the other.
    await fingers.tap(await worldToPage(page, x + 2, 0, z));
    await waitForState(page, (s) => platforms(s).length === 2 && !s.building, 'a second platform', 10000);
    await fingers.tap(await worldToPage(page, x, 0.5, z));
    await waitForState(page, (s) => s.cells.some(([X, Y, Z]) => X === x && Y === 1 && Z === z) && !s.building,
      'the plain block', 10000);
    await fingers.tap(await buttonCentre(page, 'buttonSpecial'));
    await page.waitForFunction(() => JSON.parse(Module.ccall('qh_game_json', 'string', [], [])).tool.special > 0,
      null, { timeout: 5000, polling: 50 });
    await fingers.tap(await worldToPage(page, x + 2, 0.5, z));
    await waitForState(page, (s) => s.cells.some(([X, Y, Z]) => X === x + 2 && Y === 1 && Z === z) && !s.building,
      'the special block', 10000);
    await page.waitForTimeout(4500);  // the smoke clears

    const d = await dump(page);
    const block = d.pieces.find((p) => p.kind === 'block' && p.X === x + 2 && p.Y === 1 && p.Z === z);
    assert.equal(block.rotation, 2, 'the start\'s view faces face 2');
    assert.ok(block.special > 0 && block.walls[2].special > 0, `special on face 2: ${JSON.stringify(block.walls)}`);

    // The same points of each block's faces in view, side by side: the middle
    // and the lower half of a face, where every special changes the wall.
    const around = async (cx, cy, cz, alongX) => {
      const points = [];
      for (const a of [-0.08, 0, 0.08])
        for (const h of [-0.3, -0.15, 0])
          points.push(await worldToPage(page, cx + (alongX ? a : 0), cy + h, cz + (alongX ? 0 : a)));
      return pixels(page, points);
    };
    const differing = (a, b) => a.filter((p, i) => colourDistance(p, b[i]) > 40).length;
    const front = differing(await around(x, 1, z + 0.5, true), await around(x + 2, 1, z + 0.5, true));
    const side = differing(await around(x - 0.5, 1, z, false), await around(x + 1.5, 1, z, false));
    assert.ok(front >= 6, `the special shows on the face toward the player: ${front} of 9 points differ`);
    assert.ok(side <= 1, `the other face in view is the plain one: ${side} of 9 points differ`);
    assert.deepEqual(page.errors, []);
  });
});

describe('a drag', () => {
  for (const ratio of [1, 3]) {
    test(`carries the town with the finger at pixel ratio ${ratio}`, async () => {
      const { context, page, fingers, deck: [x, , z] } = await freshGame(ratio);
      try {
        for (const [dx, dy] of [[160, 0], [-160, 0], [0, 120], [0, -120], [-120, 90], [120, -90]]) {
          const before = await worldToPage(page, x, 0.5, z);
          await fingers.gesture([{ x: 480, y: 300 }], [{ x: 480 + dx, y: 300 + dy }]);
          await frames(page, 2);
          const now = await worldToPage(page, x, 0.5, z);
          const moved = [now.x - before.x, now.y - before.y];
          const what = `a drag of ${dx}, ${dy} moved the deck by ${moved.map((v) => v.toFixed(1))}`;
          const dot = moved[0] * dx + moved[1] * dy;
          const length = Math.hypot(...moved), drag = Math.hypot(dx, dy);
          assert.ok(dot > 0, what);
          assert.ok(dot / (length * drag) > 0.7, `${what}: not the finger's way`);
          assert.ok(length / drag > 0.5 && length / drag < 1.5, `${what}: not about as far as the finger`);
        }
        assert.equal(platforms(await state(page)).length, 1, 'the drags built nothing');
        assert.deepEqual(page.errors, []);
      } finally {
        await context.close();
      }
    });
  }
});

describe('a visit', () => {
  let home;  // a player's own game, whose town they share
  let link;
  before(async () => {
    home = await freshGame(1);
    await home.page.evaluate(() => Module.ccall('qh_press', 'number', ['string'], ['buttonShareTown']));
    const code = (await dump(home.page)).sharing.lastCode;
    assert.ok(code, 'a town code to share');
    link = `${live.server.url}index.html#visit=${code}`;
  });
  after(async () => { await home?.context.close(); });

  async function openLink(context) {
    const page = await context.newPage();
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(String(e)));
    await page.goto(link);
    await waitForGame(page);
    return page;
  }

  for (const [locale, language, code] of [['en-GB', 1, 'en'], ['fr-FR', 2, 'fr']]) {
    test(`on a fresh ${locale} browser speaks its language`, async () => {
      const context = await newContext(live.browser, phone(1, locale));
      try {
        const page = await openLink(context);
        const d = await dump(page);
        assert.equal(d.sharing.visiting, true);
        assert.deepEqual([d.settings.language, d.settings.sound], [language, true]);
        const s = await waitForState(page, (t) => t.locale !== '', 'a locale chosen');
        assert.equal(s.locale, code);
        assert.deepEqual(page.errors, []);
      } finally {
        await context.close();
      }
    });
  }

  test('keeps the player\'s own language and sound', async () => {
    const { page, fingers } = home;
    const press = async (binding) => {
      await fingers.tap(await buttonCentre(page, binding));
      await page.waitForTimeout(500);  // a panel's slide
    };
    await press('buttonShowMenu');
    await press('buttonSound');
    await press('buttonShowLanguages');
    await press('saveLanguage:3');
    let d = await dump(page);
    assert.deepEqual([d.settings.language, d.settings.sound], [3, false], 'German and no sound at home');
    await page.waitForFunction(() => !Module.qhFlushPending(), null, { timeout: 10000 });
    // One tab at a time has the town open: the link opens once this one closes.
    await page.close();
    const visit = await openLink(home.context);
    d = await dump(visit);
    assert.equal(d.sharing.visiting, true);
    assert.deepEqual([d.settings.language, d.settings.sound], [3, false]);
    assert.equal((await waitForState(visit, (t) => t.locale !== '', 'a locale chosen')).locale, 'de');
    assert.deepEqual(visit.errors, []);
  });
});
