// Browser storage that fails: the game starts and plays in every case, the page says
// "Progress cannot be saved: <reason>" in a role="status" notice, and no stored game is lost.
// No IndexedDB at all; a database that will not open (never, or only the first time: stored
// in the layout earlier builds wrote, it then loads whole and keeps that layout); writes
// refused for a while (the quota too small, transactions that fail): the store then catches up
// with the whole current state.
// Each test has its own origin, so its own storage.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import * as h from './lib/harness.mjs';

const MENU_CLASSIC = [240, 430];
const FADE = 800;
const SURVIVAL_TEXT = '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict/>\n</plist>\n';

const session = h.useBrowser({before, after});

async function withOwnOrigin(run) {
  const server = await h.serve(h.dist);
  try {
    await run(server.url);
  } finally {
    server.close();
  }
}

const notice = (page) => page.$eval('#save-notice', (e) => ({shown: e.textContent !== '' && e.offsetHeight > 0,
                                                             role: e.getAttribute('role'), text: e.textContent}));

async function noticeSays(page, reason) {
  await page.waitForFunction(() => document.getElementById('save-notice').textContent !== '', {timeout: 8000});
  assert.deepEqual(await notice(page), {shown: true, role: 'status', text: `Progress cannot be saved: ${reason}`});
}

// The first start: the tutorial's three steps lead into a classic game, saved in the page.
async function playTutorial(page) {
  await h.clickDesign(page, ...MENU_CLASSIC);
  await h.sleep(FADE);
  for (const step of [1, 2, 3]) {
    await h.drag(page, h.plan('tutorial', String(step)), {hold: 400});
    await h.sleep(step === 3 ? 150 : 750);
  }
  const end = Date.now() + 5000;
  while (!(await h.readFile(page, h.FILES.classic)) && Date.now() < end) await h.sleep(50);
  await h.sleep(FADE);
  return h.readFile(page, h.FILES.classic);
}

// Every opening of the stored files' database fails `count` times (a VersionError: it is opened
// older than it is), then opens.
function failingOpens(count) {
  return (page) => page.evaluateOnNewDocument((times) => {
    const open = IDBFactory.prototype.open;
    let failures = times;
    IDBFactory.prototype.open = function (name) {
      if (name !== '/data' || failures <= 0) return open.apply(this, arguments);
      failures -= 1;
      return open.call(this, name, 1);
    };
  }, count);
}

test('without IndexedDB the game starts and plays, and says that progress cannot be saved', async () => {
  await withOwnOrigin(async (url) => {
    const page = await h.openGame(session.browser, url, {prepare: (p) => p.evaluateOnNewDocument(() => {
      delete window.indexedDB;
    })});
    assert.equal(await page.evaluate(() => typeof indexedDB), 'undefined');
    await noticeSays(page, 'this browser keeps no storage here');
    await h.shot(page, 'storage-no-indexeddb');
    assert.ok(await playTutorial(page), 'the tutorial led into a saved classic game');
    await h.playPlannedMove(page, h.FILES.classic);
    assert.equal((await notice(page)).shown, true);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

// A classic game as the game deals it (on an origin of its own).
async function dealtClassicGame() {
  let text;
  await withOwnOrigin(async (url) => {
    const page = await h.openGame(session.browser, url);
    await h.startFrom(page, {[h.FILES.settings]: h.plistOfIntegers({IS_FIRT_PLAY_GAME_NEW_WOO8: 6})});
    await h.clickDesign(page, ...MENU_CLASSIC);
    await h.sleep(FADE);
    text = await h.readFile(page, h.FILES.classic);
    await page.close();
  });
  return text;
}

test('a database that will not open keeps its games; one whose first opening fails loads whole', async () => {
  const classic = await dealtClassicGame();
  await withOwnOrigin(async (url) => {
    // Stored as earlier builds stored them: a classic game in progress, a best score, a survival file.
    const files = {
      [h.FILES.settings]: h.plistOfIntegers({IS_FIRT_PLAY_GAME_NEW_WOO8: 6, IS_SAVE_GAME_PUZZLE: 1,
                                             KEY_HEIGHT_SCORE_GAME_PUZZLE: 4321}),
      [h.FILES.classic]: classic,
      [h.FILES.survival]: SURVIVAL_TEXT,
    };
    const seen = await h.originPage(session.browser, url);
    await h.storeFiles(seen, files);
    const stored = await h.storedEntries(seen);

    let page = await h.openGame(session.browser, url, {prepare: failingOpens(1e9)});
    await noticeSays(page, 'the stored games could not be read');
    await playTutorial(page);  // the game starts as a first one, and writes
    await h.sleep(500);
    assert.deepEqual(await h.storedEntries(seen), stored, 'the stored files are untouched');
    assert.deepEqual(page.errors, []);
    await page.close();

    page = await h.openGame(session.browser, url, {prepare: failingOpens(1)});
    await h.sleep(FADE);
    await h.clickDesign(page, ...MENU_CLASSIC);
    await h.sleep(FADE);
    assert.equal(await h.readFile(page, h.FILES.classic), classic, 'the stored game resumed');
    const moved = await h.playPlannedMove(page, h.FILES.classic);
    await h.waitForStored(seen, h.FILES.classic, moved);
    const now = await h.storedEntries(seen);
    assert.deepEqual(Object.keys(now).sort(), Object.keys(stored).sort(), 'nothing deleted, nothing added');
    assert.equal(now[h.FILES.survival].text, SURVIVAL_TEXT);
    assert.equal(h.settingOf(now[h.FILES.settings].text, 'KEY_HEIGHT_SCORE_GAME_PUZZLE'), 4321);
    for (const [key, entry] of Object.entries(now)) {
      const {text, ...layout} = entry;
      const {text: before, ...expected} = stored[key];
      assert.deepEqual(layout, expected, `${key} is stored as before`);
    }
    assert.equal((await notice(page)).shown, false);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

// Writes that the browser refuses until `lift` runs: the quota (set before the page loads), or
// every transaction that writes aborted at its commit.
const refusedWrites = [
  {
    name: 'a quota too small for the first writes',
    reason: 'the browser\'s storage is full',
    async refuse(page, url) {
      const cdp = await page.createCDPSession();
      const origin = new URL(url).origin;
      await cdp.send('Storage.overrideQuotaForOrigin', {origin, quotaSize: 1});
      return () => cdp.send('Storage.overrideQuotaForOrigin', {origin});
    },
  },
  {
    name: 'transactions that fail',
    reason: 'the browser\'s storage failed',
    async refuse(page) {
      await page.evaluateOnNewDocument(() => {
        window.failStoreWrites = true;
        const commit = IDBTransaction.prototype.commit;
        IDBTransaction.prototype.commit = function () {
          if (window.failStoreWrites && this.mode === 'readwrite') this.abort();
          else commit.call(this);
        };
      });
      return () => page.evaluate(() => {
        window.failStoreWrites = false;
      });
    },
  },
];

for (const refused of refusedWrites) {
  test(`${refused.name}: told, and once writes succeed the store holds the whole current state`, async () => {
    await withOwnOrigin(async (url) => {
      let lift;
      const page = await h.openGame(session.browser, url, {prepare: async (p) => {
        lift = await refused.refuse(p, url);
      }});
      const saved = await playTutorial(page);
      assert.ok(saved, 'the tutorial led into a saved classic game');
      await noticeSays(page, refused.reason);
      await h.shot(page, `storage-refused-${refusedWrites.indexOf(refused)}`);
      const moved = await h.playPlannedMove(page, h.FILES.classic);
      assert.equal(await h.readStoredFile(page, h.FILES.classic), null, 'nothing could be stored');

      // Writes succeed again: the timer's next try stores every file as the game has it now.
      await lift();
      await page.waitForFunction(() => document.getElementById('save-notice').textContent === '', {timeout: 10000});
      for (const file of [h.FILES.settings, h.FILES.classic])
        assert.equal(await h.readStoredFile(page, file), await h.readFile(page, file), `${file} caught up`);
      assert.equal(await h.readStoredFile(page, h.FILES.classic), moved);

      const next = await h.playPlannedMove(page, h.FILES.classic);
      await h.waitForStored(page, h.FILES.classic, next);
      await page.reload({waitUntil: 'load'});
      await h.waitForGame(page);
      await h.sleep(FADE);
      await h.clickDesign(page, ...MENU_CLASSIC);
      await h.sleep(FADE);
      assert.equal(await h.readFile(page, h.FILES.classic), next, 'the reload resumed the latest move');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  });
}
