/* SPDX-License-Identifier: MIT */
/*
 * The figures of docs/microcontrollers.md: one call of each of curve25519
 * and crypto_scalarmult_base between calls of bench_mark, which
 * scripts/bench-boards finds in qemu's trace of executed instructions to
 * count the instructions of each call alone. Not a test: it checks only
 * that the two results are RFC 7748's.
 */
#include <stdio.h>
#include <string.h>

#include "curve25519_basic.h"
#include "rfc7748_vectors.h"

/* The trace's landmark: each call of the library lies between two calls of
   this function, which does nothing. */
__attribute__((noinline, used)) void bench_mark(int step) {
  __asm__ __volatile__("" : : "r"(step) : "memory");
}

int main(void) {
  byte32_t n, u, out, q, want;
  rfc7748_bytes(n, rfc7748_vectors[0].scalar);
  rfc7748_bytes(u, rfc7748_vectors[0].u);
  bench_mark(0);
  curve25519(out, n, u);
  bench_mark(1);
  rfc7748_bytes(n, rfc7748_key_pairs[0].private_key);
  bench_mark(2);
  crypto_scalarmult_base(q, n);
  bench_mark(3);
  int failures = 0;
  rfc7748_bytes(want, rfc7748_vectors[0].result);
  failures += memcmp(out, want, 32) != 0;
  rfc7748_bytes(want, rfc7748_key_pairs[0].public_key);
  failures += memcmp(q, want, 32) != 0;
  printf("%s\n", failures ? "FAILED" : "passed");
  return failures;
}
