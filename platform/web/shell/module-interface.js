// The page's side of the interface with the module, declared once (its C++ side is
// platform/web/PageInterface.h): the module's exports the page calls, the pointer phases and
// the storage outcomes, and the page's names the module calls. The page's other scripts call
// the module only through tessellon.module.
'use strict';

(function () {
  const Phase = Object.freeze({down: 0, move: 1, up: 2, cancel: 3});
  const kMousePointerId = -1;
  const StorageOutcome = Object.freeze({stored: 0, noStorage: 1, full: 2, failed: 3, unread: 4});

  // The exports, by the page's name for each.
  const kExports = Object.freeze({
    pointer: 'tessellon_web_pointer',
    backKey: 'tessellon_web_back_key',
    userGesture: 'tessellon_web_user_gesture',
    resize: 'tessellon_web_resize',
    visibility: 'tessellon_web_visibility',
    stop: 'tessellon_web_stop',
    receive: 'tessellon_web_receive',
    storageLoaded: 'tessellon_storage_loaded',
    storageOutcome: 'tessellon_storage_outcome',
  });
  // What the module calls on the page (window.tessellon, window.tessellonHaptics).
  const kCallbacks = Object.freeze([
    'tessellon.gameStarted', 'tessellon.gameEnded', 'tessellon.receiveCppMessage',
    'tessellon.storage.load', 'tessellon.storage.written', 'tessellon.storage.moved',
    'tessellon.storage.showProblem', 'tessellonHaptics.pulse',
  ]);

  // Looked up at each call: the module's exports are there only once it runs, and a test may
  // wrap one.
  const call = (name) => (...args) => window.Module['_' + name](...args);

  window.tessellon.module = Object.freeze({
    Phase,
    kMousePointerId,
    StorageOutcome,
    kExports,
    kCallbacks,
    pointer: call(kExports.pointer),
    backKey: (pressed) => call(kExports.backKey)(pressed ? 1 : 0),
    userGesture: call(kExports.userGesture),
    resize: call(kExports.resize),
    visibility: (visible) => call(kExports.visibility)(visible ? 1 : 0),
    stop: call(kExports.stop),
    // A text goes through ccall, which copies it into the module's memory.
    receive: (text) => window.Module.ccall(kExports.receive, null, ['string'], [text]),
    storageLoaded: call(kExports.storageLoaded),
    storageOutcome: call(kExports.storageOutcome),
  });
})();
