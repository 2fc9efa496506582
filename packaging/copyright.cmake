# Writes the package's machine-readable copyright file: the game's own part, then the font's
# copyright and licence as Debian's fonts-dosis states them (its first "Files: *" paragraph).
#   cmake -DGAME=copyright.in -DFONT=LICENSE-Dosis.txt -DOUT=copyright -P copyright.cmake
file(READ ${GAME} game)
file(READ ${FONT} font)
string(FIND "${font}" "\nFiles: *\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${FONT}: no 'Files: *' paragraph")
endif()
math(EXPR start "${start} + 10")
string(SUBSTRING "${font}" ${start} -1 font)
string(FIND "${font}" "\n\n" end)
string(SUBSTRING "${font}" 0 ${end} font)
file(WRITE ${OUT} "${game}${font}\n")
