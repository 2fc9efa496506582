#!/usr/bin/env bash
# The window side of the frame loop: a hidden window that is shown again, and a resized window,
# are drawn afresh even on the idle menu, where nothing else would trigger a frame.
#   bash test_window.sh PATH-TO-TESSELLON
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck disable=SC2034  # lib.sh starts it
GAME_BINARY="${1:?usage: test_window.sh PATH-TO-TESSELLON}"

start_xvfb
need_tools identify
start_game
wait_window

# Unmapping sends the game to the background; Xvfb keeps no copy of a hidden window (-bs), so
# what shows after mapping it again is only what the game draws anew.
before="$(screenshot window-before-hiding)"
xdotool windowunmap --sync "$GAME_WINDOW" || fail "windowunmap failed"
sleep 0.5
game_running || fail "the game quit when its window was hidden"
xdotool windowmap --sync "$GAME_WINDOW" || fail "windowmap failed"
sleep 0.5
shown="$(screenshot window-shown-again)"
pictures_differ "$before" "$shown" 0.01 && fail "the window was not redrawn after being shown again ($shown)"

# A larger window (still inside the 1024 × 768 screen, which bounds what import sees) gets the whole design area stretched over it (exact fit, no letterbox).
xdotool windowsize --sync "$GAME_WINDOW" 600 700 || fail "windowsize failed"
sleep 0.5
resized="$(screenshot window-resized)"
size="$(identify -format '%wx%h' "$resized")"
[ "$size" = "600x700" ] || fail "the resized window is $size"
is_not_uniform "$resized" || fail "the resized window shows one flat colour"
# The bottom rows belong to the menu's background picture too: nothing is letterboxed.
bottom="$E2E_ARTIFACTS/window-resized-bottom.png"
convert "$resized" -crop 600x40+0+660 +repage "$bottom" || fail "convert failed"
is_not_uniform "$bottom" || fail "the bottom of the resized window is empty"

stop_game
[ "$GAME_STATUS" = 0 ] || fail "the game exited $GAME_STATUS after SIGTERM"
echo "PASS: window"
