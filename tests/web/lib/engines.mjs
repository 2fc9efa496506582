// The browser engines the walk runs in: Chromium and Firefox ESR through puppeteer-core (CDP and
// WebDriver BiDi), WebKitGTK (WebKitWebDriver and its MiniBrowser under Xvfb) and WPE
// (WPEWebDriver and cog, headless) through webdriverio over classic WebDriver. Each engine
// opens a page with puppeteer's API (lib/webdriver-page.mjs for the WebKits) and says what a
// test can do there:
// - touch: fingers can be sent (Chromium's CDP only);
// - audio: the page's audio context follows the first gesture (Firefox's sandbox here keeps a
//   context made on a click suspended, even on a bare page);
// - console: page errors and console errors can be read (WebDriver classic cannot);
// - windowSize: the page can be sized to the desktop window (WebKitGTK's window is at least
//   447 px wide, WPE's stays 800 × 600);
// - historyBack: the browser's back steps to the history entry the page added at its start
//   (the WebKits skip an entry added without a user gesture and leave the page).
// The engine comes from TESSELLON_WEB_ENGINE (chromium by default).
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import puppeteer from 'puppeteer-core';
import {remote} from 'webdriverio';

import * as h from './harness.mjs';
import {WebDriverPage} from './webdriver-page.mjs';

export const ENGINE = process.env.TESSELLON_WEB_ENGINE || 'chromium';

const all = {touch: true, audio: true, console: true, windowSize: true, historyBack: true};
export const ENGINES = {
  chromium: {can: all},
  firefox: {can: {...all, touch: false, audio: false}},
  webkitgtk: {can: {...all, touch: false, console: false, windowSize: false, historyBack: false}},
  wpe: {can: {...all, touch: false, console: false, windowSize: false, historyBack: false}},
};


// A virtual X display of its own, for WebKitGTK's window: `display` is ":N".
async function startXvfb() {
  const server = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                       {stdio: ['ignore', 'pipe', 'ignore']});
  const display = await new Promise((resolve, reject) => {
    server.stdout.once('data', (chunk) => resolve(`:${String(chunk).trim()}`));
    server.on('exit', (code) => reject(new Error(`Xvfb stopped (${code})`)));
  });
  return {display, stop: () => server.kill()};
}

async function startDriver(binary, env) {
  const port = await h.freePort();
  const driver = spawn(binary, [`--port=${port}`, '--host=127.0.0.1'], {stdio: 'ignore', env});
  const end = Date.now() + 10000;
  for (;;) {
    try {
      const status = await fetch(`http://127.0.0.1:${port}/status`);
      if (status.ok) break;
    } catch {
      // not listening yet
    }
    if (Date.now() > end) throw new Error(`${binary} did not start`);
    await h.sleep(100);
  }
  return {port, stop: () => driver.kill()};
}

// What the engine's own browser writes on the console while it loads `url` for a few seconds,
// one message a line: WebDriver classic cannot read the console, the browser can print it
// (on standard error, whatever the option's name says).
async function consoleOfLoad(browser, args, env, url) {
  const child = spawn(browser, ['--enable-write-console-messages-to-stdout=true', ...args, url],
                      {stdio: ['ignore', 'pipe', 'pipe'], env});
  let out = '';
  const collect = (chunk) => {
    out += chunk;
  };
  child.stdout.on('data', collect);
  child.stderr.on('data', collect);
  await h.sleep(5000);
  child.kill();
  return out.split('\n').filter((line) => line.includes('CONSOLE '));
}

async function webDriverEngine(name, {binary, capabilities, xvfb, sizeWindow = false, console}) {
  const display = xvfb ? await startXvfb() : null;
  const env = display ? {...process.env, DISPLAY: display.display} : process.env;
  const driver = await startDriver(binary, env);
  let session;
  try {
    session = await remote({hostname: '127.0.0.1', port: driver.port, path: '/', logLevel: 'error',
                            capabilities: {...capabilities, 'wdio:enforceWebDriverClassic': true}});
  } catch (e) {
    driver.stop();
    display?.stop();
    throw e;
  }
  // Near the desktop window's size where the window may be sized (a smaller canvas draws faster).
  if (sizeWindow) await session.setWindowSize(h.VIEW.width, h.VIEW.height).catch(() => {});
  const page = new WebDriverPage(session);
  return {
    name,
    can: ENGINES[name].can,
    consoleOfLoad: (url) => consoleOfLoad(console.browser, console.args, env, url),
    async open(url) {
      await page.goto(url);
      await h.waitForGame(page);
      return page;
    },
    async close() {
      await session.deleteSession().catch(() => {});
      driver.stop();
      display?.stop();
    },
  };
}

function puppeteerEngine(name, browser) {
  return {
    name,
    can: ENGINES[name].can,
    open: (url, options) => h.openGame(browser, url, options),
    close: () => browser.close(),
  };
}

export async function launchEngine(name = ENGINE) {
  switch (name) {
    case 'chromium':
      return puppeteerEngine(name, await h.launchBrowser());
    case 'firefox':
      return puppeteerEngine(name, await puppeteer.launch({
        browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr', headless: true,
        userDataDir: mkdtempSync(path.join(os.tmpdir(), 'tessellon-firefox-')),
      }));
    case 'webkitgtk':
      return webDriverEngine(name, {
        binary: 'WebKitWebDriver', xvfb: true, sizeWindow: true,
        capabilities: {browserName: 'MiniBrowser', 'webkitgtk:browserOptions': {
          binary: miniBrowser(), args: ['--automation']}},
        console: {browser: miniBrowser(), args: []},
      });
    case 'wpe':
      return webDriverEngine(name, {
        binary: 'WPEWebDriver',
        capabilities: {'wpe:browserOptions': {binary: 'cog', args: ['--automation', '--platform=headless']}},
        console: {browser: 'cog', args: ['--platform=headless']},
      });
    default:
      throw new Error(`no browser engine "${name}" (chromium, firefox, webkitgtk, wpe)`);
  }
}

// WebKitGTK's own small browser, which its driver starts.
function miniBrowser() {
  for (const folder of readdirSync('/usr/lib')) {
    const file = path.join('/usr/lib', folder, 'webkit2gtk-4.1', 'MiniBrowser');
    if (existsSync(file)) return file;
  }
  throw new Error('no WebKitGTK MiniBrowser (apt-get install webkit2gtk-driver)');
}
