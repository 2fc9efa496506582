#!/usr/bin/env bash
# Runs the checks of .clang-tidy over the game, the engine, the platform code and the tools of a
# configured build (default build/release, configured by scripts/test.sh); fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
[ -f "$build/compile_commands.json" ] || { echo "tidy: configure $build first (cmake --preset release)" >&2; exit 1; }
command -v run-clang-tidy-14 >/dev/null || { echo "tidy: clang-tidy-14 is missing (scripts/setup.sh installs it)" >&2; exit 1; }
run-clang-tidy-14 -p "$build" -j "$(nproc)" -quiet "$(pwd)/(app|board|engine|scenes|services|ui|platform|tools)/"
