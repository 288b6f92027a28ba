# SPDX-License-Identifier: MIT
# RV32IMAC (ilp32): qemu's RISC-V virt board without firmware (-bios none),
# by Debian's riscv64-unknown-elf GCC, which builds for 32-bit cores too.
set(x25519_triple riscv64-unknown-elf)
set(x25519_processor riscv32)
set(x25519_cpu_flags "-march=rv32imac -mabi=ilp32 -mcmodel=medany")
set(x25519_board virt)
set(x25519_qemu qemu-system-riscv32)
set(x25519_qemu_flags -bios none)
set(x25519_linker_script riscv_virt.ld)
set(x25519_startup board_riscv.c)
include(${CMAKE_CURRENT_LIST_DIR}/bare_metal.cmake)
