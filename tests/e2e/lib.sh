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
