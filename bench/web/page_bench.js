'use strict';
// What a viewer of the web page gets, measured in headless Chromium with
// software GL (SwiftShader): frames that reach the screen, the draws and
// texture binds behind each, the browser's CPU per shown frame, the share of
// silence at the speakers (a recorder before the audio destination), when
// the white flash is gone after the click, and how the canvas fits the
// viewport. Three screens: a 1x desktop, the same with the CPU throttled 4x,
// and a 390x844 phone at 3x pixels.
//
//   node bench/web/page_bench.js [--site build-web] [--seconds 30] [--only desktop|throttled|phone]
//
// It needs the web build and tests/web's npm packages (npm ci --prefix tests/web).
const fs = require('fs');
const path = require('path');
const { serveFolder, launchChromium } = require('../../tests/web/browser');
const { tapDestination } = require('../../tests/web/destination_tap');

const FLASH_GONE_STEP = 667;  // the flash's alpha, 2.0 less 0.003 a step, is 0 from this step on
const SCREENS = {
  desktop: { screen: {}, throttle: 1 },
  throttled: { screen: {}, throttle: 4 },
  phone: { screen: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, throttle: 1 },
};

function options() {
  const given = { site: 'build-web', seconds: '30', only: '' };
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) {
    const name = args[i].replace(/^--/, '');
    if (!(name in given) || args[i + 1] === undefined) {
      console.error('usage: node bench/web/page_bench.js [--site DIR] [--seconds N] [--only desktop|throttled|phone]');
      process.exit(2);
    }
    given[name] = args[i + 1];
  }
  return given;
}

// Counts WebGL draws and binds, and the display frames that follow a draw.
function countFrames(flashGoneStep) {
  const counts = { draws: 0, binds: 0, pending: 0, shown: 0, shownAt: [], flashGoneAt: 0 };
  window.pageCounts = counts;
  const proto = WebGLRenderingContext.prototype;
  for (const name of ['drawArrays', 'drawElements']) {
    const original = proto[name];
    proto[name] = function (...args) {
      counts.draws += 1;
      counts.pending += 1;
      return original.apply(this, args);
    };
  }
  const bind = proto.bindTexture;
  proto.bindTexture = function (...args) {
    counts.binds += 1;
    return bind.apply(this, args);
  };
  const tick = (now) => {
    if (counts.pending > 0) {
      counts.shown += 1;
      counts.shownAt.push(now);
      counts.pending = 0;
    }
    const page = typeof whitepinePage === 'undefined' ? null : whitepinePage;
    if (page && counts.flashGoneAt === 0 && (page.steps ?? page.framesDrawn) >= flashGoneStep) counts.flashGoneAt = now;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// CPU seconds of this process's children (the browser's processes).
function childCpuSeconds() {
  const ticks = 100;  // USER_HZ
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      children.set(Number(entry), { parent: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / ticks });
    } catch {
      // gone meanwhile
    }
  }
  const ours = new Set([process.pid]);
  let total = 0;
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, info] of children) {
      if (!ours.has(pid) && ours.has(info.parent)) {
        ours.add(pid);
        total += info.cpu;
        grew = true;
      }
    }
  }
  return total;
}

function percentile(values, p) {
  if (values.length === 0) return 0;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

async function measure(siteUrl, name, seconds) {
  const { screen, throttle } = SCREENS[name];
  const browser = await launchChromium(screen);
  try {
    const page = await browser.context.newPage();
    await page.addInitScript(tapDestination, { keepFrames: 0 });
    await page.addInitScript(countFrames, FLASH_GONE_STEP);
    await page.goto(siteUrl);
    const cdp = await browser.context.newCDPSession(page);
    if (throttle !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    await page.waitForFunction(() => whitepinePage.state === 'start' && (whitepinePage.loaded ?? true), null, { timeout: 120000 });
    if (screen.hasTouch) await page.tap('#start');
    else await page.click('#start');
    await page.waitForFunction(() => whitepinePage.framesDrawn > 0, null, { timeout: 120000 });
    const before = await page.evaluate(() => ({
      shown: pageCounts.shown, draws: pageCounts.draws, binds: pageCounts.binds, drawn: whitepinePage.framesDrawn,
      steps: whitepinePage.steps ?? whitepinePage.framesDrawn, at: performance.now(), shownFrom: pageCounts.shownAt.length,
    }));
    const cpuBefore = childCpuSeconds();
    await page.waitForTimeout(seconds * 1000);
    const cpu = childCpuSeconds() - cpuBefore;
    const after = await page.evaluate(() => ({
      shown: pageCounts.shown, draws: pageCounts.draws, binds: pageCounts.binds, drawn: whitepinePage.framesDrawn,
      steps: whitepinePage.steps ?? whitepinePage.framesDrawn, at: performance.now(),
      startedAt: whitepinePage.startedAt, flashGoneAt: pageCounts.flashGoneAt, shownAt: pageCounts.shownAt,
      tap: { quanta: destinationTap.quanta, silent: destinationTap.silent, gaps: destinationTap.gaps, longestGap: destinationTap.longestGap },
      canvas: (() => {
        const canvas = document.querySelector('canvas');
        const box = canvas.getBoundingClientRect();
        return { css: [box.left, box.top, box.width, box.height].map(Math.round), store: [canvas.width, canvas.height] };
      })(),
      viewport: [innerWidth, innerHeight],
    }));
    const wall = (after.at - before.at) / 1000;
    const shown = after.shown - before.shown;
    const drawn = after.drawn - before.drawn;
    const intervals = after.shownAt.slice(before.shownFrom).map((t, i, all) => (i === 0 ? 0 : t - all[i - 1])).slice(1);
    const { css, store } = after.canvas;
    const fits = css[0] >= 0 && css[1] >= 0 && css[0] + css[2] <= after.viewport[0] && css[1] + css[3] <= after.viewport[1];
    const silence = after.tap.quanta > 0 ? (100 * after.tap.silent) / after.tap.quanta : NaN;
    const flash = after.flashGoneAt > 0 ? ((after.flashGoneAt - after.startedAt) / 1000).toFixed(2) + ' s' : 'not within the run';
    console.log(`${name}: ${wall.toFixed(1)} s, load average ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
    console.log(`  frames shown ${(shown / wall).toFixed(1)}/s, drawn ${(drawn / wall).toFixed(1)}/s, demo steps ${((after.steps - before.steps) / wall).toFixed(1)}/s`);
    console.log(`  shown-frame interval p50 ${percentile(intervals, 0.5).toFixed(0)} ms, p95 ${percentile(intervals, 0.95).toFixed(0)} ms, longest ${percentile(intervals, 1).toFixed(0)} ms`);
    console.log(`  per drawn frame: ${(drawn ? (after.draws - before.draws) / drawn : 0).toFixed(1)} draws, ${(drawn ? (after.binds - before.binds) / drawn : 0).toFixed(1)} texture binds`);
    console.log(`  browser CPU ${(cpu / wall * 100).toFixed(0)} % of one core, ${(shown ? (cpu * 1000) / shown : 0).toFixed(1)} ms per shown frame`);
    console.log(`  silence at the destination ${silence.toFixed(1)} % (${after.tap.gaps} gaps, longest ${(after.tap.longestGap * 128 / 48).toFixed(0)} ms) over ${(after.tap.quanta * 128 / 48000).toFixed(1)} s of sound`);
    console.log(`  flash gone ${flash} after the click`);
    console.log(`  canvas ${css[2]}x${css[3]} CSS px at (${css[0]}, ${css[1]}) in ${after.viewport.join('x')}, ${fits ? 'whole' : 'CUT'}; backing store ${store.join('x')}`);
  } finally {
    await browser.close();
  }
}

async function main() {
  const given = options();
  if (!fs.existsSync(path.join(given.site, 'index.html'))) {
    console.error(`page_bench: no index.html in ${given.site}: build the web preset first`);
    process.exit(1);
  }
  const site = await serveFolder(given.site);
  try {
    for (const name of Object.keys(SCREENS)) {
      if (given.only === '' || given.only === name) await measure(site.url, name, Number(given.seconds));
    }
  } finally {
    site.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
