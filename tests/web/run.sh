#!/usr/bin/env bash
# Runs the browser tests against the web build in build/web/dist (scripts/web/build.sh makes
# it). Exits 77, "skipped", when there is no web build.
set -euo pipefail
cd "$(dirname "$0")"
dist="${TESSELLON_WEB_DIST:-../../build/web/dist}"
if [ ! -f "$dist/index.html" ]; then
  echo "browser tests: no web build in $dist (run scripts/web/build.sh)"
  exit 77
fi
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund
exec node --test --test-concurrency=1 walk.test.mjs cases.test.mjs offline.test.mjs phone.test.mjs tabs.test.mjs storage.test.mjs
