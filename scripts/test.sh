#!/usr/bin/env bash
# Installs what is missing, builds the release and the web version and runs the whole test
# suite (unit, scenario, end-to-end tests in their own X server, the browser tests in headless
# Chromium and the walk in Firefox, WebKitGTK and WPE).
set -euo pipefail
cd "$(dirname "$0")/.."
# Installs the packages, configures the release build, builds its resources and the web version.
bash scripts/web/build.sh
cmake --build --preset release
(cd tests/web && npm ci --no-audit --no-fund --ignore-scripts)
ctest --preset release "$@"
