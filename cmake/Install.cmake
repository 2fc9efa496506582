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

# The executable and its resources are installed by platform/desktop.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tessellon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${tessellon_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessellon)
install(FILES ${TESSELLON_RESOURCE_DIR}/fonts/LICENSE-Dosis.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessellon
        RENAME LICENSE-font-Dosis.txt)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessellon)
set(CPACK_PACKAGE_VENDOR "The Tessellon developers")
set(CPACK_PACKAGE_CONTACT "The Tessellon developers <tessellon@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Block-placement puzzle game with a classic and a survival mode")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tessellon)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "zenity, xdg-utils")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
