# Drawings made from the templates in art/templates: one drawing, many pictures. Each function writes
# SVG files at configure time (a change to a template or a table below re-runs the configure step).

set(templates ${CMAKE_CURRENT_SOURCE_DIR}/art/templates)

# Rasterises each SVG at its own pixel size into dir/NAME.png; appends the PNG paths to out_var.
function(tessellon_rasterise dir out_var)
  set(pngs ${${out_var}})
  foreach(svg ${ARGN})
    get_filename_component(name ${svg} NAME_WE)
    add_custom_command(
      OUTPUT ${dir}/${name}.png
      COMMAND ${TESSELLON_RSVG} --format=png --output=${dir}/${name}.png ${svg}
      DEPENDS ${svg}
      VERBATIM)
    list(APPEND pngs ${dir}/${name}.png)
  endforeach()
  set(${out_var} ${pngs} PARENT_SCOPE)
endfunction()

# Six bricks: one drawing, six fills.
function(tessellon_bricks dir out_var)
  set(svgs)
  foreach(i RANGE 5)
    list(GET brick_fill ${i} FILL)
    list(GET brick_light ${i} LIGHT)
    list(GET brick_dark ${i} DARK)
    list(GET brick_outline ${i} OUTLINE)
    configure_file(${templates}/brick.svg.in ${dir}/Square${i}.svg @ONLY)
    list(APPEND svgs ${dir}/Square${i}.svg)
  endforeach()
  set(${out_var} ${svgs} PARENT_SCOPE)
endfunction()

# Round icon buttons: frame name, icon (art/icons/ICON.icon), size in pixels.
set(round_buttons
  button_pause,pause,80
  button_high_score,trophy,104
  button_like,heart,104
  button_exit,door,104
  button_home,house,104
  button_sound_on,speaker_on,104
  button_sound_off,speaker_off,104
  view_game,eye,64)

function(tessellon_round_buttons dir out_var)
  set(svgs)
  foreach(row ${round_buttons})
    string(REPLACE "," ";" entry "${row}")
    list(GET entry 0 name)
    list(GET entry 1 icon)
    list(GET entry 2 SIZE)
    set(icon_file ${CMAKE_CURRENT_SOURCE_DIR}/art/icons/${icon}.icon)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${icon_file})
    file(READ ${icon_file} ICON)
    configure_file(${templates}/round_button.svg.in ${dir}/${name}.svg @ONLY)
    list(APPEND svgs ${dir}/${name}.svg)
  endforeach()
  set(${out_var} ${svgs} PARENT_SCOPE)
endfunction()

# Pill buttons: drawing name, width, height in pixels. Their words are set by the sheet manifest.
set(pills pill_wide,300,96 pill,240,80 pill_small,150,64)

function(tessellon_pills dir out_var)
  set(svgs)
  foreach(row ${pills})
    string(REPLACE "," ";" entry "${row}")
    list(GET entry 0 name)
    list(GET entry 1 W)
    list(GET entry 2 H)
    math(EXPR SHADOW_W "${W} - 4")
    math(EXPR BODY_W "${W} - 2")
    math(EXPR BODY_H "${H} - 6")
    math(EXPR R "${BODY_H} / 2")
    math(EXPR RIM_W "${W} - 7")
    math(EXPR RIM_H "${BODY_H} - 5")
    math(EXPR RIM_R "${RIM_H} / 2")
    math(EXPR FACE_W "${W} - 18")
    math(EXPR FACE_H "${BODY_H} - 16")
    math(EXPR FACE_R "${FACE_H} / 2")
    math(EXPR GLOSS_W "${W} - 28")
    math(EXPR GLOSS_H "${FACE_H} * 45 / 100")
    math(EXPR GLOSS_R "${GLOSS_H} / 2")
    configure_file(${templates}/pill.svg.in ${dir}/${name}.svg @ONLY)
    list(APPEND svgs ${dir}/${name}.svg)
  endforeach()
  set(${out_var} ${svgs} PARENT_SCOPE)
endfunction()

# The bomb with its alert glow: frame 0 calm, frames 1-5 one red pulse (the alert plays 0-5 then 0).
# Columns: glow opacity near the sphere, glow opacity further out, red heat on the rim, spark size.
set(bomb_frames
  0,0,0,7
  0.4,0.22,0.25,8.5
  0.7,0.42,0.45,10
  0.95,0.6,0.6,8
  0.7,0.42,0.45,9.5
  0.4,0.22,0.25,7.5)

function(tessellon_bombs dir out_var)
  set(svgs)
  set(i 0)
  foreach(row ${bomb_frames})
    string(REPLACE "," ";" entry "${row}")
    list(GET entry 0 GLOW)
    list(GET entry 1 GLOW_HALF)
    list(GET entry 2 HEAT)
    list(GET entry 3 SPARK_R)
    configure_file(${templates}/bomb.svg.in ${dir}/bomb_${i}.svg @ONLY)
    list(APPEND svgs ${dir}/bomb_${i}.svg)
    math(EXPR i "${i} + 1")
  endforeach()
  set(${out_var} ${svgs} PARENT_SCOPE)
endfunction()

# The explosion, 14 pictures of 0.085 s. Columns: flash radius, flash opacity; fireball radius, opacity,
# core, middle and edge colours; star burst scale, opacity; spark distance, opacity; smoke distance,
# puff radius, opacity, light and dark grey.
set(explode_frames
  "12,1,    14,0.9, #FFFFFF,#FFE27A,#FFB547,  0.3,0.9,  16,1,    4,6,0,   #8A8F9C,#4A4F5E"
  "20,1,    24,1,   #FFFBE0,#FFD23F,#FF8A3D,  0.55,1,   26,1,    6,8,0,   #8A8F9C,#4A4F5E"
  "25,0.95, 34,1,   #FFF6C8,#FFD23F,#FF8A3D,  0.8,1,    36,1,    8,10,0.15, #8A8F9C,#4A4F5E"
  "24,0.85, 42,1,   #FFF0A0,#FFB547,#FF6B3D,  0.95,0.95, 44,1,   11,12,0.3, #8A8F9C,#4A4F5E"
  "20,0.7,  48,1,   #FFE27A,#FF9A3D,#FF3B30,  1.05,0.8, 50,0.9,  14,14,0.4, #8A8F9C,#4A4F5E"
  "16,0.55, 51,0.95, #FFD23F,#FF8A3D,#E0402A, 1.1,0.6,  53,0.75, 17,16,0.5, #8A8F9C,#4A4F5E"
  "12,0.4,  52,0.85, #FFC04A,#F2762F,#C83A28, 1.12,0.4, 55,0.6,  20,17,0.58, #8E939F,#4A4F5E"
  "8,0.25,  50,0.7,  #FFB040,#E0652A,#A83424, 1.12,0.2, 56,0.45, 23,18,0.64, #9398A3,#50556A"
  "4,0.1,   46,0.55, #F29A3A,#C85428,#80301F, 1,0,     57,0.3,  26,19,0.66, #989CA6,#555A6C"
  "1,0,     40,0.4,  #D9803A,#A84A28,#602A1F, 1,0,     58,0.15, 29,20,0.62, #9DA1AB,#5A5F70"
  "1,0,     33,0.28, #C06A36,#8A3E28,#4A2420, 1,0,     58,0,    32,21,0.52, #A3A7B0,#60657A"
  "1,0,     25,0.16, #A05A34,#703628,#40201E, 1,0,     58,0,    34,21,0.4,  #A9ADB5,#666B7E"
  "1,0,     16,0.07, #804A30,#5A3028,#301A1A, 1,0,     58,0,    36,21,0.26, #AFB3BA,#6C7182"
  "1,0,     8,0,     #604030,#402820,#201010, 1,0,     58,0,    38,21,0.12, #B5B8BF,#72778A")

# Directions of the five smoke puffs (hundredths); smoke also drifts upwards.
set(smoke_directions -80,-60 75,-65 95,20 -95,25 10,92)

function(tessellon_explosions dir out_var)
  set(svgs)
  set(i 0)
  foreach(row ${explode_frames})
    string(REGEX REPLACE "[ ]+" "" row "${row}")
    string(REPLACE "," ";" row "${row}")
    list(GET row 0 FLASH_R)
    list(GET row 1 FLASH_O)
    list(GET row 2 FIRE_R)
    list(GET row 3 FIRE_O)
    list(GET row 4 FIRE_CORE)
    list(GET row 5 FIRE_MID)
    list(GET row 6 FIRE_EDGE)
    list(GET row 7 BURST_S)
    list(GET row 8 BURST_O)
    list(GET row 9 SPARK_D)
    list(GET row 10 SPARK_O)
    list(GET row 11 smoke_d)
    list(GET row 12 SMOKE_R)
    list(GET row 13 SMOKE_O)
    list(GET row 14 SMOKE_LIGHT)
    list(GET row 15 SMOKE_DARK)
    math(EXPR SMOKE_R2 "${SMOKE_R} * 8 / 10")
    set(k 1)
    foreach(direction ${smoke_directions})
      string(REGEX MATCH "^(-?[0-9]+),(-?[0-9]+)$" _ "${direction}")
      math(EXPR x "64 + ${smoke_d} * ${CMAKE_MATCH_1} / 100")
      math(EXPR y "66 + ${smoke_d} * ${CMAKE_MATCH_2} / 100 - ${smoke_d} / 3")
      set(SMOKE_${k} "${x} ${y}")
      math(EXPR k "${k} + 1")
    endforeach()
    configure_file(${templates}/explode.svg.in ${dir}/explode_${i}.svg @ONLY)
    list(APPEND svgs ${dir}/explode_${i}.svg)
    math(EXPR i "${i} + 1")
  endforeach()
  set(${out_var} ${svgs} PARENT_SCOPE)
endfunction()

function(tessellon_generated_drawings dir main_var bomber_var)
  tessellon_bricks(${dir} bricks)
  tessellon_round_buttons(${dir} buttons)
  tessellon_pills(${dir} pill_svgs)
  set(title_svgs)
  foreach(i RANGE 5)
    list(GET brick_fill ${i} BRICK${i})
    list(GET brick_light ${i} BRICK${i}_LIGHT)
    list(GET brick_outline ${i} BRICK${i}_OUTLINE)
  endforeach()
  configure_file(${templates}/title_game.svg.in ${dir}/title_game.svg @ONLY)
  tessellon_bombs(${dir} bombs)
  tessellon_explosions(${dir} explosions)
  set(${main_var} ${bricks} ${buttons} ${pill_svgs} ${dir}/title_game.svg PARENT_SCOPE)
  set(${bomber_var} ${bombs} ${explosions} PARENT_SCOPE)
endfunction()
