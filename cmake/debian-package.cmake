# The Debian package, tick_VERSION_amd64.deb: `cpack -G DEB` in the build folder, or the `deb`
# target. It carries the four programs and their manual pages as `cmake --install` puts them
# below /usr, and packaging/debian/finish-tree.cmake makes of that tree what Debian asks of a
# package: the programs stripped, the manual pages compressed, the copyright file, the changelog
# and the README in /usr/share/doc/tick.
# The sanitized and fuzzing builds' programs need their checkers' libraries: no package of them.
if(WIN32 OR CMAKE_CROSSCOMPILING OR TICK_SANITIZE OR TICK_FUZZ)
  return()
endif()
if(NOT tick_helpers)
  message(STATUS "The Debian package carries the helper programs too: without them, no `deb` target")
  return()
endif()

# The changelog's newest entry names the package's version and its maintainer, so the two
# cannot drift apart: the build stops when that version is not the project's.
set(tick_debian_dir ${PROJECT_SOURCE_DIR}/packaging/debian)
file(STRINGS ${tick_debian_dir}/changelog tick_changelog_top LIMIT_COUNT 1)
file(STRINGS ${tick_debian_dir}/changelog tick_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT tick_changelog_top MATCHES "^tick \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog: its newest entry is not version "
                      "${PROJECT_VERSION}: ${tick_changelog_top}")
endif()
string(REGEX REPLACE "^ -- (.*>)  .*$" "\\1" CPACK_DEBIAN_PACKAGE_MAINTAINER
                     "${tick_changelog_trailer}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from what the programs link, as dpkg-shlibdeps (dpkg-dev) finds it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# tickbmp's default font; tickbmp works without it when a font is named.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS console-setup-linux)
# The control files with the modes that dpkg gives them itself.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set up an LED running-line display over a serial port")
file(READ ${tick_debian_dir}/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
# The script that adds Debian's files to the tree about to be packed, and what it needs.
find_program(TICK_GZIP gzip REQUIRED)
set(CPACK_PRE_BUILD_SCRIPTS ${tick_debian_dir}/finish-tree.cmake)
set(CPACK_TICK_GZIP ${TICK_GZIP})
set(CPACK_TICK_STRIP ${CMAKE_STRIP})
set(CPACK_TICK_DEBIAN_DIR ${tick_debian_dir})
set(CPACK_TICK_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_TICK_EXAMPLES ${PROJECT_SOURCE_DIR}/examples/TICKSET.INI
                        ${PROJECT_SOURCE_DIR}/examples/TICKGFX.INI
                        ${PROJECT_SOURCE_DIR}/examples/PRIVET.BMP)
include(CPack)

# Only the programs, not the tests, are built before the package is made.
add_custom_target(deb
  COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing tick_${PROJECT_VERSION}_amd64.deb"
  VERBATIM)
add_dependencies(deb tickset tickgfx tickbmp ticksim)
