#!/usr/bin/env bash
# X input reaches the game: the Escape key opens the menu's exit confirmation, and a click on
# the classic start button leaves the menu.
#   bash test_input.sh PATH-TO-TESSELLON
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck disable=SC2034  # lib.sh starts it
GAME_BINARY="${1:?usage: test_input.sh PATH-TO-TESSELLON}"

start_xvfb
start_game
wait_window
menu="$(screenshot input-menu)"

xdotool windowfocus --sync "$GAME_WINDOW" || fail "windowfocus failed"
xdotool key Escape || fail "xdotool key failed"
sleep 0.8
confirm="$(screenshot input-after-escape)"
pictures_differ "$menu" "$confirm" || fail "Escape changed nothing on the menu"
stop_game

start_game
wait_window
menu="$(screenshot input-menu-2)"
click_design 240 430  # the classic start button
sleep 1.5             # the menu leaves through a 0.5 s fade
started="$(screenshot input-after-click)"
pictures_differ "$menu" "$started" 0.3 || fail "a click on the classic start button did not leave the menu"
stop_game
[ "$GAME_STATUS" = 0 ] || fail "the game exited $GAME_STATUS after SIGTERM"
echo "PASS: input"
