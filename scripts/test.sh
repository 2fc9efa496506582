#!/usr/bin/env bash
# Installs what is missing, builds the release and the web version and runs the whole test
# suite (unit, scenario, end-to-end tests in their own X server, and the browser tests in
# headless Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
# Installs the packages, configures the release build, builds its resources and the web version.
bash scripts/web/build.sh
cmake --build --preset release
(cd tests/web && npm ci --no-audit --no-fund)
ctest --preset release "$@"
