#!/usr/bin/env bash
# Builds the web version of the game and serves it on http://127.0.0.1:8080/ until stopped
# (Ctrl+C). Installs what is missing first. Options: --port N (another port).
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    -h|--help) sed -n '2,3p' "$0" | sed 's/^# //'; exit 0 ;;
    *) echo "play-web: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
done
case "$port" in
  ''|*[!0-9]*) echo "play-web: --port needs a number" >&2; exit 2 ;;
esac

bash scripts/web/build.sh
echo "Tessellon is served on http://127.0.0.1:$port/ (Ctrl+C stops it)"
exec node scripts/web/serve.mjs build/web/dist "$port"
