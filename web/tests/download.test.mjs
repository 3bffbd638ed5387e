// What a first visit downloads and how soon it draws, on a phone's mobile data:
// 9 Mbit/s with a 70 ms round trip, emulated by Chromium, nothing cached. The
// page is served as scripts/serve-web.py serves it, precompressed. The bytes
// are checked; the time to the first frame is measured and reported (the
// machine's speed is not the test's to judge).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, newContext, waitForGame, pixels, serveWeb, plainName } from './harness.mjs';

const LIMIT_BYTES = 1.5e6;

test('a first visit on mobile data downloads little and draws soon', async (t) => {
  const server = await serveWeb();
  const browser = await launchBrowser();
  try {
    const context = await newContext(browser, {
      viewport: { width: 960, height: 540 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true, locale: 'en-GB',
    });
    // The moment the loading cover goes: the game's first frame is drawn.
    await context.addInitScript(() => {
      new MutationObserver(() => {
        const cover = document.getElementById('cover');
        if (cover && cover.classList.contains('gone') && !window.qhFirstFrameAt) window.qhFirstFrameAt = performance.now();
      }).observe(document, { attributes: true, subtree: true, childList: true, attributeFilter: ['class'] });
    });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 70, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8,
    });
    let bytes = 0;
    const encodings = {};
    cdp.on('Network.responseReceived', (e) => {
      const name = plainName(new URL(e.response.url).pathname.split('/').pop() || 'index.html');
      const h = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
      encodings[name] = h['content-encoding'] || 'identity';
    });
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    await page.goto(server.url);
    await page.waitForFunction(() => window.qhFirstFrameAt, null, { timeout: 120000, polling: 50 });
    const firstFrameMs = await page.evaluate(() => window.qhFirstFrameAt);
    const dpr = await page.evaluate(() => window.devicePixelRatio);
    t.diagnostic(`downloaded ${(bytes / 1e6).toFixed(3)} MB; first frame after ${(firstFrameMs / 1000).toFixed(2)} s`);
    console.log(`download ${bytes} bytes, first frame ${Math.round(firstFrameMs)} ms (9 Mbit/s, 70 ms)`);
    assert.equal(dpr, 3);
    assert.ok(bytes <= LIMIT_BYTES, `a first visit downloads ${bytes} bytes, more than ${LIMIT_BYTES}`);
    for (const big of ['quayholm.wasm', 'quayholm.data', 'quayholm.js'])
      assert.notEqual(encodings[big] ?? 'identity', 'identity', `${big} was sent uncompressed`);
    // At three pixels per point the town draws at two and is scaled up: the
    // first visit's empty sea shows between the tool bars and the tutorial.
    await waitForGame(page);
    for (const [r, g, b] of await pixels(page, [{ x: 200, y: 300 }, { x: 350, y: 450 }, { x: 600, y: 400 }]))
      assert.ok(b > r + 25 && b >= g - 10, `sea, not [${r}, ${g}, ${b}]`);
    await context.close();
  } finally {
    await browser.close();
    await server.stop();
  }
});
