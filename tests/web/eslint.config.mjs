// The project's JavaScript lint (scripts/lint.sh js, the ctest test "js"): eslint's recommended
// rules over the page's classic scripts, the service worker, the browser tests and the scripts
// and tools in node. Run from the repository's root: paths are relative to it.
import js from '@eslint/js';
import globals from 'globals';

export default [
  {ignores: ['build/**', '**/node_modules/**']},
  js.configs.recommended,
  {
    rules: {
      // A rest sibling leaves out what it names: `const {text, ...layout} = entry`.
      'no-unused-vars': ['error', {ignoreRestSiblings: true}],
      eqeqeq: 'error',
      'no-var': 'error',
      'prefer-const': 'error',
      strict: ['error', 'global'],
    },
  },
  {
    // The page's scripts: classic scripts sharing window.tessellon (platform/web/README.md).
    files: ['platform/web/shell/*.js', 'platform/web/tools/*.js'],
    ignores: ['platform/web/shell/service-worker.js'],
    languageOptions: {sourceType: 'script', globals: globals.browser},
  },
  {
    // The module's own script run before it (--pre-js): inside the module, whose objects it uses;
    // no directive, which would apply to the whole module.
    files: ['platform/web/*.js'],
    languageOptions: {sourceType: 'script', globals: {...globals.browser, Module: 'writable', FS: 'readonly', HEAPU8: 'readonly'}},
    rules: {strict: 'off'},
  },
  {
    files: ['platform/web/shell/service-worker.js'],
    languageOptions: {sourceType: 'script', globals: globals.serviceworker},
  },
  {
    // In node; what they hand to a browser page (page.evaluate) runs there.
    files: ['tests/web/**/*.mjs', 'scripts/web/*.mjs', 'tools/**/*.mjs'],
    languageOptions: {sourceType: 'module', globals: {...globals.node, ...globals.browser}},
    rules: {strict: 'off'},
  },
];
