# SPDX-License-Identifier: MIT
# What every Linux cross build shares. A target's file sets
#   x25519_triple    the GNU triple of Debian's cross compiler (g++-<triple>)
#   x25519_processor CMAKE_SYSTEM_PROCESSOR
#   x25519_emulator  the qemu-user program that runs it (empty: runs natively)
# and includes this one.
#
# The target's libraries (cmocka, GMP, libc) come from a root made by
# mmdebstrap --variant=extract for its Debian architecture (scripts/targets
# makes it), named by X25519_TARGET_ROOT in the environment or the cache.
# The root is the compiler's --sysroot, the only place find_* looks for
# libraries and headers, and qemu's -L, where the target's dynamic loader
# and shared libraries are found at run time; the host's package set is
# never touched. Without a root the build uses the cross compiler's own C
# library and finds no cmocka or GMP.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${x25519_processor})
set(CMAKE_C_COMPILER ${x25519_triple}-gcc)
set(CMAKE_CXX_COMPILER ${x25519_triple}-g++)

if(DEFINED ENV{X25519_TARGET_ROOT})
  set(X25519_TARGET_ROOT $ENV{X25519_TARGET_ROOT})
endif()
# try_compile projects get the root too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES X25519_TARGET_ROOT)

if(X25519_TARGET_ROOT)
  set(CMAKE_SYSROOT ${X25519_TARGET_ROOT})
  set(x25519_loader_root ${X25519_TARGET_ROOT})
else()
  # Debian's cross toolchains install the target's libc under /usr/<triple>.
  set(x25519_loader_root /usr/${x25519_triple})
endif()
set(CMAKE_FIND_ROOT_PATH ${x25519_loader_root})
include(${CMAKE_CURRENT_LIST_DIR}/headers.cmake)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(x25519_emulator)
  # LeakSanitizer cannot stop the threads of a program that qemu runs. The
  # sanitizers read their options from /proc/self/environ, which is qemu's
  # environment, not the one qemu's -E gives the program.
  set(CMAKE_CROSSCOMPILING_EMULATOR env ASAN_OPTIONS=detect_leaks=0
      ${x25519_emulator} -L ${x25519_loader_root})
endif()
