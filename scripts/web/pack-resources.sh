#!/usr/bin/env bash
# Makes the web build's copy of the built resources, smaller to download and the same to see.
# The browser decodes the pictures, so they are stored in what every browser decodes, under
# their own names (the page reads them by their contents, not their names):
# - PNG pictures as near-lossless WebP (level 40: a colour moves by a few levels where the
#   neighbours hide it; a quarter to a third smaller than lossless), or lossless where that
#   would fall below the likeness kept below; in a sprite sheet (a picture with its list of
#   frames beside it), each frame that keeps the likeness on its own at level 20 is taken at
#   level 20 (scripts/web/pack-sheet.mjs: 8.5 KB less for the two sheets);
# - the JPEG background at the lowest quality, of a few tried, that keeps the likeness;
# - the likeness: SSIM of at least 0.995 against the desktop's own pixels
#   (scripts/web/picture-ssim.mjs), for every picture; lossy WebP, whose colours are at half
#   resolution, stays below it on the sprites' coloured edges even at quality 95.
# - the font cut down to the characters the game can show (scripts/web/subset-font.py: half as
#   much gzipped; the same line metrics, still an sfnt file, under a name of its own as its
#   licence asks of a modified copy), its licence beside it as it is.
# Everything but the pictures, sounds and font is copied as it is.
#   pack-resources.sh SOURCE-FOLDER TARGET-FOLDER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
src="${1:?source folder}"
dst="${2:?target folder}"
rm -rf "$dst"
mkdir -p "$dst"
cp -r "$src"/. "$dst"/
export NODE_PATH=/usr/share/nodejs

# alike REFERENCE CANDIDATE: whether the candidate keeps the likeness.
alike() {
  node "$here/picture-ssim.mjs" "$1" "$2" | awk '{ exit !($1 >= 0.995) }'
}
export -f alike
export here

pack_png() {  # pack_png FILE (a copy of the desktop's picture, replaced in place)
  local png="$1" webp="$1.webp"
  if [ -f "${png%.png}.plist" ]; then
    node "$here/pack-sheet.mjs" "$png" "${png%.png}.plist" "$webp" >/dev/null
  else
    cwebp -quiet -lossless -near_lossless 40 -z 9 "$png" -o "$webp"
  fi
  if ! alike "$png" "$webp"; then
    echo "pack-resources: $(basename "$png") kept lossless" >&2
    cwebp -quiet -lossless -exact -z 9 "$png" -o "$webp"
  fi
  mv "$webp" "$png"
}
export -f pack_png
# shellcheck disable=SC2016  # "$1" is the inner shell's, each file in turn
find "$dst" -name '*.png' -print0 | xargs -0 -r -P "$(nproc)" -I{} bash -c 'pack_png "$1"' bash {}

pack_jpeg() {  # pack_jpeg FILE: the smallest of the tries that keeps the likeness, else as it is
  local jpg="$1" best="" best_size=""
  for sampling in 4:2:0 4:4:4; do
    for quality in 84 86 88 90; do
      local try="$jpg.$quality.${sampling//:/}.jpg"
      convert "$jpg" -strip -sampling-factor "$sampling" -quality "$quality" "$try"
      local size
      size="$(stat -c %s "$try")"
      if [ -z "$best_size" ] || [ "$size" -lt "$best_size" ] && alike "$jpg" "$try"; then
        best="$try"
        best_size="$size"
      fi
    done
  done
  if [ -n "$best" ] && [ "$best_size" -lt "$(stat -c %s "$jpg")" ]; then cp "$best" "$jpg"; fi
  rm -f "$jpg".*.jpg
}
export -f pack_jpeg
# shellcheck disable=SC2016
find "$dst" -name '*.jpg' -print0 | xargs -0 -r -I{} bash -c 'pack_jpeg "$1"' bash {}

# Sounds as Opus in Ogg at 48 kbit/s (mono, as the effects are), under their own names: the
# browser decodes them by their contents. Half the size of IMA ADPCM (34 against 63 KB gzip
# for all of them), and no audible difference played one after the other. A lower rate moves
# the short effects further from the desktop's sound (decoded against the WAV: click_button's
# SNR 27.5 dB at 48 kbit/s, 20.2 at 32; block_return's log-spectral distance 6.6 dB at 48,
# 14.9 at 40 and 15.8 at 32, where the encoder narrows the band) for 4 to 9 KB in all.
# A fixed stream serial number (opusenc picks a random one) packs the same sounds the same, so a
# build of unchanged resources keeps its data file byte for byte.
# shellcheck disable=SC2016
find "$dst" -name '*.wav' -print0 |
  xargs -0 -r -P "$(nproc)" -I{} sh -c 'opusenc --quiet --bitrate 48 --serial 1 "$1" "$1.opus" && mv "$1.opus" "$1"' sh {}

# The font: Debian's Python, which has fonttools (another python3 may come first on PATH).
find "$dst/fonts" \( -name '*.ttf' -o -name '*.otf' \) -print0 |
  while IFS= read -r -d '' font; do
    /usr/bin/python3 "$here/subset-font.py" "$font" "$font.cut"
    mv "$font.cut" "$font"
  done
