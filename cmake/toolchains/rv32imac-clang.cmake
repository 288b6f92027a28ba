# SPDX-License-Identifier: MIT
# RV32IMAC as rv32imac.cmake has it, by Clang: the same board, C library and
# tests (see bare_metal.cmake).
set(x25519_board_compiler clang)
include(${CMAKE_CURRENT_LIST_DIR}/rv32imac.cmake)
