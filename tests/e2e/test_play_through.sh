#!/usr/bin/env bash
# A person plays the real game: the first start through the tutorial into a classic game; drops,
# one off the board and one that clears lines on a board prepared one brick short of a full row
# and column; the pause popup and the home button; five survival moves until a bomb appears;
# quitting from the menu, and a restart that resumes both games as they were saved. The saved
# games and settings are checked after every step; every screenshot is kept in
# $E2E_ARTIFACTS/play_through, with a contact sheet of them all.
#   bash test_play_through.sh PATH-TO-TESSELLON
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
GAME_BINARY="${1:?usage: test_play_through.sh PATH-TO-TESSELLON}"
PLAN="$(dirname "${BASH_SOURCE[0]}")/plan_move.py"

# plan_move.py with the game's own tables (the shapes, the board, the tray and the lift).
plan() {
    local rules="$E2E_TEMP/rules.json"
    [ -s "$rules" ] || "$GAME_BINARY" --print-rules >"$rules" || fail "tessellon --print-rules failed"
    python3 "$PLAN" --rules "$rules" "$@"
}

# Clicks the menu's start button of a mode, where the game's table of modes puts it.
click_mode() {
    local point
    point="$(plan button "$1")" || fail "no menu button for the mode $1"
    # shellcheck disable=SC2086  # two numbers
    click_design $point
}

# Screen points (design units) of the other buttons.
PAUSE_BUTTON=(426 754)
PAUSE_RESUME=(240 465)
PAUSE_HOME=(150 270)
EXIT_YES=(152 333)

# Short settling times for what no file shows: a scene's 0.5 s fade, a popup's 0.5 s grow-in,
# the tray's 0.25 s glide and the re-check 0.25 s later.
FADE=0.8
POPUP=0.6
TRAY=0.6

SHOTS_DIR="$E2E_ARTIFACTS/play_through"
SHOT_NUMBER=0
LAST_SHOT=""

shot() {
    SHOT_NUMBER=$((SHOT_NUMBER + 1))
    LAST_SHOT="$(screenshot "play_through/$(printf '%02d' "$SHOT_NUMBER")-$1")" || exit 1
}

setting_is() {
    [ "$(plist_int "$SETTINGS" "$1")" = "$2" ]
}

expect_setting() {
    setting_is "$1" "$2" || fail "$3: settings $1 is '$(plist_int "$SETTINGS" "$1")', not $2"
}

saved_score() {
    plist_int "$1" KEY_SAVE_SCORE_GAME_NEW
}

has_bomb() {
    python3 - "$1" <<'PYTHON'
import plistlib, sys
with open(sys.argv[1], "rb") as f:
    game = plistlib.load(f)
sys.exit(0 if any(101 <= game.get(f"key_item_tilefield_new{k}", 0) <= 109 for k in range(100)) else 1)
PYTHON
}

# Drags along the path that plan_move.py printed; HOLD is the pause after the press.
drag_planned() {
    local hold="$1" path
    shift
    path="$(plan "$@")" || fail "no drag planned by: plan_move.py $*"
    # shellcheck disable=SC2086  # the path is numbers only
    drag_pixels "$hold" $path
}

# One move planned from FILE, its saved result checked; NAME names the screenshot.
play_move() {
    local file="$1" name="$2" check=()
    [ "${3:-}" = --new-bomb ] && check=(--new-bomb)
    local stamp
    stamp="$(file_stamp "$file")"
    drag_planned 0 plan "$file" --expect "$E2E_TEMP/expect.json"
    wait_rewritten "$file" "$stamp"
    plan check "$file" "$E2E_TEMP/expect.json" "${check[@]}" || fail "$name: the saved game is not what the move makes"
    sleep "$TRAY"
    shot "$name"
}

expected_lines() {
    python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["lines"])' "$E2E_TEMP/expect.json"
}

# Pause, then home; the menu announces itself by its request on a return from a game.
go_home() {
    local ads
    ads="$(bridge_count "$BRIDGE" showAdFullScreen)"
    click_design "${PAUSE_BUTTON[@]}"
    sleep "$POPUP"
    shot "$1-paused"
    click_design "${PAUSE_HOME[@]}"
    wait_until 5 "the menu's advertisement request" bridge_has "$BRIDGE" showAdFullScreen $((ads + 1))
    sleep "$FADE"
    shot "$1-home"
}

first_start_through_tutorial() {
    [ -z "$(ls -A "$DATA")" ] || fail "the data directory is not fresh"
    start_game_in "$DATA" --bridge-log "$BRIDGE"
    wait_window
    shot menu
    local menu="$LAST_SHOT"
    is_not_uniform "$menu" || fail "the menu is one flat colour"

    click_mode classic
    wait_until 5 "the play counter at 1" setting_is COUNT_PLAY_GAME_NEW 1
    sleep "$FADE"
    local step
    for step in 1 2 3; do
        shot "tutorial-$step"
        [ -e "$CLASSIC" ] && fail "a saved classic game exists during the tutorial"
        [ "$step" = 1 ] && { pictures_differ "$menu" "$LAST_SHOT" 0.3 || fail "the tutorial did not replace the menu"; }
        # The tutorial's piece ignores the finger until its lift has ended.
        drag_planned 0.4 tutorial "$step"
        sleep 0.15
        shot "tutorial-$step-dropped"
        [ "$step" = 3 ] || sleep 0.6
    done
    wait_until 5 "the classic game after the tutorial" test -e "$CLASSIC"
    expect_setting IS_FIRT_PLAY_GAME_NEW_WOO8 6 "after the tutorial"
    expect_setting IS_SAVE_GAME_PUZZLE 1 "a new classic game"
    expect_setting COUNT_PLAY_GAME_NEW 1 "after one start"
    plan new-game "$CLASSIC" || fail "the first classic game is not a fresh deal"
    [ -e "$SURVIVAL" ] && fail "a survival game was saved without being played"
    sleep "$FADE"
    shot classic-new
}

classic_moves() {
    local stamp
    stamp="$(file_stamp "$CLASSIC")"
    drag_planned 0 miss "$CLASSIC"
    sleep "$TRAY"
    [ "$(file_stamp "$CLASSIC")" = "$stamp" ] || fail "a drop off the board rewrote the saved game"
    shot classic-missed
    local move
    for move in 1 2 3; do play_move "$CLASSIC" "classic-move-$move"; done
    [ "$(saved_score "$CLASSIC")" -gt 0 ] || fail "three drops scored nothing"
}

pause_resume_home() {
    local playing="$LAST_SHOT" stamp
    stamp="$(file_stamp "$CLASSIC")"
    click_design "${PAUSE_BUTTON[@]}"
    sleep "$POPUP"
    shot classic-paused
    pictures_differ "$playing" "$LAST_SHOT" || fail "the pause button showed no popup"
    click_design "${PAUSE_RESUME[@]}"
    sleep 0.4
    shot classic-resumed
    pictures_differ "$playing" "$LAST_SHOT" 0.01 && fail "the game does not look as before the pause"
    go_home classic
    [ "$(file_stamp "$CLASSIC")" = "$stamp" ] || fail "pausing or going home rewrote the saved game"
    expect_setting IS_SAVE_GAME_PUZZLE 1 "a classic game left through home"
    expect_setting KEY_HEIGHT_SCORE_GAME_PUZZLE "$(saved_score "$CLASSIC")" "home with a first score"
}

# A board one brick short of a full row and column, prepared while the menu shows, is resumed.
rigged_line_clear() {
    plan rig "$CLASSIC" "$DATA/rigged.tmp" || fail "cannot rig the saved game"
    cp "$DATA/rigged.tmp" "$E2E_TEMP/rigged.plist"
    mv "$DATA/rigged.tmp" "$CLASSIC"
    local stamp score
    stamp="$(file_stamp "$CLASSIC")"
    score="$(saved_score "$CLASSIC")"
    click_mode classic
    wait_rewritten "$CLASSIC" "$stamp"
    plists_equal "$CLASSIC" "$E2E_TEMP/rigged.plist" || fail "the prepared game was not resumed as it was"
    expect_setting COUNT_PLAY_GAME_NEW 2 "after two starts"
    sleep "$FADE"
    shot classic-prepared
    play_move "$CLASSIC" classic-line-clear
    local lines
    lines="$(expected_lines)"
    [ "$lines" -ge 2 ] || fail "the planned move clears $lines lines, fewer than the prepared two"
    [ "$(saved_score "$CLASSIC")" = $((score + 35 * lines - 5)) ] || fail "$lines lines did not score $((35 * lines - 5))"
    go_home classic-cleared
    expect_setting KEY_HEIGHT_SCORE_GAME_PUZZLE "$(saved_score "$CLASSIC")" "home with a better score"
}

survival_until_bomb() {
    click_mode survival
    wait_until 5 "the survival game" test -e "$SURVIVAL"
    expect_setting IS_SAVE_GAME_SURVIVAL 1 "a new survival game"
    expect_setting COUNT_PLAY_GAME_NEW 3 "after three starts"
    plan new-game "$SURVIVAL" || fail "the first survival game is not a fresh deal"
    sleep "$FADE"
    shot survival-new
    local move
    for move in 1 2 3 4; do play_move "$SURVIVAL" "survival-move-$move"; done
    has_bomb "$SURVIVAL" && fail "a bomb appeared before the fifth move"
    play_move "$SURVIVAL" survival-move-5-bomb --new-bomb
    go_home survival
    expect_setting IS_SAVE_GAME_SURVIVAL 1 "a survival game left through home"
    expect_setting KEY_HEIGHT_SCORE_GAME_SURVIVAL "$(saved_score "$SURVIVAL")" "home from survival"
    expect_setting IS_SAVE_GAME_PUZZLE 1 "the classic game after survival"
}

quit_from_menu() {
    mkdir -p "$E2E_TEMP/before"
    cp "$CLASSIC" "$SURVIVAL" "$SETTINGS" "$E2E_TEMP/before/"
    press_key Escape
    sleep "$POPUP"
    shot exit-question
    click_design "${EXIT_YES[@]}"
    wait_game_exit 5
    [ "$GAME_STATUS" = 0 ] || fail "the game exited $GAME_STATUS after Yes"
    bridge_has "$BRIDGE" exitGameNow 1 || fail "Yes did not send exitGameNow"
    local file
    for file in "$CLASSIC" "$SURVIVAL" "$SETTINGS"; do
        cmp -s "$file" "$E2E_TEMP/before/$(basename "$file")" || fail "quitting changed $(basename "$file")"
    done
}

restart_and_resume() {
    start_game_in "$DATA" --bridge-log "$BRIDGE"
    wait_window
    shot menu-restarted
    local stamp
    stamp="$(file_stamp "$CLASSIC")"
    click_mode classic
    wait_rewritten "$CLASSIC" "$stamp"
    plists_equal "$CLASSIC" "$E2E_TEMP/before/game_data_new.plist" || fail "the classic game did not resume as saved"
    expect_setting COUNT_PLAY_GAME_NEW 4 "after four starts"
    sleep "$FADE"
    shot classic-after-restart

    # The fourth start makes the rating request due: the menu asks instead of showing an ad.
    # This build has no store page, so the desktop side shows no question that would lead
    # nowhere and answers "later": the request stays due, the play counter at 4.
    local ads
    ads="$(bridge_count "$BRIDGE" showAdFullScreen)"
    click_design "${PAUSE_BUTTON[@]}"
    sleep "$POPUP"
    click_design "${PAUSE_HOME[@]}"
    wait_until 5 "the rating request" bridge_has "$BRIDGE" requestRateGame 1
    sleep 0.5
    expect_setting COUNT_PLAY_GAME_NEW 4 "after the answer 'later'"
    grep -qsx -- --question "$E2E_TEMP/zenity.calls" && fail "a rating question was asked without a store page"
    [ "$(bridge_count "$BRIDGE" showAdFullScreen)" = "$ads" ] || fail "an advertisement came with the rating request"
    shot menu-rating-asked

    stamp="$(file_stamp "$SURVIVAL")"
    click_mode survival
    wait_rewritten "$SURVIVAL" "$stamp"
    plists_equal "$SURVIVAL" "$E2E_TEMP/before/game_data_survival.plist" || fail "the survival game did not resume as saved"
    has_bomb "$SURVIVAL" || fail "the resumed survival game lost its bomb"
    expect_setting COUNT_PLAY_GAME_NEW 4 "a start while the request is due"
    sleep "$FADE"
    shot survival-after-restart
    # Still due: the way home asks again, and again shows no advertisement.
    ads="$(bridge_count "$BRIDGE" showAdFullScreen)"
    click_design "${PAUSE_BUTTON[@]}"
    sleep "$POPUP"
    click_design "${PAUSE_HOME[@]}"
    wait_until 5 "the rating request again" bridge_has "$BRIDGE" requestRateGame 2
    [ "$(bridge_count "$BRIDGE" showAdFullScreen)" = "$ads" ] || fail "an advertisement came with the second rating request"
    stop_game
    [ "$GAME_STATUS" = 0 ] || fail "the game exited $GAME_STATUS after SIGTERM"
    expect_setting IS_SAVE_GAME_PUZZLE 1 "at the end"
    expect_setting IS_SAVE_GAME_SURVIVAL 1 "at the end"
    expect_setting IS_FIRT_PLAY_GAME_NEW_WOO8 6 "at the end"
}

start_xvfb
need_tools python3 cmp
install_desktop_stubs
mkdir -p "$SHOTS_DIR" || fail "cannot make $SHOTS_DIR"
rm -f "$SHOTS_DIR"/*.png
DATA="$E2E_TEMP/data"
mkdir -p "$DATA"
BRIDGE="$E2E_TEMP/bridge.log"
SETTINGS="$DATA/settings.plist"
CLASSIC="$DATA/game_data_new.plist"
SURVIVAL="$DATA/game_data_survival.plist"

first_start_through_tutorial
classic_moves
pause_resume_home
rigged_line_clear
survival_until_bomb
quit_from_menu
restart_and_resume
contact_sheet "$SHOTS_DIR/contact-sheet.png" "$SHOTS_DIR"/[0-9][0-9]-*.png
note "screenshots and contact sheet in $SHOTS_DIR"
echo "PASS: play through"
