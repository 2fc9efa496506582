#!/usr/bin/env bash
# Makes the web build's copy of the built resources, smaller to download and the same to see:
# PNG pictures are stored as lossless WebP (every pixel kept, the colour under transparent
# pixels too; a quarter to a half smaller than the best PNG) under their own names, since the
# picture loader goes by the content, not the name; the JPEG background is stored at quality 80,
# 45 % smaller (the desktop's 92 and 80 look the same side by side, even enlarged twice; lower
# ones begin to band its gradient); sound effects are stored as IMA ADPCM WAV (a quarter of the
# size; SDL decodes it as it decodes plain WAV). Everything else is copied as it is.
#   pack-resources.sh SOURCE-FOLDER TARGET-FOLDER
set -euo pipefail
src="${1:?source folder}"
dst="${2:?target folder}"
rm -rf "$dst"
mkdir -p "$dst"
cp -r "$src"/. "$dst"/
# shellcheck disable=SC2016  # "$1" is the inner shell's, each file in turn
find "$dst" -name '*.png' -print0 |
  xargs -0 -r -P "$(nproc)" -I{} sh -c 'cwebp -quiet -lossless -exact -z 9 "$1" -o "$1.webp" && mv "$1.webp" "$1"' sh {}
find "$dst" -name '*.jpg' -print0 |
  xargs -0 -r -I{} convert {} -strip -sampling-factor 4:4:4 -quality 80 {}
while IFS= read -r -d '' wav; do
  sox "$wav" -e ima-adpcm "$wav.adpcm.wav"
  mv "$wav.adpcm.wav" "$wav"
done < <(find "$dst" -name '*.wav' -print0)
