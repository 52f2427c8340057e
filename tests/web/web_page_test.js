'use strict';
// The demo's web page in headless Chromium, as a viewer meets it: the start
// screen, the pictures (frames equal to capture's golden frames), the sound
// (the samples handed to the browser equal xmrender's render of the song),
// the keys, Escape and the end screen, starting again, and a page that says
// so in one sentence when the browser lacks what it needs. Nothing may log
// a console error or warning, fail to load, or leave the page's origin.
//
//   node web_page_test.js --site build-web --xmrender build/bin/xmrender --golden tests/golden
//
// Also prints what it measured on the way (time from the click to the first
// frame, frames per second, download size); those are reported, not tested.
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serveFolder, launchChromium } = require('./browser');
const { readRgbaPng } = require('./png_rgba');
const { tapDestination } = require('./destination_tap');

// The golden frames' tolerance: a channel may move by 2, and at most 0.05 %
// of the pixels by more.
const CHANNEL_TOLERANCE = 2;
const DIFFERING_FRACTION = 0.0005;
const CAPTURED_FRAMES = [0, 400, 1200, 3000];
const RATE = 48000;
const COMPARED_SECONDS = 10;
const TAPPED_SECONDS = 12;  // kept at the destination from the first sound on
const HIDDEN_MS = 1500;  // the tab hidden this long while the sound is compared
const FRAME_TIMEOUT_MS = 15 * 60 * 1000;  // 3000 frames in software rendering on a busy machine
// The desktop's pace: a step per 10 ms of wall time, at most 10 steps per
// shown frame; the flash (alpha 2.0, less 0.003 a step) is gone at step 667.
const STEP_MS = 10;
const MAX_CATCH_UP = 10;
const FLASH_GONE_STEP = 667;
const PACE_TOLERANCE = 0.1;

function options() {
  const given = { site: 'build-web', xmrender: 'build/bin/xmrender', golden: 'tests/golden' };
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) {
    const name = args[i].replace(/^--/, '');
    if (!(name in given) || args[i + 1] === undefined) {
      console.error('usage: node web_page_test.js [--site DIR] [--xmrender PATH] [--golden DIR]');
      process.exit(2);
    }
    given[name] = args[i + 1];
  }
  return given;
}

const results = [];
async function check(name, body) {
  try {
    await body();
    results.push([name, null]);
    console.log(`ok   ${name}`);
  } catch (error) {
    results.push([name, error]);
    console.log(`FAIL ${name}\n     ${String(error.stack || error).split('\n').slice(0, 6).join('\n     ')}`);
  }
}

// Collects everything the page must never do.
function watchPage(page, origin) {
  const faults = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') faults.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => faults.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => faults.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) faults.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  page.on('request', (request) => {
    const url = new URL(request.url());
    if (url.protocol !== 'data:' && url.protocol !== 'blob:' && url.origin !== origin) {
      faults.push(`request outside the origin: ${request.url()}`);
    }
  });
  return faults;
}

const pageValue = (page, expression, argument) => page.evaluate(expression, argument);

async function waitFor(page, predicate, timeout, argument) {
  await page.waitForFunction(predicate, argument, { timeout, polling: 100 });
}

function compareFrame(frame, golden) {
  assert.strictEqual(frame.width, golden.width, 'frame width');
  assert.strictEqual(frame.height, golden.height, 'frame height');
  const bottomUp = Buffer.from(frame.rgbaBottomUp, 'base64');
  const stride = frame.width * 4;
  let differing = 0;
  let largest = 0;
  for (let row = 0; row < frame.height; ++row) {
    const source = (frame.height - 1 - row) * stride;
    for (let x = 0; x < stride; x += 4) {
      let pixelLargest = 0;
      for (let c = 0; c < 4; ++c) {
        pixelLargest = Math.max(pixelLargest, Math.abs(bottomUp[source + x + c] - golden.rgba[row * stride + x + c]));
      }
      if (pixelLargest > CHANNEL_TOLERANCE) differing += 1;
      largest = Math.max(largest, pixelLargest);
    }
  }
  const allowed = Math.floor(frame.width * frame.height * DIFFERING_FRACTION);
  assert.ok(differing <= allowed, `${differing} pixels differ by more than ${CHANNEL_TOLERANCE} (at most ${allowed}); largest ${largest}`);
  return { differing, largest };
}

// The samples of a 16-bit stereo WAV file's data chunk.
function wavSamples(file) {
  const bytes = fs.readFileSync(file);
  for (let offset = 12; offset + 8 <= bytes.length;) {
    const size = bytes.readUInt32LE(offset + 4);
    if (bytes.toString('latin1', offset, offset + 4) === 'data') {
      return new Int16Array(bytes.buffer.slice(bytes.byteOffset + offset + 8, bytes.byteOffset + offset + 8 + size));
    }
    offset += 8 + size + (size & 1);
  }
  throw new Error(`${file}: no data chunk`);
}

// Logs every animation frame's time with the scene's steps at it.
function logAnimationFrames() {
  window.animationFrames = [];
  const log = (time) => {
    if (typeof whitepinePage !== 'undefined' && whitepinePage.framesDrawn > 0) animationFrames.push([time, whitepinePage.steps]);
    requestAnimationFrame(log);
  };
  requestAnimationFrame(log);
}

// Distinct colours in a PNG screenshot: a scene drawn with its textures has
// thousands, a picture without them a few hundred.
function distinctColours(png) {
  const { rgba } = readRgbaPng(png);
  const seen = new Set();
  for (let i = 0; i < rgba.length; i += 4) seen.add((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]);
  return seen.size;
}

// Index of the first stereo frame that is not silent.
function firstSound(samples) {
  for (let i = 0; i < samples.length; i += 2) {
    if (samples[i] !== 0 || samples[i + 1] !== 0) return i;
  }
  return samples.length;
}

function downloadBytes(site) {
  return ['whitepine.wasm', 'whitepine.js', 'whitepine.data', 'whitepine-sound.wasm', 'index.html', 'page.js']
    .reduce((sum, name) => sum + fs.statSync(path.join(site, name)).size, 0);
}

async function main() {
  const given = options();
  for (const name of ['index.html', 'whitepine.wasm', 'whitepine.data']) {
    assert.ok(fs.existsSync(path.join(given.site, name)), `no ${name} in ${given.site}: build the web preset first`);
  }
  const site = await serveFolder(given.site);
  const origin = new URL(site.url).origin;
  const browser = await launchChromium();
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'whitepine-web-'));
  try {
    const page = await browser.context.newPage();
    const faults = watchPage(page, origin);
    await page.goto(`${site.url}?capture=${CAPTURED_FRAMES.join(',')}`);

    await check('start screen: title and "click to start", nothing runs before the click', async () => {
      assert.strictEqual(await page.title(), '[Glimmerax] Whitepine Dells');
      assert.ok(await page.isVisible('#start'));
      assert.match(await page.textContent('#start'), /\[Glimmerax\] Whitepine Dells[\s\S]*click to start/);
      await page.waitForTimeout(500);
      assert.strictEqual(await pageValue(page, () => whitepinePage.framesDrawn), 0);
      assert.ok(await page.isHidden('#canvas'));
    });

    await check('the click opens the canvas as the largest square of the 800x700 view, 600x600 pixels behind it', async () => {
      await page.click('#start');
      await waitFor(page, () => whitepinePage.framesDrawn > 10, 60000);
      const box = await page.locator('#canvas').boundingBox();
      assert.deepStrictEqual([box.x, box.y, box.width, box.height], [50, 0, 700, 700]);
      assert.deepStrictEqual(await pageValue(page, () => [whitepinePage.frameSize, document.getElementById('canvas').width, document.getElementById('canvas').height]), [600, 600, 600]);
      const clickToFirst = await pageValue(page, () => whitepinePage.firstFrameAt - whitepinePage.startedAt);
      console.log(`     measured: click to first frame ${clickToFirst.toFixed(0)} ms`);
    });

    await check('other keys are swallowed: the demo runs on', async () => {
      for (const key of ['a', 'Space', 'Enter', 'ArrowDown', 'q']) await page.keyboard.press(key);
      const before = await pageValue(page, () => whitepinePage.framesDrawn);
      await waitFor(page, (count) => whitepinePage.framesDrawn > count + 5, 30000, before);
      assert.strictEqual(await pageValue(page, () => whitepinePage.state), 'running');
      assert.ok(await page.isVisible('#canvas'));
    });

    await check('frames per second over 10 s (measured)', async () => {
      const before = await pageValue(page, () => whitepinePage.framesDrawn);
      await page.waitForTimeout(10000);
      const after = await pageValue(page, () => whitepinePage.framesDrawn);
      console.log(`     measured: ${((after - before) / 10).toFixed(1)} frames per second`);
    });

    await check(`pictures: frames ${CAPTURED_FRAMES.join(', ')} equal capture's golden frames`, async () => {
      const last = CAPTURED_FRAMES[CAPTURED_FRAMES.length - 1];
      await waitFor(page, (frame) => whitepinePage.frames[frame] !== undefined, FRAME_TIMEOUT_MS, last);
      for (const index of CAPTURED_FRAMES) {
        const frame = await pageValue(page, (i) => whitepinePage.frames[i], index);
        const golden = readRgbaPng(path.join(given.golden, `frame_${String(index).padStart(5, '0')}.png`));
        try {
          const { differing, largest } = compareFrame(frame, golden);
          console.log(`     frame ${index}: ${differing} pixels beyond the tolerance, largest difference ${largest}`);
        } catch (error) {
          error.message = `frame ${index}: ${error.message}`;
          throw error;
        }
      }
    });

    await check('Escape ends the loop: no frame after it, the sound stops, the end screen shows', async () => {
      await page.keyboard.press('Escape');
      await waitFor(page, () => whitepinePage.state === 'ended', 30000);
      const frames = await pageValue(page, () => whitepinePage.framesDrawn);
      await page.waitForTimeout(500);
      assert.strictEqual(await pageValue(page, () => whitepinePage.framesDrawn), frames, 'a frame was drawn after Escape');
      assert.ok(await page.isVisible('#ended'));
      assert.ok(await page.isHidden('#canvas'));
      assert.match(await page.textContent('#ended'), /ended[\s\S]*start again/);
      const playing = await pageValue(page, () => [...whitepinePage.outputs.values()].filter((o) => o.node !== null).length);
      assert.strictEqual(playing, 0, 'a sound output still plays');
    });

    await check('the end screen starts the demo again (Enter), with the song from its start', async () => {
      await page.keyboard.press('Enter');
      await waitFor(page, () => whitepinePage.state === 'running' && whitepinePage.framesDrawn > 5, 60000);
      await waitFor(page, () => [...whitepinePage.outputs.values()].some((o) => o.status.time > 0), 60000);
      assert.strictEqual(await pageValue(page, () => whitepinePage.outputs.size), 1, 'the first song was not stopped');
      const time = await pageValue(page, () => [...whitepinePage.outputs.values()][0].status.time);
      assert.ok(time < 10000, `the song is ${time} ms in`);
      await page.keyboard.press('Escape');
      await waitFor(page, () => whitepinePage.state === 'ended', 30000);
    });

    await check('no console error or warning, no failed request, nothing outside the origin', async () => {
      assert.deepStrictEqual(faults, []);
    });


    // The page at its normal pace: no test hooks in the address.
    const paced = await browser.context.newPage();
    const pacedFaults = watchPage(paced, origin);
    await paced.addInitScript(logAnimationFrames);
    await paced.addInitScript(tapDestination, { keepFrames: TAPPED_SECONDS * RATE });
    await paced.goto(site.url);
    await paced.click('#start');

    await check('the scene steps 100 times a second of wall time, at most 10 per shown frame: the flash ends on time', async () => {
      await waitFor(paced, (step) => whitepinePage.steps > step + 100, 120000, FLASH_GONE_STEP);
      const frames = await pageValue(paced, () => animationFrames);
      // From the second frame on (the first loads the pictures, and the clock starts after it).
      const from = frames.findIndex(([, steps]) => steps >= 2);
      const to = frames.findIndex(([, steps]) => steps >= FLASH_GONE_STEP);
      let expected = 0;
      for (let i = from + 1; i <= to; ++i) expected += Math.min(frames[i][0] - frames[i - 1][0], MAX_CATCH_UP * STEP_MS) / STEP_MS;
      const taken = frames[to][1] - frames[from][1];
      const seconds = (frames[to][0] - frames[from][0]) / 1000;
      console.log(`     measured: the flash gone ${seconds.toFixed(2)} s after the second frame, ${taken} steps for ${expected.toFixed(0)} due`);
      assert.ok(Math.abs(taken - expected) <= expected * PACE_TOLERANCE + MAX_CATCH_UP, `${taken} steps taken, ${expected.toFixed(1)} due`);
    });

    await check(`sound at the destination: xmrender @100 for ${COMPARED_SECONDS} s from the first sample, no gap, the tab hidden meanwhile`, async () => {
      await waitFor(paced, () => destinationTap.quanta * 128 > 2 * 48000, 120000);
      await paced.evaluate(() => whitepinePage.visibilityChanged(true));
      await paced.waitForTimeout(HIDDEN_MS);
      await paced.evaluate(() => whitepinePage.visibilityChanged(false));
      await waitFor(paced, () => destinationTap.kept !== null, 120000);
      const kept = await pageValue(paced, () => {
        const bytes = new Uint8Array(destinationTap.kept.buffer);
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(text);
      });
      const heard = new Int16Array(Buffer.from(kept, 'base64').buffer.slice(0));
      const wav = path.join(scratch, 'song.wav');
      execFileSync(given.xmrender, ['--seconds', String(TAPPED_SECONDS + 2), '@100', wav]);
      const expected = wavSamples(wav);
      const played = heard.subarray(firstSound(heard));
      const reference = expected.subarray(firstSound(expected));
      const count = COMPARED_SECONDS * RATE * 2;
      assert.ok(played.length >= count, `only ${played.length / 2} frames of sound after the leading silence`);
      for (let i = 0; i < count; ++i) {
        if (played[i] !== reference[i]) {
          assert.fail(`sample ${i} (frame ${i >> 1}) is ${played[i]}, xmrender gives ${reference[i]}`);
        }
      }
    });

    await check('a lost WebGL context: the demo steps on, and once restored it draws the scene again', async () => {
      await paced.evaluate(() => {
        window.contextControl = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
        contextControl.loseContext();
      });
      const lostAt = await pageValue(paced, () => whitepinePage.steps);
      await waitFor(paced, (steps) => whitepinePage.steps > steps + 20, 30000, lostAt);
      await paced.evaluate(() => contextControl.restoreContext());
      const restoredAt = await pageValue(paced, () => whitepinePage.steps);
      await waitFor(paced, (steps) => whitepinePage.steps > steps + 20, 30000, restoredAt);
      assert.ok(await paced.isVisible('#canvas'));
      const colours = distinctColours(await paced.locator('#canvas').screenshot());
      assert.ok(colours > 2000, `only ${colours} colours on the canvas`);
    });

    await check('the paced page logs nothing and loads everything', async () => {
      assert.deepStrictEqual(pacedFaults, []);
      await paced.close();
    });

    await check('a 390x844 phone at 3x: "tap to start", the whole canvas in view, 600x600 pixels behind it', async () => {
      const phone = await browser.context.newPage();
      const phoneFaults = watchPage(phone, origin);
      const cdp = await browser.context.newCDPSession(phone);
      await cdp.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
      await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true });
      await phone.goto(site.url);
      assert.match(await phone.textContent('#start'), /tap to start/);
      await phone.click('#start');
      await waitFor(phone, () => whitepinePage.framesDrawn > 2, 120000);
      const box = await phone.locator('#canvas').boundingBox();
      assert.deepStrictEqual([box.x, box.width, box.height], [0, 390, 390]);
      assert.ok(box.y >= 0 && box.y + box.height <= 844, `canvas from y ${box.y} to ${box.y + box.height}`);
      const store = await pageValue(phone, () => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
      assert.deepStrictEqual(store, [600, 600]);
      assert.deepStrictEqual(phoneFaults, []);
      await phone.close();
    });

    const lacking = [
      ['Web Audio', () => { delete window.AudioWorkletNode; }],
      ['WebGL', () => {
        const original = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl' ? null : original.call(this, kind, ...rest);
        };
      }],
    ];
    for (const [what, remove] of lacking) {
      await check(`without ${what} the page says so in one sentence and offers no start`, async () => {
        const bare = await browser.context.newPage();
        const bareFaults = watchPage(bare, origin);
        await bare.addInitScript(remove);
        await bare.goto(site.url);
        assert.ok(await bare.isVisible('#message'));
        assert.ok(await bare.isHidden('#start'));
        assert.match(await bare.textContent('#message'), /^[^.]*needs WebGL and Web Audio\.$/);
        assert.deepStrictEqual(bareFaults, []);
        await bare.close();
      });
    }

    console.log(`     measured: download ${(downloadBytes(given.site) / 1024).toFixed(0)} KiB (wasm, JS, pictures, page)`);
  } finally {
    await browser.close();
    site.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  const failed = results.filter(([, error]) => error !== null).length;
  console.log(`web page tests: ${results.length - failed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
