// The installed app: the service worker keeps the build's files at the first visit, so the page
// starts and plays with the network gone (offline and the server stopped); the remote switches
// on another origin pass it by, so a test's request interception still answers them; and a new
// build replaces the kept one at the next visit with network, never mixed with the old one,
// while a half-uploaded build is refused; on plain http off this machine, where browsers have
// no service workers, the page plays as before. Each test serves its own folder on its own origin.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import * as h from './lib/harness.mjs';

const MENU_CLASSIC = [240, 430];
const FADE = 800;

const session = h.useBrowser({before, after});

async function waitForWorker(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 20000});
}

async function visit(url) {
  const page = await h.openGame(session.browser, url);
  await waitForWorker(page);
  return page;
}

const cacheNames = (page) => page.evaluate(() => caches.keys());
const servedText = (page, name) => page.evaluate((file) => fetch(file).then((r) => r.text()), name);

// Asks for the worker again and waits until a new one, if any, is installed or refused:
// 'waiting' when a new build is ready for the next visit, 'none' otherwise.
function settleUpdate(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing;
    if (worker) {
      await new Promise((resolve) => {
        const settled = () => (worker.state === 'installed' || worker.state === 'redundant') && resolve();
        worker.addEventListener('statechange', settled);
        settled();
      });
    }
    return registration.waiting ? 'waiting' : 'none';
  });
}

// Waits until the worker waiting at `url` has taken over, which it does once no page of the old
// one is open: no version of the registration is left waiting.
async function waitForTakeOver(url) {
  const watcher = await session.browser.newPage();
  const cdp = await watcher.createCDPSession();
  const versions = new Map();
  cdp.on('ServiceWorker.workerVersionUpdated', ({versions: updated}) => {
    for (const v of updated) if (v.scriptURL.startsWith(url)) versions.set(v.versionId, v.status);
  });
  await cdp.send('ServiceWorker.enable');
  const end = Date.now() + 10000;
  const statuses = () => [...versions.values()];
  while (statuses().includes('installed') || !statuses().includes('activated')) {
    if (Date.now() > end) throw new Error(`the new worker did not take over: ${statuses().join(', ')}`);
    await h.sleep(50);
  }
  await watcher.close();
}


test('the page is installable, and after the first visit it starts, resumes and saves with no network', async () => {
  const server = await h.serve(h.dist);
  const page = await visit(server.url);
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, [], 'the manifest reads cleanly');
  assert.equal(JSON.parse(manifest.data).name, 'Tessellon');
  // Beside each icon a maskable one, for launchers that cut icons to their own shape: the
  // background reaches every corner, in the night blue.
  const icons = JSON.parse(manifest.data).icons;
  assert.deepEqual(icons.map((icon) => `${icon.sizes} ${icon.purpose}`),
                   ['192x192 any', '512x512 any', '192x192 maskable', '512x512 maskable']);
  for (const icon of icons.filter((i) => i.purpose === 'maskable')) {
    const corner = execFileSync('convert', [path.join(h.dist, icon.src), '-format', '%[hex:p{0,0}]', 'info:'],
                                {encoding: 'utf8'});
    assert.match(corner, /^0D1B2E(FF)?$/, `${icon.src} is night blue to its corners`);
  }
  assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, [], 'installable');
  await h.startFrom(page, {[h.FILES.settings]: h.plistOfIntegers({IS_FIRT_PLAY_GAME_NEW_WOO8: 6})});
  await h.clickDesign(page, ...MENU_CLASSIC);
  await h.sleep(900);
  const moved = await h.playPlannedMove(page, h.FILES.classic);
  await h.waitForStored(page, h.FILES.classic, moved);

  await page.setOfflineMode(true);
  await h.stopServer(server);
  const remote = `http://127.0.0.1:${await h.freePort()}`;
  const responses = [];
  const failed = [];
  page.on('response', (response) => responses.push(response));
  page.on('requestfailed', (request) => failed.push(request.url()));
  page.errors.length = 0;
  await page.goto(`${server.url}?remote=${encodeURIComponent(remote)}`, {waitUntil: 'load'});
  await h.waitForGame(page);
  await h.sleep(FADE);
  assert.equal(h.isUniform(await h.shot(page, 'offline-menu')), false, 'the menu is drawn');

  const ours = responses.filter((r) => r.url().startsWith(server.url));
  const names = ours.map((r) => new URL(r.url()).pathname).sort();
  for (const file of ['/', '/page.css', '/page.js', '/tessellon.js', '/tessellon.wasm', '/tessellon.data'])
    assert.ok(names.includes(file), `${file} was loaded (${names.join(' ')})`);
  assert.deepEqual(ours.filter((r) => !r.fromServiceWorker()).map((r) => r.url()), [], 'all from the worker');
  assert.ok(failed.some((url) => url.startsWith(remote)), 'the remote switches were asked for and failed');

  await h.clickDesign(page, ...MENU_CLASSIC);
  await h.sleep(900);
  assert.equal(await h.readFile(page, h.FILES.classic), moved, 'the saved game resumed');
  const next = await h.playPlannedMove(page, h.FILES.classic);
  await h.waitForStored(page, h.FILES.classic, next);
  assert.deepEqual(page.errors.filter((e) => !/Failed to load resource|ERR_INTERNET_DISCONNECTED/.test(e)), []);
  await page.close();
});

test('with the worker in control the remote switches still go to the network, where a test can answer them', async () => {
  const server = await h.serve(h.dist);
  try {
    const page = await visit(server.url);
    const remote = `http://127.0.0.1:${await h.freePort()}`;
    const answered = [];
    const fromNetwork = [];
    await page.setRequestInterception(true);
    const answer = (request) => {
      if (!request.url().startsWith(remote)) {
        fromNetwork.push(request.url());
        return request.continue();
      }
      const file = new URL(request.url()).pathname;
      answered.push(file);
      const update = file === '/checkUpdateGame.txt';
      return request.respond({status: update ? 200 : 404, headers: {'Access-Control-Allow-Origin': '*'},
                              contentType: 'text/plain', body: update ? 'true' : ''});
    };
    page.on('request', answer);
    await page.goto(`${server.url}?remote=${encodeURIComponent(remote)}`, {waitUntil: 'load'});
    await h.waitForGame(page);
    await h.sleep(1000);
    assert.ok(answered.includes('/checkUpdateGame.txt'), `answered: ${answered.join(' ')}`);
    assert.deepEqual(fromNetwork, [], 'the page and its files come from the worker, not the network');
    const shot = await h.shot(page, 'offline-intercepted-update');
    page.off('request', answer);
    await page.setRequestInterception(false);
    await page.goto(server.url, {waitUntil: 'load'});
    await h.waitForGame(page);
    await h.sleep(1000);
    assert.ok(h.pictureDifference(shot, await h.shot(page, 'offline-menu-online')) > 0.02, 'the update screen showed');
    assert.deepEqual(page.errors.filter((e) => !/Failed to load resource/.test(e)), []);
    await page.close();
  } finally {
    server.close();
  }
});

test('a new build replaces the kept one at the next visit with network; a half-uploaded one is refused', async () => {
  const site = mkdtempSync(path.join(os.tmpdir(), 'tessellon-site-'));
  cpSync(h.dist, site, {recursive: true});
  const css = path.join(site, 'page.css');
  const oldCss = readFileSync(css, 'utf8');
  const newCss = `${oldCss}/* the next build */\n`;
  const listFiles = () => execFileSync('cmake', [`-DDIST=${site}`, '-P',
                                                 path.join(h.repo, 'platform', 'web', 'shell', 'service-worker.cmake')]);
  const server = await h.serve(site);
  try {
    let page = await visit(server.url);
    const first = await cacheNames(page);
    assert.equal(first.length, 1);
    assert.equal(await servedText(page, 'page.css'), oldCss);
    await page.close();

    // The new worker is on the server, but one of its files is still the old one.
    const oldWorker = readFileSync(path.join(site, 'service-worker.js'), 'utf8');
    writeFileSync(css, newCss);
    listFiles();
    assert.notEqual(readFileSync(path.join(site, 'service-worker.js'), 'utf8'), oldWorker, 'a new version');
    writeFileSync(css, oldCss);
    page = await visit(server.url);
    assert.equal(await settleUpdate(page), 'none', 'a worker whose files do not match is not installed');
    assert.deepEqual(await cacheNames(page), first);
    await page.close();

    // The upload finished: the next visit fetches the new build, yet its page keeps the old one.
    writeFileSync(css, newCss);
    page = await visit(server.url);
    assert.equal(await settleUpdate(page), 'waiting');
    assert.equal((await cacheNames(page)).length, 2);
    assert.equal(await servedText(page, 'page.css'), oldCss, 'an open page keeps its own build');
    await page.close();
    await waitForTakeOver(server.url);

    // The visit after: the new build only, the old cache gone.
    page = await visit(server.url);
    assert.equal(await servedText(page, 'page.css'), newCss);
    const now = await cacheNames(page);
    assert.equal(now.length, 1);
    assert.notEqual(now[0], first[0]);
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    server.close();
  }
});

test('on plain http off this machine the page plays as before, without a worker', async () => {
  const server = await h.serve(h.dist);
  // A name that is not this machine's to the browser, served from loopback all the same.
  const plain = await h.launchBrowser({extraArgs: ['--host-resolver-rules=MAP tessellon.test 127.0.0.1']});
  try {
    const url = server.url.replace('127.0.0.1', 'tessellon.test');
    const page = await h.openGame(plain, url);
    await h.sleep(FADE);
    assert.deepEqual(await page.evaluate(() => [window.isSecureContext, 'serviceWorker' in navigator]), [false, false]);
    assert.equal(h.isUniform(await h.shot(page, 'offline-plain-http')), false, 'the menu is drawn');
    assert.deepEqual(page.errors, []);
  } finally {
    await plain.close();
    server.close();
  }
});
