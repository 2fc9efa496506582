#!/usr/bin/env bash
# Measures what the desktop game costs on this machine, in a private Xvfb server:
#   - CPU (% of one core) and peak memory of the bare window floor program and of the game
#     sitting on its first scene, each with the software and the accelerated renderer;
#   - the cold start from process start: to the window shown (its background presented) and to
#     the first menu frame, with the game's own breakdown, beside the bare window's start.
# Targets: idle at most 0.2 % of a core (the game sleeps while nothing moves), peak memory under
# 50 MB, window shown under 80 ms, first menu frame under 150 ms.
#
#   scripts/measure_desktop.sh [BUILD_DIR] [SECONDS]
#
# BUILD_DIR holds tessellon and tessellon_bare_window (default: build/release); each run lasts
# SECONDS (default 10). "steady CPU" leaves out the first and the last second, so start-up
# work does not count as idle cost; "whole CPU" is GNU time's figure for the whole run.
set -uo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$repo/build/release}"
seconds="${2:-10}"
starts=5

die() { echo "measure_desktop: $*" >&2; exit 1; }

if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 3 ]; then die "SECONDS must be a whole number of at least 3"; fi
game="$build/tessellon"
bare="$build/tessellon_bare_window"
[ -x "$game" ] || die "no $game (build the tessellon target)"
[ -x "$bare" ] || die "no $bare (build the tessellon_bare_window target)"
command -v Xvfb >/dev/null || die "Xvfb is missing (package xvfb)"
if ! [ -x /usr/bin/time ] || ! /usr/bin/time -v true 2>/dev/null; then die "GNU time is missing (package time)"; fi

work="$(mktemp -d "${TMPDIR:-/tmp}/tessellon-measure.XXXXXX")" || die "cannot make a temporary directory"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
    mkfifo "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
    xvfb_pid=$!
    local number=""
    read -r -t 20 number <"$work/display" || true
    [ -n "$number" ] || die "Xvfb did not start: $(cat "$work/xvfb.err")"
    export DISPLAY=":$number"
}

clock_ticks() { getconf CLK_TCK; }

# utime + stime of a process, in clock ticks.
cpu_ticks() {
    awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null
}

# The process GNU time started (its only child).
child_of() {
    local i kids
    for i in $(seq 1 50); do
        kids="$(cat "/proc/$1/task/$1/children" 2>/dev/null)"
        [ -n "$kids" ] && { echo "${kids%% *}"; return 0; }
        sleep 0.02
    done
    return 1
}

# run_measured LABEL COMMAND...: runs COMMAND under GNU time for about $seconds and prints a line.
# A COMMAND that does not end by itself (the game, which sleeps while nothing moves and so has no
# frame count to end on) is given SIGTERM after the measurement when $terminate is 1.
terminate=0
run_measured() {
    local label="$1"; shift
    local report="$work/$label.time"
    /usr/bin/time -v -o "$report" "$@" >"$work/$label.out" 2>"$work/$label.err" &
    local timer=$!
    local pid steady="n/a"
    if pid="$(child_of "$timer")"; then
        sleep 1
        local t1 a1 a2
        t1="$(cpu_ticks "$pid")"
        a1="$(date +%s.%N)"
        sleep $((seconds - 2))
        local t2
        t2="$(cpu_ticks "$pid")"
        a2="$(date +%s.%N)"
        [ "$terminate" = 1 ] && { sleep 1; kill -TERM "$pid" 2>/dev/null; }
        if [ -n "$t1" ] && [ -n "$t2" ]; then
            steady="$(awk -v t1="$t1" -v t2="$t2" -v a1="$a1" -v a2="$a2" -v hz="$(clock_ticks)" \
                'BEGIN { printf "%.1f", (t2 - t1) / hz / (a2 - a1) * 100 }')"
        fi
    fi
    wait "$timer"
    local status=$?
    local whole rss
    whole="$(sed -n 's/.*Percent of CPU this job got: *\([0-9]*\)%.*/\1/p' "$report")"
    rss="$(sed -n 's/.*Maximum resident set size (kbytes): *\([0-9]*\).*/\1/p' "$report")"
    local frames
    frames="$(sed -n 's/^frames: //p' "$work/$label.out")"
    printf '%-28s steady CPU %5s %%   whole CPU %3s %%   peak RSS %6.1f MB   exit %s%s\n' \
        "$label" "$steady" "${whole:-?}" "$(awk -v k="${rss:-0}" 'BEGIN { print k / 1024 }')" "$status" \
        "${frames:+   ($frames)}"
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# cold_start RENDERER: $starts runs; the medians of the window shown (the background presented)
# and of the first menu frame, and the first run's breakdown of where the time went.
cold_start() {
    local renderer="$1" i out shown=() menu=() chosen="" breakdown=""
    for i in $(seq 1 "$starts"); do
        out="$("$game" --data-dir "$work/data-start-$renderer-$i" --renderer="$renderer" \
            --report-startup --frames 2 2>/dev/null)"
        shown+=("$(sed -n 's/^window shown: \([0-9]*\) ms$/\1/p' <<<"$out")")
        menu+=("$(sed -n 's/^first menu frame: \([0-9]*\) ms$/\1/p' <<<"$out")")
        [ -z "$chosen" ] && chosen="$(sed -n 's/^renderer: //p' <<<"$out")"
        [ -z "$breakdown" ] && breakdown="$(sed -n 's/^startup: //p' <<<"$out")"
    done
    printf '%-28s window shown %4s ms   first menu frame %4s ms   (medians of %d; renderer %s)\n' \
        "start --renderer=$renderer" "$(median "${shown[@]:-?}")" "$(median "${menu[@]:-?}")" "$starts" \
        "${chosen:-?}"
    printf '%-28s %s\n' "" "${breakdown:-?}"
}

# The bare window's start, for the same medians side by side.
bare_start() {
    local i shown=()
    for i in $(seq 1 "$starts"); do
        shown+=("$("$bare" 1 software 2>/dev/null | sed -n 's/^window shown: \([0-9]*\) ms$/\1/p')")
    done
    printf '%-28s window shown %4s ms   (median of %d)\n' "start bare window" "$(median "${shown[@]:-?}")" "$starts"
}

start_xvfb
echo "Tessellon desktop figures: ${seconds} s per run, Xvfb $DISPLAY, $(nproc) cores, $(date -u +%F)"
echo "audio: $("$game" --data-dir "$work/data-audio" --renderer=software --report-startup --frames 1 2>/dev/null | sed -n 's/^audio: //p')"
echo
echo "== idle cost (targets: at most 0.2 % of a core, under 50 MB) =="
run_measured "bare window software" "$bare" "$seconds" software
run_measured "bare window accelerated" "$bare" "$seconds" accelerated
terminate=1
for renderer in software accelerated auto; do
    run_measured "game idle $renderer" "$game" --data-dir "$work/data-$renderer" --renderer=$renderer \
        --report-startup
done
terminate=0
echo
echo "== cold start: window shown (target: under 80 ms), first menu frame (target: under 150 ms) =="
bare_start
for renderer in software accelerated auto; do
    cold_start "$renderer"
done
