// One scripted walk through the web version as a new player takes it, in any browser engine
// (lib/engines.mjs): the first frame and the menu, the tutorial by mouse, classic drops by
// mouse (and by finger where fingers can be sent) with the saved file checked against the move
// planner after each, a reload that resumes the game, pause by the back key and its buttons,
// survival until the first bomb, the back gesture's exit question ending on the page's end
// panel, and last a start with the server gone, from the service worker's copy.
// `walk` is a list of named steps; each runs on one shared state: {engine, url, stopServer, page}.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import * as h from './harness.mjs';

const MENU_CLASSIC = [240, 430];
const MENU_SURVIVAL = [240, 310];
const MENU_RATE = [194, 165];
const PAUSE_BUTTON = [426, 754];
const PAUSE_RESUME = [240, 465];
const PAUSE_NEW_GAME = [240, 368];
const PAUSE_HOME = [150, 270];
const RESET_YES = [152, 338];
const EXIT_YES = [152, 333];

// Settling times for what no file shows: a scene's 0.5 s fade, a popup's 0.5 s grow-in, the
// tray's glide and its re-check.
const FADE = 800;
const POPUP = 700;
const TRAY = 600;

function desktopMenuScreenshot() {
  const desktop = h.desktopGame();
  if (!desktop) return null;
  const data = mkdtempSync(path.join(os.tmpdir(), 'tessellon-desktop-'));
  const file = path.join(h.artifacts, 'desktop-menu.png');
  desktop(['--data-dir', data, '--frames', '90', '--screenshot', file]);
  return file;
}

async function playPlannedMove(s, name, {finger = false, newBomb = false, file = h.FILES.classic} = {}) {
  await h.playPlannedMove(s.page, file, {finger, newBomb});
  await h.sleep(TRAY);
  await shot(s, name);
}

const shot = (s, name) => h.shot(s.page, `${s.engine.name === 'chromium' ? '' : `${s.engine.name}-`}${name}`);
const audioState = (s) => h.audioState(s.page);

// The canvas is the 3 : 5 design area, as large as the window allows and centred in it.
async function assertCanvasFitted(page) {
  const box = await h.canvasBox(page);
  const [width, height] = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
  const scale = Math.min(width / 480, height / 800);
  assert.ok(Math.abs(box.width - 480 * scale) < 1 && Math.abs(box.height - 800 * scale) < 1, `${JSON.stringify(box)}`);
  assert.ok(Math.abs(box.left - (width - box.width) / 2) < 1 && Math.abs(box.top - (height - box.height) / 2) < 1,
            `the canvas is centred in ${width} × ${height}: ${JSON.stringify(box)}`);
}

export const walk = [
  ['the first start draws the menu as the desktop does', async (s) => {
    s.page = await s.engine.open(s.url);
    await h.sleep(FADE);
    const menu = await shot(s, '01-menu');
    assert.equal(h.isUniform(menu), false, 'the menu is drawn');
    if (s.engine.can.windowSize) {
      assert.deepEqual(await h.canvasBox(s.page), {left: 0, top: 0, width: 384, height: 640},
                       'the canvas fills the 3 : 5 page');
      const desktop = desktopMenuScreenshot();
      if (desktop) {
        const difference = h.pictureDifference(menu, desktop);
        assert.ok(difference < 0.02, `the menu differs from the desktop's by ${difference}`);
      }
    } else {
      await assertCanvasFitted(s.page);
    }
    assert.equal(await s.page.title(), 'Tessellon');
    // Where the driver cannot read the console, the engine's browser prints a load of its own:
    // no security error (an unknown Content-Security-Policy directive is one) and no warning,
    // the start-up line as debug.
    if (s.engine.consoleOfLoad) {
      const lines = await s.engine.consoleOfLoad(s.url);
      assert.deepEqual(lines.filter((line) => /CONSOLE (SECURITY ERROR|WARN)/.test(line)), [],
                       'no security error or warning');
      assert.ok(lines.some((line) => /CONSOLE DEBUG main: startupHook/.test(line)), `the start-up line: ${lines}`);
    }
  }],

  ['without a store page the heart button shows a notice; the first click opens the sound device', async (s) => {
    const {page} = s;
    if (s.engine.can.audio) assert.equal(await audioState(s), 'closed', 'no sound device before a gesture');
    await h.clickDesign(page, ...MENU_RATE);
    await page.waitForSelector('#dialog[open]');
    const text = await page.$eval('#dialog-text', (e) => e.textContent);
    assert.equal(text, 'Thank you! Rating opens once a store page is set.');
    await page.keyboard.press('Enter');  // the dialog's button has the focus
    await page.waitForSelector('#dialog:not([open])');
    if (s.engine.can.audio) assert.equal(await audioState(s), 'running', 'the click opened the sound device');

    // Escape closes a dialog and is not also the game's back key (which would ask to quit).
    await h.clickDesign(page, ...MENU_RATE);
    await page.waitForSelector('#dialog[open]');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#dialog:not([open])');
    await h.sleep(POPUP);
    const after = await shot(s, '01-menu-after-notice');
    const difference = h.pictureDifference(after, after.replace('-after-notice', ''));
    assert.ok(difference < 0.01, `the menu changed by ${difference} after Escape closed the notice`);
  }],

  ['the tutorial plays its three steps by mouse and leads into a classic game', async (s) => {
    const {page} = s;
    await h.clickDesign(page, ...MENU_CLASSIC);
    await h.sleep(FADE);
    for (const step of [1, 2, 3]) {
      await shot(s, `02-tutorial-${step}`);
      assert.equal(await h.readFile(page, h.FILES.classic), null, 'no classic game is saved during the tutorial');
      // The tutorial's piece ignores the finger until its lift has ended.
      await h.drag(page, await h.plannedToPage(page, h.plan('tutorial', String(step))), {hold: 400});
      await h.sleep(step === 3 ? 150 : 750);
    }
    const end = Date.now() + 5000;
    while (!(await h.readFile(page, h.FILES.classic)) && Date.now() < end) await h.sleep(50);
    const settings = await h.readFile(page, h.FILES.settings);
    assert.equal(h.settingOf(settings, 'IS_FIRT_PLAY_GAME_NEW_WOO8'), 6, 'the tutorial is finished');
    assert.equal(h.settingOf(settings, 'IS_SAVE_GAME_PUZZLE'), 1, 'a classic game is in progress');
    await h.sleep(FADE);
    await shot(s, '03-classic-new');
  }],

  ['classic drops by mouse and by finger are saved after each move', async (s) => {
    await playPlannedMove(s, '04-classic-mouse-1');
    await playPlannedMove(s, '05-classic-mouse-2');
    // A finger drives the same game: its touches become the engine's touches.
    const finger = s.engine.can.touch;
    await playPlannedMove(s, `06-classic-${finger ? 'finger' : 'mouse'}-3`, {finger});
    await playPlannedMove(s, `07-classic-${finger ? 'finger' : 'mouse'}-4`, {finger});
  }],

  ['a reload resumes the game from the last move', async (s) => {
    const {page} = s;
    const saved = await h.readFile(page, h.FILES.classic);
    await h.waitForStored(page, h.FILES.classic, saved);
    await page.reload({waitUntil: 'load'});
    await h.waitForGame(page);
    assert.equal(await h.readFile(page, h.FILES.classic), saved, 'the file came back from browser storage');
    await h.sleep(FADE);
    await h.clickDesign(page, ...MENU_CLASSIC);
    await h.sleep(FADE);
    const resumed = await h.readFile(page, h.FILES.classic);
    assert.equal(resumed, saved, 'the resumed game is saved as it was');
    await shot(s, '08-classic-resumed');
    await playPlannedMove(s, '09-classic-after-reload');
  }],

  ['pause: the back key opens it, resume closes it, new game deals afresh, home leads to the menu', async (s) => {
    const {page} = s;
    await page.keyboard.press('KeyA');  // not the back key: nothing happens
    await page.keyboard.press('Escape');
    await h.sleep(POPUP);
    await shot(s, '10-paused');
    await h.clickDesign(page, ...PAUSE_RESUME);
    await h.sleep(300);
    await playPlannedMove(s, '11-after-resume');

    const before = await h.readFile(page, h.FILES.classic);
    await h.clickDesign(page, ...PAUSE_BUTTON);
    await h.sleep(POPUP);
    await h.clickDesign(page, ...PAUSE_NEW_GAME);
    await h.sleep(300);
    await shot(s, '12-new-game-question');
    await h.clickDesign(page, ...RESET_YES);
    const fresh = await h.waitForFileChange(page, h.FILES.classic, before);
    execFileSync('python3', [h.planner, 'new-game', h.toTempFile(fresh)], {stdio: 'pipe'});
    await h.sleep(FADE);
    await shot(s, '13-new-game');

    await h.clickDesign(page, ...PAUSE_BUTTON);
    await h.sleep(POPUP);
    await h.clickDesign(page, ...PAUSE_HOME);
    await h.sleep(FADE + 300);
    await shot(s, '14-home');
  }],

  ['survival is played until its first bomb', async (s) => {
    await h.clickDesign(s.page, ...MENU_SURVIVAL);
    await h.sleep(FADE);
    await shot(s, '15-survival-new');
    for (let move = 1; move <= 5; move++)
      await playPlannedMove(s, `16-survival-${move}`, {file: h.FILES.survival, newBomb: move === 5});
  }],

  ['the back gesture on the menu asks to quit, and quitting shows the end panel', async (s) => {
    const {page} = s;
    await page.keyboard.press('Escape');  // pause
    await h.sleep(POPUP);
    await h.clickDesign(page, ...PAUSE_HOME);
    await h.sleep(FADE + 400);
    // The system back gesture leaves the page's own history entry; where the browser skips
    // that entry, the back key asks the same question.
    if (s.engine.can.historyBack) await page.goBack();
    else await page.keyboard.press('Escape');
    await h.sleep(POPUP);
    await shot(s, '17-exit-question');
    assert.equal((await page.url()).startsWith(s.url), true, 'the page stays');
    await h.clickDesign(page, ...EXIT_YES);
    await h.waitForBridge(page, 'exitGameNow', 1);
    await page.waitForSelector('#end-panel:not([hidden])');
    assert.equal(await page.$eval('.end-text', (e) => e.textContent), 'Thanks for playing');
    assert.equal(await page.$eval('#play-again', (e) => e.textContent), 'Play again');
    await shot(s, '18-end-panel');
    await h.clickToReload(page, '#play-again');
    assert.deepEqual(page.errors, [], 'no script errors');
  }],

  ['with the server gone the game starts from the service worker\'s copy, resumes and saves', async (s) => {
    const {page} = s;
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 20000});
    const saved = await h.readFile(page, h.FILES.classic);
    await s.stopServer();
    await page.reload({waitUntil: 'load'});
    await h.waitForGame(page);
    await h.sleep(FADE);
    assert.equal(h.isUniform(await shot(s, '19-offline-menu')), false, 'the menu is drawn');
    await h.clickDesign(page, ...MENU_CLASSIC);
    await h.sleep(FADE);
    assert.equal(await h.readFile(page, h.FILES.classic), saved, 'the saved game resumed');
    const next = await h.playPlannedMove(page, h.FILES.classic);
    await h.waitForStored(page, h.FILES.classic, next);
    await shot(s, '20-offline-move');
    assert.deepEqual(page.errors.filter((e) => !/Failed to load resource|NetworkError|ERR_CONNECTION_REFUSED/.test(e)),
                     [], 'no script errors');
  }],
];
