// Writes a page script or style sheet as the page downloads it: the code as written, without its
// comments and spacing (a script through terser, from Debian's node-terser, neither compressing
// nor renaming anything; a style sheet without its comments and indents), about two fifths
// smaller gzipped. The sources keep their comments for the reader.
//   NODE_PATH=/usr/share/nodejs node strip-script.mjs SOURCE.js|SOURCE.css OUT
import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';

const {minify} = createRequire(import.meta.url)('terser');
const [source, out] = process.argv.slice(2);
if (!source || !out) {
  console.error('usage: strip-script.mjs SOURCE OUT');
  process.exit(2);
}
const text = readFileSync(source, 'utf8');
if (source.endsWith('.css')) {
  // The page's style sheets hold no "/*" inside a string or an address.
  const lines = text.replace(/\/\*[\s\S]*?\*\//g, '').split('\n').map((line) => line.trim());
  writeFileSync(out, `${lines.filter((line) => line).join('\n')}\n`);
} else {
  const result = await minify(text, {compress: false, mangle: false, format: {comments: false}});
  writeFileSync(out, `${result.code}\n`);
}
