# SPDX-License-Identifier: MIT
# 64-bit Windows by Debian's MinGW-w64 cross compiler (the POSIX thread
# model, which C++20's standard library needs), run by wine. No root:
# Debian has no Windows builds of cmocka or GMP.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/headers.cmake)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The programs are linked statically, so wine needs no MinGW DLLs on its
# path.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# A wine prefix of the build's own, which scripts/targets starts before the
# tests run, so that parallel tests do not race to create it.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all wine)
