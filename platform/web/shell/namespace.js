// The page's one shared object, window.tessellon: each of the page's scripts adds its part to
// it in load order (index.html), and the module calls the members named in
// module-interface.js. The members below are also the page's test surface
// (platform/web/README.md): the browser tests read them.
'use strict';

window.tessellon = {
  bridgeLog: [],         // every message the game sent, as its JSON text (platform.js)
  adsRequested: 0,       // full-screen advertisements the game asked for (platform.js)
  playsElsewhere: false, // another tab plays this game (tabs.js)
  // Where the game's life is: set by life-cycle.js, read by the fit and the input.
  life: {started: false, ended: false},
};
