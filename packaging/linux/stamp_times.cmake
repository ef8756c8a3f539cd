# Run by CPack after it has staged the files, before it packs them (CPACK_PRE_BUILD_SCRIPTS):
# with SOURCE_DATE_EPOCH set, every staged file and folder takes that time,
# so that a package holds neither the time of the build nor that of the
# checkout (install() keeps a source file's own time, and rpmbuild lowers
# only the times later than SOURCE_DATE_EPOCH).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
if(staged)
  execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" ${staged} COMMAND_ERROR_IS_FATAL ANY)
endif()
