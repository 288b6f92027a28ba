# SPDX-License-Identifier: MIT
# Cortex-M0 as cortex-m0.cmake has it, by Clang: the same board, C library and
# tests (see bare_metal.cmake).
set(x25519_board_compiler clang)
include(${CMAKE_CURRENT_LIST_DIR}/cortex-m0.cmake)
