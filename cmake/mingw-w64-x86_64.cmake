# Cross-compiles the Windows program with MinGW-w64 (Debian g++-mingw-w64-x86-64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_PREFIX x86_64-w64-mingw32)
# The posix thread model: GCC 12's win32 model has no std::thread, std::mutex
# or std::condition_variable, which the player's tests use.
set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program carries the C and C++ runtimes (and the thread library) inside,
# so it runs from any folder with nothing beside it but its own files.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine, in a Wine prefix of the build's own; quiet
# about what Wine has not implemented.
find_program(WHITEPINE_WINE wine)
if(WHITEPINE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
                                    WINEDLLOVERRIDES=mscoree,mshtml= ${WHITEPINE_WINE})
endif()

# zlib (Debian libz-mingw-w64-dev) linked in, not as zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)
