# SPDX-License-Identifier: MIT
# Builds of a check program by each compiler at each optimisation level.
#
# Some properties of the library belong to the machine code and not to the
# source: no branch or memory index on a secret, no secret left on the
# stack. A compiler may keep them at -O2 and lose them at -O0 or -Os, so
# the checks of those properties run on every build a user could make, not
# only on the one this tree is configured for. Each build is a custom
# command that calls its compiler directly with explicit flags, whichever
# compiler CMake was configured with.

# A cross build checks the target's programs: its GCC is the one the
# toolchain file names, Clang compiles for the same triple, both against
# the target's root, and every program runs through the emulator.
set(compiler_build_gcc_flags)
set(compiler_build_clang_flags)
set(compiler_build_link_flags)
set(compiler_build_emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
if(CMAKE_CROSSCOMPILING)
  set(X25519_GXX ${CMAKE_CXX_COMPILER})
  string(REGEX REPLACE "-g\\+\\+(-posix)?$" "" compiler_build_triple ${CMAKE_CXX_COMPILER})
  get_filename_component(compiler_build_triple ${compiler_build_triple} NAME)
  list(APPEND compiler_build_clang_flags --target=${compiler_build_triple})
  if(CMAKE_SYSROOT)
    list(APPEND compiler_build_gcc_flags --sysroot=${CMAKE_SYSROOT})
    list(APPEND compiler_build_clang_flags --sysroot=${CMAKE_SYSROOT})
  endif()
  # Without a root, Clang is to use the GCC installation of the target's
  # own cross compiler; left to choose, Clang 14 takes the newest one for a
  # like triple, riscv64-unknown-elf's (the bare-metal compiler of the
  # rv32imac target) for riscv64-linux-gnu. A directory of two links offers
  # it that one alone.
  if(NOT CMAKE_SYSROOT AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(compiler_build_gcc_dir ${CMAKE_BINARY_DIR}/clang_gcc_toolchain)
    file(MAKE_DIRECTORY ${compiler_build_gcc_dir}/lib)
    file(CREATE_LINK /usr/lib/gcc-cross ${compiler_build_gcc_dir}/lib/gcc-cross SYMBOLIC)
    file(CREATE_LINK /usr/${compiler_build_triple} ${compiler_build_gcc_dir}/${compiler_build_triple}
         SYMBOLIC)
    list(APPEND compiler_build_clang_flags --gcc-toolchain=${compiler_build_gcc_dir})
  endif()
  separate_arguments(compiler_build_link_flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS_INIT}")
else()
  find_program(X25519_GXX g++)
endif()
find_program(X25519_CLANGXX clang++)
foreach(compiler X25519_GXX X25519_CLANGXX)
  if(NOT ${compiler})
    message(WARNING "${compiler} not found: its builds go unchecked")
  endif()
endforeach()

# Every level a build type or a user's own flags commonly select.
set(compiler_build_levels O0 O1 O2 O3 Os)

# DWARF 4: the valgrind of Debian 12 cannot read the DWARF 5 that Clang 14
# emits by default.
set(compiler_build_flags -std=c++20 -DNDEBUG -gdwarf-4 -Wall -Wextra -Wpedantic)
if(X25519_WERROR)
  list(APPEND compiler_build_flags -Werror)
endif()
# The build's own choices of accumulator and scrub, so that these builds
# check the library as configured.
if(X25519_PORTABLE_WIDE)
  list(APPEND compiler_build_flags -DX25519_PORTABLE_WIDE=1)
endif()
if(NOT "${X25519_STACK_SCRUB}" STREQUAL "")
  list(APPEND compiler_build_flags -DX25519_STACK_SCRUB_SIZE=${X25519_STACK_SCRUB})
endif()

# compiler_build(<program> <compiler> <level> SOURCES <file>...
#                [SHARED <file>...] [FLAGS <flag>...]
#                [INCLUDES <dir>...] [DEPENDS <file>...] [LINK_FLAGS <flag>...])
# Compiles each source as its own object and links them into
# <binary dir>/<program>; a target of the same name builds it with ALL.
# <compiler> may be a list: a compiler and the flags that choose its target.
# The SHARED sources are compiled with -fPIC into a shared object,
# lib<program>.so beside the program, which the program loads through its
# run path. FLAGS are added to every compile and link, LINK_FLAGS to the
# program's link.
function(compiler_build program compiler level)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "SOURCES;SHARED;FLAGS;INCLUDES;DEPENDS;LINK_FLAGS")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${program}.objects)
  if(compiler STREQUAL X25519_CLANGXX OR compiler STREQUAL "${X25519_CLANGXX}")
    set(target_flags ${compiler_build_clang_flags} ${arg_FLAGS})
  else()
    set(target_flags ${compiler_build_gcc_flags} ${arg_FLAGS})
  endif()
  set(flags ${compiler_build_flags} ${target_flags} -${level})
  foreach(include ${arg_INCLUDES})
    list(APPEND flags -I${include})
  endforeach()
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory ${dir})
  set(objects)
  foreach(source ${arg_SOURCES})
    get_filename_component(stem ${source} NAME_WE)
    list(APPEND commands COMMAND ${compiler} ${flags} -c ${source} -o ${dir}/${stem}.o)
    list(APPEND objects ${dir}/${stem}.o)
  endforeach()
  set(shared_objects)
  foreach(source ${arg_SHARED})
    get_filename_component(stem ${source} NAME_WE)
    list(APPEND commands COMMAND ${compiler} ${flags} -fPIC -c ${source} -o ${dir}/${stem}.pic.o)
    list(APPEND shared_objects ${dir}/${stem}.pic.o)
  endforeach()
  set(outputs ${CMAKE_CURRENT_BINARY_DIR}/${program})
  if(shared_objects)
    set(library ${CMAKE_CURRENT_BINARY_DIR}/lib${program}.so)
    list(APPEND commands COMMAND ${compiler} ${target_flags} -shared ${shared_objects} -o ${library})
    list(APPEND objects ${library} -Wl,-rpath,${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND outputs ${library})
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    ${commands}
    COMMAND ${compiler} ${target_flags} ${compiler_build_link_flags} ${objects}
            ${arg_LINK_FLAGS} -o ${CMAKE_CURRENT_BINARY_DIR}/${program}
    DEPENDS ${arg_SOURCES} ${arg_SHARED} ${arg_DEPENDS}
    COMMENT "Building ${program}"
    VERBATIM)
  add_custom_target(${program} ALL DEPENDS ${outputs})
endfunction()

# compiler_builds_each(<function>): calls <function>(<suffix> <compiler>
# <level>) once for every compiler found and every level, with suffixes
# such as gcc_O2 and clang_Os.
macro(compiler_builds_each function)
  foreach(level ${compiler_build_levels})
    if(X25519_GXX)
      cmake_language(CALL ${function} gcc_${level} ${X25519_GXX} ${level})
    endif()
    if(X25519_CLANGXX)
      cmake_language(CALL ${function} clang_${level} ${X25519_CLANGXX} ${level})
    endif()
  endforeach()
endmacro()
