#!/usr/bin/env bash
# Installs what is missing, builds the release and the web version and runs the whole test
# suite (unit, scenario, end-to-end tests in their own X server, and the browser tests in
# headless Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
bash scripts/web/build.sh
(cd tests/web && npm ci --no-audit --no-fund)
ctest --preset release "$@"
