// Writes a page script as the page downloads it: the code as written, without its comments and
// spacing (terser, from Debian's node-terser, neither compressing nor renaming anything), about
// two fifths smaller gzipped. The sources keep their comments for the reader.
//   NODE_PATH=/usr/share/nodejs node strip-script.mjs SOURCE OUT
import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';

const {minify} = createRequire(import.meta.url)('terser');
const [source, out] = process.argv.slice(2);
if (!source || !out) {
  console.error('usage: strip-script.mjs SOURCE OUT');
  process.exit(2);
}
const result = await minify(readFileSync(source, 'utf8'), {compress: false, mangle: false, format: {comments: false}});
writeFileSync(out, `${result.code}\n`);
