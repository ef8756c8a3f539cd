# The packages a school's administrator installs on Linux: a .deb (Astra
# Linux is built on Debian) and an .rpm (ALT), made by CPack from one build:
#   cpack -G "DEB;RPM"        (in the build folder)
# Both put the window and the command line (each carries the viewers) into
# /usr/bin, the menu entry into /usr/share/applications and the icon into
# the hicolor theme. The desktop's package triggers refresh the menu and the
# icon cache.
set(QUILL_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS quillgen quillgen-cli RUNTIME DESTINATION bin)
install(FILES ${QUILL_PACKAGING_DIR}/quillgen.desktop DESTINATION share/applications)
# The teacher's guide and the licences, where a distribution keeps a package's documents.
install(FILES "${QUILL_GUIDE_PDF}" ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD-PARTY.txt
        DESTINATION share/doc/quill)
set(quill_icon_sizes 16 24 32 48 64 128 256)
foreach(size ${quill_icon_sizes})
  install(FILES ${QUILL_PACKAGING_DIR}/icons/${size}x${size}/apps/quillgen.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_PACKAGE_NAME quill)
set(CPACK_PACKAGE_VENDOR "Quill")
set(CPACK_PACKAGE_CONTACT "Quill team <quill@${QUILL_CREDIT_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "File system exercise generator for school lessons")
set(CPACK_PACKAGE_DESCRIPTION
"Quill builds a treasure hunt through the file system for a school lesson:
a random tree of folders, ten phrases cut into fragments and hidden in
files of many kinds, each naming the next, among hundreds of decoys, and a
task program that lists where each chain starts. quillgen is the window,
quillgen-cli the command line; both make exercises for Linux and for
Windows classrooms.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX packages)

# Astra Linux SE 1.7 has glibc 2.28 and GTK 3.24.5; the programs ask for
# nothing newer (cmake/linux-compat.cmake).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.28), libgtk-3-0 (>= 3.24.5)")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# ALT names its packages its own way: the requirements are the libraries'
# sonames, which rpm reads from the programs.
set(CPACK_RPM_PACKAGE_GROUP "Education")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_ARCHITECTURE x86_64)
set(CPACK_RPM_PACKAGE_AUTOREQPROV ON)
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_COMPRESSION_TYPE xz)
# The files above as CPack made them, as in the .deb: no /usr/lib/.build-id
# links, no second stripping by rpmbuild, no debug package. Nor the
# requirement rtld(GNU_HASH), a name of Fedora's glibc. The same sources
# give the same package: its build time and its files' times are
# SOURCE_DATE_EPOCH's (the .deb takes it by itself), its build host a name.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none
%define __os_install_post %{nil}
%define debug_package %{nil}
%define __requires_exclude ^rtld.GNU_HASH.$
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost quill")
# The folders of the icon theme belong to the theme's own package.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/applications /usr/share/icons
    /usr/share/icons/hicolor)
foreach(size ${quill_icon_sizes})
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/icons/hicolor/${size}x${size}
       /usr/share/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_PRE_BUILD_SCRIPTS ${QUILL_PACKAGING_DIR}/stamp_times.cmake)
set(CPACK_GENERATOR DEB RPM)
include(CPack)
