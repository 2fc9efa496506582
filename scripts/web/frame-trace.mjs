// What an animation frame costs the page's browser beyond the game's own tick, read off a
// Chrome trace: the renderer's main thread (script, the canvas's flush, style, layout, paint,
// commit), the renderer's compositor and raster threads, and the GPU process. The tick alone
// hides the browser's share: a 2-D canvas records its draw calls and the browser rasterises
// them later, on the main thread for an unaccelerated canvas, in the GPU process otherwise.

// Chromium 156's categories for the top-level tasks of every thread (toplevel), the frame's
// boundaries (cc's ProxyMain::BeginMainFrame), the timeline's names for its phases
// (FireAnimationFrame, Commit, Paint…), the canvas's own events (blink), the GPU process's
// work (gpu, viz) and the marks that bracket the measured period (blink.user_timing).
export const TRACE_CATEGORIES = [
  'toplevel', 'cc', 'blink', 'gpu', 'viz', 'devtools.timeline', 'disabled-by-default-devtools.timeline',
  'disabled-by-default-devtools.timeline.frame', 'blink.user_timing',
];

const START = 'tessellon-frames-start';
const END = 'tessellon-frames-end';

// The renderer's threads that work for its frames off the main thread.
const COMPOSITOR_THREAD = /^(Compositor|CompositorTileWorker)/;
// The GPU process's threads that do not: the tracing's own, its IPC and memory dumps.
const GPU_PROCESS_BOOKKEEPING = /IOThread|Perfetto|MemoryInfra|ThreadPoolService/;

// Runs `during` with the page traced, between two marks the page itself sets (so the trace's
// period is the page's, not the round trips'), and returns what `during` returned and the
// costs of each animation frame in that period (framesOfTrace).
export async function withFrameTrace(page, during) {
  await page.tracing.start({categories: TRACE_CATEGORIES});
  let result, trace;
  try {
    await page.evaluate((name) => void performance.mark(name), START);
    result = await during();
    await page.evaluate((name) => void performance.mark(name), END);
  } finally {
    trace = await page.tracing.stop();
  }
  return {result, frames: framesOfTrace(JSON.parse(new TextDecoder().decode(trace)).traceEvents)};
}

// Intervals [start, end) in µs, sorted and merged: a thread's busy time whatever the nesting
// of its events (a task's own events lie inside it).
function busyIntervals(events) {
  const sorted = events.map((e) => [e.ts, e.ts + e.dur]).sort((a, b) => a[0] - b[0]);
  const merged = [];
  for (const [start, end] of sorted) {
    const last = merged[merged.length - 1];
    if (last && start <= last[1]) last[1] = Math.max(last[1], end);
    else merged.push([start, end]);
  }
  return merged;
}

// The busy time (ms) of merged `intervals` inside each of the consecutive `windows`.
function busyPerWindow(intervals, windows) {
  const totals = windows.map(() => 0);
  let w = 0;
  for (const [start, end] of intervals) {
    while (w < windows.length && windows[w][1] <= start) w++;
    for (let v = w; v < windows.length && windows[v][0] < end; v++) {
      totals[v] += Math.max(0, Math.min(end, windows[v][1]) - Math.max(start, windows[v][0]));
    }
  }
  return totals.map((us) => us / 1000);
}

// Per animation frame of the marked period: {from, to} on the page's clock (performance.now(),
// ms) and {main, script, commit, compositor, gpu} in ms.
// A frame runs from the start of one ProxyMain::BeginMainFrame on the page's main thread (the
// task in which the browser runs the requestAnimationFrame callbacks, then style, layout,
// paint and the commit of the layers, the canvas's flush among them) to the start of the
// next, the last to the end mark: every task of the main thread in between counts for it
// (input, timers, messages, garbage collection), so the frames' sum is all the main thread
// did. A thread's time is the union of its complete events: every task of Chromium's threads
// is one (ThreadControllerImpl::RunTask), whatever runs inside it. The page's main thread is
// the one that set the marks. `script` is the frame's requestAnimationFrame callbacks (the
// tick inside them), `commit` its layer update and commit, where an unaccelerated canvas's
// recorded drawing is rasterised; the compositor and GPU process figures are the same
// windows' time on those threads.
export function framesOfTrace(events) {
  const names = new Map(), processes = new Map();
  for (const e of events) {
    if (e.ph !== 'M') continue;
    if (e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
    if (e.name === 'process_name') processes.set(e.pid, e.args.name);
  }
  const start = events.find((e) => e.name === START), end = events.find((e) => e.name === END);
  if (!start || !end) throw new Error('the trace lacks the marks of the measured period');
  const onMain = (e) => e.pid === start.pid && e.tid === start.tid;
  const complete = events.filter((e) => e.ph === 'X' && e.dur >= 0 && e.ts < end.ts && e.ts + e.dur > start.ts);
  const mainEvents = complete.filter(onMain);
  let starts = mainEvents.filter((e) => e.name === 'ProxyMain::BeginMainFrame').map((e) => e.ts);
  if (starts.length === 0) {
    starts = events.filter((e) => onMain(e) && e.name === 'BeginMainThreadFrame' && e.ts >= start.ts && e.ts < end.ts)
                   .map((e) => e.ts);
  }
  starts = [...new Set(starts)].sort((a, b) => a - b).filter((ts) => ts >= start.ts && ts < end.ts);
  const windows = starts.map((ts, i) => [ts, i + 1 < starts.length ? starts[i + 1] : end.ts]);
  const timeOf = (list) => busyPerWindow(busyIntervals(list), windows);
  const sumOver = (threadEvents) => {
    const byThread = new Map();
    for (const e of threadEvents) {
      const key = `${e.pid}:${e.tid}`;
      if (!byThread.has(key)) byThread.set(key, []);
      byThread.get(key).push(e);
    }
    const totals = windows.map(() => 0);
    for (const list of byThread.values()) timeOf(list).forEach((ms, i) => (totals[i] += ms));
    return totals;
  };
  const gpuProcess = [...processes].filter(([, name]) => name === 'GPU Process').map(([pid]) => pid);
  const threadName = (e) => names.get(`${e.pid}:${e.tid}`) || '';
  const main = timeOf(mainEvents);
  const script = timeOf(mainEvents.filter((e) => e.name === 'FireAnimationFrame'));
  const commit = timeOf(mainEvents.filter((e) => e.name === 'Commit'));
  const compositor = sumOver(complete.filter((e) => e.pid === start.pid && !onMain(e) && COMPOSITOR_THREAD.test(threadName(e))));
  const gpu = sumOver(complete.filter((e) => gpuProcess.includes(e.pid) && !GPU_PROCESS_BOOKKEEPING.test(threadName(e))));
  // The marks carry the page's own clock (performance.now()) beside the trace's.
  const pageTime = (ts) => start.args.data.startTime + (ts - start.ts) / 1000;
  return windows.map(([from, to], i) => ({from: pageTime(from), to: pageTime(to), main: main[i], script: script[i],
                                          commit: commit[i], compositor: compositor[i], gpu: gpu[i]}));
}

// The browser's own word on whether it draws 2-D canvases with the GPU: the "Canvas" and
// "Rasterization" lines of chrome://gpu's graphics feature status, read in a page of
// `browser` (launched as the measured ones are, since the flags decide it).
export async function canvasAcceleration(browser) {
  const page = await browser.newPage();
  try {
    await page.goto('chrome://gpu', {waitUntil: 'load'});
    await page.waitForFunction(() => document.querySelector('info-view')?.shadowRoot?.textContent.includes('Canvas'),
                               {timeout: 10000});
    const lines = await page.evaluate(() => {
      // The page's text lies in shadow roots.
      const texts = [];
      const walk = (node) => {
        if (node.shadowRoot) walk(node.shadowRoot);
        for (const child of node.childNodes) {
          if (child.nodeType === Node.TEXT_NODE) texts.push(child.textContent.trim());
          else walk(child);
        }
      };
      walk(document.body);
      return texts.filter(Boolean);
    });
    const from = lines.indexOf('Graphics Feature Status');
    const status = (feature) => {
      const at = lines.indexOf(`${feature}:`, from);
      return at >= 0 && from >= 0 ? lines[at + 1] : 'not found on chrome://gpu';
    };
    return {canvas: status('Canvas'), rasterization: status('Rasterization')};
  } finally {
    await page.close();
  }
}
