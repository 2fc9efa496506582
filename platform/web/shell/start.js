// Watches the game's start, so that the loading notice is never the last thing a player sees:
// when the start fails, a panel says "Tessellon could not start." with the reason in plain
// words and a "Try again" button. It loads before the page's other scripts, so that it sees
// each of them fail. A start fails when one of the page's scripts cannot be loaded, when an
// error escapes a script before the game runs (the data file missing, say), when the module
// aborts (a damaged module, a module that fails to start), when the browser has no
// WebAssembly, or when nothing moves for a while: no download progress and no start. A browser
// without IndexedDB is none of these: the game plays, and the page tells that progress cannot
// be saved. If the game starts after all (a very slow network), the panel goes away.
'use strict';

(function () {
  const kStallSeconds = 10;
  const kRetryFetchMs = 5000;
  // The module's own files, loaded by tessellon.js rather than by the page.
  const kModuleFiles = ['tessellon.wasm', 'tessellon.data'];
  const kReasons = {
    file: 'A file of the game could not be loaded. With no network, the game needs the files ' +
      'it kept at an earlier visit.',
    module: 'The game stopped while starting.',
    webassembly: 'This browser does not run WebAssembly, which the game needs. Turn it on, or use ' +
      'another browser.',
    stalled: 'The game took too long to load. The network may be slow or gone.',
  };

  let started = false;
  let panel = null;
  let stallTimer = 0;

  function loadingNotice() {
    return document.getElementById('loading');
  }

  function isGameStarted() {
    const notice = loadingNotice();
    return notice !== null && notice.hidden;
  }

  // A newer build on the server (the kept one may fail because the server has moved on): its
  // worker is looked for, and once installed, asked to take over from the build that failed here.
  async function takeOverByNewerBuild() {
    const workers = navigator.serviceWorker;
    const registration = workers && (await workers.getRegistration());
    if (!registration) return;
    await registration.update().catch(() => {});
    const next = registration.installing;
    if (next) {
      await new Promise((resolve) => {
        const settled = () => next.state !== 'installing' && resolve();
        next.addEventListener('statechange', settled);
        settled();
      });
    }
    if (!registration.waiting) return;
    const changed = new Promise((resolve) => workers.addEventListener('controllerchange', resolve, {once: true}));
    registration.waiting.postMessage('take over');
    await changed;
  }

  function retry() {
    // Asks again for every file of the page past any cache, so that a damaged copy in the
    // browser's cache is replaced (the service worker checks and repairs its own), lets a newer
    // build take over, and loads the page again.
    const files = [...document.scripts].map((script) => script.src).filter(Boolean);
    for (const name of kModuleFiles) files.push(new URL(name, document.baseURI).href);
    const stop = new AbortController();
    const fetched = Promise.allSettled(files.map((file) => fetch(file, {cache: 'reload', signal: stop.signal})));
    let takenOver = Promise.resolve();
    try {
      takenOver = takeOverByNewerBuild().catch(() => {});
    } catch {
      // no service workers here
    }
    const waited = new Promise((resolve) => setTimeout(resolve, kRetryFetchMs));
    Promise.race([Promise.all([fetched, takenOver]), waited]).then(() => {
      stop.abort();
      window.location.reload();
    });
  }

  function buildPanel(reason) {
    const section = document.createElement('section');
    section.id = 'start-failed';
    section.className = 'end-panel';
    section.setAttribute('role', 'alert');
    const bricks = document.createElement('div');
    bricks.className = 'bricks';
    bricks.setAttribute('aria-hidden', 'true');
    for (let i = 0; i < 6; i++) bricks.append(document.createElement('i'));
    const title = document.createElement('h1');
    title.className = 'end-title';
    title.textContent = 'Tessellon';
    const text = document.createElement('p');
    text.className = 'end-text';
    text.textContent = 'Tessellon could not start.';
    const detail = document.createElement('p');
    detail.className = 'start-failed-reason';
    detail.textContent = reason;
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Try again';
    button.addEventListener('click', () => {
      button.disabled = true;
      retry();
    });
    section.append(bricks, title, text, detail, button);
    return section;
  }

  function fail(kind) {
    // A page without one of its scripts would play without a part of itself (its dialogs, its
    // store): the module, when it has not run yet, does not start the game.
    if (kind === 'file') module.noInitialRun = true;
    if (started || panel || !document.body) return;
    clearTimeout(stallTimer);
    panel = buildPanel(kReasons[kind]);
    const stage = document.getElementById('stage');
    if (stage) stage.hidden = true;
    document.body.append(panel);
    panel.querySelector('button').focus();
  }

  function onStarted() {
    started = true;
    clearTimeout(stallTimer);
    if (!panel) return;
    panel.remove();
    panel = null;
    const stage = document.getElementById('stage');
    if (stage) stage.hidden = false;
  }

  // Any sign of progress puts the stall off: a file downloading, the module's next step.
  function progressed() {
    if (started) return;
    clearTimeout(stallTimer);
    stallTimer = setTimeout(() => fail('stalled'), kStallSeconds * 1000);
  }

  // A script or stylesheet of the page that cannot be loaded fires an error on its element
  // (seen only while capturing); an error that escapes a script is an ErrorEvent.
  window.addEventListener('error', (event) => {
    if (started || isGameStarted()) return;
    const target = event.target;
    if (target instanceof HTMLScriptElement) fail('file');
    else if (event instanceof ErrorEvent) fail(typeof WebAssembly !== 'object' ? 'webassembly' : 'module');
  }, true);

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    // Shown once the page's body is there; the module's own check aborts as well.
    document.addEventListener('DOMContentLoaded', () => fail('webassembly'));
  }

  // The page's life-cycle.js adds its own settings to this object.
  const module = window.Module || (window.Module = {});
  // The module aborts, too, when it cannot fetch its own code.
  module.onAbort = (what) => {
    if (typeof WebAssembly !== 'object') fail('webassembly');
    else fail(/failed to load|fetch/i.test(String(what)) ? 'file' : 'module');
  };
  module.setStatus = progressed;
  module.monitorRunDependencies = progressed;

  document.addEventListener('DOMContentLoaded', () => {
    const notice = loadingNotice();
    if (!notice) return;
    if (notice.hidden) return onStarted();
    const watch = new MutationObserver(() => {
      if (!notice.hidden) return;
      watch.disconnect();
      onStarted();
    });
    watch.observe(notice, {attributes: true, attributeFilter: ['hidden']});
  });
  progressed();
})();
