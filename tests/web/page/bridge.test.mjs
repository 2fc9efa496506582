// The page's bridge names (bridge-messages.js, made by tools/bridge/generate.py) offer every
// name of services/bridge_messages.json, frozen, and the page's platform side (platform.js)
// answers with them: every message the game sends has a handler, the leaderboard shows each
// labelled score, and the rating's answer goes back in the schema's envelope.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import test from 'node:test';
import {loadPageScripts, shell} from './load.mjs';

const root = path.join(shell, '../../..');
const schemaPath = path.join(root, 'services/bridge_messages.json');
const schema = JSON.parse(readFileSync(schemaPath, 'utf8'));

// The build's own script when the test is given it, else one made here the same way.
function pageScript() {
  if (process.env.TESSELLON_BRIDGE_PAGE_SCRIPT) return process.env.TESSELLON_BRIDGE_PAGE_SCRIPT;
  const out = mkdtempSync(path.join(tmpdir(), 'bridge-'));
  execFileSync('python3', [path.join(root, 'tools/bridge/generate.py'), schemaPath,
    '--cpp', path.join(out, 'BridgeMessages.h'), '--page', path.join(out, 'bridge-messages.js')]);
  return path.join(out, 'bridge-messages.js');
}
const script = pageScript();

test('the page\'s bridge names offer every name of the schema, frozen', () => {
  const names = loadPageScripts(['namespace.js', script]).tessellon.bridgeNames;
  const offered = (table) => Object.values(names[table]);
  assert.ok(offered('envelope').includes(schema.envelope.name));
  assert.ok(offered('envelope').includes(schema.envelope.params));
  for (const message of [...schema.toPlatform, ...schema.toGame]) {
    assert.ok(offered('message').includes(message.name), message.name);
    for (const param of message.params ?? []) {
      assert.ok(offered('param').includes(param.key), param.key);
      for (const answer of param.answers ?? []) assert.ok(offered('answer').includes(answer), answer);
    }
  }
  for (const message of schema.toPlatform)
    assert.deepEqual([...names.paramsOf[message.name].map((p) => p.key)], (message.params ?? []).map((p) => p.key));
  assert.ok(Object.isFrozen(names) && Object.isFrozen(names.message) && Object.isFrozen(names.paramsOf.moreGame));
});

// platform.js over the generated names, with the page's other parts stubbed: what it shows,
// opens and sends back is recorded.
function platformSide({storePage = ''} = {}) {
  const seen = {notices: [], dialogs: [], opened: [], sent: [], stopped: 0};
  const window = loadPageScripts(['namespace.js', 'module-interface.js', script], {
    open: (url) => seen.opened.push(url),
    Module: {
      ccall: (name, returns, types, [text]) => seen.sent.push({name, message: JSON.parse(text)}),
      _tessellon_web_stop: () => (seen.stopped += 1),
    },
  });
  const tessellon = window.tessellon;
  tessellon.settings = {storePage, remoteBaseUrl: ''};
  tessellon.urlPolicy = {openableLink: (text) => (typeof text === 'string' && text.startsWith('https://') ? text : '')};
  tessellon.dialogs = {
    notice: (kind, text) => seen.notices.push({kind, text}),
    show: (kind, text, buttons, cancel) => seen.dialogs.push({kind, text, buttons, cancel}),
  };
  loadPageScripts([path.join(shell, 'platform.js')], window);
  const send = (name, params) =>
    tessellon.receiveCppMessage(JSON.stringify({[schema.envelope.name]: name, [schema.envelope.params]: params}));
  return {seen, send, tessellon};
}

test('every message the game sends is handled, and nothing else', () => {
  const {seen, send, tessellon} = platformSide({storePage: 'https://store.example.com/app'});
  for (const message of schema.toPlatform) send(message.name, {IdMoreGame: 'https://example.com/more'});
  send('noSuchMessage', {});
  send('toString', {});
  tessellon.receiveCppMessage('not json');
  assert.equal(tessellon.bridgeLog.length, schema.toPlatform.length + 3);
  assert.equal(seen.stopped, 1, 'exitGameNow');
  assert.equal(tessellon.adsRequested, 1, 'showAdFullScreen');
  assert.deepEqual(seen.opened, ['https://store.example.com/app', 'https://example.com/more'], 'rateGame, moreGame');
  assert.deepEqual(seen.notices.map((n) => n.kind), ['scores']);
  assert.deepEqual(seen.dialogs.map((d) => d.kind), ['rate']);
});

test('the leaderboard shows each labelled score of the schema, and a dash for a bad one', () => {
  const {seen, send} = platformSide();
  const scores = schema.toPlatform.find((m) => m.name === 'submitHighScoreLeaderboard').params;
  send('submitHighScoreLeaderboard', {[scores[0].key]: '1234', [scores[1].key]: 12});
  assert.equal(seen.notices[0].text, `High scores\n${scores[0].label}: 1234\n${scores[1].label}: -`);
});

test('the rating\'s answers go back as the schema names them', () => {
  const answers = schema.toGame.find((m) => m.name === 'callBackRequestGame').params[0];
  const reply = (choice) => ({
    name: 'tessellon_web_receive',
    message: {[schema.envelope.name]: 'callBackRequestGame', [schema.envelope.params]: {[answers.key]: choice}},
  });

  const withoutStore = platformSide();
  withoutStore.send('requestRateGame', {});
  assert.deepEqual(withoutStore.seen.sent, [reply('later')], 'no store page: "later" at once');

  const withStore = platformSide({storePage: 'https://store.example.com/app'});
  withStore.send('requestRateGame', {});
  const [question] = withStore.seen.dialogs;
  for (const [, choose] of question.buttons) choose();
  question.cancel();
  assert.deepEqual(withStore.seen.sent.map((s) => s.message), ['rate', 'remind', 'later', 'later'].map((a) => reply(a).message));
  assert.deepEqual(answers.answers, ['rate', 'remind', 'later']);
});
