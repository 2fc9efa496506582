// A short buzz on phones that can buzz: the module asks for one when the game marks a placement,
// a cleared line or a bomb with its sound (and never with the sound switched off), giving the
// length. Browsers without vibration (WebKit) simply get none.
'use strict';

(function () {
  const canVibrate = typeof navigator.vibrate === 'function';

  function pulse(milliseconds) {
    if (!canVibrate || document.hidden) return;
    // Before the page's first touch Chromium refuses a buzz and says so in the console.
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    try {
      navigator.vibrate(milliseconds);
    } catch {
      // a browser that refuses to buzz just stays still
    }
  }

  window.tessellonHaptics = {pulse};
})();
