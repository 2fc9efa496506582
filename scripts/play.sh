#!/usr/bin/env bash
# Installs what is missing, builds the release and starts the game in a window.
# Options after the script name go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/tessellon "$@"
