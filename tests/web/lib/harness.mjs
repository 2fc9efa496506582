// What the browser tests share: the page served on a loopback port, headless Chromium, and
// the game seen from outside — design points on the canvas, drags by mouse or finger, the
// saved files read from the page's file system and screenshots compared with ImageMagick.
import {execFileSync, spawn} from 'node:child_process';
import {mkdirSync, mkdtempSync, writeFileSync, existsSync} from 'node:fs';
import {createServer} from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '..', '..', '..');
export const dist = process.env.TESSELLON_WEB_DIST || path.join(repo, 'build', 'web', 'dist');
export const artifacts = process.env.TESSELLON_WEB_ARTIFACTS || path.join(repo, 'build', 'web', 'test-artifacts');
export const planner = path.join(repo, 'tests', 'e2e', 'plan_move.py');

// The canvas fills a 384 × 640 page exactly, as the desktop window does: page pixels are the
// window pixels that the end-to-end move planner prints.
export const VIEW = {width: 384, height: 640};
export const DATA = '/data/tessellon';
export const FILES = {
  settings: `${DATA}/settings.plist`,
  classic: `${DATA}/game_data_new.plist`,
  survival: `${DATA}/game_data_survival.plist`,
};

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium on PATH (set CHROMIUM)');
}

// Serves `folder` with the project's own static server on a free loopback port, or on `port`
// (the same origin again, after a stop).
export async function serve(folder, {port = 0} = {}) {
  const server = spawn(process.execPath, [path.join(repo, 'scripts', 'web', 'serve.mjs'), folder, String(port)],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  const url = await new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const found = seen.match(/on (http:\/\/\S+)/);
      if (found) resolve(found[1]);
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
  return {url, close: () => server.kill()};
}

export async function launchBrowser({extraArgs = []} = {}) {
  const args = [...extraArgs, '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
                '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const userDataDir = mkdtempSync(path.join(os.tmpdir(), 'tessellon-chromium-'));
  return puppeteer.launch({executablePath: findChromium(), headless: true, args, userDataDir});
}

// A page of the game: collects page errors so that a test can assert there were none.
// `prepare(page)` runs before the page loads (scripts for every new document, CDP settings).
export async function openGame(browser, url, {touch = false, prepare = null} = {}) {
  const page = await browser.newPage();
  if (prepare) await prepare(page);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(message.text());
  });
  await page.setViewport({...VIEW, hasTouch: touch, isMobile: touch});
  await page.goto(url, {waitUntil: 'load'});
  await waitForGame(page);
  return page;
}

export async function waitForGame(page) {
  await page.waitForFunction(() => document.getElementById('loading')?.hidden === true, {timeout: 20000});
}

// --- Points and input ---------------------------------------------------------------------

export async function canvasBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
}

// A design point (480 × 800, y up) as a page point.
export async function designToPage(page, x, y) {
  const box = await canvasBox(page);
  return {x: box.left + (x * box.width) / 480, y: box.top + ((800 - y) * box.height) / 800};
}

export async function clickDesign(page, x, y) {
  const p = await designToPage(page, x, y);
  await page.mouse.click(p.x, p.y);
}

export async function tapDesign(page, x, y) {
  const p = await designToPage(page, x, y);
  await touch(page, 'touchStart', [p]);
  await sleep(40);
  await touch(page, 'touchEnd', []);
}

async function touch(page, type, points) {
  page.cdp ??= await page.createCDPSession();
  await page.cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map((p, i) => ({x: p.x, y: p.y, id: p.id ?? i, radiusX: 4, radiusY: 4, force: 1})),
  });
}

function* between(from, to, steps) {
  for (let i = 1; i <= steps; i++) yield {x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps};
}

// Drags along page points: press, hold, then through each point to the last and release.
// The press is held past the touched piece's lift (about 0.15 s): during the lift the game drops
// the pointer's moves until it has gone 35 units, so on a driver slower than Chromium's the
// moves that straddle the lift's end would leave a piece whose drop lies near its touch short
// of its cell.
export async function drag(page, points, {hold = 250, finger = false} = {}) {
  // A WebDriver page (lib/webdriver-page.mjs) plays the same drag as one sequence of actions.
  if (page.dragPath && !finger) return page.dragPath(points, {hold, stepsPerSegment: 6, stepMs: 16});
  const [start, ...rest] = points;
  if (finger) await touch(page, 'touchStart', [start]);
  else {
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
  }
  await sleep(hold);
  let last = start;
  for (const point of rest) {
    for (const p of between(last, point, 6)) {
      if (finger) await touch(page, 'touchMove', [p]);
      else await page.mouse.move(p.x, p.y);
      await sleep(16);
    }
    last = point;
  }
  await sleep(40);
  if (finger) await touch(page, 'touchEnd', []);
  else await page.mouse.up();
}

// --- Files ----------------------------------------------------------------------------------

export async function readFile(page, file) {
  return page.evaluate((name) => {
    try {
      return window.Module.FS.readFile(name, {encoding: 'utf8'});
    } catch {
      return null;
    }
  }, file);
}

export async function waitForFileChange(page, file, before, timeout = 5000) {
  const end = Date.now() + timeout;
  for (;;) {
    const now = await readFile(page, file);
    if (now !== null && now !== before) return now;
    if (Date.now() > end) throw new Error(`${file} was not rewritten`);
    await sleep(50);
  }
}

// Reads a file as IndexedDB holds it (database "/data", store "FILE_DATA"), or null.
export async function readStoredFile(page, file) {
  return page.evaluate((name) => new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(name);
      get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
      get.onerror = () => resolve(null);
    };
  }), file);
}

export async function waitForStored(page, file, expected, timeout = 5000) {
  const end = Date.now() + timeout;
  while ((await readStoredFile(page, file)) !== expected) {
    if (Date.now() > end) throw new Error(`${file} did not reach IndexedDB`);
    await sleep(50);
  }
}

// A saved file as the planner reads it: written to a temporary file.
const scratch = mkdtempSync(path.join(os.tmpdir(), 'tessellon-web-'));
let scratchCount = 0;
export function toTempFile(text, name = 'saved.plist') {
  const file = path.join(scratch, `${++scratchCount}-${name}`);
  writeFileSync(file, text);
  return file;
}

export function plan(...args) {
  const out = execFileSync('python3', [planner, ...args], {encoding: 'utf8'});
  return out.trim().split('\n').map((line) => {
    const [x, y] = line.split(' ').map(Number);
    return {x, y};
  });
}

export function planCheck(savedText, expectFile, extra = []) {
  execFileSync('python3', [planner, 'check', toTempFile(savedText), expectFile, ...extra], {encoding: 'utf8',
                                                                                             stdio: 'pipe'});
}

export function settingOf(settingsText, key) {
  const found = new RegExp(`<key>${key}</key>\\s*<integer>(-?\\d+)</integer>`).exec(settingsText || '');
  return found ? Number(found[1]) : 0;
}

export function bridgeNames(log) {
  return log.map((text) => JSON.parse(text).calling_method_name);
}

export async function bridgeLog(page) {
  return page.evaluate(() => window.tessellon.bridgeLog.slice());
}

export async function waitForBridge(page, name, count, timeout = 5000) {
  const end = Date.now() + timeout;
  for (;;) {
    const names = bridgeNames(await bridgeLog(page));
    if (names.filter((n) => n === name).length >= count) return;
    if (Date.now() > end) throw new Error(`no ${count}× "${name}" in the bridge log: ${names.join(', ')}`);
    await sleep(50);
  }
}

// The planner's points are the desktop window's pixels (384 × 640, the canvas at 0, 0): the
// same points on the page's canvas, wherever it is and whatever its size.
export async function plannedToPage(page, points) {
  const box = await canvasBox(page);
  return points.map(({x, y}) => ({x: box.left + (x * box.width) / VIEW.width,
                                  y: box.top + (y * box.height) / VIEW.height}));
}

// Clicks `selector`, which loads the page again, and waits until the new page's game runs.
export async function clickToReload(page, selector) {
  await page.evaluate(() => {
    window.tessellonBeforeReload = true;
  });
  await page.click(selector);
  await page.waitForFunction(() => !window.tessellonBeforeReload && document.readyState === 'complete',
                             {timeout: 20000});
  await waitForGame(page);
}

// Plays the planner's best move on the game saved in `file`, checks the file it saves against
// what the move must make, and returns that file's text.
export async function playPlannedMove(page, file, {finger = false, newBomb = false} = {}) {
  const saved = await readFile(page, file);
  if (!saved) throw new Error(`${file} does not exist before the move`);
  const expect = toTempFile('', 'expect.json');
  await drag(page, await plannedToPage(page, plan('plan', toTempFile(saved), '--expect', expect)), {finger});
  const now = await waitForFileChange(page, file, saved);
  planCheck(now, expect, newBomb ? ['--new-bomb'] : []);
  return now;
}

// --- Pictures -------------------------------------------------------------------------------

export async function shot(page, name) {
  mkdirSync(artifacts, {recursive: true});
  const file = path.join(artifacts, `${name}.png`);
  await page.screenshot({path: file, captureBeyondViewport: false});
  return file;
}

// The root-mean-square difference of two pictures of the same size, 0 … 1.
export function pictureDifference(a, b) {
  try {
    execFileSync('compare', ['-metric', 'RMSE', a, b, 'null:'], {encoding: 'utf8', stdio: 'pipe'});
    return 0;
  } catch (e) {
    const found = /\(([\d.e-]+)\)/.exec(String(e.stderr));
    if (!found) throw e;
    return Number(found[1]);
  }
}

export function isUniform(file) {
  const out = execFileSync('convert', [file, '-format', '%[fx:standard_deviation]', 'info:'], {encoding: 'utf8'});
  return Number(out) < 0.01;
}

// The desktop build, run without a window or a sound device: a function of its arguments, or
// null where the desktop has not been built.
export function desktopGame() {
  const file = path.join(repo, 'build', 'release', 'tessellon');
  if (!existsSync(file)) return null;
  return (args) => execFileSync(file, ['--renderer=software', ...args],
                                {env: {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy'},
                                 stdio: 'ignore'});
}

// The state of the page's audio context: "closed" until the sound device was opened.
export async function audioState(page) {
  return page.evaluate(() => window.Module.tessellonAudio?.context?.state ?? 'closed');
}

// --- Shared set-up ----------------------------------------------------------------------------

// Stops a server from serve() and waits until its port refuses connections: the network gone.
export async function stopServer(server) {
  server.close();
  for (let i = 0; i < 100; i++) {
    try {
      await fetch(server.url);
    } catch {
      return;
    }
    await sleep(50);
  }
  throw new Error('the server is still answering');
}

// A loopback port that nothing listens on (at the moment it is asked for).
export async function freePort() {
  const probe = createServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const {port} = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// A browser for a test file's tests: launched before the first, closed after the last.
export function useBrowser(hooks) {
  const session = {browser: null};
  hooks.before(async () => {
    session.browser = await launchBrowser();
  });
  hooks.after(async () => {
    await session.browser?.close();
  });
  return session;
}

// One served build and one browser for a whole test file; `session.url`, `session.browser`.
export function useServedGame(hooks) {
  const session = useBrowser(hooks);  // the same object, filled in by its hooks
  session.url = '';
  let server;
  hooks.before(async () => {
    server = await serve(dist);
    session.url = server.url;
  });
  hooks.after(() => {
    server?.close();
  });
  return session;
}

// A property list of integers, as the game writes its settings.
export function plistOfIntegers(entries) {
  const body = Object.entries(entries).map(([key, value]) => `\t<key>${key}</key>\n\t<integer>${value}</integer>\n`);
  return '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n' + body.join('') +
    '</dict>\n</plist>\n';
}

// Puts files into browser storage as the page keeps them (database "/data" at version 21,
// store "FILE_DATA" with a "timestamp" index, keyed by full path, the folder's own entry and
// {timestamp, mode, contents} for each file), beside what is stored already. Works on any page
// of the game's origin, with or without the game in it.
export async function storeFiles(page, files) {
  await page.evaluate((folder, given) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data', 21);
    open.onupgradeneeded = () => {
      const db = open.result;
      const store = db.objectStoreNames.contains('FILE_DATA') ? open.transaction.objectStore('FILE_DATA')
                                                               : db.createObjectStore('FILE_DATA');
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const transaction = db.transaction('FILE_DATA', 'readwrite');
      const store = transaction.objectStore('FILE_DATA');
      const now = new Date();
      store.put({timestamp: now, mode: 0o40777}, folder);
      for (const [name, text] of Object.entries(given)) {
        store.put({timestamp: now, mode: 0o100644, contents: new Int8Array(new TextEncoder().encode(text).buffer)}, name);
      }
      transaction.oncomplete = () => {
        db.close();
        resolve();
      };
      transaction.onabort = () => reject(transaction.error);
    };
  }), DATA, files);
}

// Every stored entry of the writable folder: {path: {fields, mode, timestamp (ms), text}}.
export async function storedEntries(page) {
  return page.evaluate((folder) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const out = {};
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(out);
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) {
          db.close();
          return resolve(out);
        }
        if (String(c.key).startsWith(folder)) {
          const v = c.value;
          out[c.key] = {fields: Object.keys(v).sort().join(' '), mode: v.mode,
                        date: v.timestamp instanceof Date, bytes: Object.prototype.toString.call(v.contents),
                        text: v.contents ? new TextDecoder().decode(v.contents) : null};
        }
        c.continue();
      };
    };
  }), DATA);
}

// A page of the game's origin without the game (the server's "not found" page): it reads and
// seeds browser storage without being a tab that plays.
export async function originPage(browser, url) {
  const page = await browser.newPage();
  await page.goto(`${url}no-game-here`);
  return page;
}

// Puts files into browser storage, then reloads the page so that the game starts from them, as
// it would after an earlier visit.
export async function startFrom(page, files) {
  await storeFiles(page, files);
  await page.reload({waitUntil: 'load'});
  await waitForGame(page);
  await sleep(800);
}
