#!/usr/bin/env bash
# The real executable starts, shows its 384 × 640 window with something drawn in it, quits
# cleanly on SIGTERM, and answers its command line as documented.
#   bash test_smoke.sh PATH-TO-TESSELLON
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
GAME_BINARY="${1:?usage: test_smoke.sh PATH-TO-TESSELLON}"
[ -x "$GAME_BINARY" ] || fail "no executable at $GAME_BINARY"

check_command_line() {
    local out status
    out="$("$GAME_BINARY" --help)"; status=$?
    [ "$status" = 0 ] || fail "--help exited $status"
    grep -q -- '--renderer' <<<"$out" || fail "--help does not mention --renderer"

    out="$("$GAME_BINARY" --version)"; status=$?
    [ "$status" = 0 ] || fail "--version exited $status"
    [ "$out" = "tessellon 1.0.0" ] || fail "--version printed '$out'"

    local bad
    for bad in --no-such-option --renderer=opengl --frames; do
        out="$("$GAME_BINARY" "$bad" 2>&1 >/dev/null)"; status=$?
        [ "$status" = 2 ] || fail "$bad exited $status, not 2"
        grep -qF -- "${bad%%=*}" <<<"$out" || fail "$bad: the message does not name the option: $out"
        grep -qF -- "Try 'tessellon --help'." <<<"$out" || fail "$bad: no hint to --help: $out"
    done
}

# A remote base that is not https (nor http on this machine) is refused in one line, and the
# game plays on without remote switches.
check_refused_remote_base() {
    local err="$E2E_TEMP/refused.err" status
    timeout -k 5 60 "$GAME_BINARY" --data-dir "$E2E_TEMP/data-refused" --renderer=software \
        --remote-base-url=http://files.example.com/tessellon --frames 10 >/dev/null 2>"$err"
    status=$?
    [ "$status" = 0 ] || fail "a refused --remote-base-url ended the game with status $status"
    [ "$(grep -cxF -- "tessellon: --remote-base-url: only https URLs, or http on a loopback address" "$err")" = 1 ] ||
        fail "a refused --remote-base-url gave no single line: $(cat "$err")"
}

check_live_window() {
    start_game
    wait_window
    local size
    size="$(window_size)"
    [ "$size" = "${WINDOW_WIDTH}x${WINDOW_HEIGHT}" ] || fail "window is $size, not ${WINDOW_WIDTH}x${WINDOW_HEIGHT}"
    local shot
    shot="$(screenshot smoke)"
    is_not_uniform "$shot" || fail "the window shows one flat colour ($shot)"
    stop_game
    [ "$GAME_STATUS" = 0 ] || fail "the game exited $GAME_STATUS after SIGTERM"
}

# Every renderer choice draws the first scene into a PNG of the window's size and quits by itself.
check_own_screenshots() {
    local renderer png size status
    for renderer in software accelerated auto; do
        png="$E2E_ARTIFACTS/smoke-$renderer.png"
        rm -f "$png"
        gl_run timeout -k 5 60 "$GAME_BINARY" --data-dir "$E2E_TEMP/data-$renderer" --renderer=$renderer \
            --frames 20 --screenshot "$png" 2>"$E2E_TEMP/game.err"
        status=$?
        [ "$status" = 0 ] || fail "--renderer=$renderer --frames 20 --screenshot exited $status"
        size="$(identify -format '%wx%h' "$png" 2>/dev/null)"
        [ "$size" = "${WINDOW_WIDTH}x${WINDOW_HEIGHT}" ] || fail "$renderer screenshot is '$size'"
        is_not_uniform "$png" || fail "$renderer screenshot is one flat colour"
    done
}

check_command_line
start_xvfb
check_refused_remote_base
check_live_window
check_own_screenshots
echo "PASS: smoke"
