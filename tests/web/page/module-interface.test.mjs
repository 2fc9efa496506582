// The page↔module interface is declared twice, once a side: platform/web/PageInterface.h for
// the module and shell/module-interface.js for the page. Both name the same exports, pointer
// phases and storage outcomes; every export is defined in platform/web/*.cpp and kept alive
// for the page; the EM_JS blocks call only page names the interface lists; and no page
// script but module-interface.js calls an export by its name.
import assert from 'node:assert/strict';
import {readFileSync, readdirSync} from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import {loadPageScripts, shell} from './load.mjs';

const web = path.join(shell, '..');
const header = readFileSync(path.join(web, 'PageInterface.h'), 'utf8');
const sources = readdirSync(web).filter((f) => f.endsWith('.cpp')).map((f) => readFileSync(path.join(web, f), 'utf8'));
const module = loadPageScripts(['namespace.js', 'module-interface.js']).tessellon.module;

function headerEnum(name) {
  const body = header.match(new RegExp(`enum class ${name} : int \\{([^}]*)\\}`))[1];
  return body.split(',').map((entry) => entry.trim().split(/\s*=\s*/)).map(([key, value]) => [key.toLowerCase(), Number(value)]);
}
const lowerKeys = (table) => Object.entries(table).map(([key, value]) => [key.toLowerCase(), value]);

test('both sides name the same exports, and each is defined and kept for the page', () => {
  const declared = [...header.matchAll(/^void (tessellon_\w+)\(/gm)].map((m) => m[1]).sort();
  assert.deepEqual([...Object.values(module.kExports)].sort(), declared);
  for (const name of declared) {
    assert.ok(sources.some((s) => new RegExp(`EMSCRIPTEN_KEEPALIVE void ${name}\\(`).test(s)), `${name} is defined`);
  }
});

test('both sides give the pointer phases, the mouse and the storage outcomes the same codes', () => {
  assert.deepEqual(lowerKeys(module.Phase), headerEnum('PointerPhase'));
  assert.deepEqual(lowerKeys(module.StorageOutcome), headerEnum('StorageOutcome'));
  assert.equal(Number(header.match(/kMousePointerId = (-?\d+);/)[1]), module.kMousePointerId);
});

test('the EM_JS blocks call only the page names that both sides list', () => {
  const called = new Set();
  for (const source of sources) {
    for (const block of source.matchAll(/EM_JS\([^{]*\{([\s\S]*?)\n?\}\);/g)) {
      for (const use of block[1].matchAll(/window\.(tessellon(?:Haptics)?)((?:\.\w+)+)/g)) called.add(use[1] + use[2]);
      // "const storage = window.tessellon && window.tessellon.storage; storage.load(...)"
      for (const use of block[1].matchAll(/\bstorage\.(\w+)\(/g)) called.add('tessellon.storage.' + use[1]);
    }
  }
  called.delete('tessellon.storage');
  const listed = new Set(module.kCallbacks);
  // The header lists the storage's members after "window.tessellon.storage.load(Module),".
  const inHeader = (name) => header.includes(`window.${name}(`) || header.includes(`.${name.split('.').pop()}(`);
  for (const name of called) {
    assert.ok(listed.has(name), `${name} is listed in module-interface.js`);
    assert.ok(inHeader(name), `${name} is listed in PageInterface.h`);
  }
  for (const name of listed) assert.ok(inHeader(name), `${name} is listed in PageInterface.h`);
  assert.ok(called.size >= 6, [...called].join(', '));
});

test('the page calls the module\'s exports only through module-interface.js', () => {
  for (const file of readdirSync(shell).filter((f) => f.endsWith('.js') && f !== 'module-interface.js')) {
    const text = readFileSync(path.join(shell, file), 'utf8');
    assert.doesNotMatch(text, /_tessellon_\w+|ccall\(/, file);
  }
});

test('each export is looked up when called, so a test may wrap one', () => {
  const calls = [];
  const window = loadPageScripts(['namespace.js', 'module-interface.js'], {
    Module: {_tessellon_web_back_key: (pressed) => calls.push(['back', pressed])},
  });
  window.Module._tessellon_web_pointer = (...args) => calls.push(['pointer', ...args]);
  window.tessellon.module.pointer(window.tessellon.module.Phase.up, -1, 1, 2, 3, 4);
  window.tessellon.module.backKey(true);
  assert.deepEqual(calls, [['pointer', 2, -1, 1, 2, 3, 4], ['back', 1]]);
});
