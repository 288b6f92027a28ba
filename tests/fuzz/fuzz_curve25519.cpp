// SPDX-License-Identifier: MIT
// libFuzzer target: the first 32 bytes of an input are the scalar, the next
// 32 the u-coordinate (a shorter input is padded with zeros).
// crypto_scalarmult must agree with the GMP model byte for byte, and
// crypto_scalarmult_base of the scalar with the model's X25519 of it and the
// base point 9; curve25519_basic_shared_secret must give the model's result
// and refuse it exactly when it is all zero. The first 32 bytes are also an
// Ed25519 public key for curve25519_basic_public_from_ed25519, against
// formulas on GMP integers: a key whose y is not below p or has no x on the
// curve is refused; an accepted key gives u = (1 + y) / (1 - y) mod p, a
// point of the prime order L (the model's ladder with L gives 0, with 8 does
// not). A mismatch prints the inputs and aborts, and libFuzzer keeps the
// input.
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

[[noreturn]] void fuzz_fail(const char *what, const uint8_t key[32]) {
  fprintf(stderr, "curve25519_basic_public_from_ed25519: %s\n", what);
  fuzz_print_hex("Ed25519 key", key);
  abort();
}

// The Ed25519 conversion of key against the formulas on integers.
void fuzz_ed25519_public(const uint8_t key[32]) {
  uint8_t actual[32];
  const int status = curve25519_basic_public_from_ed25519(actual, key);
  const mpz_t &p = model_prime();
  mpz_t y, d, num, den, t, u, order;
  mpz_inits(y, d, num, den, t, u, order, nullptr);
  model_decode_u(y, key);  // bits 0 to 254, unreduced
  const bool canonical = mpz_cmp(y, p) < 0;
  // d = -121665 / 121666; x^2 = (y^2 - 1) / (d y^2 + 1).
  mpz_set_ui(t, 121666);
  mpz_invert(d, t, p);
  mpz_mul_si(d, d, -121665);
  mpz_mod(d, d, p);
  mpz_mul(t, y, y);
  mpz_sub_ui(num, t, 1);
  mpz_mul(den, t, d);
  mpz_add_ui(den, den, 1);
  mpz_mod(den, den, p);
  mpz_invert(den, den, p);
  mpz_mul(t, num, den);
  mpz_mod(t, t, p);
  const bool on_curve = mpz_legendre(t, p) >= 0;
  if ((!canonical || !on_curve) && status != -1) {
    fuzz_fail(canonical ? "accepted a y with no x on the curve" : "accepted a y of p or more", key);
  }
  if (status == 0) {
    // u = (1 + y) / (1 - y); the ladder on integers with L and with 8.
    mpz_add_ui(num, y, 1);
    mpz_ui_sub(den, 1, y);
    mpz_mod(den, den, p);
    mpz_invert(den, den, p);
    mpz_mul(u, num, den);
    mpz_mod(u, u, p);
    uint8_t expected[32];
    model_encode_u(expected, u);
    if (memcmp(actual, expected, 32) != 0) {
      fuzz_print_hex("expected u", expected);
      fuzz_print_hex("actual u", actual);
      fuzz_fail("u is not (1 + y) / (1 - y)", key);
    }
    mpz_set_str(order, "7237005577332262213973186563042994240857116359379907606001950938285454250989", 10);
    model_ladder(t, order, u);
    if (mpz_sgn(t) != 0) fuzz_fail("accepted a point whose L-th multiple is not neutral", key);
    mpz_set_ui(order, 8);
    model_ladder(t, order, u);
    if (mpz_sgn(t) == 0) fuzz_fail("accepted a point of small order", key);
  } else if (status != -1) {
    fuzz_fail("returned neither 0 nor -1", key);
  } else {
    const uint8_t zero[32] = {0};
    if (memcmp(actual, zero, 32) != 0) fuzz_fail("refused, but left its output non-zero", key);
  }
  mpz_clears(y, d, num, den, t, u, order, nullptr);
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

  uint8_t checked[32];
  const int checked_status = curve25519_basic_shared_secret(checked, scalar, u);
  const uint8_t zero[32] = {0};
  const int zero_expected = memcmp(expected, zero, 32) == 0 ? -1 : 0;
  if (memcmp(checked, expected, 32) != 0 || checked_status != zero_expected) {
    fprintf(stderr, "curve25519_basic_shared_secret disagrees with the GMP model\n");
    fuzz_print_hex("scalar", scalar);
    fuzz_print_hex("u", u);
    fuzz_print_hex("model", expected);
    fuzz_print_hex("checked", checked);
    fprintf(stderr, "  returned %d, expected %d\n", checked_status, zero_expected);
    abort();
  }

  fuzz_ed25519_public(scalar);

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
