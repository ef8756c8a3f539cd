# Turns a file into C++ source at build time:
#   cmake -DINPUT=file -DOUTPUT=out.cpp -DNAME=symbol [-DGZIP=ON -DZOPFLI=zopfli] -P embed.cmake
# The source defines quill::embedded::NAME(), which returns the file's bytes,
# or with GZIP their gzip stream, made by zopfli.
if(GZIP)
  set(packed "${OUTPUT}.gz")
  # Five iterations: a second a font, and within 0.1 % of zopfli's default.
  execute_process(COMMAND "${ZOPFLI}" --gzip --i5 -c "${INPUT}" OUTPUT_FILE "${packed}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "zopfli could not compress ${INPUT}")
  endif()
  file(READ "${packed}" hex HEX)
  file(REMOVE "${packed}")
  # Bytes 4 to 7 of the gzip header hold the time it was made: zero them, so
  # that the same file always gives the same program.
  string(SUBSTRING "${hex}" 0 8 head)
  string(SUBSTRING "${hex}" 16 -1 rest)
  set(hex "${head}00000000${rest}")
else()
  file(READ "${INPUT}" hex HEX)
endif()
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
# One string literal per 64 bytes; "\x" escapes never run into the next one.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
string(REGEX REPLACE "((\\\\x[0-9a-f][0-9a-f]){64})" "\\1\"\n\"" escaped "${escaped}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include <string_view>\n"
  "namespace quill::embedded {\n"
  "namespace { const char k_${NAME}[] =\n\"${escaped}\";\n}\n"
  "std::string_view ${NAME}() { return {k_${NAME}, ${size}}; }\n"
  "}  // namespace quill::embedded\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
