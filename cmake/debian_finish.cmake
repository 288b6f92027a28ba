# SPDX-License-Identifier: MIT
# Run by cpack once it has made the Debian packages (CPACK_POST_BUILD_SCRIPTS),
# for what CPack cannot express itself. Each package is unpacked, its control
# information completed, and packed again; the files it installs stay as
# they are.
#  - Multi-Arch, from CPACK_X25519_MULTI_ARCH ("package=value;..."): "same"
#    for the library packages, whose files for two architectures can be
#    installed side by side; "foreign" for the tool, which serves programs of
#    any architecture.
#  - The runtime package activates libc's ldconfig trigger, as Debian
#    requires, instead of the postinst and postrm scripts that CPack writes
#    to call ldconfig.
find_program(dpkg_deb dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND ${dpkg_deb} --field ${deb} Package
                  OUTPUT_VARIABLE package OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${dpkg_deb} --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)

  set(multi_arch "")
  foreach(entry IN LISTS CPACK_X25519_MULTI_ARCH)
    if(entry MATCHES "^${package}=(.+)$")
      set(multi_arch ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT multi_arch)
    message(FATAL_ERROR "No Multi-Arch value for the package ${package}")
  endif()
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "(\nArchitecture: [^\n]*\n)" "\\1Multi-Arch: ${multi_arch}\n"
         control "\n${control}")
  string(SUBSTRING "${control}" 1 -1 control)
  file(WRITE ${tree}/DEBIAN/control "${control}")

  if(package STREQUAL CPACK_X25519_RUNTIME_PACKAGE)
    file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
    file(WRITE ${tree}/DEBIAN/triggers "activate-noawait ldconfig\n")
    file(CHMOD ${tree}/DEBIAN/triggers PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()

  execute_process(COMMAND ${dpkg_deb} --root-owner-group -Zgzip --build ${tree} ${deb}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
