# SPDX-License-Identifier: MIT
# 64-bit Arm (Debian arm64), run by qemu-user.
set(x25519_triple aarch64-linux-gnu)
set(x25519_processor aarch64)
set(x25519_emulator qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
