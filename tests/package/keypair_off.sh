#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The build without the key pair (X25519_KEYPAIR=OFF), for systems with no
# random source: with the tool, which makes its keys by the key pair, the
# configure must stop with a message that says what to set; without the
# tool, the library builds, neither of its libraries defines
# curve25519_basic_keypair, a program that calls it does not link, and a
# program that uses the rest (the fixed base and the Ed25519 conversion)
# links and gives RFC 7748's and RFC 8032's answers.
# Usage: keypair_off.sh SOURCE_DIR WORK_DIR CXX_COMPILER C_COMPILER
set -euo pipefail
source_dir=$1 work=$2 cxx=$3 cc=$4
build=$work/build
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if cmake -S "$source_dir" -B "$work/with_tool" -DCMAKE_CXX_COMPILER="$cxx" \
    -DX25519_KEYPAIR=OFF >"$work/with_tool.log" 2>&1; then
  fail "X25519_KEYPAIR=OFF with the tool configured"
elif ! tr -s ' \n' ' ' <"$work/with_tool.log" | grep -q "configure with -DX25519_TOOL=OFF as well"; then
  cat "$work/with_tool.log" >&2
  fail "X25519_KEYPAIR=OFF with the tool stopped without saying what to set"
fi

cmake -S "$source_dir" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" \
  -DX25519_KEYPAIR=OFF -DX25519_TOOL=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$build" -j 4 >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
shared=$(find "$build" -name 'libcurve25519_basic.so' | head -n 1)
archive=$(find "$build" -name 'libcurve25519_basic.a' | head -n 1)
[ -n "$shared" ] && [ -n "$archive" ] || { echo "FAIL: libraries not built" >&2; exit 1; }

for library in "$shared" "$archive"; do
  options=()
  [ "$library" = "$shared" ] && options=(-D)
  symbols=$(nm "${options[@]}" --defined-only "$library" | awk 'NF == 3 {print $3}')
  if grep -qx curve25519_basic_keypair <<<"$symbols"; then
    fail "$(basename "$library") defines curve25519_basic_keypair"
  fi
  for name in crypto_scalarmult crypto_scalarmult_base curve25519_basic_shared_secret \
      curve25519_basic_public_from_ed25519 curve25519_basic_secret_from_ed25519 \
      curve25519_basic_ed25519_public_key curve25519_basic_ed25519_sign \
      curve25519_basic_ed25519_verify; do
    grep -qx "$name" <<<"$symbols" || fail "$(basename "$library") lacks $name"
  done
done

include=$source_dir/src/multiplication/karatsuba
cat >"$work/keypair.c" <<'PROGRAM'
#include "curve25519_basic.h"
int main(void) {
  unsigned char pk[32], sk[32];
  return curve25519_basic_keypair(pk, sk) == 0 ? 0 : 1;
}
PROGRAM
if "$cc" -I"$include" "$work/keypair.c" "$archive" -o "$work/keypair" >"$work/keypair.log" 2>&1; then
  fail "a program calling curve25519_basic_keypair linked"
fi

# RFC 7748 section 6.1: Alice's public key from her secret key; RFC 8032
# section 7.1, test 1: its public key converted must give the X25519 key
# of its seed's converted secret key.
cat >"$work/rest.c" <<'PROGRAM'
#include "curve25519_basic.h"
#include <string.h>
static const unsigned char alice_secret[32] = {
    0x77, 0x07, 0x6d, 0x0a, 0x73, 0x18, 0xa5, 0x7d, 0x3c, 0x16, 0xc1,
    0x72, 0x51, 0xb2, 0x66, 0x45, 0xdf, 0x4c, 0x2f, 0x87, 0xeb, 0xc0,
    0x99, 0x2a, 0xb1, 0x77, 0xfb, 0xa5, 0x1d, 0xb9, 0x2c, 0x2a};
static const unsigned char alice_public[32] = {
    0x85, 0x20, 0xf0, 0x09, 0x89, 0x30, 0xa7, 0x54, 0x74, 0x8b, 0x7d,
    0xdc, 0xb4, 0x3e, 0xf7, 0x5a, 0x0d, 0xbf, 0x3a, 0x0d, 0x26, 0x38,
    0x1a, 0xf4, 0xeb, 0xa4, 0xa9, 0x8e, 0xaa, 0x9b, 0x4e, 0x6a};
static const unsigned char ed_seed[32] = {
    0x9d, 0x61, 0xb1, 0x9d, 0xef, 0xfd, 0x5a, 0x60, 0xba, 0x84, 0x4a,
    0xf4, 0x92, 0xec, 0x2c, 0xc4, 0x44, 0x49, 0xc5, 0x69, 0x7b, 0x32,
    0x69, 0x19, 0x70, 0x3b, 0xac, 0x03, 0x1c, 0xae, 0x7f, 0x60};
static const unsigned char ed_public[32] = {
    0xd7, 0x5a, 0x98, 0x01, 0x82, 0xb1, 0x0a, 0xb7, 0xd5, 0x4b, 0xfe,
    0xd3, 0xc9, 0x64, 0x07, 0x3a, 0x0e, 0xe1, 0x72, 0xf3, 0xda, 0xa6,
    0x23, 0x25, 0xaf, 0x02, 0x1a, 0x68, 0xf7, 0x07, 0x51, 0x1a};
int main(void) {
  unsigned char q[32], secret[32], from_seed[32], from_public[32];
  crypto_scalarmult_base(q, alice_secret);
  if (memcmp(q, alice_public, 32) != 0) return 1;
  curve25519_basic_secret_from_ed25519(secret, ed_seed);
  crypto_scalarmult_base(from_seed, secret);
  if (curve25519_basic_public_from_ed25519(from_public, ed_public) != 0) return 2;
  return memcmp(from_seed, from_public, 32) == 0 ? 0 : 3;
}
PROGRAM
if "$cc" -I"$include" "$work/rest.c" "$archive" -lstdc++ -o "$work/rest" >"$work/rest.log" 2>&1; then
  "$work/rest" || fail "the library without the key pair gives wrong keys (status $?)"
else
  cat "$work/rest.log" >&2
  fail "a program using the rest of the library did not link"
fi

[ "$failures" -eq 0 ] || exit 1
echo "X25519_KEYPAIR=OFF: refused with the tool, and without it a library with no key pair"
