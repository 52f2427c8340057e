# platform_embed_resource(<object library> <id or name> <file>): makes an object
# library that carries <file> as raw-data resource <id or name>. Add its objects to a
# program (or to a library's INTERFACE sources) and findResource(<id or name>)
# finds it.
# On Windows the file goes through a .rc file and the resource compiler; on
# POSIX systems it is assembled into the program and registered at start-up;
# for the browser its bytes are written out as a C++ array, as wasm has no
# assembler directive that includes a file.
function(platform_embed_resource name id file)
  get_filename_component(path "${file}" ABSOLUTE)
  set(ID ${id})
  # A number is an id; anything else a name (letters, digits and _ only).
  if(id MATCHES "^[0-9]+$")
    set(KEY ${id})
  elseif(id MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    set(KEY "\"${id}\"")
  else()
    message(FATAL_ERROR "resource ${id}: a number or a name of letters, digits and _")
  endif()
  set(FILE "${path}")
  if(WIN32)
    set(generated "${CMAKE_CURRENT_BINARY_DIR}/${name}.rc")
    configure_file("${CMAKE_SOURCE_DIR}/platform/win32/resource.rc.in" "${generated}" @ONLY)
    set_source_files_properties("${generated}" PROPERTIES OBJECT_DEPENDS "${path}")
    add_library(${name} OBJECT "${generated}")
    # The compilers' warning options mean nothing to the resource compiler.
    set_property(TARGET ${name} PROPERTY COMPILE_OPTIONS "")
  elseif(EMSCRIPTEN)
    set(generated "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
    add_custom_command(OUTPUT "${generated}"
      COMMAND ${CMAKE_COMMAND} -DID=${id} -DINPUT=${path} -DOUTPUT=${generated}
              -P "${CMAKE_SOURCE_DIR}/platform/web/embed_bytes.cmake"
      DEPENDS "${path}" "${CMAKE_SOURCE_DIR}/platform/web/embed_bytes.cmake"
      VERBATIM)
    add_library(${name} OBJECT "${generated}")
    target_link_libraries(${name} PRIVATE platform_posix)
  else()
    set(generated "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
    configure_file("${CMAKE_SOURCE_DIR}/platform/posix/embedded_resource.cpp.in" "${generated}" @ONLY)
    set_source_files_properties("${generated}" PROPERTIES OBJECT_DEPENDS "${path}")
    add_library(${name} OBJECT "${generated}")
    target_link_libraries(${name} PRIVATE platform_posix)
  endif()
endfunction()
