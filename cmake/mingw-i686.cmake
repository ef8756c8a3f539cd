# 32-bit Windows: the programs that ship.
set(QUILL_MINGW_ARCH i686)
set(QUILL_WINE wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
