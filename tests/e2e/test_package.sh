#!/usr/bin/env bash
# The Debian package and the software-centre entry: the desktop entry and the AppStream file
# validate, the manual page names every option that --help lists, and the package that CPack
# builds from the build folder is lintian-clean of errors and warnings, with the one override
# it ships (the font's file name, which the game's resources require) as the only one used.
#   bash test_package.sh PATH-TO-TESSELLON   (the tessellon of a configured build folder)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
GAME_BINARY="${1:?usage: test_package.sh PATH-TO-TESSELLON}"
[ -x "$GAME_BINARY" ] || fail "no executable at $GAME_BINARY"
BUILD="$(cd "$(dirname "$GAME_BINARY")" && pwd)"
SOURCE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
need_tools desktop-file-validate appstreamcli lintian cpack man dpkg-deb
E2E_TEMP="$(mktemp -d "${TMPDIR:-/tmp}/tessellon-package.XXXXXX")" || fail "cannot make a temporary directory"
trap 'rm -rf "$E2E_TEMP"' EXIT

desktop-file-validate "$SOURCE/packaging/tessellon.desktop" || fail "the desktop entry does not validate"
for metainfo in "$SOURCE"/packaging/*.metainfo.xml; do
    appstreamcli validate --no-net "$metainfo" || fail "$(basename "$metainfo") does not validate"
done

manual="$(MANWIDTH=200 man -l "$SOURCE/packaging/tessellon.6" 2>"$E2E_TEMP/man.err")" || fail "man cannot show tessellon(6)"
[ -s "$E2E_TEMP/man.err" ] && fail "man warns about tessellon(6): $(cat "$E2E_TEMP/man.err")"
for option in $("$GAME_BINARY" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"$manual" || fail "tessellon(6) does not list $option"
done

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$E2E_TEMP/cpack" >"$E2E_TEMP/cpack.out" 2>&1 ||
    fail "cpack failed: $(tail -n 20 "$E2E_TEMP/cpack.out")"
deb="$(ls "$E2E_TEMP"/cpack/*.deb)" || fail "cpack made no package"
dpkg-deb -c "$deb" >"$E2E_TEMP/contents" || fail "dpkg-deb cannot list $deb"
grep -q ' ./usr/games/tessellon$' "$E2E_TEMP/contents" || fail "the game is not in /usr/games"
lintian --fail-on error,warning "$deb" >"$E2E_TEMP/lintian.out" 2>"$E2E_TEMP/lintian.err" ||
    fail "lintian: $(cat "$E2E_TEMP/lintian.out" "$E2E_TEMP/lintian.err")"
lintian --show-overrides "$deb" >"$E2E_TEMP/lintian.out" 2>"$E2E_TEMP/lintian.err"
grep -v '^O: tessellon: opentype-font-wrong-filename ' "$E2E_TEMP/lintian.out" | grep -q '^[EWO]:' &&
    fail "lintian reports or overrides more than the font's name: $(cat "$E2E_TEMP/lintian.out")"
grep -q '^O: tessellon: opentype-font-wrong-filename ' "$E2E_TEMP/lintian.out" ||
    fail "the font override was not used: $(cat "$E2E_TEMP/lintian.out")"
echo "PASS: package ($(basename "$deb"), lintian: $(grep -c . "$E2E_TEMP/lintian.out") line(s), the font override only)"
