#!/usr/bin/env bash
# Installs the Debian packages that building and testing the web version needs, on top of
# scripts/setup.sh: Emscripten, Node.js with npm, and Chromium for the browser tests.
# Idempotent; needs root or sudo when something is missing.
set -euo pipefail

packages=(emscripten binaryen nodejs npm chromium zopfli)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# A Node.js installed outside Debian's packages will do as well.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs/}")
  missing=("${missing[@]/npm/}")
fi
read -r -a missing <<<"${missing[*]}"

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup-web: all packages present"
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup-web: run as root or install sudo" >&2; exit 1; }
  as_root=(sudo)
fi
echo "setup-web: installing ${missing[*]}"
"${as_root[@]}" apt-get update -o DPkg::Lock::Timeout=600
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends \
  -o DPkg::Lock::Timeout=600 "${missing[@]}"
