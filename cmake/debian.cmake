# SPDX-License-Identifier: MIT
# Debian packages, made by `cpack -G DEB` in a build configured with
# X25519_DEB=ON and CMAKE_INSTALL_PREFIX=/usr (the deb preset), one for each
# install component of install.cmake, named as Debian names them:
#   libcurve25519-basic1     the runtime library (SONAME libcurve25519_basic.so.1)
#   libcurve25519-basic-dev  the development files
#   curve25519-basic-tools   the x25519 tool
# dpkg-shlibdeps computes the runtime dependencies of the shared library and
# of the tool; the -dev package depends on exactly its runtime package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME curve25519-basic)
set(CPACK_PACKAGE_VENDOR "the curve25519_basic authors")
# A distributor names itself with -DCPACK_DEBIAN_PACKAGE_MAINTAINER=...; the
# default is a well-formed address in the reserved domain .invalid, which
# nobody receives.
if(NOT DEFINED CPACK_DEBIAN_PACKAGE_MAINTAINER)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the curve25519_basic authors <packages@curve25519-basic.invalid>")
endif()
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development tool)
if(NOT X25519_TOOL)
  list(REMOVE_ITEM CPACK_COMPONENTS_ALL tool)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(deb_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SOURCE curve25519-basic)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_STRIP_FILES ON)

# The summary line, then the text, whose empty lines separate paragraphs.
set(x25519_about
  "X25519 is the Diffie-Hellman function of RFC 7748 on Curve25519.\nThis implementation is written for review: portable C++ on five signed\n64-bit limbs, a constant-time Montgomery ladder, no heap and no state.")

set(runtime_package libcurve25519-basic${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${runtime_package})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "X25519 key agreement library (RFC 7748)\n${x25519_about}\n\nThis package contains the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libcurve25519-basic-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "${runtime_package} (= ${deb_version})")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "X25519 key agreement library (RFC 7748) - development files\n${x25519_about}\n\nThis package contains the header, the static library, the CMake package,\nthe pkg-config file and the manual pages of the library.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME curve25519-basic-tools)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_TOOL_DESCRIPTION
  "X25519 key agreement from the shell (RFC 7748)\n${x25519_about}\n\nThis package contains x25519, which makes private keys and computes\npublic keys and shared secrets in the base64 form of WireGuard's keys\nor in hexadecimal.")

# A cpack run for Debian in a build that was not configured for it would
# make packages in the wrong layout: stop it with what to run instead.
set(CPACK_X25519_DEB_READY OFF)
if(X25519_DEB AND CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(CPACK_X25519_DEB_READY ON)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/debian_check.cmake)

set(CPACK_X25519_RUNTIME_PACKAGE ${runtime_package})
set(CPACK_X25519_MULTI_ARCH ${runtime_package}=same libcurve25519-basic-dev=same
    curve25519-basic-tools=foreign)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_finish.cmake)

# Each package carries the licence as its copyright file, in Debian's
# machine-readable form, and a changelog. Both are installed only as part
# of a component, as cpack installs, never by `cmake --install`.
if(X25519_DEB)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" holder "${licence}")
  set(holder "${CMAKE_MATCH_1}")
  # The text after the title and the copyright line.
  string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" licence "${licence}")
  string(STRIP "${licence}" licence)
  string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REGEX REPLACE "\n" "\n " licence "${licence}")
  set(copyright ${PROJECT_BINARY_DIR}/debian/copyright)
  file(WRITE ${copyright}
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: curve25519_basic\n\n"
    "Files: *\nCopyright: ${holder}\nLicense: MIT\n\n"
    "License: MIT\n ${licence}\n")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
                 ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
  foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER ${component} upper)
    set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
    set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package})
    install(FILES ${copyright} DESTINATION ${doc_dir}
            COMPONENT ${component} EXCLUDE_FROM_ALL)
    x25519_install_document(${PROJECT_BINARY_DIR}/debian/changelog.Debian
                            changelog.Debian ${doc_dir} ${component} EXCLUDE_FROM_ALL)

    # What lintian reports that does not apply here, each with its reason.
    set(overrides "# Packages for local installation, never uploaded to Debian: there is\n"
                  "# no bug asking for the package for the first entry to close.\n"
                  "${package}: initial-upload-closes-no-bugs\n")
    string(CONCAT overrides ${overrides})
    file(WRITE ${PROJECT_BINARY_DIR}/debian/${package}.overrides "${overrides}")
    install(FILES ${PROJECT_BINARY_DIR}/debian/${package}.overrides
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${package}
            COMPONENT ${component} EXCLUDE_FROM_ALL)
  endforeach()
endif()

include(CPack)
