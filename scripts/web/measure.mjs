// Measures the web version side by side with a bare SDL page built the same way (the floor):
// the transfer size, the time from navigation to the first drawn frame (cold, warm and the
// installed app offline, median of 7), the CPU of the browser's processes on the idle menu and while a piece is dragged, and
// the heaviest screens' frames on a phone's page at 2 and 3 device pixels per CSS pixel: the
// game's own tick, and from a trace of the same period what each animation frame cost the
// page's main thread, its compositor and the GPU process (frame-trace.mjs).
//   node scripts/web/measure.mjs [size] [first-frame] [cpu] [frames] [--before DIST]
// (after scripts/web/build.sh; prints a Markdown report of the parts named, or of all).
// --before names another build's dist/ folder (an earlier step kept aside), measured in the
// same run beside this one.
import {execFileSync} from 'node:child_process';
import {readFileSync, readdirSync, statSync} from 'node:fs';
import path from 'node:path';
import {gzipSync} from 'node:zlib';

import * as h from '../../tests/web/lib/harness.mjs';
import {canvasAcceleration, withFrameTrace} from './frame-trace.mjs';

const bare = path.join(path.dirname(h.dist), 'bare');
const RUNS = 7;
const CPU_SECONDS = 10;
// The frames are measured on a phone's page, the backing store at each of these ratios.
const PHONE = {width: 390, height: 844};
const RATIOS = [2, 3];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};
// Table cells in ms: median, p99 and max; p99; median / p99. Dashes for a screen without frames.
const ms = (value) => value.toFixed(2);
const figures = (values) => (values.length ? [median(values), percentile(values, 99), Math.max(...values)].map(ms).join(' | ')
                                           : '– | – | –');
const p99 = (values) => (values.length ? ms(percentile(values, 99)) : '–');
const spread = (values) => (values.length ? `${ms(median(values))} / ${p99(values)}` : '–');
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

// The game's own cost of each frame (Module.frameTimes) and, from a trace of the same period,
// what each animation frame cost the browser's page (frame-trace.mjs).
async function frameTimes(page, during) {
  const {result: ticks, frames: pageFrames} = await withFrameTrace(page, async () => {
    await page.evaluate(() => {
      // Each frame's entry stamped with the page's clock when the tick ended, to find its
      // animation frame in the trace. Older builds noted the time alone.
      window.Module.frameTimes = Object.assign([], {
        push(entry) {
          const at = performance.now();
          return Array.prototype.push.call(this, typeof entry === 'number' ? {ms: entry, at} : {...entry, at});
        },
      });
    });
    await during();
    return page.evaluate(() => window.Module.frameTimes);
  });
  await page.evaluate(() => {
    window.Module.frameTimes = undefined;
  });
  return {ticks, pageFrames};
}

const settingsDone = h.plistOfIntegers({IS_FIRT_PLAY_GAME_NEW_WOO8: 6, IS_SAVE_GAME_PUZZLE: 1, IS_SAVE_GAME_SURVIVAL: 1});

// Each tick in the traced frame in which it ended: how many fell in none (the trace's edges),
// and how many took longer than the whole main thread of their frame, which would show the
// two figures disagree. The tick's clock counts in steps of 0.1 ms (performance.now() outside
// a cross-origin isolated page), so a tick counts as longer only beyond that.
function pairTicks(ticks, pageFrames) {
  let outside = 0, longer = 0;
  for (const tick of ticks) {
    const frame = pageFrames.find((f) => f.from <= tick.at && tick.at < f.to);
    if (!frame) outside++;
    else if (tick.ms > frame.main + 0.1) longer++;
  }
  return {outside, longer};
}

// The game on a phone's page with the backing store at `ratio` device pixels per CSS pixel,
// whatever the page's own cap on the ratio is.
async function openPhoneGame(browser, url, ratio) {
  const page = await browser.newPage();
  await page.setViewport({...PHONE, deviceScaleFactor: ratio});
  await page.goto(url, {waitUntil: 'load'});
  await h.waitForGame(page);
  return {page, backing: await backAt(page, ratio)};
}

// The canvas's backing store at `ratio` (again after every reload); its size as text.
function backAt(page, ratio) {
  return page.evaluate((ratio) => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const width = Math.round(box.width * ratio), height = Math.round(box.height * ratio);
    if (canvas.width !== width || canvas.height !== height) window.Module._tessellon_web_resize(width, height);
    return `${canvas.width} × ${canvas.height}`;
  }, ratio);
}

// A planned move's points (the planner's, on the tests' page of h.VIEW's size with the canvas
// filling it) as points of this page.
async function planOnPage(page, ...args) {
  const points = [];
  for (const p of h.plan(...args)) {
    points.push(await h.designToPage(page, (p.x * 480) / h.VIEW.width, 800 - (p.y * 800) / h.VIEW.height));
  }
  return points;
}

async function heavyScreens(url, ratio) {
  const browser = await h.launchBrowser();
  const results = {};
  try {
    const {page, backing} = await openPhoneGame(browser, url, ratio);
    results.backing = backing;
    await h.sleep(800);
    // The tutorial: its darkened board and moving hand.
    await h.clickDesign(page, 240, 430);
    await h.sleep(900);
    results['tutorial overlay and moving hand'] = await frameTimes(page, () => h.sleep(4000));
    // A classic game: drag a piece, then clear a row and a column at once.
    for (const step of [1, 2, 3]) {
      await h.drag(page, await planOnPage(page, 'tutorial', String(step)), {hold: 400});
      await h.sleep(step === 3 ? 150 : 750);
    }
    await h.sleep(2500);
    results['a piece dragged over the board'] = await frameTimes(page, () => holdAPieceAndDrag(page, 4));
    const saved = await h.readFile(page, h.FILES.classic);
    const rigged = h.toTempFile('', 'rigged.plist');
    execFileSync('python3', [h.planner, 'rig', h.toTempFile(saved), rigged], {stdio: 'pipe'});
    await h.startFrom(page, {[h.FILES.settings]: settingsDone, [h.FILES.classic]: readFileSync(rigged, 'utf8')});
    await backAt(page, ratio);
    await h.clickDesign(page, 240, 430);
    await h.sleep(900);
    const clearing = await planOnPage(page, 'plan', rigged);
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
    await h.drag(page, await planOnPage(page, 'plan', h.toTempFile(await h.readFile(page, h.FILES.survival))));
    await h.sleep(800);
    const survival = await h.readFile(page, h.FILES.survival);
    const withBomb = survival.replace(/(<key>key_item_tilefield_new\d+<\/key>\s*<integer>)[1-6](<\/integer>)/, '$1101$2');
    await h.startFrom(page, {[h.FILES.settings]: settingsDone, [h.FILES.survival]: withBomb});
    await backAt(page, ratio);
    await h.clickDesign(page, 240, 310);
    await h.sleep(900);
    const move = await planOnPage(page, 'plan', h.toTempFile(withBomb));
    results['a bomb exploding, the layer shaking'] = await frameTimes(page, async () => {
      await h.drag(page, move);
      await h.sleep(2500);
    });
  } finally {
    await browser.close();
  }
  return results;
}

const args = process.argv.slice(2);
const beforeAt = args.indexOf('--before');
const before = beforeAt >= 0 ? path.resolve(args.splice(beforeAt, 2)[1]) : null;
const wanted = args;
const part = (name) => wanted.length === 0 || wanted.includes(name);

async function main() {
  const builds = [{name: 'the game', dist: h.dist}];
  if (before) builds.push({name: 'the game before', dist: before});
  for (const build of builds) build.server = await h.serve(build.dist);
  const floor = await h.serve(bare);
  const out = [];
  try {
    if (part('size')) {
    out.push('### Transfer size (gzip -9)', '', `| File | Bytes | ${builds.map((b) => `${b.name}, gzip -9`).join(' | ')} |`,
             `|---|---:|${builds.map(() => '---:').join('|')}|`);
    const sizes = builds.map((b) => new Map(transferSizes(b.dist).map((f) => [f.name, f])));
    const names = [...new Set(sizes.flatMap((m) => [...m.keys()]))].sort();
    for (const name of names) {
      out.push(`| ${name} | ${sizes[0].get(name)?.raw ?? ''} | ${sizes.map((m) => m.get(name)?.gzip ?? '').join(' | ')} |`);
    }
    const sums = sizes.map((m) => [...m.values()].reduce((a, f) => a + f.gzip, 0));
    const raw = [...sizes[0].values()].reduce((a, f) => a + f.raw, 0);
    out.push(`| **in all** | ${raw} | ${sums.map((sum) => `**${sum}** (${kb(sum)} KB)`).join(' | ')} |`);
    const bareSum = transferSizes(bare).reduce((a, f) => a + f.gzip, 0);
    out.push(`| the bare SDL page, in all | | ${bareSum} (${kb(bareSum)} KB) |`, '');
    }

    if (part('first-frame')) {
    out.push('### Navigation to the first drawn frame (median of 7, ms)', '',
             '| Page | cold | warm | installed, offline |', '|---|---:|---:|---:|');
    // Interleaved, two rounds: a busy moment of the machine falls on every page alike.
    const pages = [...builds.map((b) => ({name: b.name, url: b.server.url, app: true})),
                   {name: 'the bare SDL page', url: `${floor.url}bare.html`, app: false}];
    for (const p of pages) p.cold = [], p.warm = [], p.offline = [];
    for (let round = 0; round < 2; round++) {
      for (const p of pages) {
        p.cold.push(median(await firstFrame(p.url, {warm: false})));
        p.warm.push(median(await firstFrame(p.url, {warm: true})));
        if (p.app) p.offline.push(median(await firstFrame(p.url, {offline: true})));
      }
    }
    const range = (v) => (v.length ? [...new Set([Math.min(...v), Math.max(...v)].map((x) => x.toFixed(0)))].join('–') : '');
    for (const p of pages) out.push(`| ${p.name} | ${range(p.cold)} | ${range(p.warm)} | ${range(p.offline)} |`);
    const storedCold = median(await firstFrame(builds[0].server.url, {stored: true}));
    const storedWarm = median(await firstFrame(builds[0].server.url, {warm: true, stored: true}));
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
      for (const build of builds) {
        const page = await h.openGame(browser, build.server.url);
        await h.sleep(1500);
        out.push(`| ${build.name}, idle menu | ${(await cpuPercent(browser, () => h.sleep(CPU_SECONDS * 1000))).toFixed(1)} % |`);
        // A click on an empty part of the menu opens the sound device; after a few quiet
        // seconds it rests.
        await h.clickDesign(page, 40, 40);
        await h.sleep(4500);
        out.push(`| ${build.name}, idle menu, sound device opened and resting | ${(await cpuPercent(browser, () => h.sleep(CPU_SECONDS * 1000))).toFixed(1)} % |`);
        await h.startFrom(page, {[h.FILES.settings]: settingsDone});
        await h.clickDesign(page, 240, 430);
        await h.sleep(1500);
        out.push(`| ${build.name}, a piece dragged without pause | ${(await cpuPercent(browser, () => holdAPieceAndDrag(page, CPU_SECONDS))).toFixed(1)} % |`);
        await page.close();
      }
    } finally {
      await browser.close();
    }
    out.push('');
    }

    if (part('frames')) {
    const browser = await h.launchBrowser();
    const {canvas, rasterization} = await canvasAcceleration(browser).finally(() => browser.close());
    out.push('### Frames', '',
             `2-D canvas in this Chromium (chrome://gpu, a browser launched as the measured ones): "${canvas}"; ` +
             `rasterisation: "${rasterization}".`, '');
    const ticks = [], pages = [];
    for (const ratio of RATIOS) {
      for (const build of builds) {
        const {backing, ...screens} = await heavyScreens(build.server.url, ratio);
        for (const [name, {ticks: frames, pageFrames}] of Object.entries(screens)) {
          const times = frames.map((f) => f.ms);
          const copies = frames.map((f) => f.copy).filter(Boolean);
          const whole = copies.filter((c) => c.whole);
          const copyMs = copies.map((c) => c.ms);
          const drawn = copies.length ? `${whole.length} / ${copies.length} | ${percentile(copyMs, 99).toFixed(2)}` : ' | ';
          const row = `| ${build.name} | ${ratio} (${backing}) | ${name} |`;
          ticks.push(`${row} ${times.length} | ${figures(times)} | ${drawn} |`);
          const of = (key) => pageFrames.map((f) => f[key]);
          const sum = (values) => values.reduce((a, b) => a + b, 0);
          const share = sum(times) > 0 ? `${(sum(of('main')) / sum(times)).toFixed(1)} ×` : '';
          const paired = pairTicks(frames, pageFrames);
          pages.push(`${row} ${pageFrames.length} | ${figures(of('main'))} | ${p99(of('script'))} | ${p99(of('commit'))} | ` +
                     `${share} | ${paired.outside} | ${paired.longer} | ${spread(of('compositor'))} | ${spread(of('gpu'))} |`);
        }
      }
    }
    // The floor: what an animation frame costs this browser's main thread when a page does
    // nothing in it, and when it presents an SDL canvas (the bare page, 480 × 800) in each.
    const floors = [];
    const floorBrowser = await h.launchBrowser();
    for (const ratio of RATIOS) {
      const page = await floorBrowser.newPage();
      await page.setViewport({...PHONE, deviceScaleFactor: ratio});
      await page.goto('about:blank');
      await page.evaluate(() => {
        const loop = () => requestAnimationFrame(loop);
        loop();
      });
      const empty = await withFrameTrace(page, () => h.sleep(3000));
      await page.goto(`${floor.url}bare.html`);
      await h.sleep(1000);
      const bareFrames = await withFrameTrace(page, () => h.sleep(3000));
      for (const [name, traced] of [['an empty animation-frame loop', empty], ['the bare SDL page presenting every frame', bareFrames]]) {
        const main = traced.frames.map((f) => f.main);
        floors.push(`| ${name} | ${ratio} | ${main.length} | ${figures(main)} |`);
      }
      await page.close();
    }
    await floorBrowser.close();
    out.push(`#### The game's tick (update, draw and copy to the canvas, ms; a ${PHONE.width} × ${PHONE.height} page)`, '',
             '| Build | ratio (backing store) | Screen | frames | median | p99 | max | drawn whole / drawn | copy onto the canvas, p99 |',
             '|---|---|---|---:|---:|---:|---:|---:|---:|', ...ticks, '');
    // See framesOfTrace (frame-trace.mjs) for what a frame and each figure take in.
    out.push('#### The page per animation frame (a trace of the same periods, ms)', '',
             '| Build | ratio (backing store) | Screen | frames | main thread, median | p99 | max | ' +
             'its animation-frame callbacks, p99 | its layer update and commit (the canvas\'s flush), p99 | ' +
             'main thread ÷ tick, all frames | ticks in no traced frame | ticks longer than their frame\'s main thread | compositor and raster threads, median / p99 | GPU process, median / p99 |',
             '|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|', ...pages, '');
    out.push('#### The floor: a page\'s main thread per animation frame (ms)', '',
             '| Page | ratio | frames | median | p99 | max |', '|---|---|---:|---:|---:|---:|', ...floors, '');
    }
  } finally {
    for (const build of builds) build.server.close();
    floor.close();
  }
  console.log(out.join('\n'));
}

await main();
