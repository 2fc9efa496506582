#!/usr/bin/env bash
# Synthesises one of the game's sound effects with SoX.
# Usage: synth.sh SOX NAME OUT.wav      (NAME: click_button, click_brick, eat_one_line, eat_lines,
#                                        gameover, block_return, block_show, explode)
#
# One family of soft sounds: marimba-like taps (a sine with a quiet partial two octaves up and a fast
# decay) for buttons and pieces, bell-like chimes for cleared lines, a low thud, a low boom. Every effect
# ends the same way: 44.1 kHz mono 16-bit, silence trimmed at both ends, peak normalised to -3 dBFS.
set -euo pipefail

sox_bin=$1
name=$2
out=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Work files are 32-bit float so that mixing never clips before the final normalisation.
raw() { "$sox_bin" -q -n -r 44100 -c 1 -b 32 -e floating-point "$@"; }
calc() { awk "BEGIN { printf \"%.4f\", $1 }"; }

# decay FILE SECONDS SYNTH...: a struck sound with a near-exponential decay. SoX's logarithmic fade falls
# by about 24 dB over its first quarter, so it is laid over four times the length and cut at a quarter.
decay() {
    local file=$1 length=$2
    shift 2
    local nominal
    nominal=$(calc "$length * 4")
    raw "$file" synth "$nominal" "$@" fade l 0.002 "$nominal" "$(calc "$nominal - 0.002")" \
        trim 0 "$length" fade t 0 "$length" "$(calc "$length * 0.15")"
}

# tap FILE FREQ SECONDS START [PARTIAL_RATIO PARTIAL_LEVEL]: a struck note placed START seconds in,
# with a quiet partial that dies twice as fast.
tap() {
    local file=$1 freq=$2 length=$3 start=$4 ratio=${5:-4} level=${6:-0.25}
    decay "$tmp/f.wav" "$length" sine "$freq"
    decay "$tmp/p.wav" "$(calc "$length * 0.5")" sine "$(calc "$freq * $ratio")"
    "$sox_bin" -q -m -v 0.7 "$tmp/f.wav" -v "$(calc "$level * 0.7")" "$tmp/p.wav" "$file" pad "$start"
}

# bell FILE FREQ SECONDS START: a chime with the inharmonic partials of a small bell.
bell() {
    local file=$1 freq=$2 length=$3 start=$4
    tap "$tmp/b1.wav" "$freq" "$length" 0 2.76 0.3
    decay "$tmp/b2.wav" "$(calc "$length * 0.4")" sine "$(calc "$freq * 5.4")"
    "$sox_bin" -q -m -v 0.8 "$tmp/b1.wav" -v 0.1 "$tmp/b2.wav" "$file" pad "$start"
}

# tick FILE SECONDS LOW HIGH LEVEL: a short band of noise, the wood of a tap.
tick() {
    decay "$1" "$2" whitenoise
    "$sox_bin" -q "$1" "$tmp/tick.wav" sinc "$3-$4" vol "$5"
    mv "$tmp/tick.wav" "$1"
}

mix() {
    local target=$1
    shift
    "$sox_bin" -q -m "$@" "$target"  # each input at 1/n: no clipping
}

case $name in
    click_button)
        tap "$tmp/n.wav" 1046.5 0.09 0
        tick "$tmp/t.wav" 0.004 2500 6000 0.35
        mix "$tmp/mix.wav" "$tmp/n.wav" "$tmp/t.wav"
        ;;
    click_brick)
        decay "$tmp/n.wav" 0.07 sine 700-1180  # rises to 820 Hz over the part kept
        tick "$tmp/t.wav" 0.005 1500 4500 0.4
        # Not p.wav: tap makes its partial there, and SoX cannot read the file it is writing.
        tap "$tmp/high.wav" 2800 0.035 0 2 0.1
        mix "$tmp/mix.wav" "$tmp/n.wav" "$tmp/t.wav" "$tmp/high.wav"
        ;;
    block_show)
        tap "$tmp/n.wav" 392 0.14 0 4 0.2
        decay "$tmp/s.wav" 0.07 sine 196
        "$sox_bin" -q "$tmp/s.wav" "$tmp/s2.wav" vol 0.6
        tick "$tmp/t.wav" 0.006 800 3000 0.3
        mix "$tmp/mix.wav" "$tmp/n.wav" "$tmp/s2.wav" "$tmp/t.wav"
        ;;
    block_return)
        raw "$tmp/n.wav" synth 0.2 sine 170-85 fade t 0.004 0.2 0.19
        decay "$tmp/r.wav" 0.09 brownnoise
        "$sox_bin" -q "$tmp/r.wav" "$tmp/t.wav" lowpass 400 vol 0.5
        mix "$tmp/mix.wav" "$tmp/n.wav" "$tmp/t.wav"
        ;;
    eat_one_line)
        bell "$tmp/a.wav" 1318.5 0.45 0
        bell "$tmp/b.wav" 1975.5 0.55 0.09
        mix "$tmp/dry.wav" "$tmp/a.wav" "$tmp/b.wav"
        "$sox_bin" -q "$tmp/dry.wav" "$tmp/mix.wav" gain -8 reverb 25 50 40 pad 0 0.2
        ;;
    eat_lines)
        bell "$tmp/a.wav" 1046.5 0.6 0
        bell "$tmp/b.wav" 1318.5 0.6 0.07
        bell "$tmp/c.wav" 1568 0.65 0.14
        bell "$tmp/d.wav" 2093 0.5 0.21
        mix "$tmp/dry.wav" "$tmp/a.wav" "$tmp/b.wav" "$tmp/c.wav" "$tmp/d.wav"
        "$sox_bin" -q "$tmp/dry.wav" "$tmp/mix.wav" gain -8 reverb 30 50 50 pad 0 0.25
        ;;
    gameover)
        tap "$tmp/a.wav" 784 0.4 0 4 0.15
        tap "$tmp/b.wav" 659.3 0.4 0.2 4 0.15
        tap "$tmp/c.wav" 523.3 0.45 0.4 4 0.15
        tap "$tmp/d.wav" 392 0.8 0.62 4 0.15
        mix "$tmp/dry.wav" "$tmp/a.wav" "$tmp/b.wav" "$tmp/c.wav" "$tmp/d.wav"
        "$sox_bin" -q "$tmp/dry.wav" "$tmp/mix.wav" gain -8 reverb 40 50 60 pad 0 0.3
        ;;
    explode)
        decay "$tmp/r.wav" 0.75 brownnoise
        "$sox_bin" -q "$tmp/r.wav" "$tmp/n.wav" lowpass 700
        raw "$tmp/b.wav" synth 0.55 sine 95-32 fade t 0.004 0.55 0.5
        tick "$tmp/t.wav" 0.03 300 3000 0.6
        mix "$tmp/dry.wav" "$tmp/n.wav" "$tmp/b.wav" "$tmp/t.wav"
        "$sox_bin" -q "$tmp/dry.wav" "$tmp/mix.wav" gain -6 overdrive 6 gain -6 reverb 20 50 30 pad 0 0.2
        ;;
    *)
        echo "synth.sh: unknown effect '$name'" >&2
        exit 2
        ;;
esac

# -60 dB counts as silence; the reverse pass trims the tail the same way as the head.
"$sox_bin" -q "$tmp/mix.wav" -r 44100 -c 1 -b 16 -e signed-integer "$tmp/final.wav" \
    silence 1 0.002 0.1% reverse silence 1 0.002 0.1% reverse gain -n -3
mv "$tmp/final.wav" "$out"
