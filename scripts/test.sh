#!/usr/bin/env bash
# Installs what is missing, builds the release and runs the whole test suite (unit, scenario
# and end-to-end tests; the end-to-end tests start their own X server).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release "$@"
