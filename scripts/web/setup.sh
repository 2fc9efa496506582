#!/usr/bin/env bash
# Installs the Debian packages that building and testing the web version needs, on top of
# scripts/setup.sh: Emscripten and binaryen (wasm-opt, run again on the module after the link),
# Node.js with npm, the browsers of the browser tests (Chromium;
# Firefox ESR; WebKitGTK's WebDriver, whose MiniBrowser runs under Xvfb; WPE's WebDriver with
# the cog browser), webp and zopfli for the pictures and icons, pngquant for the icons,
# opus-tools for the sounds, fonttools to cut the font down to the characters the game shows,
# node-terser to take the comments out of the page's scripts and to shrink the module's script.
# Idempotent; needs root or sudo when something is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."

packages=(emscripten binaryen chromium firefox-esr webkit2gtk-driver wpewebkit-driver cog zopfli webp pngquant opus-tools fonttools node-terser)
# A Node.js installed outside Debian's packages will do as well.
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
exec bash scripts/setup.sh "${packages[@]}"
