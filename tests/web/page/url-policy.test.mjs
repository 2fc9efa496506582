// The page's address policy (shell/url-policy.js) passes the table of cases that the game's
// own policy passes (services/RemoteUrlPolicy.cpp, tests/services/RemoteUrlPolicyTest.cpp).
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import {loadPageScripts, shell} from './load.mjs';

const table = JSON.parse(readFileSync(path.join(shell, '../../../tests/data/url_policy_cases.json'), 'utf8'));
const policy = loadPageScripts(['namespace.js', 'url-policy.js'], {}).tessellon.urlPolicy;

// The case's address: its text, with maxUrlBytes copies of padWith after it when it has one.
function address(c, key) {
  return c[key] + (c.padWith ? c.padWith.repeat(table.maxUrlBytes) : '');
}

test('the table holds the length cap of the page\'s policy', () => {
  assert.equal(policy.kMaxUrlBytes, table.maxUrlBytes);
  assert.ok(table.baseUrls.length > 10 && table.links.length > 10);
});

test('a base URL is https, or http on this machine, as the game\'s policy says', () => {
  const wrong = table.baseUrls.filter((c) => (policy.baseUrl(address(c, 'url')) !== '') !== c.allowed);
  assert.deepEqual(wrong.map((c) => c.url), []);
  for (const c of table.baseUrls.filter((c) => c.allowed)) assert.equal(policy.baseUrl(c.url), c.url);
});

test('a link loses its trailing line breaks and nothing else, as the game\'s policy says', () => {
  const wrong = table.links.filter((c) => (policy.openableLink(address(c, 'link')) || null) !== c.opened);
  assert.deepEqual(wrong.map((c) => JSON.stringify(c.link)), []);
});

test('a store page is an https link, its query kept', () => {
  const cases = [
    ['https://store.example.com/app?id=com.example.tessellon', true],
    ['https://store.example.com/app#reviews', true],
    ['http://store.example.com/app', false],
    ['http://127.0.0.1:8080/store', false],
    ['https://store.example.com/app\n', false],
    ['javascript:alert(1)', false],
    ['', false],
  ];
  for (const [page, allowed] of cases) assert.equal(policy.storePage(page), allowed ? page : '', page);
  assert.equal(policy.storePage(undefined), '');
  assert.equal(policy.baseUrl(null), '');
  assert.equal(policy.openableLink(42), '');
});
