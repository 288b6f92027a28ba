# The installed package, named curve25519_basic everywhere: a CMake package
# configuration with a version file under <libdir>/cmake/curve25519_basic,
# and curve25519_basic.pc under <libdir>/pkgconfig.
include(CMakePackageConfigHelpers)

set(package_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/curve25519_basic)

install(EXPORT curve25519_basic-targets
  NAMESPACE curve25519_basic::
  DESTINATION ${package_cmake_dir})

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/curve25519_basic-config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/curve25519_basic-config.cmake
  INSTALL_DESTINATION ${package_cmake_dir})
# A program written against 1.x keeps working with every later 1.y.
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/curve25519_basic-config-version.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/curve25519_basic-config.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/curve25519_basic-config-version.cmake
  DESTINATION ${package_cmake_dir})

# The pkg-config file finds its prefix from its own location, so the package
# works wherever `cmake --install --prefix` puts it.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR
   IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(pc_prefix "${CMAKE_INSTALL_PREFIX}")
  set(pc_libdir "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(pc_includedir "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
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
  ${CMAKE_CURRENT_BINARY_DIR}/curve25519_basic.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/curve25519_basic.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
