#!/usr/bin/env bash
# The long soak: a seeded bot plays GAMES classic and GAMES survival games (default 1000 each)
# through the real scenes, checking the game's invariants after every move, first in the
# release build, then under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
# Usage: scripts/soak.sh [GAMES]
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-1000}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TESSELLON_SOAK_GAMES=$games

run() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target tessellon_tests
  local started=$SECONDS
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "build/$preset/tests/tessellon_tests" --gtest_filter='SoakTest.*' | grep -E '^(soak|\[  )'
  echo "$preset: $((SECONDS - started)) s"
}

run release
run debug-asan
