// Shrinks the module's script (tessellon.js, as emcc writes it) in place: compressed and its
// local names shortened by terser (Debian's node-terser). Its top-level names stay, as the
// page's scripts and the module's own pre-run scripts use them (Module, FS, HEAPU8, …).
//   NODE_PATH=/usr/share/nodejs node shrink-module-script.mjs tessellon.js
import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';

const {minify} = createRequire(import.meta.url)('terser');
const [file] = process.argv.slice(2);
if (!file) {
  console.error('usage: shrink-module-script.mjs FILE');
  process.exit(2);
}
const result = await minify(readFileSync(file, 'utf8'), {
  compress: {passes: 2},
  mangle: true,
  toplevel: false,
  format: {comments: false},
});
writeFileSync(file, `${result.code}\n`);
