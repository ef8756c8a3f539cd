# Runs the fuzz target for RUNS inputs from a fixed seed, so a run is the same
# on every machine, and for at most SECONDS on a slow one, with a corpus
# seeded from the files of the directories in SEEDS ("|"-separated) that
# match PATTERNS ("|"-separated globs; by default the Windows programs and
# the kept cases). A crash fails the test and leaves its input in WORK; copy
# it into regressions/ to keep it as a test case. Longer runs by hand:
#   pe_fuzz -max_total_time=600 -jobs=2 <corpus dir>
file(REMOVE_RECURSE ${WORK}/corpus)
file(MAKE_DIRECTORY ${WORK}/corpus)
string(REPLACE "|" ";" seeds "${SEEDS}")
if(NOT PATTERNS)
  set(PATTERNS "*.exe|crash-*|case-*")
endif()
string(REPLACE "|" ";" patterns "${PATTERNS}")
set(index 0)
foreach(dir ${seeds})
  math(EXPR index "${index} + 1")
  list(TRANSFORM patterns PREPEND "${dir}/" OUTPUT_VARIABLE globs)
  file(GLOB files ${globs})
  foreach(f ${files})
    # Both targets build programs of the same names: keep them apart.
    get_filename_component(name ${f} NAME)
    file(COPY_FILE ${f} ${WORK}/corpus/${index}-${name})
  endforeach()
endforeach()
execute_process(
  COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -max_total_time=${SECONDS} -max_len=131072 -timeout=10 -rss_limit_mb=2048
          -artifact_prefix=${WORK}/ ${WORK}/corpus
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The fuzz target failed (${result}):\n${output}")
endif()
string(REGEX MATCH "Done [0-9]+ runs[^\n]*" done "${output}")
get_filename_component(fuzzer_name ${FUZZER} NAME)
message(STATUS "${fuzzer_name}: ${done}")
