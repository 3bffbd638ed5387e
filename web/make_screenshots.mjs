// Takes the install sheet's screenshots (web/screenshot-wide.jpg and
// web/screenshot-narrow.jpg) from the built game playing the full town of the
// browser tests. Run after scripts/build-web.sh:  cd web && node make_screenshots.mjs
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, newContext, serveWeb, waitForGame, frames } from './tests/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const code = fs.readFileSync(path.join(here, 'tests', 'full-town.code'), 'utf8').trim();
const server = await serveWeb();
const browser = await launchBrowser();
try {
  for (const [name, width, height] of [['wide', 1280, 720], ['narrow', 720, 1280]]) {
    const context = await newContext(browser, { viewport: { width, height }, deviceScaleFactor: 1, hasTouch: true, isMobile: true, locale: 'en-GB' });
    const page = await context.newPage();
    await page.goto(`${server.url}#visit=${code}`);
    await waitForGame(page);
    await page.evaluate(() => Module.ccall('qh_press', 'number', ['string'], ['saveLanguage:1']));
    // Zoomed out over the whole town (the wheel pinches).
    await page.mouse.move(width / 2, height / 2);
    for (let i = 0; i < 30; i++) {
      await page.mouse.wheel(0, 300);
      await frames(page, 4);
    }
    await frames(page, 60);
    await page.screenshot({ path: path.join(here, `screenshot-${name}.jpg`), type: 'jpeg', quality: 80 });
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
}
