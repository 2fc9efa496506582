#!/usr/bin/env bash
# Crash safety of the player's files against the real game process, without an X server.
#
# The game plays by itself (--autoplay at the fast pace) on one data directory and is killed with
# SIGKILL over and over, classic games first, then survival games: every second kill at a random
# moment (0.05 to 1.5 s after the start), the others just after a save announcement, so that kills
# also land inside writes. After every kill check_saves.py checks that every file is a whole
# property list, that each saved game holds the state before or after the move in progress (the
# game announces the hash of each saved game right before writing it) or was not touched, and that
# no setting was lost or went back. Then a clean run of a few frames resumes the mode, and its
# first save must write back exactly the game it found. Last comes a real full disk: a 64 KiB
# tmpfs in a private mount namespace, filled up, on which the game must keep playing, lose no file
# and leave nothing behind; it is skipped, with a note, where namespaces are not allowed.
#
#   bash test_crash_kill.sh PATH-TO-TESSELLON
#
# CRASH_KILLS sets the number of kills: 40 by default (about two minutes), and the long run is
#   CRASH_KILLS=200 bash tests/e2e/test_crash_kill.sh /path/to/build/tessellon
# (about ten minutes, beyond ctest's time limit of five). CRASH_SEED repeats an earlier run's
# delays and seeds; every run prints the one it used. On a failure the data directory and the
# logs of the run are kept in $E2E_ARTIFACTS/crash-kill-N.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
CHECK="$HERE/check_saves.py"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

RESUME_FRAMES=90          # the start button, the resumed save, the fade and a few moves
FIRST_START_SAVES=4       # the first start ends after the classic game's first saves...
FIRST_START_SECONDS=300   # ...or at the latest after this long
FULL_DISK_FRAMES=150
RUN_TIMEOUT=60            # a run that hangs fails instead of blocking the test

run_game() {
    timeout -k 5 "$RUN_TIMEOUT" "$GAME_BINARY" --renderer=software --autoplay-pace=fast "$@"
}

# Kills at a random moment of the run, 0.05 to 1.5 s after the start.
kill_after_delay() {
    local i="$1" mode="$2" seed="$3" pid status
    when="$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.05 + 1.45 * r / 32767 }') s"
    "$GAME_BINARY" --renderer=software --autoplay-pace=fast --data-dir "$DATA" --autoplay="$seed" \
        --autoplay-mode "$mode" >"$E2E_TEMP/run.out" 2>"$E2E_TEMP/game.err" &
    pid=$!
    sleep "${when% s}"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=$?
    # Left alone the game never stops: any other end is a crash of its own.
    [ "$status" = 137 ] || record_failure "$i" "the $mode game ended with status $status before the kill"
}

# Kills 0 to 3 ms after the game announced its first, second, third or fourth save: in the
# middle of that write, or just before or after it.
kill_at_save() {
    local i="$1" mode="$2" seed="$3" save=$((1 + RANDOM % 4))
    when="at save $save"
    python3 "$CHECK" kill-at-save --log "$E2E_TEMP/run.out" --save "$save" --jitter-ms 3 --seed "$seed" -- \
        "$GAME_BINARY" --renderer=software --autoplay-pace=fast --data-dir "$DATA" --autoplay="$seed" \
        --autoplay-mode "$mode" ||
        record_failure "$i" "the $mode game did not live until its kill"
    mv -f "$E2E_TEMP/run.out.err" "$E2E_TEMP/game.err"
}

# One game started and killed (every second one just after a save), checked; then resumed
# and checked. The two ways to kill set `when`, which the messages name.
kill_and_check() {
    local i="$1" mode="$2" seed="$3" when status
    if ((i % 2)); then kill_after_delay "$@"; else kill_at_save "$@"; fi
    python3 "$CHECK" after-kill --data "$DATA" --log "$E2E_TEMP/run.out" --state "$STATE" ||
        record_failure "$i" "after the kill $when ($mode, seed $seed)"

    run_game --data-dir "$DATA" --autoplay="$((seed + 100000))" --autoplay-mode "$mode" \
        --frames "$RESUME_FRAMES" >"$E2E_TEMP/resume.out" 2>"$E2E_TEMP/game.err"
    status=$?
    python3 "$CHECK" after-resume --data "$DATA" --log "$E2E_TEMP/resume.out" --state "$STATE" \
        --mode "$mode" --status "$status" ||
        record_failure "$i" "resuming after the kill $when ($mode, seed $seed)"
}

FAILURES=0
record_failure() {
    FAILURES=$((FAILURES + 1))
    echo "FAIL: kill $1: $2" >&2
    if [ "$FAILURES" -le 3 ]; then
        local keep="$E2E_ARTIFACTS/crash-kill-$1"
        rm -rf "$keep" && mkdir -p "$keep" && cp -r "$DATA" "$E2E_TEMP"/*.out "$E2E_TEMP/game.err" "$keep/" 2>/dev/null
        echo "      kept in $keep" >&2
    fi
}

# The first start plays the tutorial, which takes longer than a killed run ever lives; it
# runs until the classic game after it has saved a few moves, and the kills then hit games in
# progress. It ends on the game's own announcements, not after a number of frames or seconds,
# so that a busy machine, whose slow frames a fixed budget was counted against, only makes it
# take longer.
first_start() {
    local out="$E2E_TEMP/first.out" status pid deadline=$((SECONDS + FIRST_START_SECONDS))
    "$GAME_BINARY" --renderer=software --autoplay-pace=fast --data-dir "$DATA" \
        --autoplay="$((CRASH_SEED * 1000))" >"$out" 2>"$E2E_TEMP/game.err" &
    pid=$!
    while [ "$(grep -c '^save game_data_new.plist ' "$out")" -lt "$FIRST_START_SAVES" ] &&
        kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.1
    done
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    python3 "$CHECK" after-resume --data "$DATA" --log "$out" --state "$STATE" \
        --mode classic --status "$status" || record_failure 0 "the first start"
    grep -q '^move .* tutorial ' "$out" || record_failure 0 "the first start showed no tutorial"
    grep -q '^save game_data_new.plist ' "$out" || record_failure 0 \
        "the first start saved no game in $FIRST_START_SECONDS s (status $status): $(tail -n 3 "$out" | tr '\n' '|')"
}

run_kills() {
    local kills="$1" i mode
    for ((i = 1; i <= kills; i++)); do
        mode=classic
        ((i > kills / 2)) && mode=survival
        kill_and_check "$i" "$mode" "$((CRASH_SEED * 1000 + i))"
    done
}

# --- A real full disk, inside a private mount namespace (this script again, as its own child).

full_disk_inside() {
    local mnt="$1" source="$2" state="$E2E_TEMP/full-state.json" status
    mount -t tmpfs -o size=64k tessellon-full "$mnt" 2>"$E2E_TEMP/full.skip" || exit 77
    cp "$source"/*.plist "$mnt/" || fail "cannot copy the saved games onto the small disk"
    python3 "$CHECK" remember --data "$mnt" --state "$state" || fail "the copied files do not read"
    # Every byte taken: from here on each write runs out of room.
    dd if=/dev/zero of="$mnt/filler" bs=1k 2>/dev/null
    echo x >"$mnt/probe" 2>/dev/null && fail "the small disk still takes writes"

    run_game --data-dir "$mnt" --autoplay=7 --frames "$FULL_DISK_FRAMES" >"$E2E_TEMP/full.out" 2>"$E2E_TEMP/game.err"
    status=$?
    [ "$status" = 0 ] || fail "on a full disk the game exited with status $status"
    grep -q '^save ' "$E2E_TEMP/full.out" || fail "on a full disk the game never tried to save"
    python3 "$CHECK" unchanged --data "$mnt" --state "$state" || fail "a failed write on a full disk cost a file"

    # Room again: the next run resumes the last good game and saves it.
    rm -f "$mnt/filler"
    run_game --data-dir "$mnt" --autoplay=8 --frames "$RESUME_FRAMES" >"$E2E_TEMP/full-resume.out" 2>"$E2E_TEMP/game.err"
    status=$?
    python3 "$CHECK" after-resume --data "$mnt" --log "$E2E_TEMP/full-resume.out" --state "$state" \
        --mode classic --status "$status" || fail "after the disk had room again"
    note "full disk: $(grep -c '^save ' "$E2E_TEMP/full.out") writes refused, every file intact, resumed afterwards"
    exit 0
}

check_full_disk() {
    local mnt="$E2E_TEMP/small-disk" how status
    mkdir -p "$mnt"
    if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
        how=(unshare -m)
    elif unshare -rm true 2>/dev/null; then
        how=(unshare -rm)
    else
        note "full disk skipped: no private mount namespace is allowed here"
        return 0
    fi
    "${how[@]}" bash "${BASH_SOURCE[0]}" --full-disk-inside "$GAME_BINARY" "$mnt" "$DATA" "$E2E_TEMP"
    status=$?
    case "$status" in
        0) ;;
        77) note "full disk skipped: mounting a small tmpfs was refused: $(cat "$E2E_TEMP/full.skip")" ;;
        *) FAILURES=$((FAILURES + 1)) ;;
    esac
}

if [ "${1:-}" = "--full-disk-inside" ]; then
    GAME_BINARY="$2"
    E2E_TEMP="$5"
    full_disk_inside "$3" "$4"
fi

GAME_BINARY="${1:?usage: test_crash_kill.sh PATH-TO-TESSELLON}"
[ -x "$GAME_BINARY" ] || fail "no executable at $GAME_BINARY"
need_tools python3 timeout awk
E2E_TEMP="$(mktemp -d "${TMPDIR:-/tmp}/tessellon-crash.XXXXXX")" || fail "cannot make a temporary directory"
trap 'rm -rf "$E2E_TEMP"' EXIT
mkdir -p "$E2E_ARTIFACTS" || fail "cannot make $E2E_ARTIFACTS"
DATA="$E2E_TEMP/data"
STATE="$E2E_TEMP/state.json"
mkdir -p "$DATA"

KILLS="${CRASH_KILLS:-40}"
CRASH_SEED="${CRASH_SEED:-$((RANDOM % 1000))}"
RANDOM="$CRASH_SEED"
note "$KILLS kills, CRASH_SEED=$CRASH_SEED"
started=$SECONDS
first_start
run_kills "$KILLS"
summary="$(python3 "$CHECK" summary --state "$STATE")"
note "$summary, $((SECONDS - started)) s"
check_full_disk
[ "$FAILURES" = 0 ] || fail "$FAILURES failures"
echo "PASS: crash kill ($summary)"
