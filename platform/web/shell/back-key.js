// The back key: Escape or Backspace, and a phone's back gesture, which leaves the page's own
// history entry. Either reaches the game as the back key's press and release; while a dialog
// is open, the gesture cancels the dialog instead.
'use strict';

(function () {
  const tessellon = window.tessellon;
  const input = tessellon.input;
  const module = tessellon.module;

  function isBackKey(event) {
    return event.key === 'Escape' || event.key === 'Backspace';
  }

  // A back key's release reaches the game only after its press did: an Escape that closes a
  // dialog is the dialog's, not the game's.
  let backKeyDown = false;
  window.addEventListener('keydown', (event) => {
    if (!input.gameAcceptsInput()) return;
    input.userGesture();
    if (!isBackKey(event)) return;
    event.preventDefault();
    if (event.repeat || backKeyDown) return;
    backKeyDown = true;
    module.backKey(true);
  });
  window.addEventListener('keyup', (event) => {
    if (!isBackKey(event) || !backKeyDown) return;
    backKeyDown = false;
    event.preventDefault();
    if (input.gameAcceptsInput()) module.backKey(false);
  });

  function isOwnEntry(state) {
    return Boolean(state && state.tessellon);
  }
  function addOwnEntry() {
    history.pushState({tessellon: true}, '');
  }

  // The gesture leaves the page's own entry: the entry is put back, so that the next gesture
  // is the back key too.
  window.addEventListener('popstate', () => {
    if (tessellon.life.ended) return;
    if (tessellon.dialogs.isOpen()) tessellon.dialogs.cancel();
    else if (input.gameAcceptsInput()) {
      module.backKey(true);
      module.backKey(false);
    }
    addOwnEntry();
  });

  tessellon.history = {
    // Once the game runs: the entry a back gesture leaves (a reload keeps the one it had).
    addOwnEntryOnce() {
      if (!isOwnEntry(history.state)) addOwnEntry();
    },
  };
})();
