#!/usr/bin/env bash
# The installed libraries define exactly two global symbols, curve25519 and
# crypto_scalarmult: the shared library's dynamic symbol table (nm -D) and
# the static library's symbol table both list nothing else.
# Usage: symbols.sh PREFIX
set -euo pipefail
prefix=$1
expected=$'crypto_scalarmult T\ncurve25519 T'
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
    echo "FAIL: $what defines other symbols than curve25519 and crypto_scalarmult:" >&2
    echo "$found" >&2
    status=1
  fi
}

check "libcurve25519_basic.so (nm -D)" "$(defined_symbols "$prefix/lib/libcurve25519_basic.so" -D)"
check "libcurve25519_basic.a (nm -g)" "$(defined_symbols "$prefix/lib/libcurve25519_basic.a" -g)"
[ "$status" -eq 0 ] && echo "exported symbols: curve25519 crypto_scalarmult"
exit "$status"
