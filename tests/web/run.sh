#!/usr/bin/env bash
# Runs the browser tests against the web build in build/web/dist (scripts/web/build.sh makes
# it). With no argument: everything, in headless Chromium. With an engine (firefox, webkitgtk,
# wpe): the walk in that engine (lib/engines.mjs). Exits 77, "skipped", when there is no web
# build or the engine is not installed (scripts/web/setup.sh installs them).
set -euo pipefail
cd "$(dirname "$0")"
engine="${1:-chromium}"
dist="${TESSELLON_WEB_DIST:-../../build/web/dist}"
if [ ! -f "$dist/index.html" ]; then
  echo "browser tests: no web build in $dist (run scripts/web/build.sh)"
  exit 77
fi
case "$engine" in
  chromium) needs=() ;;
  firefox) needs=(firefox-esr) ;;
  webkitgtk) needs=(WebKitWebDriver Xvfb) ;;
  wpe) needs=(WPEWebDriver cog) ;;
  *) echo "browser tests: no engine \"$engine\" (chromium, firefox, webkitgtk, wpe)" >&2; exit 2 ;;
esac
for program in "${needs[@]}"; do
  if ! command -v "$program" >/dev/null; then
    echo "browser tests: $program is missing for $engine (run scripts/web/setup.sh)"
    exit 77
  fi
done
if [ ! -d node_modules/puppeteer-core ] || [ ! -d node_modules/webdriverio ]; then
  npm ci --no-audit --no-fund --ignore-scripts
fi
if [ "$engine" = chromium ]; then
  exec node --test --test-concurrency=1 walk.test.mjs cases.test.mjs offline.test.mjs start.test.mjs phone.test.mjs tabs.test.mjs storage.test.mjs
fi
# The WebKits' walk has failed now and then on a loaded machine (a dialog or a drag missed
# through the slower driver, once an out-of-bounds fault inside WPE itself, seen on older builds
# too): a failed walk there is run once more, and says so, before it counts as failed.
export TESSELLON_WEB_ENGINE="$engine"
case "$engine" in
  webkitgtk | wpe)
    node --test walk.test.mjs && exit 0
    echo "browser tests: the walk in $engine failed; running it once more"
    ;;
esac
exec node --test walk.test.mjs
