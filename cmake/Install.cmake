# Installs the game, its resources, the desktop entry, the icon and the licence texts, and
# describes the Debian package that CPack builds from them.

set(tessellon_icon ${CMAKE_BINARY_DIR}/packaging/tessellon.png)
add_custom_command(
  OUTPUT ${tessellon_icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND rsvg-convert -w 256 -h 256 ${PROJECT_SOURCE_DIR}/packaging/tessellon-icon.svg -o ${tessellon_icon}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/tessellon-icon.svg
  VERBATIM)
add_custom_target(tessellon_icon ALL DEPENDS ${tessellon_icon})

# The one place that names the package's maintainer (the package, its changelog). The game
# has no public home yet: the address is under the reserved .invalid name until it has one.
set(TESSELLON_MAINTAINER "The Tessellon developers <maintainers@tessellon.invalid>" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\"")

# The manual page, the changelog and the copyright file, as Debian wants them: compressed
# without a time stamp, the copyright with the font's own terms appended.
set(tessellon_pkg ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${tessellon_pkg}/changelog @ONLY)
add_custom_command(
  OUTPUT ${tessellon_pkg}/tessellon.6.gz ${tessellon_pkg}/changelog.gz ${tessellon_pkg}/copyright
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\" && gzip -9nc \"$3\" > \"$4\"" sh
          ${PROJECT_SOURCE_DIR}/packaging/tessellon.6 ${tessellon_pkg}/tessellon.6.gz
          ${tessellon_pkg}/changelog ${tessellon_pkg}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DGAME=${PROJECT_SOURCE_DIR}/packaging/copyright.in
          -DFONT=${TESSELLON_RESOURCE_DIR}/fonts/LICENSE-Dosis.txt -DOUT=${tessellon_pkg}/copyright
          -P ${PROJECT_SOURCE_DIR}/packaging/copyright.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/tessellon.6 ${tessellon_pkg}/changelog
          ${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_SOURCE_DIR}/packaging/copyright.cmake
          tessellon_resources
  VERBATIM)
add_custom_target(tessellon_package_docs ALL
  DEPENDS ${tessellon_pkg}/tessellon.6.gz ${tessellon_pkg}/changelog.gz ${tessellon_pkg}/copyright)

# The executable and its resources are installed by platform/desktop.
set(tessellon_metainfo invalid.tessellon.tessellon.metainfo.xml)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tessellon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${tessellon_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${tessellon_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${tessellon_pkg}/tessellon.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${tessellon_pkg}/copyright ${tessellon_pkg}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessellon)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME tessellon)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessellon)
set(CPACK_PACKAGE_VENDOR "The Tessellon developers")
set(CPACK_PACKAGE_CONTACT "${TESSELLON_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Block-placement puzzle game with a classic and a survival mode")
# The extended description; CPack puts the summary above it and indents every line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A calm puzzle: drag pieces from a tray of three onto a 10 x 10 board; every
row and column a drop completes is cleared and scored. Classic goes on as long
as a piece fits; Survival turns a brick into a bomb every fifth move, and a
bomb that counts down to zero ends the game unless a cleared line takes it
away first. A tutorial runs the first time, and a game in progress is saved
after every move and resumed next time.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY tessellon)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "zenity, xdg-utils")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
