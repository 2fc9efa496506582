// The game's life in the page: the module's settings (the canvas, the remote switches' base
// URL, the console), the start (the loading notice goes, the canvas is fitted, a hidden page
// pauses the game at once) and the end (the "Thanks for playing" panel with "Play again").
'use strict';

(function () {
  const tessellon = window.tessellon;
  const life = tessellon.life;

  // Called by the module (WebGame.cpp) once its first frame is drawn.
  tessellon.gameStarted = () => {
    life.started = true;
    document.getElementById('loading').hidden = true;
    tessellon.history.addOwnEntryOnce();
    tessellon.canvasFit.fit();
    if (!tessellon.input.gameInView()) tessellon.input.showGameState();
  };

  // Called by the module once the player has left the game (exitGameNow).
  tessellon.gameEnded = () => {
    life.ended = true;
    tessellon.dialogs.closeAll();
    document.getElementById('stage').hidden = true;
    document.getElementById('end-panel').hidden = false;
    document.getElementById('play-again').focus();
  };

  document.getElementById('play-again').addEventListener('click', () => window.location.reload());

  // Added to what start.js set there (its watch of the start).
  const remoteBaseUrl = tessellon.settings.remoteBaseUrl;
  window.Module = Object.assign(window.Module || {}, {
    canvas: document.getElementById('canvas'),
    arguments: remoteBaseUrl ? ['--remote-base-url', remoteBaseUrl] : [],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  });
})();
