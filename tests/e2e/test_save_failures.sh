#!/usr/bin/env bash
# The real game in its window when saving fails, and with damaged files, under Xvfb.
#
# On a small tmpfs of its own (mounted in a private mount namespace, so only when the test may
# mount: as root, or where user namespaces are allowed; skipped otherwise, with the reason):
#   - the disk fills up while the game plays: within a second the banner "Progress cannot be
#     saved" is over the game and stderr says "the disk is full"; the files on disk stay as they
#     were; once there is room the banner goes and the files catch up with the game;
#   - the folder turns read-only (a remount): "the folder cannot be written", the same way;
#   - a directory is put at the saved game's name: the next save moves it aside as
#     game_data_new.plist.rejected and lands.
# The game is then stopped and its saved game must be the last one it announced.
# In any data directory:
#   - truncated settings beside a sound saved game: the game is resumed, not replaced;
#   - a setting of the wrong type (the saved-game flag as a string): the same, and the damaged
#     settings are kept as settings.plist.unreadable;
#   - a saved score of 10^23: the file is rejected, kept as game_data_new.plist.rejected, and a
#     new game is dealt.
# Screenshots of the banner are left in $E2E_ARTIFACTS (save-banner-*.png).
#
#   bash test_save_failures.sh PATH-TO-TESSELLON

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# Opening a real sound device silences stderr for a moment (on its own thread, while the game
# starts), which would swallow the start's own lines that this test reads.
export SDL_AUDIODRIVER=dummy

SAVE_FILE=game_data_new.plist
BANNER_CROP=352x50+16+587   # the banner's box in the 384 × 640 window
PANEL_STRIP=300x5+42+628    # across the banner's panel, below its words
WAIT_SECONDS=60             # for the game's own announcements (a tutorial first, on a slow machine)

# FNV-1a 64 of a file's bytes, as the game announces its saves.
hash_of() {
    python3 -c '
import sys
h = 0xcbf29ce484222325
for b in open(sys.argv[1], "rb").read():
    h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
print("%016x" % h)' "$1"
}

saves_of() { grep -c "^save $SAVE_FILE " "$E2E_TEMP/game.out" 2>/dev/null || true; }

# Waits until FILE holds a line matching PATTERN (grep -E), at most SECONDS.
wait_for_line() {
    local pattern="$1" file="$2" seconds="$3" deadline
    deadline=$((SECONDS + seconds))
    while ! grep -qE "$pattern" "$file" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        game_running || return 1
        sleep 0.1
    done
}

wait_for_saves() {
    local count="$1" deadline=$((SECONDS + WAIT_SECONDS))
    while [ "$(saves_of)" -lt "$count" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "fewer than $count saves in $WAIT_SECONDS s"
        game_running || fail "the game quit"
        sleep 0.1
    done
}

# The game on DATA, playing by itself; stdout and stderr as start_game leaves them.
play_on() {
    local data="$1"
    shift
    "$GAME_BINARY" --data-dir "$data" --renderer=software --autoplay-mode classic "$@" \
        >"$E2E_TEMP/game.out" 2>"$E2E_TEMP/game.err" &
    GAME_PID=$!
    GAME_STATUS=""
    wait_window
}

# What of the banner a screenshot shows: the share of the headline's warm accent (#FFB547) in the
# banner's box, and the share of dark pixels in a strip across the panel below the words (the
# score well's night blue, where the leaves show through without the banner: about 0.43).
banner_accent() {
    convert "$1" -crop "$BANNER_CROP" +repage -fuzz 12% -fill white -opaque '#FFB547' \
        -fill black +opaque white -format '%[fx:mean]' info:
}
banner_darkness() {
    convert "$1" -crop "$PANEL_STRIP" +repage -colorspace gray -threshold 18% -negate -format '%[fx:mean]' info:
}

expect_banner() {
    local name="$1" shown="$2" png accent dark
    png="$(screenshot "save-banner-$name")"
    accent="$(banner_accent "$png")"
    dark="$(banner_darkness "$png")"
    if [ "$shown" = yes ]; then
        awk -v a="$accent" -v d="$dark" 'BEGIN { exit !(a > 0.02 && d > 0.95) }' ||
            fail "$name: no banner in $png (accent $accent, dark $dark)"
    else
        awk -v d="$dark" 'BEGIN { exit !(d < 0.8) }' || fail "$name: a banner in $png (dark $dark)"
    fi
    note "$name: banner ${shown/no/gone} ($png, accent $accent, dark $dark)"
}

# A save fails with CAUSE: the banner within a second of the first refused write, one stderr
# line with its words, the files on disk as they were; then MEND lets the writes through.
fail_then_mend() {
    local name="$1" cause="$2" data="$3" break_it="$4" mend="$5" game_before settings_before
    local seen_at message="Progress cannot be saved: $cause"
    wait_for_saves "$(($(saves_of) + 1))"
    sleep 0.3  # the save is announced just before it is written; moves are a second apart
    game_before="$(hash_of "$data/$SAVE_FILE")"
    settings_before="$(hash_of "$data/settings.plist")"
    eval "$break_it" || fail "$name: cannot break the folder"
    wait_for_line "$message" "$E2E_TEMP/game.err" 10 || fail "$name: stderr never said '$message'"
    seen_at=$SECONDS
    sleep 1  # the banner is up within a second of the report
    expect_banner "$name" yes
    [ "$(grep -c "$message" "$E2E_TEMP/game.err")" = 1 ] || fail "$name: the line was repeated"
    [ "$(hash_of "$data/$SAVE_FILE")" = "$game_before" ] || fail "$name: the saved game changed"
    [ "$(hash_of "$data/settings.plist")" = "$settings_before" ] || fail "$name: the settings changed"
    local left
    for left in "$data"/*.tmp-*; do
        [ -e "$left" ] && fail "$name: a temporary was left: $(ls "$data")"
    done
    eval "$mend" || fail "$name: cannot mend the folder"
    local before_again
    before_again="$(grep -c 'progress is saved again' "$E2E_TEMP/game.err")"
    local deadline=$((SECONDS + 8))
    while [ "$(grep -c 'progress is saved again' "$E2E_TEMP/game.err")" = "$before_again" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$name: never saved again"
        sleep 0.1
    done
    sleep 0.5
    expect_banner "$name-mended" no
    note "$name: told, then saved again $((SECONDS - seen_at)) s after the first refused write"
}

# Tries a command a few times: a remount is refused while a write is under way.
retried() {
    local i
    for i in 1 2 3 4 5; do
        "$@" 2>/dev/null && return 0
        sleep 0.2
    done
    return 1
}

# --- on a small disk of its own, in a private mount namespace ------------------------------

# The breaking and mending commands are evaluated later, inside the namespace: kept unexpanded.
# shellcheck disable=SC2016
hostile_folder_inside() {
    local disk="$E2E_TEMP/disk"
    mkdir -p "$disk"
    mount -t tmpfs -o size=256k tessellon-e2e "$disk" 2>"$E2E_TEMP/mount.err" || exit 77
    play_on "$disk" --autoplay=11
    wait_for_saves 3

    fail_then_mend full-disk "the disk is full" "$disk" \
        'dd if=/dev/zero of="$disk/filler" bs=1k 2>/dev/null; true' 'rm -f "$disk/filler"'
    fail_then_mend read-only "the folder cannot be written" "$disk" \
        'retried mount -o remount,ro "$disk"' 'retried mount -o remount,rw "$disk"'

    # A directory at the saved game's name: moved aside at the next save, which lands.
    wait_for_saves "$(($(saves_of) + 1))"
    sleep 0.3
    retried eval 'rm -f "$disk/$SAVE_FILE" && mkdir "$disk/$SAVE_FILE" && mkdir "$disk/$SAVE_FILE/in the way"' ||
        fail "cannot put a directory at $SAVE_FILE"
    wait_for_line "$SAVE_FILE cannot be used; kept as $SAVE_FILE.rejected" "$E2E_TEMP/game.err" 10 ||
        fail "the directory at $SAVE_FILE was not moved aside"
    [ -d "$disk/$SAVE_FILE.rejected/in the way" ] || fail "the directory is not kept as $SAVE_FILE.rejected"
    local deadline=$((SECONDS + 5))
    until [ -f "$disk/$SAVE_FILE" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "no saved game after the directory was moved aside"
        sleep 0.1
    done
    note "directory at the name: moved aside as $SAVE_FILE.rejected, the save landed"

    stop_game
    [ "$GAME_STATUS" = 0 ] || fail "the game exited with status $GAME_STATUS"
    local last
    last="$(grep "^save $SAVE_FILE " "$E2E_TEMP/game.out" | tail -n 1 | cut -d' ' -f3)"
    [ "$(hash_of "$disk/$SAVE_FILE")" = "$last" ] || fail "the saved game is not the last one the game made"
    grep -q 'Progress cannot be saved: something' "$E2E_TEMP/game.err" &&
        fail "the directory was told as a failure, though it was moved aside at once"
    note "the saved game is the last one played ($(saves_of) saves)"
    exit 0
}

if [ "${1:-}" = "--hostile-folder-inside" ]; then
    GAME_BINARY="$2"
    E2E_TEMP="$3"
    export DISPLAY="$4"
    trap 'kill -KILL "$GAME_PID" 2>/dev/null' EXIT
    hostile_folder_inside
fi

GAME_BINARY="${1:?usage: test_save_failures.sh PATH-TO-TESSELLON}"
need_tools python3 convert
start_xvfb

if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
    how=(unshare -m)
elif unshare -rm true 2>/dev/null; then
    how=(unshare -rm)
else
    how=()
fi
if [ "${#how[@]}" = 0 ]; then
    note "SKIPPED full disk, read-only folder, directory at the name: no private mount namespace here"
else
    "${how[@]}" bash "${BASH_SOURCE[0]}" --hostile-folder-inside "$GAME_BINARY" "$E2E_TEMP" "$DISPLAY"
    case $? in
        0) ;;
        77) note "SKIPPED full disk, read-only folder, directory at the name: $(cat "$E2E_TEMP/mount.err")" ;;
        *) fail "the hostile folder" ;;
    esac
fi

# --- damaged files beside a sound saved game -----------------------------------------------

DATA="$E2E_TEMP/data"
mkdir -p "$DATA"
play_on "$DATA" --autoplay=21 --autoplay-pace=fast
wait_for_saves 6
stop_game

# Starts the game on the damaged folder and returns the first classic save it announces.
first_save_after_start() {
    play_on "$DATA" --autoplay="$1" --autoplay-pace=fast
    wait_for_saves 1
    screenshot "save-damaged-$2" >/dev/null
    stop_game
    cp "$E2E_TEMP/game.out" "$E2E_ARTIFACTS/save-damaged-$2.out"
    cp "$E2E_TEMP/game.err" "$E2E_ARTIFACTS/save-damaged-$2.err"
    grep "^save $SAVE_FILE " "$E2E_TEMP/game.out" | head -n 1 | cut -d' ' -f3
}

game="$(hash_of "$DATA/$SAVE_FILE")"
python3 - "$DATA/settings.plist" <<'EOF'
import sys
p = sys.argv[1]
b = open(p, "rb").read()
open(p, "wb").write(b[: len(b) // 2])
EOF
[ "$(first_save_after_start 22 truncated-settings)" = "$game" ] ||
    fail "truncated settings: the saved game was not resumed"
grep -q "the classic game in $SAVE_FILE is resumed" "$E2E_TEMP/game.err" || fail "truncated settings: not said"
[ -f "$DATA/settings.plist.unreadable" ] || fail "truncated settings: not kept as settings.plist.unreadable"
note "truncated settings: the saved game was resumed, the settings kept as settings.plist.unreadable"

game="$(hash_of "$DATA/$SAVE_FILE")"
python3 - "$DATA/settings.plist" <<'EOF'
import re, sys
p = sys.argv[1]
t = open(p).read()
t, n = re.subn(r"(<key>IS_SAVE_GAME_PUZZLE</key>\s*)<integer>1</integer>", r"\1<string>1</string>", t)
assert n == 1, "no classic flag in the settings"
open(p, "w").write(t)
EOF
cp "$DATA/settings.plist" "$E2E_TEMP/damaged-settings"
[ "$(first_save_after_start 23 wrong-type)" = "$game" ] || fail "a setting of the wrong type: the game was not resumed"
cmp -s "$DATA/settings.plist.unreadable" "$E2E_TEMP/damaged-settings" ||
    fail "a setting of the wrong type: the settings were not kept as settings.plist.unreadable"
note "a setting of the wrong type: the saved game was resumed, the settings kept aside"

python3 - "$DATA/$SAVE_FILE" <<'EOF'
import re, sys
p = sys.argv[1]
t = open(p).read()
t, n = re.subn(r"(<key>KEY_SAVE_SCORE_GAME_NEW</key>\s*)<integer>-?\d+</integer>",
               r"\g<1><integer>100000000000000000000000</integer>", t)
assert n == 1
open(p, "w").write(t)
EOF
cp "$DATA/$SAVE_FILE" "$E2E_TEMP/huge-score"
game="$(hash_of "$DATA/$SAVE_FILE")"
[ "$(first_save_after_start 24 huge-score)" != "$game" ] || fail "a score of 10^23 was resumed"
cmp -s "$DATA/$SAVE_FILE.rejected" "$E2E_TEMP/huge-score" || fail "a score of 10^23: no $SAVE_FILE.rejected copy"
grep -q "$SAVE_FILE cannot be used; kept as $SAVE_FILE.rejected" "$E2E_TEMP/game.err" ||
    fail "a score of 10^23: not said"
note "a score of 10^23: rejected whole, kept as $SAVE_FILE.rejected, a new game dealt"

echo "PASS: save failures"
