// Fits the canvas to the page: the design area (480 x 800) as large as it goes inside the
// page's safe areas, drawn at the screen's pixel ratio (at most 3). Before the game starts the
// page sizes the canvas itself; after, the game does, and draws at once.
'use strict';

(function () {
  const kDesignWidth = 480;
  const kDesignHeight = 800;
  const kMaxPixelRatio = 3;

  const tessellon = window.tessellon;
  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');

  // The room the design area may fill: the page inside its safe areas (the stage's padding
  // holds env(safe-area-inset-*)), so nothing playable sits under a notch or a home bar.
  function roomForGame() {
    const style = window.getComputedStyle(stage);
    const width = stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const height = stage.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    return {width: Math.max(1, width), height: Math.max(1, height)};
  }

  function fit() {
    const room = roomForGame();
    const scale = Math.min(room.width / kDesignWidth, room.height / kDesignHeight);
    const cssWidth = kDesignWidth * scale;
    const cssHeight = kDesignHeight * scale;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    const ratio = Math.min(window.devicePixelRatio || 1, kMaxPixelRatio);
    const width = Math.max(1, Math.round(cssWidth * ratio));
    const height = Math.max(1, Math.round(cssHeight * ratio));
    if (!tessellon.life.started) {
      canvas.width = width;
      canvas.height = height;
      return;
    }
    // The game sets the canvas's size and draws at once: a resized canvas is blank.
    if (!tessellon.life.ended) tessellon.module.resize(width, height);
  }

  let ratioQuery = null;
  function watchPixelRatio() {
    if (ratioQuery) ratioQuery.removeEventListener('change', onRatioChange);
    ratioQuery = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    ratioQuery.addEventListener('change', onRatioChange);
  }
  function onRatioChange() {
    watchPixelRatio();
    fit();
  }

  // The stage changes size with the window, and when it is shown again: the start's panel
  // (start.js) hides it, and a game that starts under the panel is fitted to nothing.
  if (typeof ResizeObserver === 'function') new ResizeObserver(() => fit()).observe(stage);
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  watchPixelRatio();
  fit();

  tessellon.canvasFit = {fit};
})();
