# Quill's one version is the VERSION of the top-level project() in
# CMakeLists.txt. The projects that also build on their own (viewers/,
# viewers/linux/) read it from there, so every program and package carries
# the same one.
#   include(cmake/version.cmake)     before project(): sets QUILL_VERSION
#   quill_version_files(DIR)         after project(): writes into DIR
#     version.rcinc                  a program's version block, for its .rc
#     NAME (for each further FILE.in given) the file with @QUILL_VERSION@
#                                    and @QUILL_VERSION_FOUR@ filled in
if(NOT QUILL_VERSION)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt quill_project_line REGEX "^project\\(Quill VERSION ")
  string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" QUILL_VERSION "${quill_project_line}")
  if(NOT QUILL_VERSION)
    message(FATAL_ERROR "No \"project(Quill VERSION x.y.z\" line in ${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt")
  endif()
endif()
set(QUILL_VERSION_DIR ${CMAKE_CURRENT_LIST_DIR})

function(quill_version_files dir)
  string(REPLACE "." "," QUILL_VERSION_COMMAS "${QUILL_VERSION}")
  set(QUILL_VERSION_FOUR "${QUILL_VERSION}.0")
  configure_file(${QUILL_VERSION_DIR}/version.rcinc.in ${dir}/version.rcinc @ONLY)
  foreach(template ${ARGN})
    get_filename_component(name ${template} NAME)
    string(REGEX REPLACE "\\.in$" "" name "${name}")
    configure_file(${template} ${dir}/${name} @ONLY)
  endforeach()
endfunction()
