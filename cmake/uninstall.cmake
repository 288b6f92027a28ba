# SPDX-License-Identifier: MIT
# The uninstall target: removes every file that the last `cmake --install`
# of the build tree X25519_BUILD_DIR wrote, as its install_manifest.txt lists
# them, and then, deepest first, each directory that the install created
# (install_record.cmake) and that is empty now. Nothing else is touched: a
# file that the install did not write, or a directory that existed before
# it, stays.
# Usage: cmake -DX25519_BUILD_DIR=DIR -P uninstall.cmake
set(manifest "${X25519_BUILD_DIR}/install_manifest.txt")
set(record "${X25519_BUILD_DIR}/install_created_dirs.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "Nothing to uninstall: ${manifest} is missing (run cmake --install first)")
endif()

file(STRINGS "${manifest}" files)
list(REMOVE_DUPLICATES files)
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Uninstalling: ${file}")
    file(REMOVE "${file}")
  else()
    message(STATUS "Already gone: ${file}")
  endif()
endforeach()

if(EXISTS "${record}")
  file(STRINGS "${record}" dirs)
  # A directory's path begins with its parent's, so sorts after it: in
  # descending order every directory comes before its parents.
  list(SORT dirs ORDER DESCENDING)
  foreach(dir IN LISTS dirs)
    file(GLOB entries LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
    if(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}" AND NOT entries)
      message(STATUS "Removing the empty directory: ${dir}")
      file(REMOVE_RECURSE "${dir}")
    endif()
  endforeach()
  file(REMOVE "${record}")
endif()
file(REMOVE "${manifest}")
