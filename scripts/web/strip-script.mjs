// Writes a page script or style sheet as the page downloads it: the code as written, without its
// comments and spacing (a script through terser, from Debian's node-terser, neither compressing
// nor renaming anything; a style sheet without its comments and indents), about two fifths
// smaller gzipped. The sources keep their comments for the reader.
// With --bundle, the scripts given are written one after the other into OUT, in their order: the
// page's classic scripts, each in its own closure, load as one file (2.5 KB less gzip than one
// by one, and one request where there were sixteen).
//   NODE_PATH=/usr/share/nodejs node strip-script.mjs SOURCE.js|SOURCE.css OUT
//   NODE_PATH=/usr/share/nodejs node strip-script.mjs --bundle OUT SOURCE.js...
import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';

const {minify} = createRequire(import.meta.url)('terser');
async function stripped(source) {
  const text = readFileSync(source, 'utf8');
  if (source.endsWith('.css')) {
    // The page's style sheets hold no "/*" inside a string or an address.
    const lines = text.replace(/\/\*[\s\S]*?\*\//g, '').split('\n').map((line) => line.trim());
    return `${lines.filter((line) => line).join('\n')}\n`;
  }
  const result = await minify(text, {compress: false, mangle: false, format: {comments: false}});
  return `${result.code}\n`;
}

const args = process.argv.slice(2);
if (args[0] === '--bundle' && args.length >= 3) {
  const [, out, ...sources] = args;
  const parts = [];
  for (const source of sources) parts.push(await stripped(source));
  writeFileSync(out, parts.join(''));
} else if (args.length === 2) {
  const [source, out] = args;
  writeFileSync(out, await stripped(source));
} else {
  console.error('usage: strip-script.mjs SOURCE OUT | --bundle OUT SOURCE...');
  process.exit(2);
}
