# SPDX-License-Identifier: MIT
# 64-bit IBM Z (Debian s390x), big-endian, run by qemu-user.
set(x25519_triple s390x-linux-gnu)
set(x25519_processor s390x)
set(x25519_emulator qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
# qemu-user cannot map the shadow memory of AddressSanitizer for this target.
set(X25519_SELFTEST_SANITIZE "" CACHE STRING "Sanitizers of the self-tests, as for -fsanitize= (empty for none)")
