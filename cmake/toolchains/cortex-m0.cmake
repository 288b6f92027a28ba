# SPDX-License-Identifier: MIT
# Cortex-M0 (Armv6-M): the BBC micro:bit, 16 KiB of RAM, under qemu.
set(x25519_triple arm-none-eabi)
set(x25519_processor cortex-m0)
set(x25519_cpu_flags "-mcpu=cortex-m0 -mthumb")
set(x25519_board microbit)
set(x25519_qemu qemu-system-arm)
set(x25519_linker_script microbit.ld)
set(x25519_startup board_cortex_m.c)
include(${CMAKE_CURRENT_LIST_DIR}/bare_metal.cmake)
