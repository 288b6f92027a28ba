// SPDX-License-Identifier: MIT
// Ed25519 and its arithmetic modulo L against the GMP model:
//   - the reduction of seeded random 64-byte strings, of 13 limbs of
//     [0, 2^42) (546 bits, beyond any hash), and of special values: 0,
//     multiples of L and their neighbours, 2^252, 2^512 - 1, and values
//     whose reduction passes through [2^252, L) before its correction;
//   - (r + k s) mod L for random and extreme 32-byte r, k and s;
//   - the verifier's short scalars: u = v k (mod L), u < 2^126,
//     0 < |v| <= 2^126 + 1, and its non-adjacent forms;
//   - the public key and the signature of seeded random seeds and messages,
//     byte for byte;
//   - the verdict on valid signatures, mutated ones, and the signatures an
//     honest signer never makes: small-order and mixed-order keys and
//     commitments (the model signs with a torsion point added), S + L,
//     encodings that are not canonical, and random strings.
// The test includes the library source, for its internal scalar functions.

#include "../../src/multiplication/karatsuba/curve25519_basic.cpp"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "ed25519_model.h"
#include "model_check.h"
#include "x25519_model.h"

namespace {

uint32_t failures = 0;

void fail(const std::string &what, uint64_t seed) {
  if (failures++ < 10) {
    printf("FAIL %s (seed 0x%llx)\n", what.c_str(), static_cast<unsigned long long>(seed));
  }
}

std::string hex(const uint8_t *b, size_t n) { return model_hex_bytes(b, static_cast<uint32_t>(n)); }

// x += e for a small signed e (GMP has no mpz_add_si).
void add_signed(mpz_t x, long e) {
  if (e < 0) {
    mpz_sub_ui(x, x, static_cast<unsigned long>(-e));
  } else {
    mpz_add_ui(x, x, static_cast<unsigned long>(e));
  }
}

// mpz to little-endian bytes of a given size.
void bytes_of(uint8_t *dst, size_t size, const mpz_t x) {
  memset(dst, 0, size);
  mpz_export(dst, nullptr, -1, 1, 0, 0, x);
}

// ---------------------------------------------------------------------------
// Scalars

// The library's reduction of 64 bytes against x mod L.
bool check_digest(const uint8_t digest[64], uint64_t seed) {
  uint8_t ours[32], theirs[32];
  scalar_from_digest(ours, digest);
  mpz_t x;
  mpz_init(x);
  model_scalar_from_bytes(x, digest, 64);
  model_scalar_to_bytes(theirs, x);
  mpz_clear(x);
  if (memcmp(ours, theirs, 32) != 0) {
    fail("reduction of " + hex(digest, 64) + ": " + hex(ours, 32) + ", model " + hex(theirs, 32),
         seed);
    return false;
  }
  return true;
}

// The generic reduction on 13 limbs, against their value mod L.
bool check_limbs(const int64_t (&limbs)[generic::scalar_wide_limbs], uint64_t seed) {
  scalar_wide h[generic::scalar_wide_limbs];
  mpz_t x, limb;
  mpz_inits(x, limb, nullptr);
  for (int32_t i = generic::scalar_wide_limbs - 1; i >= 0; i--) {
    h[i] = scalar_machine::widen(limbs[i]);
    mpz_mul_2exp(x, x, generic::scalar_bits);
    mpz_add_ui(x, x, static_cast<unsigned long>(limbs[i]));
  }
  scalar_t out;
  generic::scalar_reduce<scalar_machine>(out, h);
  uint8_t ours[32], theirs[32];
  scalar_pack(ours, out);
  mpz_mod(x, x, model_order());
  model_scalar_to_bytes(theirs, x);
  mpz_clears(x, limb, nullptr);
  if (memcmp(ours, theirs, 32) != 0 || out[6] < 0 || out[6] > 1) {
    fail("reduction of the limbs " + model_hex_limbs(limbs, generic::scalar_wide_limbs), seed);
    return false;
  }
  return true;
}

uint32_t run_reductions(model_random &random, uint64_t cases, uint64_t seed) {
  uint32_t checked = 0;
  uint8_t digest[64];
  for (uint64_t n = 0; n < cases; n++) {
    random.fill(digest, 64);
    checked += check_digest(digest, seed);
  }
  // Special values, as mpz: 0, 1, L - 1, L, L + 1, 2L - 1, 2^252 - 1,
  // 2^252, 2^253, 2^512 - 1, random multiples of L and their neighbours,
  // and s + delta (2^126 - 1) + 2^378, whose partial reduction is 2^252 + s.
  mpz_t x, delta;
  mpz_inits(x, delta, nullptr);
  mpz_set_ui(delta, 1);
  mpz_mul_2exp(delta, delta, 252);
  mpz_sub(delta, model_order(), delta);
  std::vector<std::string> specials;
  auto add = [&](const mpz_t v) {
    if (mpz_sgn(v) >= 0 && mpz_sizeinbase(v, 2) <= 512) {
      bytes_of(digest, 64, v);
      checked += check_digest(digest, seed);
    }
  };
  for (long k = 0; k <= 2; k++) {
    for (long e = -1; e <= 1; e++) {
      mpz_mul_si(x, model_order(), k);
      add_signed(x, e);
      add(x);
    }
  }
  for (unsigned long bits : {252ul, 253ul, 256ul, 512ul}) {
    mpz_set_ui(x, 1);
    mpz_mul_2exp(x, x, bits);
    mpz_sub_ui(x, x, 1);
    add(x);
    mpz_add_ui(x, x, 1);
    add(x);
  }
  for (uint32_t n = 0; n < 64; n++) {
    uint8_t q[32];
    random.fill(q, 32);
    mpz_import(x, 32, -1, 1, 0, 0, q);
    mpz_mul(x, x, model_order());
    add_signed(x, static_cast<long>(n % 3) - 1);
    add(x);
  }
  for (unsigned long s : {0ul, 5ul}) {
    for (bool top_of_delta : {false, true}) {
      mpz_set_ui(x, 1);
      mpz_mul_2exp(x, x, 126);
      mpz_sub_ui(x, x, 1);
      mpz_mul(x, x, delta);
      mpz_add_ui(x, x, s);
      if (top_of_delta) {
        mpz_add(x, x, delta);
        mpz_sub_ui(x, x, s + 1);
      }
      mpz_t high;
      mpz_init(high);
      mpz_set_ui(high, 1);
      mpz_mul_2exp(high, high, 378);
      mpz_add(x, x, high);
      mpz_clear(high);
      add(x);
    }
  }
  mpz_clears(x, delta, nullptr);
  // 13 limbs of [0, 2^42): random, all at the top, all at the bottom.
  int64_t limbs[generic::scalar_wide_limbs];
  for (uint64_t n = 0; n < cases / 4 + 2; n++) {
    for (int64_t &l : limbs) {
      const uint64_t pick = random.next() % 4;
      l = pick == 0 ? 0 : pick == 1 ? generic::scalar_mask
                                    : static_cast<int64_t>(random.next() & generic::scalar_mask);
    }
    if (n < 2) {
      for (int64_t &l : limbs) l = n == 0 ? generic::scalar_mask : 0;
    }
    checked += check_limbs(limbs, seed);
  }
  return checked;
}

uint32_t run_muladds(model_random &random, uint64_t cases, uint64_t seed) {
  uint32_t checked = 0;
  uint8_t operands[3][32];
  for (uint64_t n = 0; n < cases; n++) {
    for (uint32_t k = 0; k < 3; k++) {
      const uint64_t pick = random.next() % 8;
      if (pick == 0) {
        memset(operands[k], 0xff, 32);
      } else if (pick == 1) {
        model_scalar_to_bytes(operands[k], model_order());
        operands[k][0] -= 1;  // L - 1
      } else {
        random.fill(operands[k], 32);
      }
    }
    uint8_t ours[32], theirs[32];
    scalar_muladd_bytes(ours, operands[0], operands[1], operands[2]);
    mpz_t r, k, s;
    mpz_inits(r, k, s, nullptr);
    mpz_import(r, 32, -1, 1, 0, 0, operands[0]);
    mpz_import(k, 32, -1, 1, 0, 0, operands[1]);
    mpz_import(s, 32, -1, 1, 0, 0, operands[2]);
    mpz_mul(k, k, s);
    mpz_add(k, k, r);
    mpz_mod(k, k, model_order());
    model_scalar_to_bytes(theirs, k);
    mpz_clears(r, k, s, nullptr);
    if (memcmp(ours, theirs, 32) != 0) {
      fail("r + k s for " + hex(operands[0], 32) + ", " + hex(operands[1], 32) + ", " +
               hex(operands[2], 32),
           seed);
    } else {
      checked++;
    }
  }
  return checked;
}

// The short scalars of k and the non-adjacent forms of u and |v|.
bool check_half_size(const uint8_t k[32], uint64_t seed) {
  number256 u, v;
  bool negative;
  scalar_half_size(u, v, negative, k);
  uint8_t ub[32], vb[32];
  number_to_bytes(ub, u);
  number_to_bytes(vb, v);
  mpz_t U, V, K, t, bound;
  mpz_inits(U, V, K, t, bound, nullptr);
  mpz_import(U, 32, -1, 1, 0, 0, ub);
  mpz_import(V, 32, -1, 1, 0, 0, vb);
  mpz_import(K, 32, -1, 1, 0, 0, k);
  if (negative) {
    mpz_neg(V, V);
  }
  mpz_mul(t, V, K);
  mpz_sub(t, t, U);
  mpz_mod(t, t, model_order());
  mpz_set_ui(bound, 1);
  mpz_mul_2exp(bound, bound, 126);
  bool ok = mpz_sgn(t) == 0 && mpz_cmp(U, bound) < 0 && mpz_sgn(V) != 0;
  mpz_abs(V, V);
  mpz_add_ui(bound, bound, 1);
  ok = ok && mpz_cmp(V, bound) <= 0;
  // n = sum digit_i 2^i, each digit 0 or odd in [-15, 15], four zeros after
  // each nonzero one.
  for (const number256 *n : {&u, &v}) {
    int8_t digits[naf_digits];
    const uint32_t length = scalar_naf(digits, *n, naf_width);
    mpz_set_ui(t, 0);
    for (int32_t i = static_cast<int32_t>(length) - 1; i >= 0; i--) {
      mpz_mul_2exp(t, t, 1);
      add_signed(t, digits[i]);
      const int32_t d = digits[i];
      const int32_t most = (1 << (naf_width - 1)) - 1;
      ok = ok && (d == 0 || (d % 2 != 0 && d >= -most && d <= most));
      for (uint32_t j = 1; d != 0 && j < naf_width && static_cast<uint32_t>(i) + j < length; j++) {
        ok = ok && digits[i + j] == 0;
      }
    }
    uint8_t nb[32];
    number_to_bytes(nb, *n);
    mpz_import(K, 32, -1, 1, 0, 0, nb);
    ok = ok && mpz_cmp(t, K) == 0;
  }
  mpz_clears(U, V, K, t, bound, nullptr);
  if (!ok) {
    fail("short scalars of k = " + hex(k, 32), seed);
  }
  return ok;
}

uint32_t run_half_sizes(model_random &random, uint64_t cases, uint64_t seed) {
  uint32_t checked = 0;
  uint8_t k[32];
  mpz_t x;
  mpz_init(x);
  const long specials[] = {0, 1, 2, 3, -1, -2};
  for (long s : specials) {
    mpz_set_si(x, s);
    mpz_mod(x, x, model_order());
    model_scalar_to_bytes(k, x);
    checked += check_half_size(k, seed);
  }
  for (unsigned long bits : {125ul, 126ul, 127ul, 200ul, 252ul}) {
    for (long e = -1; e <= 1; e++) {
      mpz_set_ui(x, 1);
      mpz_mul_2exp(x, x, bits);
      add_signed(x, e);
      model_scalar_to_bytes(k, x);
      checked += check_half_size(k, seed);
    }
  }
  for (uint64_t n = 0; n < cases; n++) {
    uint8_t digest[64];
    random.fill(digest, 64);
    model_scalar_from_bytes(x, digest, 64);
    model_scalar_to_bytes(k, x);
    checked += check_half_size(k, seed);
  }
  mpz_clear(x);
  return checked;
}

// ---------------------------------------------------------------------------
// Signatures

bool check_signing(const uint8_t seed_bytes[32], const std::vector<uint8_t> &message,
                   uint64_t seed) {
  uint8_t pk[32], model_pk[32], sig[64], model_sig[64];
  curve25519_basic_ed25519_public_key(pk, seed_bytes);
  model_ed25519_public_key(model_pk, seed_bytes);
  curve25519_basic_ed25519_sign(sig, message.data(), message.size(), seed_bytes);
  model_ed25519_sign(model_sig, message.data(), message.size(), seed_bytes);
  const int verdict = curve25519_basic_ed25519_verify(sig, message.data(), message.size(), pk);
  if (memcmp(pk, model_pk, 32) != 0 || memcmp(sig, model_sig, 64) != 0 || verdict != 0) {
    fail("seed " + hex(seed_bytes, 32) + ", message of " + std::to_string(message.size()) +
             " bytes: key, signature or verdict differs",
         seed);
    return false;
  }
  return true;
}

// The library's verdict against the model's.
bool check_verdict(const char *what, const uint8_t sig[64], const std::vector<uint8_t> &message,
                   const uint8_t pk[32], int expected, uint64_t seed) {
  const int ours = curve25519_basic_ed25519_verify(sig, message.data(), message.size(), pk);
  const int theirs = model_ed25519_verify(sig, message.data(), message.size(), pk);
  if (ours != theirs || (expected != 1 && ours != expected)) {
    fail(std::string(what) + ": library " + std::to_string(ours) + ", model " +
             std::to_string(theirs) + "; signature " + hex(sig, 64) + ", key " + hex(pk, 32),
         seed);
    return false;
  }
  return true;
}

// The eight points of small order, from the model: [L] of points off the
// prime subgroup, until all eight are found.
std::vector<std::vector<uint8_t>> small_order_points(model_random &random) {
  std::vector<std::vector<uint8_t>> found;
  model_point p, t;
  while (found.size() < 8) {
    uint8_t encoded[32];
    random.fill(encoded, 32);
    if (!model_point_decode(p, encoded)) continue;
    model_point_mul(t, model_order(), p);
    uint8_t e[32];
    model_point_encode(e, t);
    bool seen = false;
    for (const std::vector<uint8_t> &f : found) seen = seen || memcmp(f.data(), e, 32) == 0;
    if (!seen) found.emplace_back(e, e + 32);
  }
  return found;
}

uint32_t run_signatures(model_random &random, uint64_t cases, uint64_t seed) {
  uint32_t checked = 0;
  const uint64_t signers = cases / 20 + 4;
  for (uint64_t n = 0; n < signers; n++) {
    uint8_t seed_bytes[32];
    random.fill(seed_bytes, 32);
    std::vector<uint8_t> message(random.next() % 200);
    random.fill(message.data(), static_cast<uint32_t>(message.size()));
    checked += check_signing(seed_bytes, message, seed);
  }

  // Signatures with small-order and mixed-order keys and commitments: the
  // model signs with the torsion point T added to A, to R, or to both, and
  // with A or R of small order themselves.
  const std::vector<std::vector<uint8_t>> torsion = small_order_points(random);
  model_point B, T, A, R, P;
  model_point_base(B);
  mpz_t a, r;
  mpz_inits(a, r, nullptr);
  for (uint64_t n = 0; n < signers; n++) {
    uint8_t bytes[64];
    random.fill(bytes, 64);
    model_scalar_from_bytes(a, bytes, 32);
    model_scalar_from_bytes(r, bytes + 32, 32);
    std::vector<uint8_t> message(1 + random.next() % 64);
    random.fill(message.data(), static_cast<uint32_t>(message.size()));
    for (const std::vector<uint8_t> &t_bytes : torsion) {
      if (!model_point_decode(T, t_bytes.data())) abort();
      for (uint32_t mix = 0; mix < 5; mix++) {
        // 0: T added to A; 1: to R; 2: to both; 3: A = T; 4: R = T.
        model_point_mul(A, a, B);
        model_point_mul(R, r, B);
        if (mix == 0 || mix == 2) model_point_add(A, A, T);
        if (mix == 1 || mix == 2) model_point_add(R, R, T);
        if (mix == 3) model_point_copy(A, T);
        if (mix == 4) model_point_copy(R, T);
        uint8_t pk[32], sig[64];
        model_point_encode(pk, A);
        model_ed25519_sign_with(sig, message.data(), message.size(), a, r, R, pk);
        // A or R of small order is refused; mixed orders pass the
        // cofactored equation when the small part is not the neutral one.
        const bool small = mix >= 3;
        checked += check_verdict("torsion", sig, message, pk, small ? -1 : 0, seed);
      }
    }
    // S + L, S + 2L and the sign bits of R and A flipped.
    model_point_mul(A, a, B);
    model_point_mul(R, r, B);
    uint8_t pk[32], sig[64];
    model_point_encode(pk, A);
    model_ed25519_sign_with(sig, message.data(), message.size(), a, r, R, pk);
    checked += check_verdict("valid", sig, message, pk, 0, seed);
    mpz_t s;
    mpz_init(s);
    mpz_import(s, 32, -1, 1, 0, 0, sig + 32);
    for (int m = 1; m <= 2; m++) {
      uint8_t big[64];
      memcpy(big, sig, 32);
      mpz_add(s, s, model_order());
      model_scalar_to_bytes(big + 32, s);
      checked += check_verdict("S + L", big, message, pk, -1, seed);
    }
    mpz_clear(s);
    uint8_t flipped[64];
    memcpy(flipped, sig, 64);
    flipped[31] ^= 0x80;
    checked += check_verdict("R's sign flipped", flipped, message, pk, -1, seed);
    pk[31] ^= 0x80;
    checked += check_verdict("A's sign flipped", sig, message, pk, -1, seed);
  }
  mpz_clears(a, r, nullptr);

  // Encodings that are not canonical: y + p for every y below 19 (either
  // sign bit), and x = 0 with the sign bit set, as A and as R.
  uint8_t valid_seed[32];
  random.fill(valid_seed, 32);
  std::vector<uint8_t> message = {1, 2, 3};
  uint8_t pk[32], sig[64];
  curve25519_basic_ed25519_public_key(pk, valid_seed);
  curve25519_basic_ed25519_sign(sig, message.data(), message.size(), valid_seed);
  for (uint32_t y = 0; y < 19; y++) {
    for (uint32_t sign = 0; sign < 2; sign++) {
      uint8_t encoded[32];
      memset(encoded, 0xff, 32);
      encoded[0] = static_cast<uint8_t>(0xed + y);
      encoded[31] = static_cast<uint8_t>(sign ? 0xff : 0x7f);
      uint8_t bad_sig[64];
      memcpy(bad_sig, sig, 64);
      memcpy(bad_sig, encoded, 32);
      checked += check_verdict("non-canonical A", sig, message, encoded, -1, seed);
      checked += check_verdict("non-canonical R", bad_sig, message, pk, -1, seed);
    }
  }
  // Random strings as keys and signatures: the two agree, whatever they say.
  for (uint64_t n = 0; n < cases / 4 + 1; n++) {
    uint8_t random_pk[32], random_sig[64];
    random.fill(random_pk, 32);
    random.fill(random_sig, 64);
    random_sig[63] &= 0x0f;  // S below 2^252 mostly, to reach the equation
    checked += check_verdict("random", random_sig, message, random_pk, 1, seed);
    checked += check_verdict("random signature", random_sig, message, pk, -1, seed);
  }
  return checked;
}

}  // namespace

int main(int argc, char **argv) {
  model_settings settings;
  if (!model_read_settings(argc, argv, 400, &settings)) {
    return 2;
  }
  printf("Ed25519 against the GMP model, seed 0x%llx, %llu cases (X25519_MODEL_SEED, "
         "X25519_MODEL_CASES or --seed, --cases)\n",
         static_cast<unsigned long long>(settings.seed),
         static_cast<unsigned long long>(settings.cases));
  model_random random = {settings.seed};
  const uint32_t reductions = run_reductions(random, settings.cases, settings.seed);
  const uint32_t muladds = run_muladds(random, settings.cases, settings.seed);
  const uint32_t halves = run_half_sizes(random, settings.cases, settings.seed);
  const uint32_t signatures = run_signatures(random, settings.cases, settings.seed);
  printf("reductions modulo L: %u; r + k s: %u; short scalars and their forms: %u; "
         "signatures and verdicts: %u; failures: %u\n",
         reductions, muladds, halves, signatures, failures);
  return failures == 0 ? 0 : 1;
}
