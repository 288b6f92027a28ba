#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed libraries define exactly the global symbols of the header's
# entry points: curve25519, crypto_scalarmult, crypto_scalarmult_base and
# the curve25519_basic_* family. The shared library's dynamic symbol table
# (nm -D) and the static library's symbol table list nothing else; the
# SHA-512 of the Ed25519 conversion and signatures, in particular, stays
# internal.
# Sanitizers add symbols of their own to the objects (Clang's function
# sanitizer: weak type descriptions), which the shared library's export map
# hides but an archive keeps; so an instrumented build checks the shared
# library only.
# Then the family's names against Debian's libsodium and libcrypto (nm -D),
# wherever those are installed: none of them may define one, so that a
# program may link this library beside either. Only crypto_scalarmult and
# crypto_scalarmult_base are shared with libsodium, as docs/api.md says.
# Usage: symbols.sh LIBRARY_DIR plain|instrumented
set -euo pipefail
libdir=$1 build_kind=$2
family=(curve25519_basic_keypair curve25519_basic_public_from_ed25519
        curve25519_basic_secret_from_ed25519 curve25519_basic_shared_secret
        curve25519_basic_ed25519_public_key curve25519_basic_ed25519_sign
        curve25519_basic_ed25519_verify)
expected=$(printf '%s T\n' crypto_scalarmult crypto_scalarmult_base curve25519 "${family[@]}" | sort)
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
    echo "FAIL: $what defines other symbols than the entry points:" >&2
    diff <(echo "$expected") <(echo "$found") >&2 || true
    status=1
  fi
}

check "libcurve25519_basic.so (nm -D)" "$(defined_symbols "$libdir/libcurve25519_basic.so" -D)"
if [ "$build_kind" = plain ]; then
  check "libcurve25519_basic.a (nm -g)" "$(defined_symbols "$libdir/libcurve25519_basic.a" -g)"
fi

compared=0
for name in sodium crypto; do
  # awk reads all of ldconfig's output (no early exit, which would end
  # ldconfig by SIGPIPE and fail the pipeline).
  other=$(ldconfig -p | awk -v lib="lib$name.so" '$1 ~ "^" lib "\\." && found == "" {found = $NF} END {print found}')
  [ -n "$other" ] || continue
  compared=$((compared + 1))
  others=$(nm -D --defined-only "$other" | awk 'NF == 3 {print $3}' | sed 's/@.*//' | sort -u)
  for symbol in curve25519 "${family[@]}"; do
    if grep -qx "$symbol" <<<"$others"; then
      echo "FAIL: $other also defines $symbol" >&2
      status=1
    fi
  done
  # The check itself: libsodium is known to define these two.
  if [ "$name" = sodium ] && ! grep -qx crypto_scalarmult <<<"$others"; then
    echo "FAIL: $other lists no crypto_scalarmult: the comparison reads nothing" >&2
    status=1
  fi
done
[ "$compared" -gt 0 ] || echo "libsodium and libcrypto not installed: names not compared"
[ "$status" -eq 0 ] && echo "exported symbols: $(echo "$expected" | awk '{print $1}' | tr '\n' ' ')"
exit "$status"
