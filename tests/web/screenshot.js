'use strict';
// Takes the README's picture of the web page: the demo stopped after frame
// 1200, in an 800x700 view.   node tests/web/screenshot.js build-web docs/web-page.png
const { serveFolder, launchChromium } = require('./browser');

const FRAME = 1200;

async function main() {
  const [site, out] = process.argv.slice(2);
  if (!site || !out) {
    console.error('usage: node screenshot.js SITE_FOLDER OUT.png');
    process.exit(2);
  }
  const server = await serveFolder(site);
  const browser = await launchChromium();
  try {
    const page = await browser.context.newPage();
    await page.goto(`${server.url}?stop=${FRAME}`);
    await page.click('#start');
    await page.waitForFunction((frame) => whitepinePage.framesDrawn > frame, FRAME, { timeout: 15 * 60 * 1000 });
    await page.screenshot({ path: out });
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
