# SPDX-License-Identifier: MIT
# The installed package, named curve25519_basic everywhere. Its files fall
# into three components, which are also the three Debian packages of
# debian.cmake:
#   runtime      the shared library and its SONAME link
#   development  the header, the static library, the .so link, the CMake
#                package under <libdir>/cmake/curve25519_basic, the
#                pkg-config file and the library's manual pages
#   tool         x25519 and its manual page
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/curve25519_basic)

# Installs the file INPUT as DESTINATION/NAME in COMPONENT, further
# arguments going to install(FILES). With X25519_DEB it is installed as
# NAME.gz, compressed as Debian's packages carry manual pages and
# changelogs: at the highest level, with no name or time stamp in the
# header, so that every build makes the same bytes.
function(x25519_install_document input name destination component)
  if(NOT X25519_DEB)
    install(FILES ${input} DESTINATION ${destination} RENAME ${name}
            COMPONENT ${component} ${ARGN})
    return()
  endif()
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${component}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${input} ${copy}
    COMMAND ${X25519_GZIP} -9nf ${copy}
    DEPENDS ${input}
    VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${component}_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${copy}.gz)
  install(FILES ${copy}.gz DESTINATION ${destination} COMPONENT ${component} ${ARGN})
endfunction()

# First of all install rules, so that it runs before any file is written:
# records which of the install's directories do not exist yet, for the
# uninstall target to remove once they are empty again.
if(PROJECT_IS_TOP_LEVEL)
  set(install_dirs ${CMAKE_INSTALL_INCLUDEDIR} ${package_cmake_dir}
      ${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_MANDIR}/man3)
  if(X25519_TOOL)
    list(APPEND install_dirs ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  install(CODE "
    set(x25519_install_dirs \"${install_dirs}\")
    set(x25519_record \"${CMAKE_BINARY_DIR}/install_created_dirs.txt\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/install_record.cmake\")")
endif()

install(TARGETS curve25519_basic_shared EXPORT curve25519_basic-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          COMPONENT runtime NAMELINK_COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS curve25519_basic EXPORT curve25519_basic-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The C header, and the C++ interface over it.
install(FILES ${x25519_header} ${PROJECT_SOURCE_DIR}/src/multiplication/karatsuba/curve25519_basic.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
if(X25519_TOOL)
  install(TARGETS x25519 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
endif()

install(EXPORT curve25519_basic-targets
  NAMESPACE curve25519_basic::
  DESTINATION ${package_cmake_dir}
  COMPONENT development)

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/curve25519_basic-config.cmake.in
  ${PROJECT_BINARY_DIR}/curve25519_basic-config.cmake
  INSTALL_DESTINATION ${package_cmake_dir})
# A program written against 1.x keeps working with every later 1.y.
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/curve25519_basic-config-version.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/curve25519_basic-config.cmake
  ${PROJECT_BINARY_DIR}/curve25519_basic-config-version.cmake
  DESTINATION ${package_cmake_dir}
  COMPONENT development)

# The pkg-config file finds its prefix from its own location, so the package
# works wherever `cmake --install --prefix` puts it. Under /usr (the Debian
# packages) it names the plain system directories instead, /usr/include and
# the multiarch library directory, which pkg-config recognises and leaves
# out of the flags.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR
   IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(pc_prefix "${CMAKE_INSTALL_PREFIX}")
  set(pc_libdir "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(pc_includedir "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
elseif(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(pc_prefix "/usr")
  set(pc_libdir "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(pc_includedir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
else()
  # One ".." for each directory between the prefix and the .pc file.
  set(pc_prefix "\${pcfiledir}")
  string(REGEX MATCHALL "[^/]+" pc_dirs "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  foreach(dir IN LISTS pc_dirs)
    string(APPEND pc_prefix "/..")
  endforeach()
  set(pc_libdir "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(pc_includedir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/curve25519_basic.pc.in
  ${PROJECT_BINARY_DIR}/curve25519_basic.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/curve25519_basic.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)

add_subdirectory(${PROJECT_SOURCE_DIR}/man ${PROJECT_BINARY_DIR}/man)

# Only in a build of its own: a parent project keeps its own uninstall
# target and its own packages.
if(PROJECT_IS_TOP_LEVEL)
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DX25519_BUILD_DIR=${CMAKE_BINARY_DIR}
            -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
    COMMENT "Removing the files that the last cmake --install wrote"
    VERBATIM)
  include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
endif()
