#!/usr/bin/env bash
# Renders pictures for reviewing the game's art from a build directory:
#   contact_dark.png, contact_cream.png  every frame of both sprite sheets with its name and size,
#                                        on the sky colour and on the popup cream
#   mockup_*.png                         the menu, a game in progress, the popups and the tutorial,
#                                        composed at 480 x 800 from the layout the game uses
#   mockups_window.png                   all mock-ups side by side at the window's size, 384 x 640
# Usage: scripts/contact_sheet.sh BUILD_DIR [OUT_DIR]     (OUT_DIR defaults to BUILD_DIR/review)
# Needs ImageMagick (convert, montage, identify) and awk.
set -euo pipefail

build=${1:?usage: contact_sheet.sh BUILD_DIR [OUT_DIR]}
out=${2:-$build/review}
res=$build/resources
font="$res/fonts/UTM Colossalis.ttf"
for file in "$res/MainGame.plist" "$res/AnimationBomber.plist" "$font"; do
    [ -f "$file" ] || { echo "contact_sheet: $file is missing; build tessellon_resources first" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=$work/frames
mkdir -p "$frames"

# --- Frames ------------------------------------------------------------------------------------------

# Prints "name x y w h" for every frame of a sheet written by tessellon_pack.
list_frames() {
    awk '
        /<key>[^<]+\.png<\/key>$/ { match($0, /<key>[^<]+<\/key>/); name = substr($0, RSTART + 5, RLENGTH - 11) }
        /<key>frame<\/key>/ { want = 1 }
        want && /<string>/ {
            rect = $0; gsub(/.*<string>\{\{|\}\}<\/string>.*/, "", rect); gsub(/\},\{/, ",", rect)
            split(rect, v, ","); print name, v[1], v[2], v[3], v[4]; want = 0
        }' "$1"
}

ordered=()      # frames in the order of the sheets
for sheet in MainGame AnimationBomber; do
    while read -r name x y w h; do
        convert "$res/$sheet.png" -crop "${w}x${h}+${x}+${y}" +repage "$frames/$name"
        ordered+=("$frames/$name")
    done < <(list_frames "$res/$sheet.plist")
done

contact() {
    local background=$1 ink=$2 file=$3
    montage -background "$background" -fill "$ink" -font "$font" -pointsize 13 \
        -label '%f\n%wx%h' "${ordered[@]}" -tile 8x -geometry '170x170>+10+8' "$file"
}
contact '#1B3A5C' '#FFFFFF' "$out/contact_dark.png"
contact '#FBF6EA' '#1B3A5C' "$out/contact_cream.png"

# --- Mock-ups ----------------------------------------------------------------------------------------
# Layout in design units, origin at the bottom left like the game; one unit is one pixel here.

ops=()          # drawing operations of the screen being built, in the game's drawing order
serial=0

# place PICTURE X Y [SCALE_X SCALE_Y [ANCHOR_X ANCHOR_Y [OPACITY [ROTATION]]]]
# PICTURE is a frame name or a path. Rotation is in degrees, clockwise, about the picture's centre.
place() {
    local picture=$1 x=$2 y=$3 sx=${4:-1} sy=${5:-${4:-1}} ax=${6:-0.5} ay=${7:-0.5} alpha=${8:-1} turn=${9:-0}
    [ -f "$picture" ] || picture=$frames/$picture
    local size w h
    size=$(identify -format '%w %h' "$picture")
    w=$(awk -v s="$size" -v k="$sx" 'BEGIN { split(s, a, " "); printf "%d", a[1] * k + 0.5 }')
    h=$(awk -v s="$size" -v k="$sy" 'BEGIN { split(s, a, " "); printf "%d", a[2] * k + 0.5 }')
    serial=$((serial + 1))
    local prepared=$work/p$serial.png
    convert "$picture" -resize "${w}x${h}!" -channel A -evaluate multiply "$alpha" +channel \
        -background none -rotate "$turn" "$prepared"
    local rotated
    rotated=$(identify -format '%w %h' "$prepared")
    ops+=("$prepared" -geometry "$(awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v ax="$ax" -v ay="$ay" \
        -v r="$rotated" 'BEGIN {
            split(r, s, " "); cx = x + (0.5 - ax) * w; cy = 800 - (y + (0.5 - ay) * h)
            printf "%+d%+d", cx - s[1] / 2, cy - s[2] / 2 }')" -composite)
}

# place_many PICTURE SCALE_X SCALE_Y OPACITY X1 Y1 X2 Y2 ...: one prepared picture at many centres.
place_many() {
    local picture=$frames/$1 sx=$2 sy=$3 alpha=$4
    shift 4
    place "$picture" "$1" "$2" "$sx" "$sy" 0.5 0.5 "$alpha"
    local prepared=$work/p$serial.png size
    size=$(identify -format '%w %h' "$prepared")
    shift 2
    while [ $# -ge 2 ]; do
        ops+=("$prepared" -geometry "$(awk -v x="$1" -v y="$2" -v s="$size" 'BEGIN {
            split(s, a, " "); printf "%+d%+d", x - a[1] / 2, 800 - y - a[2] / 2 }')" -composite)
        shift 2
    done
}

# label TEXT X Y SIZE COLOUR: words centred on a point, in the game font.
label() {
    ops+=(-gravity center -fill "$5" -pointsize "$4" -annotate "$(awk -v x="$2" -v y="$3" \
        'BEGIN { printf "%+d%+d", x - 240, 400 - y }')" "$1" -gravity NorthWest)
}

# dim OPACITY X Y W H: a black rectangle, lower-left corner at (X, Y).
dim() {
    serial=$((serial + 1))
    convert -size "$4x$5" "xc:rgba(0,0,0,$1)" "$work/p$serial.png"
    ops+=("$work/p$serial.png" -geometry "+$2+$((800 - $3 - $5))" -composite)
}

render() {
    convert -size 480x800 xc:black -font "$font" "${ops[@]}" "$out/$1"
    ops=()
}

cell_x() { awk -v c="$1" 'BEGIN { print c * 42.25 + 49.875 }'; }
cell_y() { awk -v r="$1" 'BEGIN { print r * 42.25 + 275 }'; }

# brick COLOUR COLUMN ROW: a brick on the board.
brick() { place "Square$1.png" "$(cell_x "$2")" "$(cell_y "$3")" 0.8229; }

play_screen() {
    place "$res/bg_home.jpg" 240 400 1.05
    place leafBottom.png 225 -40 1.2 1.05 0.5 0
    place top_bgPlay.png 240 805 1 1 0.5 1
    place botton_bgPlay.png 240 45 1 1 0.5 0
    place container_score_gamePlay.png 314.5 754 0.9
    place container_score_gamePlay.png 100.5 754 0.9
    place image_cup.png 207.5 754 0.65
    place text_score.png 100.5 720 0.85
    place text_best.png 314.5 720 0.85
    place "$res/bg_small.png" 240.5 465 0.885
    local tiles=()
    for row in 0 1 2 3 4 5 6 7 8 9; do
        for column in 0 1 2 3 4 5 6 7 8 9; do tiles+=("$(cell_x $column)" "$(cell_y $row)"); done
    done
    place_many title_board.png 0.8719 0.8719 0.706 "${tiles[@]}"
    place button_pause.png 426 754 0.7
    label 1250 100.5 755 35 white
    label 3480 314.5 755 35 'rgb(255,215,0)'
}

game_board() {
    local column
    for column in 0 1 2 3 4 5 6 7 8 9; do [ "$column" = 6 ] || brick $((column % 6)) "$column" 0; done
    for column in 0 1 2 3 7 8 9; do brick 4 "$column" 1; done
    brick 2 0 2; brick 2 1 2; brick 2 0 3; brick 5 8 2; brick 5 9 2; brick 5 9 3; brick 5 9 4
    brick 3 4 5; brick 3 5 5; brick 3 5 6; brick 1 2 7; brick 0 6 8; brick 0 7 8
    place bomb_3.png "$(cell_x 1)" "$(awk -v y="$(cell_y 1)" 'BEGIN { print y - 5.5 }')" 0.7292
    label 3 "$(cell_x 1)" "$(awk -v y="$(cell_y 1)" 'BEGIN { print y - 3 }')" 29 white
    # Tray: an L in slot 1, a line of three in slot 2, a square in slot 3, all at scale 0.5.
    local half=0.4115
    place_many Square1.png "$half" "$half" 1 79.4 136.4 79.4 157.6 79.4 178.7 100.6 136.4
    place_many Square5.png "$half" "$half" 1 218.9 147 240 147 261.1 147
    place_many Square3.png "$half" "$half" 1 379.4 136.4 400.6 136.4 379.4 157.6 400.6 157.6
}

menu_screen() {
    place "$res/bg_home.jpg" 240 400 1.05
    place title_game.png 240 650 0.85
    place leafBottom.png 225 -40 1.2 1.2 0.5 0
    place button_puzzle_game.png 240 430 0.86
    place button_survival.png 240 310 0.86
    place button_high_score.png 286 165 0.67
    place button_like.png 194 165 0.67
    place button_exit.png 102 165 0.67
    place button_sound_on.png 378 165 0.67
}

popup_round_buttons() {
    place button_home.png 150 "$1" 0.7
    place button_high_score.png 240 "$1" 0.7
    place button_sound_off.png 330 "$1" 0.7
}

play_screen; game_board; render mockup_game.png
menu_screen; render mockup_menu.png

play_screen; game_board; dim 0.784 0 0 480 800
place "$res/bg_popup_main.png" 240 400 0.8864 0.8864
place title_pause_popup.png 240 590 1.2
place button_resume.png 240 465
place button_new_game.png 240 368
popup_round_buttons 270
render mockup_pause.png

play_screen; game_board; dim 0.784 0 0 480 800
place view_game.png 397 758
place "$res/bg_popup_main.png" 240 380 0.8864 0.8864
place title_gameover_popup.png 240 575 1.1
place container_score_popup.png 240 472 1.1
place button_new_game.png 240 352
popup_round_buttons 249
label 'High-Score :' 200 495 30 white
label 'Your-Score :' 200 450 30 white
label 3480 314 495 30 white
label 1250 314 450 30 white
render mockup_gameover.png

question() { # TEXT_FRAME TEXT_SCALE
    place "$res/container_confirm.png" 240 374 1 0.9
    place "$1" 242 423 "$2"
}
menu_screen; dim 0.784 0 0 480 800
question text_question_exit.png 1
place button_yes.png 152 333 0.9
place button_no.png 328 333 0.9
render mockup_exit.png

play_screen; game_board; dim 0.784 0 0 480 800
question text_question_reset.png 1
place button_yes.png 152 338 0.9
place button_no.png 328 338 0.9
render mockup_reset.png

menu_screen; dim 0.784 0 0 480 800
question text_update_game.png 1.3
place button_update.png 240 333 0.9
render mockup_update.png

# Tutorial, first step: the lying five in the middle slot, everything else darkened but the gap.
play_screen
for row in 0 1 2 3 4 6 7 8 9; do for column in 2 3 4 5 6; do brick $(((row + column) % 6)) "$column" "$row"; done; done
place_many Square4.png 0.4115 0.4115 1 197.75 147 218.9 147 240 147 261.1 147 282.25 147
for rect in "0 513 480 308" "0 0 108 513" "108 0 394 82" "108 211 394 250" "108 82 62 129" \
    "310 82 200 129" "330 461 400 52"; do
    # shellcheck disable=SC2086
    dim 0.608 $rect
done
place boundRectHelp.png 219.175 486.25 1.92 1.32
place circleTouchHelp.png 240 145
place handHelp.png 261 113 1 1 0.5 0.5 1 -30
place circleTouchHelp.png 218.875 486.25 1 1 0.5 0.5 0.5
place handHelp.png 239.875 454.25 0.85 0.85 0.5 0.5 0.5 -30
render mockup_tutorial.png

convert "$out"/mockup_{menu,game,pause,gameover,exit,reset,update,tutorial}.png -resize 384x640 +append \
    "$out/mockups_window.png"
echo "contact_sheet: pictures written to $out"
