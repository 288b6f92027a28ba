/* SPDX-License-Identifier: MIT */
/*
 * Calls curve25519_basic_keypair once, from C, on buffers filled with 0xa5,
 * and prints its result and both buffers in hex, then "consistent" when the
 * public key is crypto_scalarmult_base of the secret key.
 */
#include "curve25519_basic.h"

#include <stdio.h>
#include <string.h>

static void print_hex(const uint8_t *b) {
  for (int i = 0; i < 32; i++) {
    printf("%02x", b[i]);
  }
  printf("\n");
}

int main(void) {
  byte32_t public_key, secret_key, expected;
  memset(public_key, 0xa5, 32);
  memset(secret_key, 0xa5, 32);
  const int result = curve25519_basic_keypair(public_key, secret_key);
  printf("%d\n", result);
  print_hex(secret_key);
  print_hex(public_key);
  crypto_scalarmult_base(expected, secret_key);
  printf("%s\n", memcmp(expected, public_key, 32) == 0 ? "consistent" : "inconsistent");
  return 0;
}
