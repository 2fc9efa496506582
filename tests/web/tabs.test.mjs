// One tab plays at a time. Tab A plays; tab B, opened beside it, shows "Tessellon is open in
// another tab." with "Play here" while A plays on; B takes over and continues from A's latest
// move; A, its panel up, stores nothing more, not even from a move that reaches its game, nor
// when hidden or reloaded; B closes and A takes the game back with B's move.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import * as h from './lib/harness.mjs';

const MENU_CLASSIC = [240, 430];
const FADE = 800;

const session = h.useServedGame({before, after});

// Counts the transactions that write which the page opens in its browser storage.
async function countStoreWrites(page) {
  await page.evaluateOnNewDocument(() => {
    window.storeWrites = 0;
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
      if (mode === 'readwrite') window.storeWrites += 1;
      return transaction.call(this, names, mode, ...rest);
    };
  });
}

const openTab = () => h.openGame(session.browser, session.url, {prepare: countStoreWrites});
const panelShown = (page) => page.$eval('#tab-panel', (panel) => !panel.hidden);

// Brings the tab to the front and waits until its game is shown (a hidden game takes no touch).
async function show(page) {
  await page.bringToFront();
  await page.waitForFunction(() => !document.hidden);
  await h.sleep(300);
}

async function playHere(page) {
  await show(page);
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#play-here')]);
  await h.waitForGame(page);
  assert.equal(await panelShown(page), false, 'the tab that took over plays');
  await h.sleep(FADE);
  await h.clickDesign(page, ...MENU_CLASSIC);
  await h.sleep(FADE);
}

// A planned move sent straight to the game, past the page's input (which the panel holds):
// as a touch already under way would reach it.
async function moveReachingTheGame(page) {
  const points = h.plan('plan', h.toTempFile(await h.readFile(page, h.FILES.classic)));
  const box = await h.canvasBox(page);
  await page.evaluate(async (path, box) => {
    const send = (phase, p) => window.Module._tessellon_web_pointer(phase, -1, p.x - box.left, p.y - box.top,
                                                                   box.width, box.height);
    const pause = () => new Promise((resolve) => setTimeout(resolve, 20));
    send(0, path[0]);
    await new Promise((resolve) => setTimeout(resolve, 80));
    for (let i = 1; i < path.length; i++) {
      for (let step = 1; step <= 6; step++) {
        const [a, b] = [path[i - 1], path[i]];
        send(1, {x: a.x + ((b.x - a.x) * step) / 6, y: a.y + ((b.y - a.y) * step) / 6});
        await pause();
      }
    }
    send(2, path[path.length - 1]);
  }, points, box);
}

test('one tab plays at a time, and "Play here" takes the game over from the latest move', async () => {
  const a = await openTab();
  await h.startFrom(a, {[h.FILES.settings]: h.plistOfIntegers({IS_FIRT_PLAY_GAME_NEW_WOO8: 6})});
  await h.clickDesign(a, ...MENU_CLASSIC);
  await h.sleep(FADE);
  await h.playPlannedMove(a, h.FILES.classic);

  const b = await openTab();
  await b.waitForSelector('#tab-panel:not([hidden])', {timeout: 5000});
  assert.equal(await b.$eval('#tab-panel-text', (e) => e.textContent), 'Tessellon is open in another tab.');
  assert.equal(await b.$eval('#play-here', (e) => e.textContent), 'Play here');
  await h.shot(b, 'tabs-panel');
  assert.equal(await b.evaluate(() => window.storeWrites), 0, 'the tab that does not play stores nothing');

  await show(a);
  assert.equal(await panelShown(a), false);
  const fromA = await h.playPlannedMove(a, h.FILES.classic);
  await h.waitForStored(a, h.FILES.classic, fromA);

  await playHere(b);
  assert.equal(await h.readFile(b, h.FILES.classic), fromA, 'B resumed A\'s latest move');
  await a.waitForSelector('#tab-panel:not([hidden])', {timeout: 5000});
  const writesOfA = await a.evaluate(() => window.storeWrites);
  const fromB = await h.playPlannedMove(b, h.FILES.classic);
  await h.waitForStored(b, h.FILES.classic, fromB);

  await show(a);
  const unsaved = await h.readFile(a, h.FILES.classic);
  await moveReachingTheGame(a);
  await h.waitForFileChange(a, h.FILES.classic, unsaved);
  await b.bringToFront();  // A hidden
  await a.waitForFunction(() => document.hidden);
  await h.sleep(300);
  assert.equal(await a.evaluate(() => window.storeWrites), writesOfA, 'A stored nothing after the hand-over');
  assert.equal(await h.readStoredFile(b, h.FILES.classic), fromB);
  // Reloaded (its page unloaded) while B plays: the panel again, and still nothing stored.
  await a.reload({waitUntil: 'load'});
  await show(a);
  await a.waitForSelector('#tab-panel:not([hidden])', {timeout: 5000});
  await h.shot(a, 'tabs-panel-over-a-game');
  assert.equal(await a.evaluate(() => window.storeWrites), 0);
  assert.equal(await h.readStoredFile(b, h.FILES.classic), fromB);

  await b.close();
  await playHere(a);
  assert.equal(await h.readFile(a, h.FILES.classic), fromB, 'A took the game back with B\'s move');
  await h.playPlannedMove(a, h.FILES.classic);
  assert.deepEqual([...a.errors, ...b.errors], []);
  await a.close();
});
