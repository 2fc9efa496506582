# The palette every drawing is made from. assets/README.md explains the roles; change a colour here and
# every frame that uses it follows.

# Bricks 0-5: coral, amber, lime, teal, sky, violet. The bevel light is the fill 35 % of the way to white,
# the bevel dark 75 % of the fill, the outline 55 % of the fill.
set(brick_fill    "#FF6B6B" "#FFB547" "#8CD448" "#2EC4B6" "#4D96FF" "#9B5DE5")
set(brick_light   "#FF9F9F" "#FFCF87" "#B4E388" "#77D9D0" "#8BBBFF" "#BE96EE")
set(brick_dark    "#BF5050" "#BF8835" "#699F36" "#229388" "#3A70BF" "#7446AC")
set(brick_outline "#8C3B3B" "#8C6427" "#4D7528" "#196C64" "#2A528C" "#55337E")

set(NAVY "#1B3A5C")            # text on light, deep end of the sky
set(NIGHT "#0D1B2E")           # bottom of the sky, text shadows
set(BOARD "#0A1626")           # board backdrop and dark panels
set(BOARD_LINE "#2F5275")      # inner lines of dark panels
set(CELL "#1C3552")            # empty cell tile
set(WARM_TOP "#FFB547")        # warm accent gradient, main buttons
set(WARM_BOTTOM "#FF8A3D")
set(WARM_OUTLINE "#A8501C")
set(COOL_TOP "#2EC4B6")        # cool accent gradient, round icon buttons
set(COOL_BOTTOM "#1E9E93")
set(COOL_OUTLINE "#10574F")
set(CREAM "#FBF6EA")           # popup panels
set(DANGER "#FF3B30")          # bomb alert, explosion
set(SPARK "#FFD23F")
set(CHARCOAL "#2B2D42")        # bomb body
