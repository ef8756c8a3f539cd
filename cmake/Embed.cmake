# quill_embed(TARGET NAME FILE [DEPENDS target])
# Compiles the bytes of FILE into TARGET as quill::embedded::NAME(), a
# std::string_view; the declaration is in the generated header
# "embedded/NAME.h". The file is read again whenever it changes.
function(quill_embed target name file)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/${name}.h.tmp
    "// Generated; do not edit.\n#pragma once\n#include <string_view>\n"
    "namespace quill::embedded {\n// The bytes of ${file}.\nstd::string_view ${name}();\n}\n")
  file(COPY_FILE ${dir}/${name}.h.tmp ${dir}/${name}.h ONLY_IF_DIFFERENT)
  add_custom_command(
    OUTPUT ${dir}/${name}.cpp
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${dir}/${name}.cpp -DNAME=${name}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/embed.cmake ${ARG_DEPENDS}
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${dir}/${name}.cpp)
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
