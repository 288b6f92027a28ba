# SPDX-License-Identifier: MIT
# 32-bit Arm with hardware floating point (Debian armhf), run by qemu-user.
set(x25519_triple arm-linux-gnueabihf)
set(x25519_processor arm)
set(x25519_emulator qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
