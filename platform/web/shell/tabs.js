// One tab of the game plays at a time: a browser tab and the installed app's window alike. The
// tab that plays holds a Web Lock for as long as it plays; any other tab shows, over its game,
// the panel "Tessellon is open in another tab." with "Play here". Pressing it reloads that tab,
// which asks the playing one over a BroadcastChannel to give the lock up: the playing tab
// finishes its pending writes, stops writing, shows the same panel and lets the lock go, and
// the new tab loads the stored files only once it holds the lock. A tab that closes or crashes
// loses its lock with it, so "Play here" always works.
// Where the page has no Web Locks (plain http off this machine, old browsers) it simply plays.
'use strict';

(function () {
  const kLock = 'tessellon-play';
  const kChannel = 'tessellon-tabs';
  const kTakeMessage = 'take';
  // Set by "Play here" for the reload that follows it (this tab's session only).
  const kTakingOver = 'tessellon-taking-over';
  // A tab reloaded or opened while its predecessor's lock is being let go waits this long
  // before it decides that another tab plays.
  const kStartWaitMs = 500;

  const tessellon = window.tessellon;
  const panel = document.getElementById('tab-panel');
  const playHere = document.getElementById('play-here');
  const stage = document.getElementById('stage');

  function webLocks() {
    try {
      return window.isSecureContext && typeof BroadcastChannel === 'function' ? navigator.locks || null : null;
    } catch {
      return null;
    }
  }

  // This tab's "Play here" mark, read and cleared by the reload; false where the page may keep none.
  function markTakeOver() {
    try {
      sessionStorage.setItem(kTakingOver, '1');
      return true;
    } catch {
      return false;
    }
  }
  function takeOverMark() {
    try {
      const marked = sessionStorage.getItem(kTakingOver) === '1';
      sessionStorage.removeItem(kTakingOver);
      return marked;
    } catch {
      return false;
    }
  }

  const locks = webLocks();
  const channel = locks ? new BroadcastChannel(kChannel) : null;
  let release = null;        // lets this tab's lock go; null while it holds none
  let stopWaiting = null;    // abandons this tab's wait for the lock
  let beforeHandOver = () => Promise.resolve();

  function showPanel() {
    tessellon.playsElsewhere = true;
    stage.inert = true;
    panel.hidden = false;
    playHere.focus();
  }

  // Holds the lock until release() is called.
  function hold() {
    return new Promise((resolve) => {
      release = resolve;
    });
  }

  // Resolves true when this tab plays, false when another one does (the panel is then up).
  const decided = new Promise((resolve) => {
    if (!locks) {
      resolve(true);
      return;
    }
    const lost = () => {
      resolve(false);
      showPanel();
    };
    const waiting = new AbortController();
    const taking = takeOverMark();
    let timer = 0;
    stopWaiting = () => waiting.abort();
    if (taking) {
      channel.postMessage(kTakeMessage);
    } else {
      timer = setTimeout(() => waiting.abort(), kStartWaitMs);
    }
    locks.request(kLock, {signal: waiting.signal}, () => {
      clearTimeout(timer);
      stopWaiting = null;
      resolve(true);
      return hold();
    }).catch((error) => {
      stopWaiting = null;
      // Aborted: another tab plays. Any other refusal leaves the tabs uncoordinated: play.
      if (error && error.name === 'AbortError') lost();
      else resolve(true);
    });
  });

  if (channel) {
    channel.addEventListener('message', (event) => {
      if (event.data !== kTakeMessage) return;
      // A later "Play here" elsewhere wins over this tab's own wait.
      if (stopWaiting) {
        stopWaiting();
        return;
      }
      if (!release) return;
      const letGo = release;
      release = null;
      showPanel();
      beforeHandOver().finally(letGo);
    });
  }

  playHere.addEventListener('click', () => {
    playHere.disabled = true;
    if (markTakeOver()) {
      window.location.reload();
      return;
    }
    // No mark survives the reload: ask from here and reload once the other tab has let go.
    channel.postMessage(kTakeMessage);
    locks.request(kLock, () => {
      window.location.reload();
      return hold();
    });
  });

  tessellon.tabs = {
    decided,
    // `finish` runs when another tab takes over, before the lock goes: it returns a promise
    // that settles once this tab's pending writes are done and it writes no more.
    onHandOver(finish) {
      beforeHandOver = finish;
    },
  };
})();
