// Forwards the mouse and touches on the canvas to the game, tells the game when it is seen
// (a hidden page, or a game covered by the rotate hint, pauses), and marks the page's first
// gesture, which lets the game open its sound.
'use strict';

(function () {
  const tessellon = window.tessellon;
  const module = tessellon.module;
  const Phase = module.Phase;
  const kMouse = module.kMousePointerId;
  const canvas = document.getElementById('canvas');
  let mouseDown = false;
  let gestureSeen = false;

  // The game runs while the page is seen and nothing covers the game (the rotate hint does):
  // covered, it pauses as on a hidden page.
  const covers = new Set();
  function gameInView() {
    return !document.hidden && covers.size === 0;
  }
  function showGameState() {
    if (!tessellon.life.started || tessellon.life.ended) return;
    if (!gameInView()) mouseDown = false;
    module.visibility(gameInView());
  }
  function setGameCovered(name, covered) {
    if (covered) covers.add(name);
    else covers.delete(name);
    showGameState();
  }

  // Not while another tab plays (tabs.js sets playsElsewhere and shows its panel).
  function gameAcceptsInput() {
    return tessellon.life.started && !tessellon.life.ended && !tessellon.dialogs.isOpen() && gameInView() &&
      !tessellon.playsElsewhere;
  }

  function userGesture() {
    if (gestureSeen || !tessellon.life.started) return;
    gestureSeen = true;
    module.userGesture();
  }

  function pointer(phase, id, clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    module.pointer(phase, id, clientX - box.left, clientY - box.top, box.width, box.height);
  }

  canvas.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || !gameAcceptsInput()) return;
    event.preventDefault();
    userGesture();
    mouseDown = true;
    pointer(Phase.down, kMouse, event.clientX, event.clientY);
  });
  window.addEventListener('mousemove', (event) => {
    if (mouseDown) pointer(Phase.move, kMouse, event.clientX, event.clientY);
  });
  window.addEventListener('mouseup', (event) => {
    if (event.button !== 0 || !mouseDown) return;
    mouseDown = false;
    pointer(Phase.up, kMouse, event.clientX, event.clientY);
  });

  function touches(phase) {
    return (event) => {
      event.preventDefault();  // no scrolling, zooming, selection or synthesised mouse events
      if (phase === Phase.down) {
        if (!gameAcceptsInput()) return;
        userGesture();
      }
      for (const touch of event.changedTouches) pointer(phase, touch.identifier, touch.clientX, touch.clientY);
    };
  }
  canvas.addEventListener('touchstart', touches(Phase.down), {passive: false});
  canvas.addEventListener('touchmove', touches(Phase.move), {passive: false});
  canvas.addEventListener('touchend', touches(Phase.up), {passive: false});
  canvas.addEventListener('touchcancel', touches(Phase.cancel), {passive: false});
  document.addEventListener('touchmove', (event) => event.preventDefault(), {passive: false});
  document.addEventListener('gesturestart', (event) => event.preventDefault());
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  document.addEventListener('visibilitychange', showGameState);

  tessellon.setGameCovered = setGameCovered;  // rotate-hint.js
  tessellon.input = {gameInView, showGameState, gameAcceptsInput, userGesture};
})();
