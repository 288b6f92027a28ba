# SPDX-License-Identifier: MIT
# What every bare-metal target shares: a microcontroller without an
# operating system, Debian's cross GCC or Clang with picolibc, the
# project's own start-up code and linker script for one board
# (tests/boards/), and that board under qemu-system with semihosting,
# through which the programs print and exit. A target's file sets
#   x25519_triple     the GNU triple of the cross compiler
#   x25519_clang_target  the triple Clang builds for the core
#   x25519_processor  CMAKE_SYSTEM_PROCESSOR (the library scan's ARCH)
#   x25519_cpu_flags  the compiler's flags for the core
#   x25519_board      the board's name for qemu's -M
#   x25519_qemu       qemu-system-arm or qemu-system-riscv32
#   x25519_linker_script, x25519_startup   its files in tests/boards/
# and includes this one; a file that sets x25519_board_compiler to clang
# first (cortex-m0-clang.cmake, ...) builds the same target by Clang.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR ${x25519_processor})
# No operating system to link a test program for: CMake's checks of the
# compilers build a library instead.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(x25519_boards_dir ${CMAKE_CURRENT_LIST_DIR}/../../tests/boards)
get_filename_component(x25519_boards_dir ${x25519_boards_dir} ABSOLUTE)
set(x25519_picolibc /usr/lib/picolibc/${x25519_triple})
set(x25519_link_flags "-Wl,--gc-sections -L${x25519_boards_dir} -T${x25519_boards_dir}/${x25519_linker_script}")
if("${x25519_board_compiler}" STREQUAL "clang")
  # Clang has no picolibc of its own, nor compiler-rt for these cores:
  # picolibc's headers, the C library of the core's multilib and GCC's
  # libgcc for the helper routines, which GCC names for the core's flags,
  # linked by lld. GCC's binutils make the archive and disassemble it for
  # the library scan (the host's know only the host's machine).
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER_TARGET ${x25519_clang_target})
  set(CMAKE_CXX_COMPILER_TARGET ${x25519_clang_target})
  separate_arguments(x25519_gcc_flags UNIX_COMMAND "${x25519_cpu_flags}")
  execute_process(COMMAND ${x25519_triple}-gcc ${x25519_gcc_flags} --specs=picolibc.specs
                          -print-multi-directory
                  OUTPUT_VARIABLE x25519_multilib OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${x25519_triple}-gcc ${x25519_gcc_flags} -print-libgcc-file-name
                  OUTPUT_VARIABLE x25519_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(x25519_common_flags "${x25519_cpu_flags} -isystem ${x25519_picolibc}/include -ffunction-sections -fdata-sections")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib ${x25519_link_flags}")
  set(CMAKE_C_STANDARD_LIBRARIES "${x25519_picolibc}/lib/${x25519_multilib}/libc.a ${x25519_libgcc}")
  set(CMAKE_CXX_STANDARD_LIBRARIES "${CMAKE_C_STANDARD_LIBRARIES}")
  foreach(tool ar ranlib nm objdump)
    string(TOUPPER ${tool} name)
    find_program(CMAKE_${name} ${x25519_triple}-${tool} REQUIRED)
  endforeach()
else()
  set(CMAKE_C_COMPILER ${x25519_triple}-gcc)
  set(CMAKE_CXX_COMPILER ${x25519_triple}-g++)
  set(x25519_common_flags "${x25519_cpu_flags} --specs=picolibc.specs -ffunction-sections -fdata-sections")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostartfiles ${x25519_link_flags}")
endif()
set(CMAKE_C_FLAGS_INIT "${x25519_common_flags}")
set(CMAKE_CXX_FLAGS_INIT "${x25519_common_flags} -fno-exceptions -fno-rtti")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH /usr/lib/picolibc/${x25519_triple})

# What the suite reads of the target (cmake/cross_tests.cmake).
set(X25519_BARE_METAL ON)
set(X25519_BOARD_STARTUP ${x25519_boards_dir}/${x25519_startup})
set(X25519_NO_CXX_LIBRARY ON)
set(X25519_NO_EXCEPTIONS ON)
# A program runs as the board's firmware; semihosting gives it output and
# its exit status, and -kernel takes the program that CTest names next.
set(CMAKE_CROSSCOMPILING_EMULATOR ${x25519_qemu} -M ${x25519_board} -nographic -monitor none
    -serial none -semihosting-config enable=on,target=native ${x25519_qemu_flags} -kernel)

# The embedded profile, the defaults of every bare-metal build: -Os; a
# stack scrub of 3 KiB, which covers the deepest entry point on each of
# these cores with an eighth or more to spare (the residue check on the board fails
# wherever it does not; docs/microcontrollers.md gives the depths), Ed25519
# verification aside, whose data are all public; and no
# key pair, tool or install rules, which need an operating system. The
# fixed-base table stays: X25519_LADDER_BASE=ON leaves it out (of programs
# that make or check no Ed25519 signature).
set(CMAKE_BUILD_TYPE MinSizeRel CACHE STRING "Build type")
set(X25519_STACK_SCRUB 3072 CACHE STRING "Bytes of stack each entry point clears")
set(X25519_KEYPAIR OFF CACHE BOOL "No random source on a board")
set(X25519_TOOL OFF CACHE BOOL "No operating system for the tool")
set(X25519_INSTALL OFF CACHE BOOL "Nothing to install on a board")
