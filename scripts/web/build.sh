#!/usr/bin/env bash
# Builds the web version into build/web/dist/, a static folder with index.html at its root.
# Installs what is missing first; the libraries are built once per machine (see build-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/setup.sh
bash scripts/web/setup.sh

# The pictures, sounds and font come from the desktop build's own asset tools.
cmake --preset release >/dev/null
cmake --build --preset release --target tessellon_resources

prefix="$(bash scripts/web/build-deps.sh | tail -1)"
export NODE_PATH=/usr/share/nodejs  # the optimiser's modules, whatever node comes first on PATH
# Libraries of another recipe or version live in another prefix: configure afresh for them.
if [ "$(cat build/web/deps-prefix 2>/dev/null)" != "$prefix" ]; then
  rm -rf build/web/CMakeCache.txt build/web/CMakeFiles
  mkdir -p build/web
  echo "$prefix" >build/web/deps-prefix
fi
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DTESSELLON_WEB_RESOURCES="$PWD/build/release/resources" >/dev/null
cmake --build build/web
echo "web build: $PWD/build/web/dist"
