// The web version on a phone: the game's sky around the design area at three device pixels,
// the hint that pauses the game held sideways, and the buzz of a placement, which the sound
// switch silences too.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {after, before, test} from 'node:test';

import * as h from './lib/harness.mjs';

const MENU_CLASSIC = [240, 430];
const MENU_SOUND = [378, 165];
const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true};
const SIDEWAYS = {width: 640, height: 384};  // the harness's page, turned: under 500 high
const DESKTOP_WIDE = {width: 960, height: 540};

const session = h.useServedGame({before, after});

// The mean colour (red, green, blue, 0 … 1) and the spread of a part of a picture.
function colourOf(file, {width, height, left, top}) {
  const out = execFileSync('convert', [file, '-crop', `${width}x${height}+${left}+${top}`, '+repage', '-format',
    '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b] %[fx:standard_deviation]', 'info:'], {encoding: 'utf8'});
  const [r, g, b, spread] = out.trim().split(/\s+/).map(Number);
  return {rgb: [r, g, b], spread};
}

// Counts the pointer events that reach the game, from the page's own call into the module.
async function countPointersToGame(page) {
  await page.evaluate(() => {
    const toGame = window.Module._tessellon_web_pointer;
    window.pointersToGame = 0;
    window.Module._tessellon_web_pointer = (...args) => {
      window.pointersToGame += 1;
      return toGame(...args);
    };
  });
  return () => page.evaluate(() => window.pointersToGame);
}

test('on a phone the sky goes on around the design area, which alone takes touches, at three device pixels', async () => {
  const page = await session.browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport(PHONE);
  await page.goto(session.url, {waitUntil: 'load'});
  await h.waitForGame(page);
  await h.sleep(1000);

  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height, backingWidth: c.width, backingHeight: c.height};
  });
  assert.deepEqual(canvas, {left: 0, top: 97, width: 390, height: 650, backingWidth: 1170, backingHeight: 1950},
                   'the 3 : 5 area fills the width, centred, its backing store at 3 device pixels per CSS pixel');

  // In device pixels: the bands above and below the area, and the strips on both sides of its
  // top edge, where the menu's sky meets the page's.
  const shot = await h.shot(page, 'phone-portrait');
  const top = colourOf(shot, {width: 1170, height: 291, left: 0, top: 0});
  const bottom = colourOf(shot, {width: 1170, height: 291, left: 0, top: 2241});
  assert.ok(top.spread > 0.003 && bottom.spread > 0.003,
            `the bands are not one flat colour (spread ${top.spread}, ${bottom.spread})`);
  const above = colourOf(shot, {width: 1170, height: 6, left: 0, top: 285});
  const below = colourOf(shot, {width: 1170, height: 6, left: 0, top: 291});
  above.rgb.forEach((value, i) => assert.ok(Math.abs(value - below.rgb[i]) < 0.01,
    `the sky above the area's edge (${above.rgb}) goes on from the sky below it (${below.rgb})`));

  // A notch and a home bar: on a shorter screen the area shrinks to stay between them, and the
  // sky fills the notch's strip too.
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {top: 47, bottom: 34, left: 0, right: 0}});
  await page.setViewport({...PHONE, height: 700});
  await h.sleep(300);
  const fitted = await h.canvasBox(page);
  assert.ok(fitted.top >= 47 && fitted.top + fitted.height <= 700 - 34 + 0.5,
            `the area ${JSON.stringify(fitted)} keeps clear of the notch and the home bar`);
  const notch = colourOf(await h.shot(page, 'phone-notch'), {width: 1170, height: 141, left: 0, top: 0});
  assert.ok(notch.rgb[2] > 0.25, `the notch's strip is the sky's blue, not the page's night (${notch.rgb})`);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {}});
  await page.setViewport(PHONE);
  await h.sleep(300);

  const pointers = await countPointersToGame(page);
  await h.tapDesign(page, 240, 860);  // in the band above the area
  assert.equal(await pointers(), 0, 'a touch beside the design area reaches nothing');
  await h.tapDesign(page, 240, 790);
  assert.ok(await pointers() > 0, 'a touch on the area reaches the game');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('held sideways the hint covers the paused game; upright again the game goes on; a wide desktop window plays', async () => {
  const page = await h.openGame(session.browser, session.url);
  await h.startFrom(page, {[h.FILES.settings]: h.plistOfIntegers({IS_FIRT_PLAY_GAME_NEW_WOO8: 6})});
  await h.clickDesign(page, ...MENU_CLASSIC);
  await h.sleep(900);
  const saved = await h.readFile(page, h.FILES.classic);
  const hint = () => page.evaluate(() => {
    const element = document.getElementById('rotate-hint');
    const middle = document.elementFromPoint(window.innerWidth / 2, window.innerHeight / 2);
    return {shown: !element.hidden, text: element.textContent.trim(), onTop: element.contains(middle)};
  });
  const framesDuring = async (ms) => {
    await page.evaluate(() => {
      window.Module.frameTimes = [];
    });
    await h.sleep(ms);
    return page.evaluate(() => window.Module.frameTimes.length);
  };
  assert.equal((await hint()).shown, false);

  // A piece held above the board, so that frames run while it is held.
  const [start, via, away] = h.plan('miss', h.toTempFile(saved));
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(via.x, via.y, {steps: 5});
  await page.mouse.move(away.x, away.y, {steps: 8});

  await page.setViewport(SIDEWAYS);
  await h.sleep(200);  // the media query's change arrives with the next frame
  assert.deepEqual(await hint(), {shown: true, text: 'Turn your phone upright', onTop: true});
  assert.equal(await framesDuring(1000), 0, 'the game is paused under the hint');
  await page.mouse.up();  // let go while paused: the piece goes back

  await page.setViewport(h.VIEW);
  await h.sleep(200);
  assert.equal((await hint()).shown, false);
  assert.ok(await framesDuring(1000) > 0, 'the game goes on upright');
  assert.equal(await h.readFile(page, h.FILES.classic), saved, 'the piece held while turning went back');
  await h.playPlannedMove(page, h.FILES.classic);

  await page.setViewport(DESKTOP_WIDE);
  await h.sleep(300);
  assert.equal((await hint()).shown, false, 'a landscape window taller than a phone shows the game');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Records every buzz the page asks for; or, for a browser without vibration, takes it away.
async function gameWithVibration(recorded) {
  const page = await session.browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(message.text());
  });
  await page.evaluateOnNewDocument((record) => {
    if (!record) {
      delete Navigator.prototype.vibrate;
      return;
    }
    window.vibrations = [];
    Navigator.prototype.vibrate = (pattern) => window.vibrations.push(pattern) > 0;
  }, recorded);
  await page.setViewport(h.VIEW);
  await page.goto(session.url, {waitUntil: 'load'});
  await h.waitForGame(page);
  await h.startFrom(page, {[h.FILES.settings]: h.plistOfIntegers({IS_FIRT_PLAY_GAME_NEW_WOO8: 6})});
  return page;
}

async function playOneMove(page) {
  await h.clickDesign(page, ...MENU_CLASSIC);
  await h.sleep(900);
  await h.playPlannedMove(page, h.FILES.classic);
  await h.sleep(300);
}

test('a placement buzzes with the sound on, never with it off, and a browser without vibration plays on', async () => {
  let page = await gameWithVibration(true);
  await h.clickDesign(page, ...MENU_SOUND);  // the sound switched off
  await playOneMove(page);
  assert.deepEqual(await page.evaluate(() => window.vibrations), [], 'no buzz with the sound off');
  await page.close();

  page = await gameWithVibration(true);
  await playOneMove(page);
  const buzzes = await page.evaluate(() => window.vibrations);
  assert.equal(buzzes.length, 1, `one buzz for the move: ${JSON.stringify(buzzes)}`);
  assert.ok(buzzes[0] > 0 && buzzes[0] <= 100, `a short buzz, ${buzzes[0]} ms`);
  await page.close();

  page = await gameWithVibration(false);
  await playOneMove(page);
  assert.deepEqual(page.errors, []);
  await page.close();
});
