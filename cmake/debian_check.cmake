# SPDX-License-Identifier: MIT
# Read by cpack for each generator (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_X25519_DEB_READY)
  message(FATAL_ERROR
    "This build is not configured for Debian packages. Configure one with "
    "-DX25519_DEB=ON -DCMAKE_INSTALL_PREFIX=/usr, for example "
    "cmake --preset deb && cmake --build --preset deb && cpack --preset deb")
endif()
