#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The key pair's random source, through a preloaded getrandom: a call that
# fails with EINTR is repeated and short reads are completed, so the secret
# key is exactly the 32 bytes handed out; a source that fails, or that
# returns no bytes (within a few seconds rather than never), gives -1 and two
# all-zero buffers; and no call asks for GRND_NONBLOCK (the probe aborts).
# Usage: test_keypair_source.sh DRIVER PROBE
set -euo pipefail
driver=$1 probe=$2
status=0
zeros=0000000000000000000000000000000000000000000000000000000000000000

expect() {
  local what=$1 expected=$2 found=$3
  if [ "$found" != "$expected" ]; then
    printf 'FAIL: %s:\nexpected:\n%s\nfound:\n%s\n' "$what" "$expected" "$found" >&2
    status=1
  fi
}

# The real source: a consistent pair.
mapfile -t out < <("$driver")
expect "system source: result" 0 "${out[0]}"
expect "system source: pair" consistent "${out[3]}"

mapfile -t out < <(X25519_GETRANDOM=short LD_PRELOAD=$probe "$driver")
expect "EINTR and short reads: result" 0 "${out[0]}"
expect "EINTR and short reads: secret key" \
  000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f "${out[1]}"
expect "EINTR and short reads: pair" consistent "${out[3]}"

for mode in fail zero; do
  mapfile -t out < <(X25519_GETRANDOM=$mode timeout 10 env LD_PRELOAD="$probe" "$driver")
  expect "source that answers $mode: result" -1 "${out[0]:-none (killed after 10 s)}"
  expect "source that answers $mode: secret key" "$zeros" "${out[1]:-}"
  expect "source that answers $mode: public key" "$zeros" "${out[2]:-}"
done

[ "$status" -eq 0 ] && echo "key pair source: EINTR, short reads, failure and no bytes handled"
exit "$status"
