# quill_embed(TARGET NAME FILE [GZIP] [DEPENDS target])
# Compiles the bytes of FILE into TARGET as quill::embedded::NAME(), a
# std::string_view; the declaration is in the generated header
# "embedded/NAME.h". With GZIP the bytes are FILE compressed as a gzip
# stream (no time stamp), to be inflated by the program. The file is read
# again whenever it changes.
#
# zopfli (Debian's zopfli) makes the gzip streams: any inflater reads them,
# and they are 5 % smaller than zlib's level 9, about 50 KB of the fonts the
# shipped Windows program carries.
find_program(QUILL_ZOPFLI zopfli REQUIRED)
function(quill_embed target name file)
  cmake_parse_arguments(ARG "GZIP" "" "DEPENDS" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
  file(MAKE_DIRECTORY ${dir})
  if(ARG_GZIP)
    set(what "The gzip stream of ${file}")
    set(gzip ON)
  else()
    set(what "The bytes of ${file}")
    set(gzip OFF)
  endif()
  file(WRITE ${dir}/${name}.h.tmp
    "// Generated; do not edit.\n#pragma once\n#include <string_view>\n"
    "namespace quill::embedded {\n// ${what}.\nstd::string_view ${name}();\n}\n")
  file(COPY_FILE ${dir}/${name}.h.tmp ${dir}/${name}.h ONLY_IF_DIFFERENT)
  add_custom_command(
    OUTPUT ${dir}/${name}.cpp
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${dir}/${name}.cpp -DNAME=${name} -DGZIP=${gzip}
            -DZOPFLI=${QUILL_ZOPFLI} -P ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/embed.cmake ${ARG_DEPENDS}
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${dir}/${name}.cpp)
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
