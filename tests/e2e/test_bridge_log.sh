#!/usr/bin/env bash
# What the game asks of the platform side, as --bridge-log records it: the menu's heart, trophy
# and exit buttons on a fresh start, and the update screen that a remote switch forces, with its
# button asking for the more-games page. The dialog and browser programs are recording stubs.
#   bash test_bridge_log.sh PATH-TO-TESSELLON
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck disable=SC2034  # lib.sh starts it
GAME_BINARY="${1:?usage: test_bridge_log.sh PATH-TO-TESSELLON}"

MENU_RATE=(194 165)
MENU_TOP_SCORE=(286 165)
EXIT_YES=(152 333)
UPDATE_BUTTON=(240 333)
LINK="https://example.org/tessellon-next"
SERVER_PID=""
SERVER_PORT=""

# Whether the log's messages, in order, are exactly the JSON objects given (key order aside).
bridge_log_is() {
    python3 - "$@" <<'PYTHON'
import json, sys
with open(sys.argv[1], encoding="utf-8") as log:
    logged = [json.loads(line) for line in log if line.strip()]
expected = [json.loads(text) for text in sys.argv[2:]]
if logged != expected:
    print("logged:", *map(json.dumps, logged), sep="\n  ", file=sys.stderr)
    print("expected:", *map(json.dumps, expected), sep="\n  ", file=sys.stderr)
    sys.exit(1)
PYTHON
}

# Whether the stub recorded a call whose arguments include these lines, in this order.
stub_called_with() {
    python3 - "$@" <<'PYTHON'
import sys
try:
    with open(sys.argv[1], encoding="utf-8") as f:
        calls = f.read().split("--- call\n")[1:]
except OSError:
    sys.exit(1)
want = "\n".join(sys.argv[2:]) + "\n"
sys.exit(0 if any(want in call for call in calls) else 1)
PYTHON
}

stop_server() {
    if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
        kill -TERM "$SERVER_PID" 2>/dev/null
        wait "$SERVER_PID" 2>/dev/null
    fi
    SERVER_PID=""
}

# Serves DIR on a free port of the loopback interface, named in SERVER_PORT.
start_server() {
    python3 -u -m http.server --bind 127.0.0.1 --directory "$1" 0 >"$E2E_TEMP/server.out" 2>"$E2E_TEMP/server.err" &
    SERVER_PID=$!
    wait_until 10 "the web server" grep -q 'port [0-9]' "$E2E_TEMP/server.out"
    SERVER_PORT="$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$E2E_TEMP/server.out" | head -n 1)"
    [ -n "$SERVER_PORT" ] || fail "the web server named no port: $(cat "$E2E_TEMP/server.out")"
}

server_served() {
    grep -qF "\"GET /$1?dl=1 " "$E2E_TEMP/server.err"
}

menu_buttons() {
    local log="$E2E_TEMP/menu-bridge.log"
    start_game --bridge-log "$log"
    wait_window
    MENU_SHOT="$(screenshot bridge-menu)"

    click_design "${MENU_RATE[@]}"
    wait_until 5 "rateGame in the bridge log" bridge_has "$log" rateGame 1
    bridge_log_is "$log" '{"calling_method_name": "rateGame", "calling_method_params": {}}' ||
        fail "the heart button did not log rateGame alone"
    # This build has no store page: the heart says so instead of doing nothing.
    wait_until 5 "the no-store-page notice" stub_called_with "$E2E_TEMP/zenity.calls" \
        "--no-markup" "--text=Thank you! Rating opens once a store page is set."
    [ -e "$E2E_TEMP/xdg-open.calls" ] && fail "the heart opened a page: $(cat "$E2E_TEMP/xdg-open.calls")"

    click_design "${MENU_TOP_SCORE[@]}"
    wait_until 5 "submitHighScoreLeaderboard in the bridge log" bridge_has "$log" submitHighScoreLeaderboard 1
    wait_until 5 "the high-score dialog" stub_called_with "$E2E_TEMP/zenity.calls" "--text=High scores" \
        "Classic: 0" "Survival: 0"

    press_key Escape
    sleep 0.6
    local question
    question="$(screenshot bridge-exit-question)"
    pictures_differ "$MENU_SHOT" "$question" || fail "Escape showed no exit question"
    click_design "${EXIT_YES[@]}"
    wait_game_exit 5
    [ "$GAME_STATUS" = 0 ] || fail "the game exited $GAME_STATUS after Yes"
    bridge_log_is "$log" \
        '{"calling_method_name": "rateGame", "calling_method_params": {}}' \
        '{"calling_method_name": "submitHighScoreLeaderboard",
          "calling_method_params": {"key_hScore_puzzle": "0", "key_hScore_survival": "0"}}' \
        '{"calling_method_name": "exitGameNow", "calling_method_params": {}}' ||
        fail "the menu's buttons logged other messages"
}

update_screen() {
    local remote="$E2E_TEMP/remote" log="$E2E_TEMP/update-bridge.log"
    mkdir -p "$remote"
    printf 'true' >"$remote/checkUpdateGame.txt"
    # As any editor writes it: with a line break at the end, which the game keeps and the
    # browser does not get.
    printf '%s\n' "$LINK" >"$remote/LinkGame.txt"
    start_server "$remote"
    start_game --bridge-log "$log" --remote-base-url "http://127.0.0.1:$SERVER_PORT"
    wait_window
    wait_until 10 "the update switch to be fetched" server_served checkUpdateGame.txt
    wait_until 10 "the link to be fetched" server_served LinkGame.txt
    sleep 0.6
    local update after
    update="$(screenshot bridge-update-screen)"
    pictures_differ "$MENU_SHOT" "$update" || fail "the update switch left the menu on screen"

    click_design "${UPDATE_BUTTON[@]}"
    wait_until 5 "moreGame in the bridge log" bridge_has "$log" moreGame 1
    bridge_log_is "$log" "{\"calling_method_name\": \"moreGame\", \"calling_method_params\": {\"IdMoreGame\": \"$LINK\\n\"}}" ||
        fail "the update button did not log moreGame with the link"
    wait_until 5 "the browser to be asked for the link" stub_called_with "$E2E_TEMP/xdg-open.calls" "$LINK"
    after="$(screenshot bridge-update-after-button)"
    pictures_differ "$update" "$after" && fail "the update screen went away after its button"
    stop_game
    [ "$GAME_STATUS" = 0 ] || fail "the game exited $GAME_STATUS after SIGTERM"
}

start_xvfb
trap 'stop_server; e2e_cleanup' EXIT
need_tools python3
install_desktop_stubs
# The game must reach the local server directly, whatever proxy the environment names.
export no_proxy="127.0.0.1${no_proxy:+,$no_proxy}" NO_PROXY="127.0.0.1${NO_PROXY:+,$NO_PROXY}"

menu_buttons
update_screen
echo "PASS: bridge log"
