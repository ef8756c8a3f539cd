# The Linux programs that ship (the viewers, the generator window) must start
# on the oldest desktop the classrooms have: Astra Linux SE 1.7, built on
# Debian 10 (glibc 2.28, GLib 2.58, GTK 3.24.5). Built here on Debian 12
# (glibc 2.36, GCC 12), a program would ask for newer symbol versions and
# refuse to start there.
#
#   include(cmake/linux-compat.cmake)
#   quill_linux_compat(TARGET)                    # when building TARGET
#   quill_linux_compat_runtime(TARGET)            # and when TARGET uses threads, files, exceptions
#   quill_add_linux_compat_test(NAME FILE...)     # a CTest test over built files
#
# quill_linux_compat links the C++ runtime and libgcc statically (they would
# ask for GLIBCXX_3.4.30 and friends), replaces crt1.o by an entry point that
# calls __libc_start_main@GLIBC_2.2.5 (see linux-compat/start.cpp), and lets
# the compiler refuse GLib and GTK calls newer than GLib 2.58 and GTK 3.24.
# The program must not use what glibc 2.28 lacks: stat() and its kin (glibc
# 2.33 made them functions of their own; GLib's g_stat and GFile do it for
# you), threads through libstdc++ (2.34), libm's exp, log, pow (2.29). To pin
# a further glibc function to an older version, add a ".symver" line to the
# source that calls it, as start.cpp does. A program that needs them through
# the C++ runtime (the generator: std::thread, std::filesystem, exceptions)
# takes quill_linux_compat_runtime as well, which answers the runtime's calls
# with what glibc 2.28 has (linux-compat/runtime_calls.cpp).
#
# The test reads each file with objdump: every glibc version it needs is
# 2.28 or older, no libstdc++ version (GLIBCXX, CXXABI) is needed, and every
# GTK, GLib, Pango, cairo and GDK-Pixbuf symbol it imports was in the
# library by the versions Astra Linux SE 1.7 ships (from the symbols files
# of Debian's packages, which name the version that brought each symbol).

set(QUILL_LINUX_COMPAT_DIR ${CMAKE_CURRENT_LIST_DIR}/linux-compat)
# For every target compiled into such a program (libraries of its own too).
set(QUILL_LINUX_COMPAT_DEFINITIONS
  GLIB_VERSION_MIN_REQUIRED=GLIB_VERSION_2_58 GLIB_VERSION_MAX_ALLOWED=GLIB_VERSION_2_58
  GDK_VERSION_MIN_REQUIRED=GDK_VERSION_3_24 GDK_VERSION_MAX_ALLOWED=GDK_VERSION_3_24)

function(quill_linux_compat target)
  target_sources(${target} PRIVATE ${QUILL_LINUX_COMPAT_DIR}/start.cpp)
  target_compile_definitions(${target} PRIVATE ${QUILL_LINUX_COMPAT_DEFINITIONS})
  target_link_options(${target} PRIVATE -nostartfiles -static-libstdc++ -static-libgcc)
endfunction()

function(quill_add_linux_compat_test name)
  add_test(NAME ${name} COMMAND /usr/bin/python3 ${QUILL_LINUX_COMPAT_DIR}/check.py ${ARGN})
endfunction()

# The glibc calls of the static C++ runtime that runtime_calls.cpp answers.
set(QUILL_LINUX_RUNTIME_CALLS
  pthread_create pthread_join pthread_detach pthread_once pthread_key_create __pthread_key_create
  pthread_key_delete pthread_getspecific pthread_setspecific stat lstat fstat64 fstatat arc4random _dl_find_object)

function(quill_linux_compat_runtime target)
  target_sources(${target} PRIVATE ${QUILL_LINUX_COMPAT_DIR}/runtime_calls.cpp)
  foreach(call ${QUILL_LINUX_RUNTIME_CALLS})
    target_link_options(${target} PRIVATE -Wl,--wrap=${call})
  endforeach()
  # Before glibc 2.34 the thread calls are in libpthread.so.0 (an empty
  # stub on newer systems): the program names it.
  target_link_options(${target} PRIVATE -Wl,--push-state,--no-as-needed -l:libpthread.so.0 -Wl,--pop-state)
endfunction()
