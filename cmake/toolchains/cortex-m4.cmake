# SPDX-License-Identifier: MIT
# Cortex-M4 (Armv7E-M, no floating point used): the MPS2 board with its
# AN386 image, under qemu.
set(x25519_triple arm-none-eabi)
set(x25519_processor cortex-m4)
set(x25519_cpu_flags "-mcpu=cortex-m4 -mthumb")
set(x25519_board mps2-an386)
set(x25519_qemu qemu-system-arm)
set(x25519_linker_script mps2.ld)
set(x25519_startup board_cortex_m.c)
include(${CMAKE_CURRENT_LIST_DIR}/bare_metal.cmake)
