// How alike two pictures are: the structural similarity (SSIM; Wang et al. 2004: an 11 × 11
// Gaussian window of σ 1.5, K1 0.01, K2 0.03) of each channel as it shows, the colour
// premultiplied by its alpha, and of the alpha itself. Prints one line per pair: the lowest of
// the four channels' SSIM, then each channel's.
//   node scripts/web/picture-ssim.mjs REFERENCE CANDIDATE [REFERENCE CANDIDATE …]
// Pictures are read with ImageMagick's `convert` (PNG, JPEG) or libwebp's `dwebp` (WebP, read
// by its contents), the decoder every browser here uses for WebP.
import {execFileSync} from 'node:child_process';
import {openSync, readSync, closeSync} from 'node:fs';

function isWebp(file) {
  const head = Buffer.alloc(12);
  const fd = openSync(file, 'r');
  try {
    readSync(fd, head, 0, 12, 0);
  } finally {
    closeSync(fd);
  }
  return head.toString('latin1', 0, 4) === 'RIFF' && head.toString('latin1', 8, 12) === 'WEBP';
}

// {width, height, rgba}
export function readPicture(file) {
  if (isWebp(file)) {
    const pam = execFileSync('dwebp', ['-quiet', '-pam', file, '-o', '-'], {maxBuffer: 1 << 28});
    const headerEnd = pam.indexOf('ENDHDR\n') + 7;
    const header = pam.toString('latin1', 0, headerEnd);
    const field = (name) => Number(new RegExp(`${name} (\\d+)`).exec(header)[1]);
    if (field('DEPTH') !== 4) throw new Error(`${file}: not RGBA`);
    return {width: field('WIDTH'), height: field('HEIGHT'), rgba: pam.subarray(headerEnd)};
  }
  const size = execFileSync('identify', ['-format', '%w %h', file], {encoding: 'utf8'}).split(' ').map(Number);
  const rgba = execFileSync('convert', [file, '-depth', '8', '-alpha', 'on', 'rgba:-'], {maxBuffer: 1 << 28});
  return {width: size[0], height: size[1], rgba};
}

const kernel = (() => {
  const k = [];
  for (let i = -5; i <= 5; i++) k.push(Math.exp(-(i * i) / (2 * 1.5 * 1.5)));
  const sum = k.reduce((a, b) => a + b, 0);
  return k.map((v) => v / sum);
})();

// A separable Gaussian blur, the edges clamped.
function blur(values, width, height) {
  const across = new Float64Array(values.length);
  const out = new Float64Array(values.length);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      let s = 0;
      for (let i = 0; i < 11; i++) s += kernel[i] * values[y * width + Math.min(width - 1, Math.max(0, x + i - 5))];
      across[y * width + x] = s;
    }
  }
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      let s = 0;
      for (let i = 0; i < 11; i++) s += kernel[i] * across[Math.min(height - 1, Math.max(0, y + i - 5)) * width + x];
      out[y * width + x] = s;
    }
  }
  return out;
}

function channelSsim(a, b, width, height) {
  const n = a.length;
  const aa = new Float64Array(n), bb = new Float64Array(n), ab = new Float64Array(n);
  for (let i = 0; i < n; i++) {
    aa[i] = a[i] * a[i];
    bb[i] = b[i] * b[i];
    ab[i] = a[i] * b[i];
  }
  const [ma, mb, saa, sbb, sab] = [a, b, aa, bb, ab].map((v) => blur(v, width, height));
  const c1 = (0.01 * 255) ** 2, c2 = (0.03 * 255) ** 2;
  let sum = 0;
  for (let i = 0; i < n; i++) {
    const va = saa[i] - ma[i] * ma[i], vb = sbb[i] - mb[i] * mb[i], cov = sab[i] - ma[i] * mb[i];
    sum += ((2 * ma[i] * mb[i] + c1) * (2 * cov + c2)) / ((ma[i] * ma[i] + mb[i] * mb[i] + c1) * (va + vb + c2));
  }
  return sum / n;
}

export function ssim(referenceFile, candidateFile) {
  const r = readPicture(referenceFile), c = readPicture(candidateFile);
  if (r.width !== c.width || r.height !== c.height) throw new Error(`${candidateFile}: another size`);
  return ssimOfPictures(r, c);
}

// The same for two pictures of one size in memory ({width, height, rgba}).
export function ssimOfPictures(r, c) {
  const n = r.width * r.height;
  const channels = [];
  for (let ch = 0; ch < 4; ch++) {
    const a = new Float64Array(n), b = new Float64Array(n);
    for (let i = 0; i < n; i++) {
      const ra = r.rgba[4 * i + 3], ca = c.rgba[4 * i + 3];
      a[i] = ch === 3 ? ra : (r.rgba[4 * i + ch] * ra) / 255;
      b[i] = ch === 3 ? ca : (c.rgba[4 * i + ch] * ca) / 255;
    }
    channels.push(channelSsim(a, b, r.width, r.height));
  }
  return {lowest: Math.min(...channels), channels};
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const files = process.argv.slice(2);
  if (files.length === 0 || files.length % 2 !== 0) {
    console.error('usage: picture-ssim.mjs REFERENCE CANDIDATE [REFERENCE CANDIDATE …]');
    process.exit(2);
  }
  for (let i = 0; i < files.length; i += 2) {
    const {lowest, channels} = ssim(files[i], files[i + 1]);
    console.log(`${lowest.toFixed(5)} ${channels.map((v) => v.toFixed(5)).join(' ')} ${files[i + 1]}`);
  }
}
