#!/usr/bin/env bash
# Fails on any finding of a language's lint in the project's tracked files; lists them.
#   scripts/lint.sh shell    shellcheck over every shell script (settings in .shellcheckrc)
#   scripts/lint.sh python   flake8 over every Python file (settings in .flake8)
#   scripts/lint.sh js       eslint over every JavaScript file and the service worker's template
#                            (settings in tests/web/eslint.config.mjs; eslint is pinned in
#                            tests/web/package.json and installed there by npm ci)
# The C++ sources have their own: scripts/check-format.sh and scripts/tidy.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
language="${1:?usage: lint.sh shell|python|js}"
if [ "$language" = js ]; then
  command -v node >/dev/null || { echo "lint: node is missing (scripts/web/setup.sh installs it)" >&2; exit 1; }
  eslint=tests/web/node_modules/.bin/eslint
  [ -x "$eslint" ] || (cd tests/web && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
  config=tests/web/eslint.config.mjs
  mapfile -t files < <(git ls-files -- '*.js' '*.mjs' 2>/dev/null || find platform scripts tests tools \( -name '*.js' -o -name '*.mjs' \) -not -path '*/node_modules/*' | sort)
  status=0
  "$eslint" --config "$config" --max-warnings 0 "${files[@]}" || status=1
  # The worker's template, with the two values the build writes into it.
  worker=platform/web/shell/service-worker.js.in
  sed -e 's/@TESSELLON_OFFLINE_FILES@/{}/' -e 's/@TESSELLON_OFFLINE_VERSION@/0/' "$worker" |
    "$eslint" --config "$config" --max-warnings 0 --stdin --stdin-filename "${worker%.in}" || status=1
  [ "$status" = 0 ] && echo "lint: $((${#files[@]} + 1)) JavaScript files are clean"
  exit "$status"
fi
case "$language" in
  shell) tool=shellcheck pattern='*.sh' ;;
  python) tool=flake8 pattern='*.py' ;;
  *) echo "lint: no lint for '$language' (shell, python or js)" >&2; exit 2 ;;
esac
command -v "$tool" >/dev/null || { echo "lint: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- "$pattern")
else
  mapfile -t files < <(find assets scripts tests tools -name "$pattern" | sort)
fi
checked=()
status=0
for f in "${files[@]}"; do
  if [ "$f" = scripts/web/build-deps.sh ]; then
    # The web libraries' recipe: its cache key is a hash of its own text, so an edit rebuilds
    # every machine's web libraries. Two findings wait for its next real change: `here` is set
    # and not used (SC2034), two tarballs are found with ls (SC2012).
    shellcheck --exclude=SC2012,SC2034 "$f" || status=1
  else
    checked+=("$f")
  fi
done
"$tool" "${checked[@]}" || status=1
[ "$status" = 0 ] && echo "lint: ${#files[@]} $language files are clean"
exit "$status"
