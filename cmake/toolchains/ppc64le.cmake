# SPDX-License-Identifier: MIT
# 64-bit little-endian POWER (Debian ppc64el), run by qemu-user.
set(x25519_triple powerpc64le-linux-gnu)
set(x25519_processor ppc64le)
set(x25519_emulator qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
# qemu-user cannot map the shadow memory of AddressSanitizer for this target.
set(X25519_SELFTEST_SANITIZE "" CACHE STRING "Sanitizers of the self-tests, as for -fsanitize= (empty for none)")
