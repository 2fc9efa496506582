// The game stands upright: on a phone held sideways (the page wider than tall and under 500
// CSS pixels high) the design area would be a thin strip with buttons too small to touch. There
// the page shows, over the game, a hint to turn the phone upright, and the game pauses as on a
// hidden page until it is turned back. A computer's window in landscape has room: it plays.
'use strict';

(function () {
  const hint = document.getElementById('rotate-hint');
  const sideways = window.matchMedia('(orientation: landscape) and (max-height: 499.98px)');

  function show() {
    hint.hidden = !sideways.matches;
    if (window.tessellon) window.tessellon.setGameCovered('rotate-hint', sideways.matches);
  }

  // Touches on the hint reach nothing: no scrolling, zooming or synthesised clicks.
  hint.addEventListener('touchstart', (event) => event.preventDefault(), {passive: false});
  sideways.addEventListener('change', show);
  show();
})();
