// One scripted walk through the web version as a new player takes it, in headless Chromium:
// the first frame and the menu, the tutorial by mouse, classic drops by mouse and by finger
// with the saved file read back after each, a reload that resumes the game, pause and its
// buttons, survival until the first bomb, and the back gesture's exit question ending on the
// page's end panel.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import * as h from './lib/harness.mjs';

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

const session = h.useServedGame({before, after});
let page;

function desktopMenuScreenshot() {
  const desktop = h.desktopGame();
  if (!desktop) return null;
  const data = mkdtempSync(path.join(os.tmpdir(), 'tessellon-desktop-'));
  const file = path.join(h.artifacts, 'desktop-menu.png');
  desktop(['--data-dir', data, '--frames', '90', '--screenshot', file]);
  return file;
}

async function playPlannedMove(name, {finger = false, newBomb = false, file = h.FILES.classic} = {}) {
  await h.playPlannedMove(page, file, {finger, newBomb});
  await h.sleep(TRAY);
  await h.shot(page, name);
}

test('the first start draws the menu as the desktop does', async () => {
  page = await h.openGame(session.browser, session.url);
  await h.sleep(FADE);
  const menu = await h.shot(page, '01-menu');
  assert.equal(h.isUniform(menu), false, 'the menu is drawn');
  const desktop = desktopMenuScreenshot();
  if (desktop) {
    const difference = h.pictureDifference(menu, desktop);
    assert.ok(difference < 0.02, `the menu differs from the desktop's by ${difference}`);
  }
  const box = await h.canvasBox(page);
  assert.deepEqual(box, {left: 0, top: 0, width: 384, height: 640}, 'the canvas fills the 3 : 5 page');
  assert.equal(await page.title(), 'Tessellon');
});

const audioState = () => h.audioState(page);

test('without a store page the heart button shows a notice; the first click opens the sound device', async () => {
  assert.equal(await audioState(), 'closed', 'no sound device before a gesture');
  await h.clickDesign(page, ...MENU_RATE);
  await page.waitForSelector('#dialog[open]');
  const text = await page.$eval('#dialog-text', (e) => e.textContent);
  assert.equal(text, 'Thank you! Rating opens once a store page is set.');
  await page.keyboard.press('Enter');  // the dialog's button has the focus
  await page.waitForSelector('#dialog:not([open])');
  assert.equal(await audioState(), 'running', 'the click opened the sound device');

  // Escape closes a dialog and is not also the game's back key (which would ask to quit).
  await h.clickDesign(page, ...MENU_RATE);
  await page.waitForSelector('#dialog[open]');
  await page.keyboard.press('Escape');
  await page.waitForSelector('#dialog:not([open])');
  await h.sleep(POPUP);
  const after = await h.shot(page, '01-menu-after-notice');
  const difference = h.pictureDifference(after, `${h.artifacts}/01-menu.png`);
  assert.ok(difference < 0.01, `the menu changed by ${difference} after Escape closed the notice`);
});

test('the tutorial plays its three steps by mouse and leads into a classic game', async () => {
  await h.clickDesign(page, ...MENU_CLASSIC);
  await h.sleep(FADE);
  for (const step of [1, 2, 3]) {
    await h.shot(page, `02-tutorial-${step}`);
    assert.equal(await h.readFile(page, h.FILES.classic), null, 'no classic game is saved during the tutorial');
    // The tutorial's piece ignores the finger until its lift has ended.
    await h.drag(page, h.plan('tutorial', String(step)), {hold: 400});
    await h.sleep(step === 3 ? 150 : 750);
  }
  const end = Date.now() + 5000;
  while (!(await h.readFile(page, h.FILES.classic)) && Date.now() < end) await h.sleep(50);
  const settings = await h.readFile(page, h.FILES.settings);
  assert.equal(h.settingOf(settings, 'IS_FIRT_PLAY_GAME_NEW_WOO8'), 6, 'the tutorial is finished');
  assert.equal(h.settingOf(settings, 'IS_SAVE_GAME_PUZZLE'), 1, 'a classic game is in progress');
  await h.sleep(FADE);
  await h.shot(page, '03-classic-new');
});

test('classic drops by mouse and by finger are saved after each move', async () => {
  await playPlannedMove('04-classic-mouse-1');
  await playPlannedMove('05-classic-mouse-2');
  // A finger drives the same game: its touches become the engine's touches.
  await playPlannedMove('06-classic-finger-1', {finger: true});
  await playPlannedMove('07-classic-finger-2', {finger: true});
});

test('a reload resumes the game from the last move', async () => {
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
  await h.shot(page, '08-classic-resumed');
  await playPlannedMove('09-classic-after-reload');
});

test('pause: the back key opens it, resume closes it, new game deals afresh, home leads to the menu', async () => {
  await page.keyboard.press('KeyA');  // not the back key: nothing happens
  await page.keyboard.press('Escape');
  await h.sleep(POPUP);
  await h.shot(page, '10-paused');
  await h.clickDesign(page, ...PAUSE_RESUME);
  await h.sleep(300);
  await playPlannedMove('11-after-resume');

  const before = await h.readFile(page, h.FILES.classic);
  await h.clickDesign(page, ...PAUSE_BUTTON);
  await h.sleep(POPUP);
  await h.clickDesign(page, ...PAUSE_NEW_GAME);
  await h.sleep(300);
  await h.shot(page, '12-new-game-question');
  await h.clickDesign(page, ...RESET_YES);
  const fresh = await h.waitForFileChange(page, h.FILES.classic, before);
  execFileSync('python3', [h.planner, 'new-game', h.toTempFile(fresh)], {stdio: 'pipe'});
  await h.sleep(FADE);
  await h.shot(page, '13-new-game');

  await h.clickDesign(page, ...PAUSE_BUTTON);
  await h.sleep(POPUP);
  await h.clickDesign(page, ...PAUSE_HOME);
  await h.sleep(FADE + 300);
  await h.shot(page, '14-home');
});

test('survival is played until its first bomb', async () => {
  await h.clickDesign(page, ...MENU_SURVIVAL);
  await h.sleep(FADE);
  await h.shot(page, '15-survival-new');
  for (let move = 1; move <= 5; move++)
    await playPlannedMove(`16-survival-${move}`, {file: h.FILES.survival, newBomb: move === 5});
});

test('the back gesture on the menu asks to quit, and quitting shows the end panel', async () => {
  await page.keyboard.press('Escape');  // pause
  await h.sleep(POPUP);
  await h.clickDesign(page, ...PAUSE_HOME);
  await h.sleep(FADE + 400);
  await page.goBack();  // the system back gesture leaves the page's own history entry
  await h.sleep(POPUP);
  await h.shot(page, '17-exit-question');
  assert.equal(page.url().startsWith(session.url), true, 'the page stays');
  await h.clickDesign(page, ...EXIT_YES);
  await h.waitForBridge(page, 'exitGameNow', 1);
  await page.waitForSelector('#end-panel:not([hidden])');
  assert.equal(await page.$eval('.end-text', (e) => e.textContent), 'Thanks for playing');
  assert.equal(await page.$eval('#play-again', (e) => e.textContent), 'Play again');
  await h.shot(page, '18-end-panel');
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#play-again')]);
  await h.waitForGame(page);
  assert.deepEqual(page.errors, [], 'no script errors');
});
