#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed libraries define exactly three global symbols, curve25519,
# crypto_scalarmult and crypto_scalarmult_base: the shared library's dynamic
# symbol table (nm -D) and the static library's symbol table both list
# nothing else.
# Sanitizers add symbols of their own to the objects (Clang's function
# sanitizer: weak type descriptions), which the shared library's export map
# hides but an archive keeps; so an instrumented build checks the shared
# library only.
# Usage: symbols.sh LIBRARY_DIR plain|instrumented
set -euo pipefail
libdir=$1 build_kind=$2
expected=$'crypto_scalarmult T\ncrypto_scalarmult_base T\ncurve25519 T'
status=0

# Prints "name type" for each defined symbol that nm lists with options $2..
defined_symbols() {
  local library=$1
  shift
  nm "$@" --defined-only "$library" | awk 'NF == 3 {print $3, $2}' | sort
}

check() {
  local what=$1 found=$2
  if [ "$found" != "$expected" ]; then
    echo "FAIL: $what defines other symbols than curve25519, crypto_scalarmult and crypto_scalarmult_base:" >&2
    echo "$found" >&2
    status=1
  fi
}

check "libcurve25519_basic.so (nm -D)" "$(defined_symbols "$libdir/libcurve25519_basic.so" -D)"
if [ "$build_kind" = plain ]; then
  check "libcurve25519_basic.a (nm -g)" "$(defined_symbols "$libdir/libcurve25519_basic.a" -g)"
fi
[ "$status" -eq 0 ] && echo "exported symbols: curve25519 crypto_scalarmult crypto_scalarmult_base"
exit "$status"
