# Debian's hardening flags, as dpkg-buildflags gives them (stack protector, fortified C library
# calls, read-only relocations, immediate binding), for the programs the packages ship. Only the
# hardening part is taken: the build type keeps choosing optimisation and debug information.
option(WHITEPINE_HARDENING "Compile and link with the hardening flags of dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(WHITEPINE_HARDENING AND DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags INCLUDE REGEX "^-(fstack|fcf|D_FORTIFY|Wformat|Werror=format|Wl,-z|fPIE|pie)")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endif()
