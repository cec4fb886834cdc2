# Installing and packaging: `cmake --install build` puts both programs, the help page, the icon, the
# desktop entry and the texture's MIME type in place; scripts/package.sh builds a .deb for Debian 12
# (`cpack` in the build folder, with file and dpkg-dev installed).
include(GNUInstallDirs)

install(TARGETS tallowmere-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tallowmere)
  install(TARGETS tallowmere RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/tallowmere.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The texture and container types that the desktop entry declares; Debian's triggers update the
  # MIME and desktop databases when the package is installed.
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/mat_mime_type.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME tallowmere.xml)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/tallowmere.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_PACKAGE_NAME tallowmere)
set(CPACK_PACKAGE_VENDOR "Tallowmere developers")
set(CPACK_PACKAGE_CONTACT "Tallowmere developers <tallowmere@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sprite files and thing templates from Jedi Knight and MotS textures")
set(CPACK_PACKAGE_DESCRIPTION
    "Tallowmere opens game textures (MAT files, loose or inside GOB and GOO containers), shows them with\n"
    "their palette and size in pixels and JKU, and writes sprite files (.spr) and thing templates for\n"
    "master.tpl. Textures can be saved as BMP, JPEG or PNG pictures; tallowmere-cli does the same work\n"
    "from the command line, for whole folders and containers at once.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a Qt platform plugin, which no library link names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
include(CPack)
