# The tests as Windows programs, run under Wine. GoogleTest comes from
# Debian's sources (package googletest), built by the cross compiler; our
# warning options are not for its code. It names its targets GTest::gtest and
# GTest::gtest_main, as the installed package does.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
set_property(TARGET gtest gtest_main PROPERTY COMPILE_OPTIONS "")

# The Wine prefix is made once, before the first test program starts.
add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot.exe -i)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)

# Every program start under Wine costs about a second, so each test program is
# one CTest test that runs all of its cases, instead of one per case.
function(gtest_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY;DISCOVERY_TIMEOUT" "PROPERTIES")
  set(directory ${CMAKE_CURRENT_BINARY_DIR})
  if(arg_WORKING_DIRECTORY)
    set(directory ${arg_WORKING_DIRECTORY})
  endif()
  add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY ${directory})
  set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED wine ${arg_PROPERTIES})
endfunction()

# What the Linux build tests and the Windows one cannot, and why.
set(SKIPPED_ON_WINDOWS
  "headless_frame_tests|draws offscreen through EGL, which Windows lacks"
  "scene_draw_tests|draws offscreen through EGL, which Windows lacks"
  "text_draw_tests|draws offscreen through EGL, which Windows lacks"
  "capture_cli_tests|capture draws offscreen through EGL, which Windows lacks"
  "golden_frames_tests|capture draws offscreen through EGL, which Windows lacks"
  "platform_posix_tests|tests the POSIX backend, which Windows does not use"
  "pngdecode_cli_tests|reads the program's exit status the POSIX way (sys/wait.h)"
  "xmrender_tests|xmrender is a Linux program (progress on a POSIX terminal)"
  "DemoSound.MatchesTheOfflineRender|needs SDL's disk sound driver, tests/windows_smoke.sh hears the Windows program"
  "EveryTool.HelpVersionAndUnknownOptions|a shell script runs the tools directly, and the Linux build checks the same options"
  "texture_table_test.cpp|OpenGL is called through DLL imports, which a recording stand-in cannot replace"
)
foreach(entry IN LISTS SKIPPED_ON_WINDOWS)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 reason)
  add_test(NAME skipped_${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped on Windows: ${reason}")
  set_tests_properties(skipped_${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped on Windows")
endforeach()
