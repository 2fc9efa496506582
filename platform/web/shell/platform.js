// The platform side of the game in a web page: it answers the game's bridge messages with
// HTML dialogs and new tabs, and sends the player's answers back. Every text from the game is
// checked here and only ever shown as text.
'use strict';

(function () {
  const kThanksText = 'Thank you! Rating opens once a store page is set.';

  const tessellon = window.tessellon;
  const dialogs = tessellon.dialogs;
  const storePage = tessellon.settings.storePage;

  function openInNewTab(url) {
    window.open(url, '_blank', 'noopener,noreferrer');
  }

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
    dialogs.show('rate', 'Enjoying Tessellon? Would you rate it?', [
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
      else dialogs.notice('notice', kThanksText);
    },
    moreGame(params) {
      const link = tessellon.urlPolicy.openableLink(params.IdMoreGame);
      if (link) openInNewTab(link);
    },
    submitHighScoreLeaderboard(params) {
      const text = 'High scores\nClassic: ' + scoreText(params, 'key_hScore_puzzle') +
        '\nSurvival: ' + scoreText(params, 'key_hScore_survival');
      dialogs.notice('scores', text);
    },
    // A request while the question is open or waiting adds none: dialogs keep one of a kind.
    requestRateGame: askForRating,
  };

  // Called by the module (WebPlatformSide.cpp) with each message's JSON text.
  tessellon.receiveCppMessage = (text) => {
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
  };
})();
