// Makes the page an app that installs and plays offline: once the game has started (its files
// loaded, the loading notice hidden), the service worker is registered, so its download of the
// build's files never competes with the page's own. Where there are no service workers (plain
// http off this machine, old browsers, storage refused) nothing happens: the page plays online.
// A page the worker served asks it to check every kept file and put back what is missing.
'use strict';

(function () {
  let workers = null;
  try {
    workers = window.isSecureContext ? navigator.serviceWorker : null;
  } catch {
    return;  // some browsers throw here when the site may not store anything
  }
  if (!workers) return;

  function register() {
    workers.register('service-worker.js').catch(() => {});
    if (workers.controller) workers.controller.postMessage('check');
  }

  function afterStart() {
    const notice = document.getElementById('loading');
    if (!notice || notice.hidden) {
      register();
      return;
    }
    const watch = new MutationObserver(() => {
      if (!notice.hidden) return;
      watch.disconnect();
      register();
    });
    watch.observe(notice, {attributes: true, attributeFilter: ['hidden']});
  }

  if (document.readyState === 'complete') afterStart();
  else window.addEventListener('load', afterStart, {once: true});
})();
