// A start that fails says so and can be tried again, and the kept build repairs itself: a file
// missing from the service worker's cache is put back from the network, a damaged one is
// replaced, and with no network the page shows "Tessellon could not start." with "Try again"
// within ten seconds instead of the loading notice for ever; a module that aborts and a
// browser without WebAssembly show the same panel, and so does a download that stalls, until
// the game starts after all. Each test serves its own folder.
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {appendFileSync, copyFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, writeFileSync} from 'node:fs';
import {execFileSync} from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {isDeepStrictEqual} from 'node:util';

import * as h from './lib/harness.mjs';

const FAILURE_SECONDS = 10;
const WORKER = 'service-worker.js';

const session = h.useBrowser({before, after});

// Every file the worker keeps, with its SHA-256, as the build listed them.
function listedFiles(folder) {
  const files = {};
  for (const name of readdirSync(folder).sort()) {
    if (name === WORKER) continue;
    files[name] = createHash('sha256').update(readFileSync(path.join(folder, name))).digest('hex');
  }
  return files;
}

// The SHA-256 of every file in the worker's cache, by name.
function keptFiles(page) {
  return page.evaluate(async () => {
    const kept = {};
    for (const key of await caches.keys()) {
      const cache = await caches.open(key);
      for (const request of await cache.keys()) {
        const body = await (await cache.match(request)).arrayBuffer();
        const digest = await crypto.subtle.digest('SHA-256', body);
        kept[new URL(request.url).pathname.slice(1)] =
          Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
      }
    }
    return kept;
  });
}

async function waitForWholeCache(page, expected) {
  const end = Date.now() + 10000;
  let kept = {};
  while (Date.now() < end) {
    kept = await keptFiles(page);
    if (isDeepStrictEqual(kept, expected)) return;
    await h.sleep(100);
  }
  assert.deepEqual(kept, expected, 'the cache is whole again');
}

function changeKept(page, name, body) {
  return page.evaluate(async (file, text) => {
    const cache = await caches.open((await caches.keys())[0]);
    const url = new URL(file, location.href);
    if (text === null) await cache.delete(url);
    else await cache.put(url, new Response(text, {headers: {'Content-Type': 'application/wasm'}}));
  }, name, body);
}

// Runs `body(page, server)` on a page of its own browser context, `folder` served for it alone.
async function onOwnPage(folder, body) {
  const server = await h.serve(folder);
  const context = await session.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(h.VIEW);
    await body(page, server);
  } finally {
    await context.close();
    server.close();
  }
}

async function visitWithWorker(url) {
  const page = await h.openGame(session.browser, url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 20000});
  return page;
}

// Waits for the failure panel (the page's own, or the worker's when the page itself is
// missing) and returns what it says; the loading notice is nowhere to be seen.
async function failurePanel(page, began) {
  await page.waitForFunction(() => [...document.querySelectorAll('button')].some(
    (b) => b.textContent === 'Try again' && b.getClientRects().length > 0), {timeout: FAILURE_SECONDS * 1000});
  const seconds = (Date.now() - began) / 1000;
  assert.ok(seconds < FAILURE_SECONDS, `the panel came after ${seconds} s`);
  return page.evaluate(() => ({
    text: document.body.innerText,
    loadingShown: (document.getElementById('loading')?.getClientRects().length ?? 0) > 0,
  }));
}

async function tryAgain(page) {
  await Promise.all([page.waitForNavigation({waitUntil: 'load', timeout: 20000}),
                     page.click('#start-failed button, #retry')]);
  await h.waitForGame(page);
}

test('a file missing from the worker\'s cache: offline the page says it could not start; online, it plays and the cache is whole', async () => {
  const expected = listedFiles(h.dist);
  let server = await h.serve(h.dist);
  const {port} = new URL(server.url);
  const page = await visitWithWorker(server.url);
  try {
    for (const name of ['tessellon.wasm', 'tessellon.data', 'tessellon.js', 'page.js', 'index.html']) {
      await changeKept(page, name, null);
      await h.stopServer(server);
      const began = Date.now();
      await page.reload({waitUntil: 'load'});
      const failure = await failurePanel(page, began);
      assert.match(failure.text, /could not start/, name);
      assert.equal(failure.loadingShown, false, `${name}: the loading notice is gone`);
      await h.shot(page, `start-missing-${name}`);

      server = await h.serve(h.dist, {port: Number(port)});
      await tryAgain(page);
      await h.sleep(800);
      assert.equal(h.isUniform(await h.shot(page, `start-repaired-${name}`)), false, `${name}: the menu is drawn`);
      await waitForWholeCache(page, expected);
    }
  } finally {
    server.close();
    await page.close();
  }
});

test('a damaged module: kept, it is fetched again and the game plays; served, the page says it could not start until it is mended', async () => {
  const expected = listedFiles(h.dist);
  const server = await h.serve(h.dist);
  try {
    const page = await visitWithWorker(server.url);
    await changeKept(page, 'tessellon.wasm', 'not a module');
    page.errors.length = 0;
    await page.reload({waitUntil: 'load'});
    await h.waitForGame(page);
    await waitForWholeCache(page, expected);
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    server.close();
  }

  // Cut short on the server (a broken upload): the module aborts as it is compiled. No worker
  // is installed for such a build; the browser's own cache holds the damaged copy.
  const site = mkdtempSync(path.join(os.tmpdir(), 'tessellon-damaged-'));
  cpSync(h.dist, site, {recursive: true});
  const module = path.join(site, 'tessellon.wasm');
  writeFileSync(module, readFileSync(module).subarray(0, 40000));
  await onOwnPage(site, async (page, damaged) => {
    const began = Date.now();
    await page.goto(damaged.url, {waitUntil: 'load'});
    const failure = await failurePanel(page, began);
    assert.match(failure.text, /Tessellon could not start\.\s+The game stopped while starting\./);
    assert.equal(failure.loadingShown, false);
    await h.shot(page, 'start-damaged-module');
    copyFileSync(path.join(h.dist, 'tessellon.wasm'), module);
    await tryAgain(page);
  });
});

test('a kept build that the server can no longer mend gives way, on "Try again", to the server\'s newer build', async () => {
  const site = mkdtempSync(path.join(os.tmpdir(), 'tessellon-next-'));
  cpSync(h.dist, site, {recursive: true});
  const server = await h.serve(site);
  try {
    const page = await visitWithWorker(server.url);
    const [oldCache] = await page.evaluate(() => caches.keys());
    await changeKept(page, 'tessellon.wasm', null);
    // The next build on the server: its module differs by a custom section (id 0, 5 bytes:
    // a 4-byte name), so the kept build's module can no longer be fetched.
    appendFileSync(path.join(site, 'tessellon.wasm'), Buffer.from([0, 5, 4, ...Buffer.from('next')]));
    execFileSync('cmake', [`-DDIST=${site}`, '-P', path.join(h.repo, 'platform', 'web', 'shell', 'service-worker.cmake')]);
    const began = Date.now();
    await page.reload({waitUntil: 'load'});
    assert.match((await failurePanel(page, began)).text, /could not start/);
    // "Try again" finds the newer build's worker and lets it take over.
    page.errors.length = 0;
    await tryAgain(page);
    assert.deepEqual(page.errors.filter((e) => !/Failed to load resource/.test(e)), []);
    const caches = await page.evaluate(() => caches.keys());
    assert.equal(caches.length, 1);
    assert.notEqual(caches[0], oldCache, 'the newer build took over');
    await waitForWholeCache(page, listedFiles(site));
    await page.close();
  } finally {
    server.close();
  }
});

test('a browser without WebAssembly is told so', async () => {
  await onOwnPage(h.dist, async (page, server) => {
    await page.evaluateOnNewDocument(() => {
      delete window.WebAssembly;
  });
  const began = Date.now();
  await page.goto(server.url, {waitUntil: 'load'});
  const failure = await failurePanel(page, began);
  assert.match(failure.text, /could not start\.\s+This browser does not run WebAssembly/);
  assert.equal(failure.loadingShown, false);
  await h.shot(page, 'start-no-webassembly');
  });
});

test('the start-up line reaches the console as debug, and a start logs no warning', async () => {
  const server = await h.serve(h.dist);
  const context = await session.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const messages = [];
    page.on('console', (message) => messages.push([message.type(), message.text()]));
    await page.setViewport(h.VIEW);
    await page.goto(server.url, {waitUntil: 'load'});
    await h.waitForGame(page);
    await h.sleep(500);
    assert.deepEqual(messages, [['debug', 'main: startupHook: creating GameApplication']]);
  } finally {
    await context.close();
    server.close();
  }
});

test('a download that stalls: after ten seconds without progress the panel, gone once the game starts', async () => {
  await onOwnPage(h.dist, async (page, server) => {
    await page.setRequestInterception(true);
    let held = null;
    page.on('request', (request) => {
      if (request.url().endsWith('/tessellon.data') && !held) held = request;  // answered later
      else request.continue();
  });
  const began = Date.now();
  await page.goto(server.url, {waitUntil: 'domcontentloaded'});
  await page.waitForSelector('#start-failed', {timeout: 15000});
  const seconds = (Date.now() - began) / 1000;
  assert.ok(seconds >= 9, `the panel waited for the stall: ${seconds} s`);
  assert.match(await page.$eval('#start-failed', (e) => e.innerText), /could not start\.\s+The game took too long/);
  await h.shot(page, 'start-stalled');
  await held.continue();
  await h.waitForGame(page);
  assert.equal(await page.$('#start-failed'), null, 'the panel went once the game started');
  await h.sleep(500);
  assert.equal(h.isUniform(await h.shot(page, 'start-stalled-then-played')), false, 'the menu is drawn');
  });
});
