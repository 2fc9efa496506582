#!/usr/bin/env bash
# Fails on any finding of a language's lint in the project's tracked files; lists them.
#   scripts/lint.sh shell    shellcheck over every shell script (settings in .shellcheckrc)
#   scripts/lint.sh python   flake8 over every Python file (settings in .flake8)
# The C++ sources have their own: scripts/check-format.sh and scripts/tidy.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
language="${1:?usage: lint.sh shell|python}"
case "$language" in
  shell) tool=shellcheck pattern='*.sh' ;;
  python) tool=flake8 pattern='*.py' ;;
  *) echo "lint: no lint for '$language' (shell or python)" >&2; exit 2 ;;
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
