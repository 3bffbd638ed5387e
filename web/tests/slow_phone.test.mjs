// A slow phone: with the CPU slowed 4 times, panning the full town at 3 pixels
// per point runs under the game's 30 frames a second, so the town steps down
// to fewer pixels (2 -> 1.5 -> 1 per point). The game frames a second at each
// step are reported, not asserted: on a busy machine the steps' rates lie
// within its noise, and docs/web.md carries the measured figures.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveAndLaunch, newContext, waitForGame } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const town = fs.readFileSync(path.join(here, 'full-town.code'), 'utf8').trim();
const live = serveAndLaunch();

// Pans the town with a held mouse button moving in a circle, one move per
// display frame, and records [time, game frames, scene ratio] at each.
function panAndRecord() {
  const canvas = document.getElementById('canvas');
  const cx = innerWidth / 2, cy = innerHeight / 2;
  const at = (t) => ({ clientX: cx + 80 * Math.cos(t / 400), clientY: cy + 50 * Math.sin(t / 400), bubbles: true, button: 0, buttons: 1 });
  canvas.dispatchEvent(new MouseEvent('mousedown', at(0)));
  window.qhSamples = [];
  const step = (t) => {
    canvas.dispatchEvent(new MouseEvent('mousemove', at(t)));
    window.qhSamples.push([performance.now(), Module.qhFrames, Module.qhSceneRatio]);
    if (!window.qhStop) requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
}

// Game frames a second over the samples at scene ratio `r` (NaN over less
// than half a second).
function rate(samples, r) {
  const at = samples.filter((s) => s[2] === r);
  if (at.length < 2 || at[at.length - 1][0] - at[0][0] < 500) return NaN;
  const [t0, f0] = at[0];
  const [t1, f1] = at[at.length - 1];
  return (f1 - f0) / ((t1 - t0) / 1000);
}

test('under 4x CPU throttling the town steps down to fewer pixels, one step at a time', async (t) => {
  const context = await newContext(live.browser, {
    viewport: { width: 480, height: 220 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true, locale: 'en-GB',
  });
  try {
    const page = await context.newPage();
    await page.goto(`${live.server.url}#visit=${town}`);
    await waitForGame(page);
    await page.waitForTimeout(1500);
    await page.evaluate(panAndRecord);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const from = await page.evaluate(() => performance.now());
    await page.waitForFunction(() => Module.qhSceneRatio === 1, null, { timeout: 30000, polling: 250 });
    await page.waitForTimeout(3000);
    const samples = (await page.evaluate(() => { window.qhStop = true; return window.qhSamples; }))
      .filter((s) => s[0] >= from);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const sharp = rate(samples, 2), mid = rate(samples, 1.5), low = rate(samples, 1);
    t.diagnostic(`game frames a second while panning: ${sharp.toFixed(1)} at 2 pixels per point, ${mid.toFixed(1)} at 1.5, ${low.toFixed(1)} at 1`);
    console.log(`pan fps 4x throttled, ratio 3: scene 2 ${sharp.toFixed(1)}, 1.5 ${mid.toFixed(1)}, 1 ${low.toFixed(1)}`);
    // Down one step at a time from where the throttling found it, never below
    // one pixel a point.
    const order = samples.map((s) => s[2]).filter((r, i, all) => i === 0 || r !== all[i - 1]);
    const steps = [2, 1.5, 1];
    // A machine busy enough to step down before the throttling leaves
    // nothing to compare: that says nothing about the steps.
    if (order.length === 1 && order[0] === 1) {
      t.skip('already at one pixel a point before the throttling began');
      return;
    }
    assert.ok(order.length >= 2, `a step down under throttling: ${order}`);
    assert.deepEqual(order.slice(0, 3), steps.slice(steps.indexOf(order[0]), steps.indexOf(order[0]) + 3), `the steps: ${order}`);
    assert.ok(samples.every((s) => s[2] >= 1));
    // The town keeps moving at one pixel a point: the pan's frames go on.
    assert.ok(Number.isFinite(low) && low > 0, `half a second at least at 1 pixel per point: ${order}`);
    const dump = JSON.parse(await page.evaluate(() => Module.ccall('qh_game_json', 'string', [], [])));
    assert.equal(dump.settings.renderScale, await page.evaluate(() => Module.qhSceneRatio), 'the dump reports the scale');
  } finally {
    await context.close();
  }
});
