// Measures the web version side by side with a bare SDL page built the same way (the floor):
// the transfer size, the time from navigation to the first drawn frame (cold, warm and the
// installed app offline, median of 7), the CPU of the browser's processes on the idle menu and while a piece is dragged, and
// the frame time of the heaviest screens inside the page.
//   node scripts/web/measure.mjs [size] [first-frame] [cpu] [frames]
// (after scripts/web/build.sh; prints a Markdown report of the parts named, or of all)
import {execFileSync} from 'node:child_process';
import {readFileSync, readdirSync, statSync} from 'node:fs';
import path from 'node:path';
import {gzipSync} from 'node:zlib';

import * as h from '../../tests/web/lib/harness.mjs';

const bare = path.join(path.dirname(h.dist), 'bare');
const RUNS = 7;
const CPU_SECONDS = 10;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};
const kb = (bytes) => (bytes / 1000).toFixed(1);

function transferSizes(folder) {
  const rows = [];
  for (const name of readdirSync(folder).sort()) {
    const file = path.join(folder, name);
    if (!statSync(file).isFile()) continue;
    const bytes = readFileSync(file);
    rows.push({name, raw: bytes.length, gzip: gzipSync(bytes, {level: 9}).length});
  }
  return rows;
}

// CPU seconds used so far by the browser and every process below it, by process id.
function cpuSecondsOf(rootPid) {
  const ticks = Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}));
  const children = new Map();
  const times = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      times.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / ticks);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // the process ended meanwhile
    }
  }
  const tree = new Map();
  const queue = [rootPid];
  while (queue.length) {
    const pid = queue.pop();
    tree.set(pid, times.get(pid) || 0);
    queue.push(...(children.get(pid) || []));
  }
  return tree;
}

// The browser's CPU while `during` runs, as % of one core: the processes alive at the end,
// each counted from the start (or from its birth).
async function cpuPercent(browser, during) {
  const pid = browser.process().pid;
  await h.sleep(2000);  // let the browser settle
  const start = cpuSecondsOf(pid);
  const began = Date.now();
  await during();
  const end = cpuSecondsOf(pid);
  let used = 0;
  for (const [p, seconds] of end) used += seconds - (start.get(p) || 0);
  return (100 * used) / ((Date.now() - began) / 1000);
}

// A returning player's storage: settings and a saved game of the usual sizes, read at every start.
const returningPlayer = {
  [h.FILES.settings]: h.plistOfIntegers({IS_FIRT_PLAY_GAME_NEW_WOO8: 6, IS_SAVE_GAME_PUZZLE: 1,
                                         KEY_HEIGHT_SCORE_GAME_PUZZLE: 4321}),
  [h.FILES.classic]: `<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n${
    '\t<key>key_item_tilefield_new0</key>\n\t<integer>0</integer>\n'.repeat(100)}</dict>\n</plist>\n`,
};

// Cold and warm pass by the service worker (the browser's own cache, or none); `offline`
// is the installed app: the files from the worker's cache with the network off. `stored`:
// the returning player's files are in browser storage before the first run.
async function firstFrame(url, {warm = false, offline = false, stored = false}) {
  const browser = await h.launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport(h.VIEW);
    if (stored) {
      await page.goto(url, {waitUntil: 'load'});
      await h.storeFiles(page, returningPlayer);
    }
    if (offline) {
      await page.goto(url, {waitUntil: 'load'});
      await page.waitForFunction(() => navigator.serviceWorker?.controller, {timeout: 20000});
      await page.setOfflineMode(true);
    } else {
      await page.setBypassServiceWorker(true);
    }
    const times = [];
    for (let run = 0; run < RUNS; run++) {
      if (!warm && !offline) {
        const client = await page.createCDPSession();
        await client.send('Network.clearBrowserCache');
      }
      await page.goto(url, {waitUntil: 'load'});
      await page.waitForFunction(() => window.Module && window.Module.firstFrameAt !== undefined, {timeout: 20000});
      times.push(await page.evaluate(() => window.Module.firstFrameAt));
      if (!warm && !offline) await page.goto('about:blank');
    }
    return times;
  } finally {
    await browser.close();
  }
}

async function holdAPieceAndDrag(page, seconds) {
  const start = await h.designToPage(page, 240, 147);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  const end = Date.now() + seconds * 1000;
  for (let i = 0; Date.now() < end; i++) {
    const p = await h.designToPage(page, 240 + 150 * Math.sin(i / 20), 450 + 150 * Math.cos(i / 27));
    await page.mouse.move(p.x, p.y);
    await h.sleep(16);
  }
  await page.mouse.up();
}

async function frameTimes(page, during) {
  await page.evaluate(() => {
    window.Module.frameTimes = [];
  });
  await during();
  const times = await page.evaluate(() => window.Module.frameTimes);
  await page.evaluate(() => {
    window.Module.frameTimes = undefined;
  });
  return times;
}

const settingsDone = h.plistOfIntegers({IS_FIRT_PLAY_GAME_NEW_WOO8: 6, IS_SAVE_GAME_PUZZLE: 1, IS_SAVE_GAME_SURVIVAL: 1});

async function heavyScreens(url) {
  const browser = await h.launchBrowser();
  const results = {};
  try {
    const page = await h.openGame(browser, url);
    await h.sleep(800);
    // The tutorial: its darkened board and moving hand.
    await h.clickDesign(page, 240, 430);
    await h.sleep(900);
    results['tutorial overlay and moving hand'] = await frameTimes(page, () => h.sleep(4000));
    // A classic game: drag a piece, then clear a row and a column at once.
    for (const step of [1, 2, 3]) {
      await h.drag(page, h.plan('tutorial', String(step)), {hold: 400});
      await h.sleep(step === 3 ? 150 : 750);
    }
    await h.sleep(2500);
    results['a piece dragged over the board'] = await frameTimes(page, () => holdAPieceAndDrag(page, 4));
    const saved = await h.readFile(page, h.FILES.classic);
    const rigged = h.toTempFile('', 'rigged.plist');
    execFileSync('python3', [h.planner, 'rig', h.toTempFile(saved), rigged], {stdio: 'pipe'});
    await h.startFrom(page, {[h.FILES.settings]: settingsDone, [h.FILES.classic]: readFileSync(rigged, 'utf8')});
    await h.clickDesign(page, 240, 430);
    await h.sleep(900);
    const clearing = h.plan('plan', rigged);
    results['a row and a column cleared'] = await frameTimes(page, async () => {
      await h.drag(page, clearing);
      await h.sleep(1500);
    });
    // Survival: a bomb at its last count explodes after the next move, and the layer shakes.
    await h.clickDesign(page, 426, 754);
    await h.sleep(700);
    await h.clickDesign(page, 150, 270);
    await h.sleep(900);
    await h.clickDesign(page, 240, 310);
    await h.sleep(900);
    await h.drag(page, h.plan('plan', h.toTempFile(await h.readFile(page, h.FILES.survival))));
    await h.sleep(800);
    const survival = await h.readFile(page, h.FILES.survival);
    const withBomb = survival.replace(/(<key>key_item_tilefield_new\d+<\/key>\s*<integer>)[1-6](<\/integer>)/, '$1101$2');
    await h.startFrom(page, {[h.FILES.settings]: settingsDone, [h.FILES.survival]: withBomb});
    await h.clickDesign(page, 240, 310);
    await h.sleep(900);
    const move = h.plan('plan', h.toTempFile(withBomb));
    results['a bomb exploding, the layer shaking'] = await frameTimes(page, async () => {
      await h.drag(page, move);
      await h.sleep(2500);
    });
  } finally {
    await browser.close();
  }
  return results;
}

const wanted = process.argv.slice(2);
const part = (name) => wanted.length === 0 || wanted.includes(name);

async function main() {
  const server = await h.serve(h.dist);
  const floor = await h.serve(bare);
  const out = [];
  try {
    if (part('size')) {
    out.push('### Transfer size (gzip -9)', '', '| File | Bytes | gzip -9 |', '|---|---:|---:|');
    const files = transferSizes(h.dist);
    for (const f of files) out.push(`| ${f.name} | ${f.raw} | ${f.gzip} |`);
    const sum = files.reduce((a, f) => a + f.gzip, 0);
    const bareSum = transferSizes(bare).reduce((a, f) => a + f.gzip, 0);
    out.push(`| **the game, in all** | ${files.reduce((a, f) => a + f.raw, 0)} | **${sum}** (${kb(sum)} KB) |`);
    out.push(`| the bare SDL page, in all | | ${bareSum} (${kb(bareSum)} KB) |`, '');
    }

    if (part('first-frame')) {
    out.push('### Navigation to the first drawn frame (median of 7, ms)', '',
             '| Page | cold | warm | installed, offline |', '|---|---:|---:|---:|');
    for (const [name, url] of [['the game', server.url], ['the bare SDL page', `${floor.url}bare.html`]]) {
      const cold = await firstFrame(url, {warm: false});
      const warm = await firstFrame(url, {warm: true});
      const offline = url === server.url ? median(await firstFrame(url, {offline: true})).toFixed(0) : '';
      out.push(`| ${name} | ${median(cold).toFixed(0)} | ${median(warm).toFixed(0)} | ${offline} |`);
    }
    const storedCold = median(await firstFrame(server.url, {stored: true}));
    const storedWarm = median(await firstFrame(server.url, {warm: true, stored: true}));
    out.push(`| the game, a returning player's files stored | ${storedCold.toFixed(0)} | ${storedWarm.toFixed(0)} | |`);
    out.push('');
    }

    if (part('cpu')) {
    out.push(`### CPU of the browser's processes (% of one core, over ${CPU_SECONDS} s)`, '', '| What | CPU |', '|---|---:|');
    const browser = await h.launchBrowser();
    try {
      const blank = await browser.newPage();
      await blank.goto('about:blank');
      out.push(`| a blank page | ${(await cpuPercent(browser, () => h.sleep(CPU_SECONDS * 1000))).toFixed(1)} % |`);
      await blank.setContent('<canvas id="canvas" width="480" height="800"></canvas>');
      out.push(`| a blank page, the same mouse moves as the drag | ${(await cpuPercent(browser, () => holdAPieceAndDrag(blank, CPU_SECONDS))).toFixed(1)} % |`);
      await blank.close();
      const barePage = await browser.newPage();
      await barePage.setViewport(h.VIEW);
      await barePage.goto(`${floor.url}bare.html`);
      await h.sleep(1000);
      out.push(`| the bare SDL page presenting every frame | ${(await cpuPercent(browser, () => h.sleep(CPU_SECONDS * 1000))).toFixed(1)} % |`);
      // The same stream of mouse moves as the game's drag below: what the input alone costs.
      out.push(`| the bare SDL page, the same mouse moves as the drag | ${(await cpuPercent(browser, () => holdAPieceAndDrag(barePage, CPU_SECONDS))).toFixed(1)} % |`);
      await barePage.close();
      const page = await h.openGame(browser, server.url);
      await h.sleep(1500);
      out.push(`| the game, idle menu | ${(await cpuPercent(browser, () => h.sleep(CPU_SECONDS * 1000))).toFixed(1)} % |`);
      // A click on an empty part of the menu opens the sound device; after a few quiet
      // seconds it rests.
      await h.clickDesign(page, 40, 40);
      await h.sleep(4500);
      out.push(`| the game, idle menu, sound device opened and resting | ${(await cpuPercent(browser, () => h.sleep(CPU_SECONDS * 1000))).toFixed(1)} % |`);
      await h.startFrom(page, {[h.FILES.settings]: settingsDone});
      await h.clickDesign(page, 240, 430);
      await h.sleep(1500);
      out.push(`| the game, a piece dragged without pause | ${(await cpuPercent(browser, () => holdAPieceAndDrag(page, CPU_SECONDS))).toFixed(1)} % |`);
    } finally {
      await browser.close();
    }
    out.push('');
    }

    if (part('frames')) {
    out.push('### Frame time inside the page (update, draw and copy to the canvas, ms)', '',
             '| Screen | frames | median | p99 | max |', '|---|---:|---:|---:|---:|');
    for (const [name, times] of Object.entries(await heavyScreens(server.url))) {
      out.push(`| ${name} | ${times.length} | ${median(times).toFixed(2)} | ${percentile(times, 99).toFixed(2)} | ${Math.max(...times).toFixed(2)} |`);
    }
    }
  } finally {
    server.close();
    floor.close();
  }
  console.log(out.join('\n'));
}

await main();
