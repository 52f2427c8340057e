# What `--target package` bundles: on Linux a Debian package (programs in bin/, the pictures in
# share/whitepine/RC, where the demo looks from any folder, a desktop entry, its icons and its
# AppStream metainfo); for
# Windows the program's folder (whitepine.exe beside RC\) as a .zip.
set(CPACK_PACKAGE_NAME whitepine)
set(CPACK_PACKAGE_VENDOR Glimmerax)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Whitepine Dells, a winter demo by Glimmerax, with a tracker-module player")
set(CPACK_PACKAGE_DESCRIPTION
    "A 600x600 window with an animated winter scene drawn with OpenGL: a snowy valley, three layers of
snowflakes, a floating logo, a greetings line and a dancing scroll text, while its own XM player plays
the original song Whitepine Nocturne. Also xmplay (plays XM modules in a terminal), xmrender
(renders them to WAV files) and capture (draws the demo's frames offscreen).")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/packaging/copyright)
set(CPACK_PACKAGE_CONTACT "Glimmerax <whitepine@glimmerax.invalid>")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows)
  install(TARGETS whitepine RUNTIME DESTINATION .)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/RC DESTINATION .)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  foreach(program whitepine xmplay xmrender capture)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION bin)
    endif()
  endforeach()
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/RC DESTINATION share/whitepine)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/whitepine.desktop DESTINATION share/applications)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/org.glimmerax.whitepine.metainfo.xml
                 ${CMAKE_BINARY_DIR}/packaging/org.glimmerax.whitepine.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/org.glimmerax.whitepine.metainfo.xml DESTINATION share/metainfo)
  if(TARGET desktop_icons)
    install(DIRECTORY ${WHITEPINE_ICONS_DIR}/hicolor DESTINATION share/icons)
  else()
    # Without make_art (no Cairo) the icon is the demo's own, at its one size.
    install(FILES ${CMAKE_SOURCE_DIR}/RC/font_icon/Qorv.png DESTINATION share/icons/hicolor/64x64/apps
            RENAME whitepine.png)
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/whitepine)
endif()

include(CPack)
