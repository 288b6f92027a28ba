# SPDX-License-Identifier: MIT
# 32-bit x86 (Debian i386). An x86-64 kernel runs its programs natively, so
# there is no emulator: each program names the root's dynamic loader and
# library directories itself.
set(x25519_triple i686-linux-gnu)
set(x25519_processor i686)
set(x25519_emulator "")
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)

set(x25519_i386_libs
    ${x25519_loader_root}/lib/i386-linux-gnu:${x25519_loader_root}/usr/lib/i386-linux-gnu)
if(NOT X25519_TARGET_ROOT)
  set(x25519_i386_libs ${x25519_loader_root}/lib)
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,--dynamic-linker=${x25519_loader_root}/lib/ld-linux.so.2 -Wl,-rpath,${x25519_i386_libs}")
