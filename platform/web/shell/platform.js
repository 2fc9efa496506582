// The platform side of the game in a web page: it answers the game's bridge messages with
// HTML dialogs and new tabs, and sends the player's answers back. Every text from the game is
// checked here and only ever shown as text.
'use strict';

(function () {
  const kThanksText = 'Thank you! Rating opens once a store page is set.';

  const tessellon = window.tessellon;
  const dialogs = tessellon.dialogs;
  const storePage = tessellon.settings.storePage;

  const names = tessellon.bridgeNames;  // bridge-messages.js, from services/bridge_messages.json
  const message = names.message;
  const param = names.param;
  const answer = names.answer;

  function openInNewTab(url) {
    window.open(url, '_blank', 'noopener,noreferrer');
  }

  function sendToGame(name, params) {
    const text = JSON.stringify({[names.envelope.CallingMethodName]: name, [names.envelope.CallingMethodParams]: params});
    tessellon.module.receive(text);
  }

  function scoreText(params, key) {
    const value = params[key];
    return typeof value === 'string' && /^-?\d{1,10}$/.test(value) ? value : '-';
  }

  // One line a mode, in the schema's order, under its label.
  function scoresText(params) {
    const lines = names.paramsOf[message.SubmitHighScoreLeaderboard]
      .filter((score) => score.label)
      .map((score) => score.label + ': ' + scoreText(params, score.key));
    return ['High scores', ...lines].join('\n');
  }

  function askForRating() {
    const sendAnswer = (choice) => () => sendToGame(message.CallBackRequestGame, {[param.CallbackRate]: choice});
    if (!storePage) {
      sendAnswer(answer.Later)();
      return;
    }
    dialogs.show('rate', 'Enjoying Tessellon? Would you rate it?', [
      ['Rate now', () => {
        openInNewTab(storePage);
        sendAnswer(answer.Rate)();
      }],
      ['Remind me later', sendAnswer(answer.Remind), true],
      ['Not now', sendAnswer(answer.Later), true],
    ], sendAnswer(answer.Later));
  }

  const handlers = {
    [message.ExitGameNow]() {
      tessellon.module.stop();
    },
    [message.ShowAdFullScreen]() {
      tessellon.adsRequested += 1;
    },
    [message.RateGame]() {
      if (storePage) openInNewTab(storePage);
      else dialogs.notice('notice', kThanksText);
    },
    [message.MoreGame](params) {
      const link = tessellon.urlPolicy.openableLink(params[param.IdMoreGame]);
      if (link) openInNewTab(link);
    },
    [message.SubmitHighScoreLeaderboard](params) {
      dialogs.notice('scores', scoresText(params));
    },
    // A request while the question is open or waiting adds none: dialogs keep one of a kind.
    [message.RequestRateGame]: askForRating,
  };

  // Called by the module (WebPlatformSide.cpp) with each message's JSON text.
  tessellon.receiveCppMessage = (text) => {
    tessellon.bridgeLog.push(text);
    let received;
    try {
      received = JSON.parse(text);
    } catch {
      return;
    }
    if (!received || typeof received !== 'object') return;
    const name = received[names.envelope.CallingMethodName];
    const params = received[names.envelope.CallingMethodParams];
    if (typeof name !== 'string' || !Object.prototype.hasOwnProperty.call(handlers, name)) return;
    handlers[name](params && typeof params === 'object' ? params : {});
  };
})();
