// Focused cases of the web version that the walk does not pass through: the rating dialog's
// three answers, the remote switches from a loopback server, a damaged saved game in browser
// storage, a high-density screen and a resize while nothing moves, a page that sleeps while
// nothing moves and one hidden while it sleeps, the texts the browser draws.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import * as h from './lib/harness.mjs';

const MENU_CLASSIC = [240, 430];
const MENU_SURVIVAL = [240, 310];
const PAUSE_BUTTON = [426, 754];
const PAUSE_HOME = [150, 270];
const UPDATE_BUTTON = [240, 333];
const STORE = 'https://store.invalid/tessellon';

const session = h.useServedGame({before, after});
const plist = h.plistOfIntegers;
const startFrom = h.startFrom;

// A page on a freshly dealt classic game, the tutorial done; and that game's saved file.
async function newClassicGame() {
  const page = await h.openGame(session.browser, session.url);
  await startFrom(page, {[h.FILES.settings]: plist({IS_FIRT_PLAY_GAME_NEW_WOO8: 6})});
  await h.clickDesign(page, ...MENU_CLASSIC);
  await h.sleep(900);
  return {page, saved: await h.readFile(page, h.FILES.classic)};
}

async function playAndGoHome(page) {
  await h.clickDesign(page, ...MENU_CLASSIC);
  await h.sleep(800);
  await h.clickDesign(page, ...PAUSE_BUTTON);
  await h.sleep(700);
  await h.clickDesign(page, ...PAUSE_HOME);
}

async function answerRating(page, label) {
  await page.waitForSelector('#dialog[open]', {timeout: 5000});
  assert.equal(await page.$eval('#dialog-text', (e) => e.textContent), 'Enjoying Tessellon? Would you rate it?');
  const labels = await page.$$eval('#dialog-buttons button', (all) => all.map((b) => b.textContent));
  assert.deepEqual(labels, ['Rate now', 'Remind me later', 'Not now']);
  // Keyboard only: the first button has the focus; Tab moves on.
  for (let i = 0; i < labels.indexOf(label); i++) await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#dialog:not([open])');
  await h.sleep(300);
}

test('the rating dialog: "Not now" keeps it due, "Remind me later" counts again, "Rate now" opens the store', async () => {
  const page = await h.openGame(session.browser, `${session.url}?store=${encodeURIComponent(STORE)}`);
  await startFrom(page, {[h.FILES.settings]: plist({IS_FIRT_PLAY_GAME_NEW_WOO8: 6, COUNT_PLAY_GAME_NEW: 4})});

  await playAndGoHome(page);
  await answerRating(page, 'Not now');
  let settings = await h.readFile(page, h.FILES.settings);
  assert.equal(h.settingOf(settings, 'COUNT_PLAY_GAME_NEW'), 4);
  assert.notEqual(h.settingOf(settings, 'IS_ENABLE_SHOW_RATE_GAME_NEW'), 6);

  await playAndGoHome(page);
  await answerRating(page, 'Remind me later');
  settings = await h.readFile(page, h.FILES.settings);
  assert.equal(h.settingOf(settings, 'COUNT_PLAY_GAME_NEW'), 0, 'the count starts again');

  for (let start = 1; start <= 3; start++) {
    await playAndGoHome(page);
    await h.sleep(1200);
    assert.equal(await page.$('#dialog[open]'), null, `no request after start ${start}`);
  }
  await playAndGoHome(page);
  const storeTab = session.browser.waitForTarget((t) => t.url().startsWith(STORE), {timeout: 5000});
  await answerRating(page, 'Rate now');
  await storeTab;
  settings = await h.readFile(page, h.FILES.settings);
  assert.equal(h.settingOf(settings, 'IS_ENABLE_SHOW_RATE_GAME_NEW'), 6, 'the request is off for good');
  const names = h.bridgeNames(await h.bridgeLog(page));
  assert.equal(names.filter((n) => n === 'requestRateGame').length, 3);
  assert.deepEqual(page.errors.filter((e) => !e.includes('store.invalid')), []);
  await page.close();
});

test('the remote switches from a loopback server: the update screen, and its link opened in a new tab', async () => {
  const files = {
    '/LinkGame.txt': null,  // set below, once the port is known
    '/checkUpdateGame.txt': 'true',
    '/EnableDownload.txt': 'false',
    '/promo.html': '<!doctype html><title>Another game</title>',
  };
  const remote = createServer((request, response) => {
    const body = files[new URL(request.url, 'http://x').pathname];
    response.writeHead(body === undefined ? 404 : 200, {
      'Access-Control-Allow-Origin': '*',
      'Content-Type': request.url.includes('.html') ? 'text/html' : 'text/plain',
    });
    response.end(body ?? '');
  });
  await new Promise((resolve) => remote.listen(0, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${remote.address().port}`;
  const link = `${base}/promo.html`;
  files['/LinkGame.txt'] = `${link}\r\n`;  // as an editor saves it

  try {
    const page = await h.openGame(session.browser, `${session.url}?remote=${encodeURIComponent(base)}`);
    await h.sleep(1000);
    const shot = await h.shot(page, 'case-update-screen');
    assert.equal(h.isUniform(shot), false);
    const tab = session.browser.waitForTarget((t) => t.url() === link, {timeout: 5000});
    await h.clickDesign(page, ...UPDATE_BUTTON);
    await tab;
    const sent = (await h.bridgeLog(page)).map((t) => JSON.parse(t)).find((m) => m.calling_method_name === 'moreGame');
    assert.equal(sent.calling_method_params.IdMoreGame, `${link}\r\n`, 'the game sends the link whole');
    await page.close();
  } finally {
    remote.close();
  }
});

test('a damaged saved game in browser storage gives a new game, and is kept aside there too', async () => {
  const page = await h.openGame(session.browser, session.url);
  const damaged = '<?xml version="1.0"?><plist version="1.0"><dict><key>KEY_SAVE_SCORE_GAME_NEW</key><int';
  await startFrom(page, {
    [h.FILES.settings]: plist({IS_FIRT_PLAY_GAME_NEW_WOO8: 6, IS_SAVE_GAME_PUZZLE: 1}),
    [h.FILES.classic]: damaged,
  });
  await h.clickDesign(page, ...MENU_CLASSIC);
  await h.sleep(800);
  const fresh = await h.readFile(page, h.FILES.classic);
  execFileSync('python3', [h.planner, 'new-game', h.toTempFile(fresh)], {stdio: 'pipe'});
  await h.waitForStored(page, h.FILES.classic, fresh);
  await h.waitForStored(page, `${h.FILES.classic}.rejected`, damaged);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The browser draws the texts, the desktop SDL_ttf: the same game resumed on both, the ink of
// the score and of the best score found in their boxes. Only the glyphs' anti-aliasing may
// differ: each text's extent and place within a pixel or two.
test('the scores are drawn in the game\'s font, size and place as on the desktop', async (t) => {
  const desktop = h.desktopGame();
  if (!desktop) return t.skip('no desktop build');
  const data = mkdtempSync(path.join(os.tmpdir(), 'tessellon-scores-'));
  desktop(['--data-dir', data, '--autoplay', '--autoplay-pace', 'fast', '--frames', '1500']);
  const files = {
    [h.FILES.settings]: readFileSync(path.join(data, 'settings.plist'), 'utf8'),
    [h.FILES.classic]: readFileSync(path.join(data, 'game_data_new.plist'), 'utf8'),
  };
  const desktopShot = `${h.artifacts}/case-scores-desktop.png`;
  desktop(['--data-dir', data, '--autoplay', '--frames', '45', '--screenshot', desktopShot]);

  const page = await h.openGame(session.browser, session.url);
  await startFrom(page, files);
  await h.clickDesign(page, ...MENU_CLASSIC);
  await h.sleep(900);
  const webShot = await h.shot(page, 'case-scores-web');
  // Width, height, left and top of the bright ink in a part of the picture, in page pixels.
  const ink = (file, area) => execFileSync('convert', [file, '-crop', area, '+repage', '-colorspace', 'gray',
    '-threshold', '55%', '-trim', '-format', '%w %h %X %Y', 'info:'], {encoding: 'utf8'}).trim().split(/\s+/).map(Number);
  for (const area of ['70x30+55+20', '70x30+225+20']) {
    const [web, expected] = [ink(webShot, area), ink(desktopShot, area)];
    assert.ok(expected[0] > 10, `the desktop draws a text in ${area}`);
    web.forEach((value, i) => assert.ok(Math.abs(value - expected[i]) <= 2,
      `the text in ${area} spans ${web} (width, height, left, top), on the desktop ${expected}`));
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a high-density screen is drawn at its pixel ratio, and a resize draws again at once', async () => {
  const page = await session.browser.newPage();
  await page.setViewport({width: 500, height: 600, deviceScaleFactor: 2});
  await page.goto(session.url, {waitUntil: 'load'});
  await h.waitForGame(page);
  await h.sleep(1000);
  const size = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return {cssWidth: r.width, cssHeight: r.height, left: r.left, width: c.width, height: c.height};
  });
  assert.deepEqual(await size(), {cssWidth: 360, cssHeight: 600, left: 70, width: 720, height: 1200});

  // Nothing moves on the menu: only the resize can make the game draw. (A wide window, but
  // taller than a phone held sideways, which would show the rotate hint instead.)
  await page.setViewport({width: 960, height: 540, deviceScaleFactor: 2});
  await h.sleep(200);
  assert.deepEqual(await size(), {cssWidth: 324, cssHeight: 540, left: 318, width: 648, height: 1080});
  const file = `${h.artifacts}/case-resized.png`;
  await page.screenshot({path: file, clip: {x: 318, y: 0, width: 324, height: 540}, captureBeyondViewport: false});
  assert.equal(h.isUniform(file), false, 'the resized canvas is drawn');
  await page.close();
});


// The canvas once the game has drawn no frame for 0.6 s.
async function stillCanvas(page) {
  for (let frames = -1; frames !== 0;) {
    await page.evaluate(() => {
      window.Module.frameTimes = [];
    });
    await h.sleep(600);
    frames = await page.evaluate(() => window.Module.frameTimes.length);
  }
  return page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
}

// What the canvas holds once still is what the game draws as a whole frame: it is given another
// size and its own again, each drawn whole.
async function assertDrawnAsWhole(page, name) {
  const drawn = await stillCanvas(page);
  await page.setViewport({...h.VIEW, width: h.VIEW.width + 48});
  await h.sleep(300);
  await page.setViewport(h.VIEW);
  const whole = await stillCanvas(page);
  if (drawn !== whole) {
    for (const [kind, url] of [[name, drawn], ['whole', whole]])
      writeFileSync(`${h.artifacts}/case-drawn-${kind}.png`, Buffer.from(url.split(',')[1], 'base64'));
  }
  assert.ok(drawn === whole, `the canvas (${name}) differs from the same frame drawn whole`);
}

// The browser keeps the canvas's pixels and the game draws only where a frame changed: after
// drags, drops, cleared lines and a piece that went back, what is left must be exactly what a
// frame drawn whole shows, not a pixel of a picture that has moved on.
test('frames drawn only where they changed leave the canvas as a frame drawn whole', async () => {
  const {page, saved} = await newClassicGame();
  for (let move = 0; move < 3; ++move) await h.playPlannedMove(page, h.FILES.classic);
  const [start, via, away] = h.plan('miss', h.toTempFile(await h.readFile(page, h.FILES.classic)));
  assert.ok(saved);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(via.x, via.y, {steps: 5});
  await page.mouse.move(away.x, away.y, {steps: 8});
  await page.mouse.up();
  await assertDrawnAsWhole(page, 'parts');
  assert.deepEqual(page.errors, []);
  await page.close();
});
// A phone may take a background page's canvases and give them back blank (the 2-D context's
// "contextrestored"): the game hands its pictures again and draws the whole frame at once.
test('a canvas given back blank by the browser is drawn again whole', async () => {
  const {page} = await newClassicGame();
  await h.playPlannedMove(page, h.FILES.classic);
  const before = await stillCanvas(page);
  await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const width = canvas.width;
    canvas.width = width;  // blank, as a restored context is
    canvas.dispatchEvent(new Event('contextrestored'));
  });
  assert.ok(await stillCanvas(page) === before, 'the canvas is drawn again as it was');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A bomb's shake moves the whole screen: the page moves the canvas instead of drawing it anew,
// and puts it back where it belongs when the shake is over.
test('a bomb\'s shake moves the canvas and puts it back, drawn as a whole frame draws it', async () => {
  const page = await h.openGame(session.browser, session.url);
  const settings = plist({IS_FIRT_PLAY_GAME_NEW_WOO8: 6});
  await startFrom(page, {[h.FILES.settings]: settings});
  await h.clickDesign(page, ...MENU_SURVIVAL);
  await h.sleep(900);
  await h.playPlannedMove(page, h.FILES.survival);
  // The next move sets off a bomb with one move left.
  const survival = await h.readFile(page, h.FILES.survival);
  const withBomb = survival.replace(/(<key>key_item_tilefield_new\d+<\/key>\s*<integer>)[1-6](<\/integer>)/, '$1101$2');
  assert.notEqual(withBomb, survival, 'a brick to turn into a bomb');
  await startFrom(page, {[h.FILES.settings]: plist({IS_FIRT_PLAY_GAME_NEW_WOO8: 6, IS_SAVE_GAME_SURVIVAL: 1}),
                         [h.FILES.survival]: withBomb});
  await h.clickDesign(page, ...MENU_SURVIVAL);
  await h.sleep(900);
  await h.drag(page, await h.plannedToPage(page, h.plan('plan', h.toTempFile(withBomb))));
  const offsets = new Set();
  for (const began = Date.now(); Date.now() - began < 1500;) {
    offsets.add(await page.evaluate(() => document.getElementById('canvas').style.translate));
    await h.sleep(16);
  }
  assert.ok([...offsets].some((o) => o !== ''), 'the canvas moved while the screen shook');
  assert.equal(await page.evaluate(() => document.getElementById('canvas').style.translate), '',
               'back where it belongs');
  await assertDrawnAsWhole(page, 'shaken');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a hidden page stops the game and ends the held touch; shown again, it plays on', async () => {
  const {page, saved} = await newClassicGame();
  // A piece held above the board's top, where a release (or a cancel) drops nothing.
  const [start, via, away] = h.plan('miss', h.toTempFile(saved));
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(via.x, via.y, {steps: 5});
  await page.mouse.move(away.x, away.y, {steps: 8});

  const other = await session.browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden');
  await page.evaluate(() => {
    window.Module.frameTimes = [];
  });
  await h.sleep(1000);
  assert.equal(await page.evaluate(() => window.Module.frameTimes.length), 0, 'no frame while hidden');
  await page.mouse.up();  // the release comes after the page was hidden: it counts for nothing
  await other.close();
  await page.bringToFront();
  await h.sleep(1000);
  assert.ok(await page.evaluate(() => window.Module.frameTimes.length) > 0, 'frames again once shown');
  assert.equal(await h.readFile(page, h.FILES.classic), saved, 'the piece held off the board went back');

  await h.playPlannedMove(page, h.FILES.classic);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a tab closed right after a move resumes from that move in the next tab', async () => {
  let {page} = await newClassicGame();
  const moved = await h.playPlannedMove(page, h.FILES.classic);
  await page.close();  // at once: the copy to browser storage is still under way

  page = await h.openGame(session.browser, session.url);
  assert.equal(await h.readStoredFile(page, h.FILES.classic), moved, 'the move reached browser storage');
  await h.clickDesign(page, ...MENU_CLASSIC);
  await h.sleep(900);
  assert.equal(await h.readFile(page, h.FILES.classic), moved, 'the game resumed from that move');
  await page.close();
});

test('while nothing moves the page asks for no frames and the sound device rests; input wakes both', async () => {
  const page = await h.openGame(session.browser, session.url);
  await startFrom(page, {[h.FILES.settings]: plist({IS_FIRT_PLAY_GAME_NEW_WOO8: 6})});
  await h.sleep(500);
  const framesDuring = async (ms) => {
    await page.evaluate(() => {
      window.Module.frameTimes = [];
    });
    await h.sleep(ms);
    return page.evaluate(() => window.Module.frameTimes.length);
  };
  const audioState = () => h.audioState(page);
  assert.equal(await framesDuring(1500), 0, 'the idle menu runs no frame');

  await h.clickDesign(page, 40, 40);  // an empty part of the menu: the sound device opens
  assert.notEqual(await audioState(), 'closed');
  await page.waitForFunction(() => window.Module.tessellonAudio.context.state === 'suspended', {timeout: 6000});
  assert.ok((await framesDuring(1000)) <= 1, 'resting, still no frames');

  await h.clickDesign(page, ...MENU_CLASSIC);  // its click is heard: the device is awake again
  await page.waitForFunction(() => window.Module.tessellonAudio.context.state === 'running', {timeout: 2000});
  assert.ok((await framesDuring(500)) > 10, 'the new game deals its pieces frame by frame');
  await page.waitForFunction(() => window.Module.tessellonAudio.context.state === 'suspended', {timeout: 8000});
  await h.playPlannedMove(page, h.FILES.classic);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The rating request is a one-shot callback 0.85 s after the click that goes home; the menu's
// fade is over after 0.5 s and the loop sleeps until the request. Hidden at about 0.7 s for 3 s,
// the request comes as long after the click as it does shown, plus exactly the time hidden: the
// time slept before the hide counts (without it, the request came about 0.15 s late).
test('a page hidden while it sleeps keeps a callback\'s time in shown time', async () => {
  const page = await h.openGame(session.browser, `${session.url}?store=${encodeURIComponent(STORE)}`);
  await startFrom(page, {[h.FILES.settings]: plist({IS_FIRT_PLAY_GAME_NEW_WOO8: 6, COUNT_PLAY_GAME_NEW: 4})});
  await page.evaluate(() => {
    window.stamps = {};
    document.getElementById('canvas').addEventListener('mousedown', () => {
      window.stamps.click = performance.now();
    });
    document.addEventListener('visibilitychange', () => {
      window.stamps[document.hidden ? 'hidden' : 'shown'] = performance.now();
    });
    new MutationObserver(() => {
      if (document.getElementById('dialog').open) window.stamps.request = performance.now();
    }).observe(document.getElementById('dialog'), {attributes: true, attributeFilter: ['open']});
  });
  const requestAfterHome = async (hide) => {
    await page.evaluate(() => {
      window.stamps = {};
    });
    await h.clickDesign(page, ...MENU_CLASSIC);
    await h.sleep(800);
    await h.clickDesign(page, ...PAUSE_BUTTON);
    await h.sleep(700);
    await h.clickDesign(page, ...PAUSE_HOME);  // the menu's fade, then the request after 0.85 s
    if (hide) {
      await h.sleep(680);  // the fade is over and the loop sleeps
      const other = await session.browser.newPage();
      await other.bringToFront();
      await page.waitForFunction(() => document.visibilityState === 'hidden');
      await h.sleep(3000);
      await other.close();
      await page.bringToFront();
    }
    await page.waitForFunction(() => window.stamps.request !== undefined, {timeout: 8000});
    const stamps = await page.evaluate(() => window.stamps);
    await answerRating(page, 'Not now');
    const hidden = hide ? stamps.shown - stamps.hidden : 0;
    return {ms: stamps.request - stamps.click - hidden, hidden, stamps};
  };
  const shown = await requestAfterHome(false);
  const hidden = await requestAfterHome(true);
  assert.ok(hidden.hidden > 2900, `hidden for ${hidden.hidden} ms`);
  assert.ok(hidden.stamps.hidden < hidden.stamps.click + shown.ms,
            `hidden before the request was due: ${JSON.stringify(hidden.stamps)}, ${shown.ms} ms`);
  assert.ok(Math.abs(hidden.ms - shown.ms) < 60,
            `the request came ${shown.ms.toFixed(0)} ms after the click shown, ${hidden.ms.toFixed(0)} ms of shown time when hidden`);
  await page.close();
});
