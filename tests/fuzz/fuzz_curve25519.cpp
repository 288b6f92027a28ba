// SPDX-License-Identifier: MIT
// libFuzzer target: the first 32 bytes of an input are the scalar, the next
// 32 the u-coordinate (a shorter input is padded with zeros).
// crypto_scalarmult must agree with the GMP model byte for byte, and
// crypto_scalarmult_base of the scalar with the model's X25519 of it and the
// base point 9; a mismatch prints the inputs and aborts, and libFuzzer keeps
// the input.
// The library source is included so that it carries the coverage
// instrumentation too.

#include "../../src/multiplication/karatsuba/curve25519_basic.cpp"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

#include "x25519_model.h"

namespace {

void fuzz_print_hex(const char *label, const uint8_t bytes[32]) {
  fprintf(stderr, "  %-18s", label);
  for (uint32_t i = 0; i < 32; i++) {
    fprintf(stderr, "%02x", bytes[i]);
  }
  fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  uint8_t input[64] = {0};
  if (size > 0) {
    memcpy(input, data, size < 64 ? size : 64);
  }
  uint8_t *scalar = input;
  uint8_t *u = input + 32;

  uint8_t expected[32], actual[32];
  model_x25519(expected, scalar, u);
  const int status = crypto_scalarmult(actual, scalar, u);

  if (memcmp(actual, expected, 32) != 0 || status != 0) {
    fprintf(stderr, "curve25519 disagrees with the GMP model\n");
    fuzz_print_hex("scalar", scalar);
    fuzz_print_hex("u", u);
    fuzz_print_hex("model", expected);
    fuzz_print_hex("crypto_scalarmult", actual);
    fprintf(stderr, "  crypto_scalarmult returned %d\n", status);
    abort();
  }

  const uint8_t nine[32] = {9};
  model_x25519(expected, scalar, nine);
  const int base_status = crypto_scalarmult_base(actual, scalar);
  if (memcmp(actual, expected, 32) != 0 || base_status != 0) {
    fprintf(stderr, "crypto_scalarmult_base disagrees with the GMP model\n");
    fuzz_print_hex("scalar", scalar);
    fuzz_print_hex("model", expected);
    fuzz_print_hex("crypto_scalarmult_base", actual);
    fprintf(stderr, "  crypto_scalarmult_base returned %d\n", base_status);
    abort();
  }
  return 0;
}
