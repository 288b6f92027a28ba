# SPDX-License-Identifier: MIT
# 64-bit RISC-V, run by qemu-user. Debian 12 has no riscv64 archive, so there is no root: the cross compiler's own C library only, no cmocka, no GMP.
set(x25519_triple riscv64-linux-gnu)
set(x25519_processor riscv64)
set(x25519_emulator qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
