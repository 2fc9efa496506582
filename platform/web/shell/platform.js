// The platform side of the game in a web page: it fits the canvas to the page's safe area,
// forwards mouse, touch, keys and visibility (a hidden or covered game pauses) to the game,
// and answers the game's bridge messages with HTML dialogs and new tabs. Every text from
// outside (the query, the game's messages) is checked here and only ever shown as text.
'use strict';

(function () {
  const kDesignWidth = 480;
  const kDesignHeight = 800;
  const kMaxPixelRatio = 3;
  const kMaxUrlLength = 2048;
  const kThanksText = 'Thank you! Rating opens once a store page is set.';

  const canvas = document.getElementById('canvas');
  const config = window.tessellonConfig || {};
  const query = new URLSearchParams(window.location.search);

  // --- Addresses -------------------------------------------------------------------------

  function isLoopbackHost(hostname) {
    const host = hostname.toLowerCase();
    if (host === 'localhost' || host === '[::1]') return true;
    return /^127\.\d{1,3}\.\d{1,3}\.\d{1,3}$/.test(host) &&
      host.split('.').every((part) => Number(part) <= 255);
  }

  // Only the characters of the URI syntax: unreserved, reserved and percent-escapes.
  function hasOnlyUriCharacters(text) {
    return /^(?:[A-Za-z0-9\-._~:/?#[\]@!$&'()*+,;=]|%[0-9A-Fa-f]{2})*$/.test(text);
  }

  function parsedWebUrl(text) {
    if (typeof text !== 'string' || text.length === 0 || text.length > kMaxUrlLength) return null;
    if (!hasOnlyUriCharacters(text) || !/^https?:\/\/[^/]/i.test(text)) return null;
    try {
      return new URL(text);
    } catch (e) {
      return null;
    }
  }

  // A store page or base URL given to the page: https, or plain http on this machine.
  function httpsOrLoopback(text) {
    const url = parsedWebUrl(text);
    if (!url) return '';
    if (url.protocol === 'https:' || (url.protocol === 'http:' && isLoopbackHost(url.hostname))) return text;
    return '';
  }

  // A link received from the game: trailing line breaks dropped, then a well-formed http(s) URI.
  function openableLink(text) {
    if (typeof text !== 'string') return '';
    const link = text.replace(/[\r\n]+$/, '');
    return parsedWebUrl(link) ? link : '';
  }

  function chosenSetting(name, fromBuild) {
    const given = query.get(name);
    if (given !== null) return httpsOrLoopback(given);
    return httpsOrLoopback(fromBuild || '');
  }

  const storePage = (() => {
    const page = chosenSetting('store', config.storePage);
    return page.startsWith('https:') ? page : '';  // a store page is always https
  })();
  const remoteBaseUrl = chosenSetting('remote', config.remoteBaseUrl);

  function openInNewTab(url) {
    window.open(url, '_blank', 'noopener,noreferrer');
  }

  // --- Dialogs ---------------------------------------------------------------------------

  const dialog = document.getElementById('dialog');
  const dialogText = document.getElementById('dialog-text');
  const dialogButtons = document.getElementById('dialog-buttons');
  let dialogKind = '';
  let dialogCancel = null;
  const waitingDialogs = [];

  // Shows one modal dialog; `buttons` are [label, onChoose, secondary]. Escape chooses `cancel`.
  // While one is open, others wait their turn, and a kind already open or waiting is not added.
  function showDialog(kind, text, buttons, cancel) {
    if (dialog.open) {
      if (kind !== dialogKind && !waitingDialogs.some((d) => d.kind === kind))
        waitingDialogs.push({kind, text, buttons, cancel});
      return;
    }
    dialogKind = kind;
    dialogCancel = cancel;
    dialogText.textContent = text;
    dialogButtons.replaceChildren();
    for (const [label, onChoose, secondary] of buttons) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      if (secondary) button.className = 'secondary';
      button.addEventListener('click', () => closeDialog(onChoose));
      dialogButtons.append(button);
    }
    dialog.showModal();
    dialogButtons.firstChild.focus();
  }

  function closeDialog(onChoose) {
    if (!dialog.open) return;
    dialog.close();
    dialogKind = '';
    dialogCancel = null;
    if (onChoose) onChoose();
    const next = waitingDialogs.shift();
    if (next) showDialog(next.kind, next.text, next.buttons, next.cancel);
  }

  dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    closeDialog(dialogCancel);
  });

  function showNotice(text) {
    showDialog('notice', text, [['Close', null]], null);
  }

  // --- The bridge ------------------------------------------------------------------------

  function sendToGame(name, params) {
    const text = JSON.stringify({calling_method_name: name, calling_method_params: params});
    window.Module.ccall('tessellon_web_receive', null, ['string'], [text]);
  }

  function scoreText(params, key) {
    const value = params[key];
    return typeof value === 'string' && /^-?\d{1,10}$/.test(value) ? value : '-';
  }

  function askForRating() {
    if (!storePage) {
      sendToGame('callBackRequestGame', {callbackRate: 'later'});
      return;
    }
    const answer = (choice) => () => sendToGame('callBackRequestGame', {callbackRate: choice});
    showDialog('rate', 'Enjoying Tessellon? Would you rate it?', [
      ['Rate now', () => {
        openInNewTab(storePage);
        answer('rate')();
      }],
      ['Remind me later', answer('remind'), true],
      ['Not now', answer('later'), true],
    ], answer('later'));
  }

  const handlers = {
    exitGameNow() {
      window.Module._tessellon_web_stop();
    },
    showAdFullScreen() {
      tessellon.adsRequested += 1;
    },
    rateGame() {
      if (storePage) openInNewTab(storePage);
      else showNotice(kThanksText);
    },
    moreGame(params) {
      const link = openableLink(params.IdMoreGame);
      if (link) openInNewTab(link);
    },
    submitHighScoreLeaderboard(params) {
      const text = 'High scores\nClassic: ' + scoreText(params, 'key_hScore_puzzle') +
        '\nSurvival: ' + scoreText(params, 'key_hScore_survival');
      showDialog('scores', text, [['Close', null]], null);
    },
    // A request while the question is open or waiting adds none: showDialog keeps one of a kind.
    requestRateGame: askForRating,
  };

  function receiveCppMessage(text) {
    tessellon.bridgeLog.push(text);
    let message;
    try {
      message = JSON.parse(text);
    } catch (e) {
      return;
    }
    if (!message || typeof message !== 'object') return;
    const name = message.calling_method_name;
    const params = message.calling_method_params;
    if (typeof name !== 'string' || !Object.prototype.hasOwnProperty.call(handlers, name)) return;
    handlers[name](params && typeof params === 'object' ? params : {});
  }

  // --- The canvas and the page -----------------------------------------------------------

  let started = false;
  let ended = false;

  // The room the design area may fill: the page inside its safe areas (the stage's padding
  // holds env(safe-area-inset-*)), so nothing playable sits under a notch or a home bar.
  function roomForGame() {
    const stage = document.getElementById('stage');
    const style = window.getComputedStyle(stage);
    const width = stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const height = stage.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    return {width: Math.max(1, width), height: Math.max(1, height)};
  }

  function fitCanvas() {
    const room = roomForGame();
    const scale = Math.min(room.width / kDesignWidth, room.height / kDesignHeight);
    const cssWidth = kDesignWidth * scale;
    const cssHeight = kDesignHeight * scale;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    const ratio = Math.min(window.devicePixelRatio || 1, kMaxPixelRatio);
    const width = Math.max(1, Math.round(cssWidth * ratio));
    const height = Math.max(1, Math.round(cssHeight * ratio));
    if (!started) {
      canvas.width = width;
      canvas.height = height;
      return;
    }
    // The game sets the canvas's size and draws at once: a resized canvas is blank.
    if (!ended) window.Module._tessellon_web_resize(width, height);
  }

  let ratioQuery = null;
  function watchPixelRatio() {
    if (ratioQuery) ratioQuery.removeEventListener('change', onRatioChange);
    ratioQuery = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    ratioQuery.addEventListener('change', onRatioChange);
  }
  function onRatioChange() {
    watchPixelRatio();
    fitCanvas();
  }

  // --- Input -----------------------------------------------------------------------------

  const Phase = {down: 0, move: 1, up: 2, cancel: 3};
  const kMouse = -1;
  let mouseDown = false;
  let gestureSeen = false;

  // The game runs while the page is seen and nothing covers the game (the rotate hint does):
  // covered, it pauses as on a hidden page.
  const covers = new Set();
  function gameInView() {
    return !document.hidden && covers.size === 0;
  }
  function showGameState() {
    if (!started || ended) return;
    if (!gameInView()) mouseDown = false;
    window.Module._tessellon_web_visibility(gameInView() ? 1 : 0);
  }
  function setGameCovered(name, covered) {
    if (covered) covers.add(name);
    else covers.delete(name);
    showGameState();
  }

  // Not while another tab plays (tabs.js sets playsElsewhere and shows its panel).
  function gameAcceptsInput() {
    return started && !ended && !dialog.open && gameInView() && !tessellon.playsElsewhere;
  }

  function userGesture() {
    if (gestureSeen || !started) return;
    gestureSeen = true;
    window.Module._tessellon_web_user_gesture();
  }

  function pointer(phase, id, clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    window.Module._tessellon_web_pointer(phase, id, clientX - box.left, clientY - box.top, box.width, box.height);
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

  function isBackKey(event) {
    return event.key === 'Escape' || event.key === 'Backspace';
  }
  // A back key's release reaches the game only after its press did: an Escape that closes a
  // dialog is the dialog's, not the game's.
  let backKeyDown = false;
  window.addEventListener('keydown', (event) => {
    if (!gameAcceptsInput()) return;
    userGesture();
    if (!isBackKey(event)) return;
    event.preventDefault();
    if (event.repeat || backKeyDown) return;
    backKeyDown = true;
    window.Module._tessellon_web_back_key(1);
  });
  window.addEventListener('keyup', (event) => {
    if (!isBackKey(event) || !backKeyDown) return;
    backKeyDown = false;
    event.preventDefault();
    if (gameAcceptsInput()) window.Module._tessellon_web_back_key(0);
  });

  // A phone's back gesture leaves the page's own history entry: that is the back key, and the
  // entry is put back so that the next gesture is one too.
  window.addEventListener('popstate', () => {
    if (ended) return;
    if (dialog.open) closeDialog(dialogCancel);
    else if (gameAcceptsInput()) {
      window.Module._tessellon_web_back_key(1);
      window.Module._tessellon_web_back_key(0);
    }
    history.pushState({tessellon: true}, '');
  });

  document.addEventListener('visibilitychange', showGameState);

  // --- The game's life -------------------------------------------------------------------

  function gameStarted() {
    started = true;
    document.getElementById('loading').hidden = true;
    if (!history.state || !history.state.tessellon) history.pushState({tessellon: true}, '');
    fitCanvas();
    if (!gameInView()) showGameState();
  }

  function gameEnded() {
    ended = true;
    closeDialog(null);
    waitingDialogs.length = 0;
    document.getElementById('stage').hidden = true;
    document.getElementById('end-panel').hidden = false;
    document.getElementById('play-again').focus();
  }

  document.getElementById('play-again').addEventListener('click', () => window.location.reload());
  window.addEventListener('resize', fitCanvas);
  window.addEventListener('orientationchange', fitCanvas);
  watchPixelRatio();
  fitCanvas();

  const tessellon = {
    bridgeLog: [],
    adsRequested: 0,
    playsElsewhere: false,
    receiveCppMessage,
    setGameCovered,
    gameStarted,
    gameEnded,
  };
  window.tessellon = tessellon;

  window.Module = {
    canvas,
    arguments: remoteBaseUrl ? ['--remote-base-url', remoteBaseUrl] : [],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
})();
