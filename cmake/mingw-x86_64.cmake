# 64-bit Windows: the same sources, for the Wine tests on machines whose
# kernel cannot start Wine's 32-bit loader.
set(QUILL_MINGW_ARCH x86_64)
set(QUILL_WINE /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
