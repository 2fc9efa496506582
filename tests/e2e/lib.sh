# shellcheck shell=bash
# Helpers for the end-to-end tests: they run the real game in a private X server and drive it
# with xdotool. Source this file from a test script; the game's path is the script's first
# argument. Every helper reports failures on stderr; `fail` ends the test.
#
#   start_xvfb                   a private X server on a free display (DISPLAY is set)
#   start_game [OPTION]...       the game with a fresh --data-dir, in the background
#   gl_run COMMAND...            runs a command that may load OpenGL (see below)
#   wait_window                  waits for the "Tessellon" window; sets GAME_WINDOW
#   click_design X Y             a tap at design units (480 × 800, y up)
#   drag_design X1 Y1 X2 Y2      a press, a slide in steps and a release
#   screenshot NAME              the window as $E2E_ARTIFACTS/NAME.png; prints the path
#   is_not_uniform PNG           whether the picture has any contrast
#   pictures_differ A B [SHARE]  whether more than SHARE (default 0.05) of the pixels changed
#   stop_game                    SIGTERM, then waits for a clean exit (status in GAME_STATUS)
#
# Everything started here is stopped by the EXIT trap that start_xvfb installs.

set -uo pipefail

E2E_ARTIFACTS="${E2E_ARTIFACTS:-/tmp/tessellon-e2e}"
DESIGN_WIDTH=480
DESIGN_HEIGHT=800
WINDOW_WIDTH=384
WINDOW_HEIGHT=640

# Under the sanitizer build, system libraries' own leaks are not the game's; the slow unwinder
# gives the full stacks through system libraries that the suppressions match on. It deadlocks
# in LLVM's JIT, though, so OpenGL runs (Mesa's llvmpipe) use gl_run instead.
LSAN_SUPPRESSIONS="suppressions=$(dirname "${BASH_SOURCE[0]}")/lsan.supp:print_suppressions=0"
export LSAN_OPTIONS="$LSAN_SUPPRESSIONS:fast_unwind_on_malloc=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Runs a command that may load OpenGL: fast unwinding, and no leak report for the GL driver's
# own allocations, which it leaves behind when it is unloaded and which cannot be named.
gl_run() {
    LSAN_OPTIONS="$LSAN_SUPPRESSIONS:fast_unwind_on_malloc=1" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@"
}

GAME_BINARY="${GAME_BINARY:-}"
GAME_PID=""
GAME_WINDOW=""
GAME_STATUS=""
GAME_DATA_DIR=""
XVFB_PID=""
E2E_TEMP=""

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$E2E_TEMP" ] && [ -s "$E2E_TEMP/game.err" ]; then
        echo "--- game stderr ---" >&2
        tail -n 40 "$E2E_TEMP/game.err" >&2
    fi
    exit 1
}

note() { echo "e2e: $*" >&2; }

# Whether the game process is still running (an exited child that is not yet reaped is not).
game_running() {
    [ -n "$GAME_PID" ] || return 1
    local state
    state="$(awk '{ sub(/.*\) /, ""); print substr($0, 1, 1) }' "/proc/$GAME_PID/stat" 2>/dev/null)" || return 1
    [ -n "$state" ] && [ "$state" != "Z" ]
}

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail "missing tool '$tool' (scripts/setup.sh installs it)"
    done
}

e2e_cleanup() {
    if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill -KILL "$GAME_PID" 2>/dev/null
        wait "$GAME_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill -TERM "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    [ -n "$E2E_TEMP" ] && rm -rf "$E2E_TEMP"
}

# Starts Xvfb on the first free display it finds itself (-displayfd), so tests running side by
# side never share or fight over a display.
start_xvfb() {
    need_tools Xvfb xdotool
    E2E_TEMP="$(mktemp -d "${TMPDIR:-/tmp}/tessellon-e2e.XXXXXX")" || fail "cannot make a temporary directory"
    trap e2e_cleanup EXIT
    mkdir -p "$E2E_ARTIFACTS" || fail "cannot make $E2E_ARTIFACTS"
    local fifo="$E2E_TEMP/display"
    mkfifo "$fifo" || fail "cannot make a fifo"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -bs 3>"$fifo" 2>"$E2E_TEMP/xvfb.err" &
    XVFB_PID=$!
    local number=""
    read -r -t 20 number <"$fifo" || true
    [ -n "$number" ] || fail "Xvfb did not start: $(cat "$E2E_TEMP/xvfb.err")"
    export DISPLAY=":$number"
    note "Xvfb on $DISPLAY"
}

# Runs the game with a fresh data directory and any extra options; stdout and stderr go to
# files in the temporary directory ($E2E_TEMP/game.out, game.err). The renderer is the software
# one unless an option names another, so that every machine runs the same, cheap drawing path.
start_game() {
    [ -x "$GAME_BINARY" ] || fail "no game executable at '$GAME_BINARY'"
    GAME_DATA_DIR="$E2E_TEMP/data.$RANDOM"
    mkdir -p "$GAME_DATA_DIR"
    local renderer=(--renderer=software) arg
    for arg in "$@"; do
        case "$arg" in --renderer*) renderer=() ;; esac
    done
    "$GAME_BINARY" --data-dir "$GAME_DATA_DIR" "${renderer[@]}" "$@" >"$E2E_TEMP/game.out" 2>"$E2E_TEMP/game.err" &
    GAME_PID=$!
    GAME_STATUS=""
}

wait_window() {
    local i id=""
    for i in $(seq 1 100); do
        id="$(xdotool search --name '^Tessellon$' 2>/dev/null | head -n 1)"
        [ -n "$id" ] && break
        game_running || fail "the game quit before its window appeared"
        sleep 0.1
    done
    [ -n "$id" ] || fail "no window named Tessellon after 10 s"
    GAME_WINDOW="$id"
    # The window exists before its first frame is presented: give the game a moment.
    sleep 0.5
}

# Prints the window's size as WIDTHxHEIGHT.
window_size() {
    xdotool getwindowgeometry "$GAME_WINDOW" | sed -n 's/.*Geometry: *\([0-9]*x[0-9]*\).*/\1/p'
}

# Design units (480 × 800, y up) to window pixels (384 × 640, y down); prints "X Y".
design_to_window() {
    awk -v x="$1" -v y="$2" -v dw="$DESIGN_WIDTH" -v dh="$DESIGN_HEIGHT" \
        -v ww="$WINDOW_WIDTH" -v wh="$WINDOW_HEIGHT" \
        'BEGIN { printf "%d %d\n", x * ww / dw + 0.5, (dh - y) * wh / dh + 0.5 }'
}

click_design() {
    local px py
    read -r px py < <(design_to_window "$1" "$2")
    xdotool mousemove --window "$GAME_WINDOW" "$px" "$py" || fail "mousemove failed"
    sleep 0.05
    xdotool mousedown 1 || fail "mousedown failed"
    sleep 0.1
    xdotool mouseup 1 || fail "mouseup failed"
    sleep 0.1
}

# Design points from (X1, Y1) to (X2, Y2) in STEPS equal steps, as window pixels "X Y" a line.
design_path_to_window() {
    awk -v x1="$1" -v y1="$2" -v x2="$3" -v y2="$4" -v n="$5" -v dw="$DESIGN_WIDTH" -v dh="$DESIGN_HEIGHT" \
        -v ww="$WINDOW_WIDTH" -v wh="$WINDOW_HEIGHT" \
        'BEGIN { for (i = 0; i <= n; i++) { x = x1 + (x2 - x1) * i / n; y = y1 + (y2 - y1) * i / n;
                 printf "%d %d\n", x * ww / dw + 0.5, (dh - y) * wh / dh + 0.5 } }'
}

drag_design() {
    local px py first=1
    while read -r px py; do
        xdotool mousemove --window "$GAME_WINDOW" "$px" "$py" || fail "mousemove failed"
        if [ "$first" = 1 ]; then
            first=0
            sleep 0.05
            xdotool mousedown 1 || fail "mousedown failed"
        fi
        sleep 0.03
    done < <(design_path_to_window "$1" "$2" "$3" "$4" 10)
    sleep 0.05
    xdotool mouseup 1 || fail "mouseup failed"
    sleep 0.1
}

screenshot() {
    need_tools import
    local out="$E2E_ARTIFACTS/$1.png"
    import -window "$GAME_WINDOW" "$out" 2>"$E2E_TEMP/import.err" || fail "import failed: $(cat "$E2E_TEMP/import.err")"
    echo "$out"
}

# True when the picture is not one flat colour (a black or empty window is).
is_not_uniform() {
    need_tools identify
    local deviation
    deviation="$(identify -format '%[fx:standard_deviation]' "$1" 2>/dev/null)" || return 1
    awk -v d="$deviation" 'BEGIN { exit !(d > 0.01) }'
}

# Small colour noise is not a change: pixels must differ by more than 10 %.
pictures_differ() {
    need_tools compare identify
    local a="$1" b="$2" share="${3:-0.05}" changed total
    changed="$(compare -metric AE -fuzz 10% "$a" "$b" null: 2>&1 >/dev/null)"
    changed="${changed%% *}"
    total="$(identify -format '%[fx:w*h]' "$a" 2>/dev/null)" || return 1
    awk -v c="$changed" -v t="$total" -v s="$share" 'BEGIN { exit !(t > 0 && c + 0 > t * s) }'
}

# Asks the game to quit as a window manager or a session end would, and waits up to 5 s.
stop_game() {
    [ -n "$GAME_PID" ] || return 0
    kill -TERM "$GAME_PID" 2>/dev/null
    local i
    for i in $(seq 1 50); do
        game_running || break
        sleep 0.1
    done
    if game_running; then
        kill -KILL "$GAME_PID" 2>/dev/null
        wait "$GAME_PID" 2>/dev/null
        GAME_PID=""
        fail "the game did not quit within 5 s of SIGTERM"
    fi
    wait "$GAME_PID"
    GAME_STATUS=$?
    GAME_PID=""
}

# --- Playing the game ---------------------------------------------------------------------------
#   start_game_in DIR [OPTION]...     the game on an existing data directory, as after a restart
#   wait_until SECONDS WHAT CMD...    runs CMD every 0.1 s until it succeeds; fails naming WHAT
#   file_stamp FILE                   prints what tells one written version of FILE from another
#   wait_rewritten FILE STAMP [SECS]  waits until FILE is no longer the version STAMP named
#   plist_int FILE KEY                prints the integer stored under KEY (nothing when absent)
#   drag_pixels HOLD X Y X Y [X Y]... a press at the first window pixel held HOLD seconds, one jump
#                                     to the second, a slide in steps through the rest, a release
#   press_key KEY                     a key press and release in the game's window
#   wait_game_exit [SECONDS]          waits for the game to quit by itself (status in GAME_STATUS)
#   contact_sheet OUT PNG...          the pictures side by side with their names, as OUT
#   plists_equal A B                  whether two property lists hold the same values
#   bridge_count LOG NAME             prints how many messages named NAME the bridge log holds
#   bridge_has LOG NAME COUNT         whether it holds at least COUNT of them
#   install_desktop_stubs             puts a recording `zenity` and `xdg-open` first in PATH, so
#                                     that no dialog or browser opens; their calls are written,
#                                     one argument a line after a "--- call" line, to
#                                     $E2E_TEMP/zenity.calls and $E2E_TEMP/xdg-open.calls. The
#                                     rating question is answered "Remind me later".

start_game_in() {
    [ -x "$GAME_BINARY" ] || fail "no game executable at '$GAME_BINARY'"
    GAME_DATA_DIR="$1"
    shift
    [ -d "$GAME_DATA_DIR" ] || fail "no data directory at '$GAME_DATA_DIR'"
    local renderer=(--renderer=software) arg
    for arg in "$@"; do
        case "$arg" in --renderer*) renderer=() ;; esac
    done
    "$GAME_BINARY" --data-dir "$GAME_DATA_DIR" "${renderer[@]}" "$@" >>"$E2E_TEMP/game.out" 2>>"$E2E_TEMP/game.err" &
    GAME_PID=$!
    GAME_STATUS=""
}

wait_until() {
    local seconds="$1" what="$2"
    shift 2
    local deadline=$((SECONDS + ${seconds%.*} + 1))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${seconds} s waiting for: $what"
        sleep 0.1
    done
}

# Saved files are replaced whole (a new file renamed over the old), so the inode changes on
# every write even when the content and the second stay the same.
file_stamp() {
    stat -c '%i %y %s' "$1" 2>/dev/null || true
}

file_rewritten() {
    [ -f "$1" ] && [ "$(file_stamp "$1")" != "$2" ]
}

wait_rewritten() {
    wait_until "${3:-5}" "$(basename "$1") to be written" file_rewritten "$1" "$2"
}

plist_int() {
    python3 - "$1" "$2" <<'PYTHON' 2>/dev/null
import plistlib, sys
try:
    with open(sys.argv[1], "rb") as f:
        value = plistlib.load(f).get(sys.argv[2])
except Exception:
    sys.exit(1)
if isinstance(value, int) and not isinstance(value, bool):
    print(value)
PYTHON
}

# A lifted piece ignores a finger that has moved less than a short distance while the lift still
# runs, so the first move after the press is one jump to the second point, never small steps.
drag_pixels() {
    local hold="$1"
    shift
    [ "$#" -ge 4 ] || fail "drag_pixels needs at least two points"
    local x="$1" y="$2" nx ny i
    shift 2
    xdotool mousemove --window "$GAME_WINDOW" "$x" "$y" || fail "mousemove failed"
    sleep 0.05
    xdotool mousedown 1 || fail "mousedown failed"
    sleep "$hold"
    xdotool mousemove --window "$GAME_WINDOW" "$1" "$2" || fail "mousemove failed"
    x="$1" y="$2"
    shift 2
    sleep 0.03
    while [ "$#" -ge 2 ]; do
        for i in 1 2 3 4 5 6 7 8; do
            nx=$((x + ($1 - x) * i / 8)) ny=$((y + ($2 - y) * i / 8))
            xdotool mousemove --window "$GAME_WINDOW" "$nx" "$ny" || fail "mousemove failed"
            sleep 0.02
        done
        x="$1" y="$2"
        shift 2
    done
    sleep 0.05
    xdotool mouseup 1 || fail "mouseup failed"
    sleep 0.05
}

press_key() {
    xdotool windowfocus --sync "$GAME_WINDOW" || fail "windowfocus failed"
    xdotool key "$1" || fail "xdotool key $1 failed"
}

wait_game_exit() {
    wait_until "${1:-5}" "the game to quit" eval '! game_running'
    wait "$GAME_PID"
    # shellcheck disable=SC2034  # read by the test scripts that source this file
    GAME_STATUS=$?
    GAME_PID=""
}

# ImageMagick's default label font is often not installed: name whatever fontconfig offers.
contact_sheet() {
    need_tools montage
    local out="$1" font=()
    shift
    local file
    file="$(fc-match -f '%{file}' sans 2>/dev/null)" && [ -f "$file" ] && font=(-font "$file")
    montage "${font[@]}" -label '%t' -pointsize 11 "$@" -tile 6x -geometry 192x320+6+6 -background '#202020' \
        -fill white "$out" 2>"$E2E_TEMP/montage.err" || fail "montage failed: $(cat "$E2E_TEMP/montage.err")"
}

plists_equal() {
    python3 - "$1" "$2" <<'PYTHON' 2>/dev/null
import plistlib, sys
try:
    with open(sys.argv[1], "rb") as a, open(sys.argv[2], "rb") as b:
        sys.exit(0 if plistlib.load(a) == plistlib.load(b) else 1)
except Exception:
    sys.exit(2)
PYTHON
}

bridge_count() {
    python3 - "$1" "$2" <<'PYTHON'
import json, sys
count = 0
try:
    with open(sys.argv[1], encoding="utf-8", errors="replace") as log:
        for line in log:
            try:
                message = json.loads(line)
            except ValueError:
                continue
            if isinstance(message, dict) and message.get("calling_method_name") == sys.argv[2]:
                count += 1
except OSError:
    pass
print(count)
PYTHON
}

bridge_has() {
    [ "$(bridge_count "$1" "$2")" -ge "$3" ]
}

install_desktop_stubs() {
    local bin="$E2E_TEMP/bin"
    mkdir -p "$bin" || fail "cannot make $bin"
    cat >"$bin/zenity" <<STUB
#!/bin/sh
printf '%s\n' '--- call' "\$@" >>'$E2E_TEMP/zenity.calls'
for arg in "\$@"; do
    [ "\$arg" = --question ] && { echo 'Remind me later'; exit 1; }
done
exit 0
STUB
    cat >"$bin/xdg-open" <<STUB
#!/bin/sh
printf '%s\n' '--- call' "\$@" >>'$E2E_TEMP/xdg-open.calls'
exit 0
STUB
    chmod +x "$bin/zenity" "$bin/xdg-open" || fail "cannot make the stubs executable"
    export PATH="$bin:$PATH"
}
