# What `--target package` bundles. On Linux two Debian packages: whitepine (the demo in
# /usr/games, its pictures in share/whitepine/RC where it looks from any folder, a desktop entry,
# icons and AppStream metainfo) and whitepine-tools (xmplay, xmrender and whitepine-capture), each
# with its manual pages, changelog and copyright. For Windows the program's folder (whitepine.exe
# beside RC\, README.txt, LICENSE.txt) as a .zip.
set(CPACK_PACKAGE_NAME whitepine)
set(CPACK_PACKAGE_VENDOR Glimmerax)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each package's description (below) starts with its own synopsis: no summary shared by both.
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "Glimmerax <whitepine@glimmerax.invalid>")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows)
  install(TARGETS whitepine RUNTIME DESTINATION .)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/RC DESTINATION .)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/README.txt ${CMAKE_BINARY_DIR}/packaging/README.txt @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/README.txt DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME whitepine)
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION games)
set(CPACK_DEBIAN_DEMO_DESCRIPTION "winter demo with snow, dancing letters and a tracker song
Whitepine Dells is a small real-time audiovisual demo by Glimmerax: a
600x600 window with an animated winter scene drawn with OpenGL (a snowy
valley, three layers of snowflakes, a floating logo, a greetings line and a
dancing scroll text) while its own XM player plays the original song
Whitepine Nocturne. Escape or closing the window quits.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME whitepine-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "whitepine (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "XM player, renderer and video capture of the Whitepine Dells demo
The tools that come with the Whitepine Dells demo, on its own XM player:
xmplay plays XM modules in a terminal, xmrender renders them to sound
files, and whitepine-capture draws the demo's frames offscreen as pictures
or as a video with its music.")

# Each package's documentation: the copyright file and the changelog, compressed as Debian's are.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
set(package_files ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
foreach(component_package demo:whitepine tools:whitepine-tools)
  string(REPLACE ":" ";" pair ${component_package})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
          DESTINATION share/doc/${package} COMPONENT ${component})
endforeach()

# A manual page for every program, made from its --help at build time (help2man).
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(STATUS "Without help2man: the packages' manual pages are left out")
endif()
function(whitepine_program target name section destination component synopsis)
  if(NOT TARGET ${target})
    return()
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${destination} COMPONENT ${component})
  if(NOT name STREQUAL target)
    install(CODE "file(RENAME \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${target}\"
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\")"
            COMPONENT ${component})
  endif()
  # A cross-built program (Windows, the web) cannot be run here for its --help.
  if(HELP2MAN AND NOT CMAKE_CROSSCOMPILING)
    # Run under its installed name, which help2man takes as the program's.
    set(page ${CMAKE_BINARY_DIR}/man/${name}.${section})
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man/bin
      COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR}/man/bin/${name}
      COMMAND ${HELP2MAN} --no-info --section=${section} --name=${synopsis} --version-string=${PROJECT_VERSION}
              --output=${page} ${CMAKE_BINARY_DIR}/man/bin/${name}
      COMMAND gzip -9nf ${page}
      DEPENDS ${target}
      VERBATIM)
    list(APPEND package_files ${page}.gz)
    set(package_files ${package_files} PARENT_SCOPE)
    install(FILES ${page}.gz DESTINATION share/man/man${section} COMPONENT ${component})
  endif()
endfunction()

whitepine_program(whitepine whitepine 6 games demo "winter demo with snow, dancing letters and a tracker song")
whitepine_program(xmplay xmplay 1 bin tools "play an XM module in a terminal")
whitepine_program(xmrender xmrender 1 bin tools "render an XM module to a sound file")
whitepine_program(capture whitepine-capture 1 bin tools "draw the Whitepine Dells demo's frames offscreen")
add_custom_target(package_files ALL DEPENDS ${package_files})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/RC DESTINATION share/whitepine COMPONENT demo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/whitepine.desktop DESTINATION share/applications COMPONENT demo)
configure_file(${CMAKE_SOURCE_DIR}/packaging/org.glimmerax.whitepine.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/org.glimmerax.whitepine.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/org.glimmerax.whitepine.metainfo.xml DESTINATION share/metainfo
        COMPONENT demo)
if(TARGET desktop_icons)
  install(DIRECTORY ${WHITEPINE_ICONS_DIR}/hicolor DESTINATION share/icons COMPONENT demo)
else()
  # Without make_art (no Cairo) the icon is the demo's own, at its one size.
  install(FILES ${CMAKE_SOURCE_DIR}/RC/font_icon/Qorv.png DESTINATION share/icons/hicolor/64x64/apps
          RENAME whitepine.png COMPONENT demo)
endif()

set(CPACK_COMPONENTS_ALL demo)
if(TARGET xmplay OR TARGET xmrender OR TARGET capture)
  list(APPEND CPACK_COMPONENTS_ALL tools)
endif()
include(CPack)
