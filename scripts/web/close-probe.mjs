// Closes the game's tab right after a move, again and again, and looks at what the next tab
// finds in browser storage: the move's state (latest), the one before (older), or anything else
// (damaged). Half the closes are the tab closed, half the tab's renderer killed, DELAY ms after
// the page's file has the move (0: at once, before the browser can have stored it).
//   node scripts/web/close-probe.mjs [COUNT] [DELAY]   (after scripts/web/build.sh; 30 and 0)
import * as h from '../../tests/web/lib/harness.mjs';

const COUNT = Number(process.argv[2] || 30);
const DELAY = Number(process.argv[3] || 0);
const MENU_CLASSIC = [240, 430];

// Drags the planner's move and returns as soon as the page has the move's file, with its text.
async function moveAndCatchTheWrite(page, before) {
  await h.drag(page, h.plan('plan', h.toTempFile(before)));
  for (;;) {
    const now = await h.readFile(page, h.FILES.classic);
    if (now !== null && now !== before) return now;
  }
}

async function openClassic(browser, url) {
  const page = await h.openGame(browser, url);
  await h.sleep(800);
  await h.clickDesign(page, ...MENU_CLASSIC);
  await h.sleep(900);
  return page;
}

const server = await h.serve(h.dist);
const browser = await h.launchBrowser();
const counts = {latest: 0, older: 0, damaged: 0};
try {
  let page = await h.openGame(browser, server.url);
  await h.startFrom(page, {[h.FILES.settings]: h.plistOfIntegers({IS_FIRT_PLAY_GAME_NEW_WOO8: 6})});
  await page.close();
  page = await openClassic(browser, server.url);
  for (let run = 0; run < COUNT; run++) {
    const before = await h.readFile(page, h.FILES.classic);
    await h.waitForStored(page, h.FILES.classic, before);
    const latest = await moveAndCatchTheWrite(page, before);
    if (DELAY > 0) await h.sleep(DELAY);
    if (run % 2 === 0) {
      await page.close();
    } else {
      const cdp = await page.createCDPSession();
      cdp.send('Page.crash').catch(() => {});
      await h.sleep(200);
      await page.close().catch(() => {});
    }
    page = await openClassic(browser, server.url);
    const found = await h.readFile(page, h.FILES.classic);
    const kind = found === latest ? 'latest' : found === before ? 'older' : 'damaged';
    counts[kind] += 1;
    console.log(`${run + 1} ${run % 2 === 0 ? 'closed' : 'killed'}: ${kind}`);
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`${COUNT} closes ${DELAY} ms after the move: ${counts.latest} latest, ${counts.older} older, ${counts.damaged} damaged`);
