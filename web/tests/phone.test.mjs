// The interface on phones: every button a finger wide and inside the safe area,
// held sideways and upright, at pixel ratios 1, 2 and 3; a drag moves the town
// alike at every density.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  serveAndLaunch, newContext, waitForGame, waitForState, state, frames, Fingers, buttonCentre,
} from './harness.mjs';

// A notched phone: the notch's side and the home bar are inset.
const LAYOUTS = [
  { name: 'sideways', width: 844, height: 390, touch: true, insets: { left: 47, right: 47, top: 0, bottom: 21 } },
  // Held upright: the notch at the top, the home bar at the bottom.
  { name: 'upright', width: 390, height: 844, touch: true, insets: { left: 0, right: 0, top: 47, bottom: 34 } },
  // A narrow desktop window, with a mouse.
  { name: 'narrow window', width: 390, height: 844, touch: false, insets: { left: 0, right: 0, top: 0, bottom: 0 }, ratios: [1] },
];
const RATIOS = [1, 2, 3];
const FINGER = 44;  // CSS pixels

const live = serveAndLaunch();
const dragged = new Map();  // pixel ratio -> how far the town moved

// One page at a time: a software-drawn page at pixel ratio 3 is heavy.
async function withLayout(layout, ratio, play) {
  const context = await newContext(live.browser, {
    viewport: { width: layout.width, height: layout.height }, deviceScaleFactor: ratio,
    hasTouch: layout.touch, isMobile: layout.touch, locale: 'en-GB',
  });
  try {
    const page = await context.newPage();
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(String(e)));
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: layout.insets });
    await page.goto(live.server.url);
    await waitForGame(page);
    const want = [layout.insets.left, layout.insets.bottom, layout.insets.right, layout.insets.top];
    await page.waitForFunction((w) => JSON.stringify(Module.qhSafeInsets) === JSON.stringify(w), want,
      { timeout: 5000, polling: 100 });
    await frames(page, 3);
    await play({ page, layout, ratio });
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
}

// Every shown button in CSS pixels from the page's top-left.
async function buttons(page, ratio) {
  const list = JSON.parse(await page.evaluate(() => Module.ccall('qh_buttons_json', 'string', [], [])));
  const cssHeight = await page.evaluate(() => document.getElementById('canvas').clientHeight);
  return list.map((b) => ({
    name: b.name, binding: b.binding,
    left: b.rect[0] / ratio, right: b.rect[2] / ratio,
    top: cssHeight - b.rect[3] / ratio, bottom: cssHeight - b.rect[1] / ratio,
  }));
}

// A first visit as a player plays it: the tutorial's wall tool, then one piece
// on the sea, and the whole interface comes back.
async function finishTutorial(page, layout, fingers) {
  const tap = (at) => (fingers ? fingers.tap(at) : page.mouse.click(at.x, at.y));
  await tap(await buttonCentre(page, 'buttonWall'));
  await waitForState(page, (s) => !s.select && s.type !== 0, 'a building tool');
  await tap({ x: layout.width / 2, y: layout.height / 2 });
  await waitForState(page, (s) => s.crowns > 0, 'the first piece');
  await page.waitForFunction(() => !JSON.parse(Module.ccall('qh_game_json', 'string', [], [])).panels.tutorial,
    null, { timeout: 10000, polling: 100 });
  await page.waitForTimeout(600);  // the interface's way back in
}

function checkButtons(list, { layout, ratio }, what) {
  const { width, height, insets } = layout;
  assert.ok(list.length > 0, `${what}: buttons shown`);
  const e = 0.5;  // rounding of device pixels
  for (const b of list) {
    const where = `${what} ${layout.name} @${ratio}: ${b.name} (${b.binding}) at ` +
      `${b.left.toFixed(1)},${b.top.toFixed(1)}..${b.right.toFixed(1)},${b.bottom.toFixed(1)}`;
    assert.ok(b.left >= insets.left - e && b.right <= width - insets.right + e, `${where} inside the safe area`);
    assert.ok(b.top >= insets.top - e && b.bottom <= height - insets.bottom + e, `${where} inside the safe area`);
    {
      assert.ok(b.right - b.left >= FINGER - 0.01 && b.bottom - b.top >= FINGER - 0.01,
        `${where}: ${(b.right - b.left).toFixed(1)} x ${(b.bottom - b.top).toFixed(1)}, a finger is ${FINGER}`);
    }
  }
}


describe('buttons against the safe area', () => {
  for (const layout of LAYOUTS) {
    const ratios = layout.ratios ?? RATIOS;
    test(`${layout.name}, ${layout.width} x ${layout.height}, pixel ratios ${ratios.join(', ')}`, async () => {
      for (const ratio of ratios) {
        await withLayout(layout, ratio, async (p) => {
          const s = await state(p.page);
          assert.deepEqual(s.screen, [layout.width * ratio, layout.height * ratio]);
          checkButtons(await buttons(p.page, ratio), p, 'the tutorial');
          const fingers = layout.touch ? await Fingers.on(p.page) : null;
          await finishTutorial(p.page, layout, fingers);
          checkButtons(await buttons(p.page, ratio), p, 'the main interface');
          // The same drag at ratios 1 and 3, on the open sea.
          if (layout.name === 'sideways' && ratio !== 2) {
            const before = await state(p.page);
            await fingers.gesture([{ x: 330, y: 220 }], [{ x: 490, y: 260 }]);
            const after = await state(p.page);
            dragged.set(ratio, [after.camera.x - before.camera.x, after.camera.z - before.camera.z]);
          }
          // A palette too: its entries and its close button.
          const more = (await buttons(p.page, ratio)).find((b) => b.binding === 'chooseMat:4');
          const at = { x: (more.left + more.right) / 2, y: (more.top + more.bottom) / 2 };
          if (fingers) await fingers.tap(at);
          else await p.page.mouse.click(at.x, at.y);
          await p.page.waitForFunction(() => JSON.parse(Module.ccall('qh_buttons_json', 'string', [], []))
            .some((b) => b.binding === 'buttonsColors:0'), null, { timeout: 5000 });
          await p.page.waitForTimeout(400);  // the palette's opening
          checkButtons((await buttons(p.page, ratio)).filter((b) => /^buttonsColors|^buttonColor$/.test(b.binding)),
            p, 'the colour palette');
        });
      }
    });
  }
});

test('the same drag in CSS pixels moves the town alike at pixel ratios 1 and 3', () => {
  const a = dragged.get(1), b = dragged.get(3);
  assert.ok(a && b, 'both drags were played');
  const length = Math.hypot(a[0], a[1]);
  assert.ok(length > 0.5, `the town moved: ${JSON.stringify([a, b])}`);
  assert.ok(Math.hypot(a[0] - b[0], a[1] - b[1]) < 0.05 * length, `alike: ${JSON.stringify([a, b])}`);
});

// Held upright, the wide panels take a taller shape instead of shrinking: the
// shop and the languages open from taps, every button in them a finger wide,
// inside the safe area and clear of the others, and their close buttons close them.
describe('panels held upright', () => {
  const layout = LAYOUTS.find((l) => l.name === 'upright');
  const PANELS = [
    { name: 'the shop', open: ['buttonShowShop'], buttons: /^buttonShop|^buttonUnlock|^buttonNewItem$|^buttonHideShop$/,
      close: 'buttonHideShop', count: 6 },
    { name: 'the languages', open: ['buttonShowMenu', 'buttonShowLanguages'], buttons: /^saveLanguage:|^buttonHideLanguage$/,
      close: 'buttonHideLanguage', count: 11 },
  ];
  test(`${layout.width} x ${layout.height}, pixel ratios ${RATIOS.join(', ')}`, async () => {
    for (const ratio of RATIOS) {
      await withLayout(layout, ratio, async (p) => {
        const fingers = await Fingers.on(p.page);
        await finishTutorial(p.page, layout, fingers);
        for (const panel of PANELS) {
          for (const binding of panel.open) {
            await fingers.tap(await buttonCentre(p.page, binding));
            await p.page.waitForTimeout(500);  // the panel's opening
          }
          const list = (await buttons(p.page, ratio)).filter((b) => panel.buttons.test(b.binding));
          assert.equal(list.length, panel.count, `${panel.name} @${ratio}: ${list.map((b) => b.binding)}`);
          checkButtons(list, p, panel.name);
          for (const [i, a] of list.entries())
            for (const b of list.slice(i + 1))
              assert.ok(a.right <= b.left + 0.5 || b.right <= a.left + 0.5 || a.bottom <= b.top + 0.5 ||
                b.bottom <= a.top + 0.5, `${panel.name} @${ratio}: ${a.binding} over ${b.binding}`);
          await fingers.tap(await buttonCentre(p.page, panel.close));
          await p.page.waitForFunction((c) => !JSON.parse(Module.ccall('qh_buttons_json', 'string', [], []))
            .some((b) => b.binding === c), panel.close, { timeout: 5000, polling: 100 });
          await p.page.waitForTimeout(500);  // the interface's way back in
        }
      });
    }
  });
});
