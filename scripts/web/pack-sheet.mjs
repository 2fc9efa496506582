// Writes a sprite sheet as near-lossless WebP, frame by frame: the sheet at level 40 (cwebp's
// near-lossless, a colour moved by a few levels where its neighbours hide it), and each frame
// that keeps an SSIM of 0.995 or more against its own desktop pixels at level 20 taken from the
// sheet at level 20 instead, all written as one lossless WebP. A level's changes are in the
// pixels themselves, so the mixed sheet packs, part by part, as small as each level does whole.
// (Level 0 took no frame more, or saved nothing beside level 20, and its glows show steps
// enlarged.) The frames are the rectangles of the sheet's list (.plist).
//   node pack-sheet.mjs SHEET.png SHEET.plist OUT.webp
// Prints the frames taken at level 20. The caller still checks the whole sheet's likeness.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {readPicture, ssimOfPictures} from './picture-ssim.mjs';

const BASE_LEVEL = 40;
const STRONGER_LEVEL = 20;
const LIKENESS = 0.995;

// Every frame's rectangle in the sheet: {name, x, y, width, height}, turned ones as they lie.
function frameRects(plistText, sheet) {
  const rects = [];
  const entry = /<key>([^<]{1,256})<\/key>\s*<dict>((?:(?!<dict>)[\s\S])*?)<\/dict>/g;
  for (const [, name, body] of plistText.matchAll(entry)) {
    const frame = /<key>frame<\/key>\s*<string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}<\/string>/.exec(body);
    if (!frame) continue;
    const [x, y, w, h] = frame.slice(1).map(Number);
    const turned = /<key>rotated<\/key>\s*<true\/>/.test(body);
    const rect = {name, x, y, width: turned ? h : w, height: turned ? w : h};
    if (rect.width > 0 && rect.height > 0 && x + rect.width <= sheet.width && y + rect.height <= sheet.height) {
      rects.push(rect);
    }
  }
  return rects;
}

function crop(picture, rect) {
  const rgba = Buffer.alloc(rect.width * rect.height * 4);
  for (let row = 0; row < rect.height; row++) {
    const from = ((rect.y + row) * picture.width + rect.x) * 4;
    picture.rgba.copy(rgba, row * rect.width * 4, from, from + rect.width * 4);
  }
  return {width: rect.width, height: rect.height, rgba};
}

function paste(picture, part, rect) {
  for (let row = 0; row < rect.height; row++) {
    part.rgba.copy(picture.rgba, ((rect.y + row) * picture.width + rect.x) * 4, row * rect.width * 4,
                   (row + 1) * rect.width * 4);
  }
}

function writePam(file, picture) {
  const header = `P7\nWIDTH ${picture.width}\nHEIGHT ${picture.height}\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n`;
  writeFileSync(file, Buffer.concat([Buffer.from(header, 'latin1'), picture.rgba]));
}

function atLevel(png, level, folder) {
  const webp = path.join(folder, `level-${level}.webp`);
  execFileSync('cwebp', ['-quiet', '-lossless', '-near_lossless', String(level), '-z', '9', png, '-o', webp]);
  return readPicture(webp);
}

function packSheet(png, plist, out) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'tessellon-sheet-'));
  try {
    const desktop = readPicture(png);
    const sheet = atLevel(png, BASE_LEVEL, folder);
    const rects = frameRects(readFileSync(plist, 'utf8'), desktop);
    const stronger = atLevel(png, STRONGER_LEVEL, folder);
    for (const rect of rects) {
      const frame = crop(stronger, rect);
      if (ssimOfPictures(crop(desktop, rect), frame).lowest < LIKENESS) continue;
      paste(sheet, frame, rect);
      console.log(`${path.basename(png)}: ${rect.name} at level ${STRONGER_LEVEL}`);
    }
    const pam = path.join(folder, 'sheet.pam');
    writePam(pam, sheet);
    execFileSync('cwebp', ['-quiet', '-lossless', '-z', '9', pam, '-o', out]);
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [png, plist, out] = process.argv.slice(2);
  if (!png || !plist || !out) {
    console.error('usage: pack-sheet.mjs SHEET.png SHEET.plist OUT.webp');
    process.exit(2);
  }
  packSheet(png, plist, out);
}
