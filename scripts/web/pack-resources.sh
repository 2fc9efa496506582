#!/usr/bin/env bash
# Makes the web build's copy of the built resources, smaller to download and the same to see:
# PNG pictures are recompressed losslessly (zopflipng), sound effects are stored as IMA ADPCM
# WAV (a quarter of the size; SDL decodes it as it decodes plain WAV). Everything else is
# copied as it is.   pack-resources.sh SOURCE-FOLDER TARGET-FOLDER
set -euo pipefail
src="${1:?source folder}"
dst="${2:?target folder}"
rm -rf "$dst"
mkdir -p "$dst"
cp -r "$src"/. "$dst"/
find "$dst" -name '*.png' -print0 |
  xargs -0 -r -P "$(nproc)" -I{} zopflipng -y --iterations=1 --filters=0me {} {} >/dev/null
while IFS= read -r -d '' wav; do
  sox "$wav" -e ima-adpcm "$wav.adpcm.wav"
  mv "$wav.adpcm.wav" "$wav"
done < <(find "$dst" -name '*.wav' -print0)
