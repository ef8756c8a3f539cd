# Runs the fuzz target for SECONDS with a corpus seeded from the directories
# in SEEDS ("|"-separated). A crash fails the test and leaves its input in
# WORK; copy it into regressions/ to keep it as a test case.
file(REMOVE_RECURSE ${WORK}/corpus)
file(MAKE_DIRECTORY ${WORK}/corpus)
string(REPLACE "|" ";" seeds "${SEEDS}")
foreach(dir ${seeds})
  file(GLOB files ${dir}/*.exe ${dir}/crash-* ${dir}/case-*)
  foreach(f ${files})
    file(COPY ${f} DESTINATION ${WORK}/corpus)
  endforeach()
endforeach()
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -max_len=131072 -timeout=10 -rss_limit_mb=2048
          -artifact_prefix=${WORK}/ ${WORK}/corpus
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The fuzz target failed (${result}):\n${output}")
endif()
string(REGEX MATCH "#[0-9]+[^\n]*DONE[^\n]*" done "${output}")
message(STATUS "pe_fuzz: ${done}")
