// The page's copy of the game's font holds only the characters of scripts/web/subset-font.py,
// and any other character falls back to the browser's own font. So every text the game and the
// page can show by themselves must be within them: outside comments, the game's sources (its
// texts are string literals there), the words on the sprite sheets and the page's own files
// hold no other character.
import assert from 'node:assert/strict';
import {readFileSync, readdirSync} from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import {shell} from './load.mjs';

const root = path.join(shell, '../../..');

// The code points the cut font keeps, from the script's own table.
function fontCharacters() {
  const script = readFileSync(path.join(root, 'scripts/web/subset-font.py'), 'utf8');
  const ranges = [...script.matchAll(/\(0x([0-9A-F]{4}), 0x([0-9A-F]{4})\)/g)].map((m) => [parseInt(m[1], 16), parseInt(m[2], 16)]);
  assert.ok(ranges.length > 0, 'subset-font.py lists its characters as (0xFIRST, 0xLAST) pairs');
  return (c) => c === 0x0A || c === 0x0D || c === 0x09 || ranges.some(([first, last]) => c >= first && c <= last);
}

// The text of a C-like source (C++, JavaScript, CSS) without its comments; strings and
// character literals are kept whole, so a "//" inside one stays.
function withoutComments(text) {
  let out = '';
  for (let i = 0; i < text.length;) {
    const two = text.slice(i, i + 2);
    if (two === '//') {
      while (i < text.length && text[i] !== '\n') i++;
    } else if (two === '/*') {
      const end = text.indexOf('*/', i + 2);
      i = end < 0 ? text.length : end + 2;
    } else if (text[i] === '"' || text[i] === '\'' || text[i] === '`') {
      const quote = text[i];
      let j = i + 1;
      while (j < text.length && text[j] !== quote && (quote === '`' || text[j] !== '\n')) j += text[j] === '\\' ? 2 : 1;
      out += text.slice(i, j + 1);
      i = j + 1;
    } else {
      out += text[i++];
    }
  }
  return out;
}

function filesIn(folder, pattern) {
  return readdirSync(path.join(root, folder), {recursive: true})
    .filter((name) => pattern.test(name))
    .map((name) => path.join(folder, name));
}

const sources = [
  ...['app', 'scenes', 'ui', 'board', 'engine', 'services', 'platform/web'].flatMap((f) => filesIn(f, /\.(cpp|h)$/)),
  ...filesIn('platform/web/shell', /\.(js|css)$/),
];

const outside = (text, has) => [...text].filter((ch) => !has(ch.codePointAt(0)));

test('outside comments, the game\'s sources and the page\'s scripts use only the web font\'s characters', () => {
  const has = fontCharacters();
  const found = sources.flatMap((file) => {
    const left = outside(withoutComments(readFileSync(path.join(root, file), 'utf8')), has);
    return left.length ? [`${file}: ${[...new Set(left)].join(' ')}`] : [];
  });
  assert.deepEqual(found, []);
});

test('the sprite sheets\' words and the page\'s own texts use only the web font\'s characters', () => {
  const has = fontCharacters();
  const words = filesIn('assets/sheets', /\.sheet$/).flatMap((file) =>
    [...readFileSync(path.join(root, file), 'utf8').matchAll(/^word "([^"]*)"/gm)].map((m) => [file, m[1]]));
  assert.ok(words.length > 0, 'the sheets have words');
  const page = readFileSync(path.join(root, 'platform/web/shell/index.html'), 'utf8').replace(/<!--[\s\S]*?-->/g, '');
  const found = [...words, ['index.html', page]].flatMap(([file, text]) => {
    const left = outside(text, has);
    return left.length ? [`${file}: ${[...new Set(left)].join(' ')}`] : [];
  });
  assert.deepEqual(found, []);
});

test('a character outside the font is found, in a string but not in a comment', () => {
  const has = fontCharacters();
  assert.deepEqual(outside(withoutComments('a = "x → y"; // z ★\n/* ★ */ b = \'//\' + "★";'), has), ['→', '★']);
  assert.deepEqual(outside(withoutComments('t = "Loading…" // ½ is Latin-1, ★ is not'), has), []);
});
