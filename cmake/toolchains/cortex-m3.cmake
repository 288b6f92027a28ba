# SPDX-License-Identifier: MIT
# Cortex-M3 (Armv7-M): the MPS2 board with its AN385 image, under qemu.
# The library's products use no long multiplication there (curve25519_basic.cpp).
set(x25519_triple arm-none-eabi)
set(x25519_processor cortex-m3)
set(x25519_cpu_flags "-mcpu=cortex-m3 -mthumb")
set(x25519_board mps2-an385)
set(x25519_qemu qemu-system-arm)
set(x25519_linker_script mps2.ld)
set(x25519_startup board_cortex_m.c)
include(${CMAKE_CURRENT_LIST_DIR}/bare_metal.cmake)
