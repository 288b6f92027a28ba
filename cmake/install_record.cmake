# SPDX-License-Identifier: MIT
# Runs at the start of `cmake --install`, before any file is written, with
#   x25519_install_dirs  the install's destination directories, absolute or
#                        relative to the prefix
#   x25519_record        the file to write
# and writes into x25519_record, one a line, each of those directories and
# their parents that does not exist yet: the directories that this install
# creates, which the uninstall target removes again once they are empty.
# Directories that existed before, such as /usr/lib, are never listed.
set(created "")
foreach(dir IN LISTS x25519_install_dirs)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  set(dir "$ENV{DESTDIR}${dir}")
  while(NOT EXISTS "${dir}")
    list(APPEND created "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES created)
list(JOIN created "\n" lines)
file(WRITE "${x25519_record}" "${lines}\n")
