// SPDX-License-Identifier: MIT
// Ed25519 as RFC 8032 section 5.1 writes it, on GMP integers. Clarity over
// speed, variable time: a reference that sees no secrets.

#include "ed25519_model.h"

#include "x25519_model.h"

#include <openssl/evp.h>

#include <stdlib.h>
#include <string.h>

namespace {

// Computes Ed25519 public keys, signatures and verdicts from big-integer arithmetic modulo the
// field prime and the group order. Points are held as X, Y, Z, T with x = X/Z, y = Y/Z and T =
// XY/Z, so adding needs no inversion; only encoding divides by Z. Signing expands the seed into a
// scalar and a prefix, multiplies the base point and hashes the encodings. Verifying decodes the
// key and R, then compares two points. Both rely on the constants below, which are built once and
// then only read.
struct model_constants {
  mpz_t order, d, d2, sqrt_m1, base_y;
  model_constants() {
    const mpz_t &p = model_prime();
    mpz_inits(order, d, d2, sqrt_m1, base_y, nullptr);
    mpz_set_str(order, "7237005577332262213973186563042994240857116359379907606001950938285454250989",
                10);
    // d = -121665 / 121666.
    mpz_set_ui(d, 121666);
    mpz_invert(d, d, p);
    mpz_mul_si(d, d, -121665);
    mpz_mod(d, d, p);
    mpz_mul_2exp(d2, d, 1);
    mpz_mod(d2, d2, p);
    // sqrt(-1) = 2^((p - 1) / 4).
    mpz_t e;
    mpz_init(e);
    mpz_sub_ui(e, p, 1);
    mpz_fdiv_q_2exp(e, e, 2);
    // With p = 5 mod 8, 2 is not a square, so 2^((p - 1) / 2) is -1 and this power, half that
    // exponent, squares to -1.
    mpz_set_ui(sqrt_m1, 2);
    mpz_powm(sqrt_m1, sqrt_m1, e, p);
    mpz_clear(e);
    // B: y = 4/5; its x, the even root, is found by the decoding below.
    mpz_set_ui(base_y, 5);
    mpz_invert(base_y, base_y, p);
    mpz_mul_ui(base_y, base_y, 4);
    mpz_mod(base_y, base_y, p);
  }
  ~model_constants() { mpz_clears(order, d, d2, sqrt_m1, base_y, nullptr); }
};

const model_constants &constants() {
  // Built on the first call. The constructor must not reach constants() itself, for instance
  // through model_order or model_point_decode, because re-entering the initialisation of a static
  // is undefined.
  static const model_constants c;
  return c;
}

// mpz_mod gives a result from 0 to p - 1 even for a negative x, so differences can be passed
// directly: -1 becomes p - 1.
void mod_p(mpz_t x) { mpz_mod(x, x, model_prime()); }

// Hashes a, b and c as one concatenated message; callers pass nullptr and size 0 for a part they
// don't need. A failure in OpenSSL aborts, so no verdict rests on a partial digest.
void sha512(uint8_t digest[64], const uint8_t *a, size_t a_size, const uint8_t *b,
            size_t b_size, const uint8_t *c, size_t c_size) {
  EVP_MD_CTX *context = EVP_MD_CTX_new();
  unsigned int length = 0;
  if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha512(), nullptr) != 1 ||
      EVP_DigestUpdate(context, a, a_size) != 1 || EVP_DigestUpdate(context, b, b_size) != 1 ||
      EVP_DigestUpdate(context, c, c_size) != 1 ||
      EVP_DigestFinal_ex(context, digest, &length) != 1 || length != 64) {
    abort();
  }
  EVP_MD_CTX_free(context);
}

// The clamped scalar a and the prefix of a seed (RFC 8032 section 5.1.5).
void expand(mpz_t a, uint8_t prefix[32], const uint8_t seed[32]) {
  uint8_t h[64];
  sha512(h, seed, 32, nullptr, 0, nullptr, 0);
  // Clearing the low three bits makes a a multiple of 8; the next two lines clear bit 255 and set
  // bit 254. The scalar is therefore at least 2^254 and is not reduced modulo the order here.
  h[0] &= 248;
  h[31] &= 127;
  h[31] |= 64;
  mpz_import(a, 32, -1, 1, 0, 0, h);
  memcpy(prefix, h + 32, 32);
}

}  // namespace

const mpz_t &model_order() { return constants().order; }

model_point::model_point() { mpz_inits(X, Y, Z, T, nullptr); }
model_point::~model_point() { mpz_clears(X, Y, Z, T, nullptr); }

// Copies the values into limbs dst owns. A memberwise copy would share the limb pointers, and both
// destructors would then free them.
void model_point_copy(model_point &dst, const model_point &src) {
  mpz_set(dst.X, src.X);
  mpz_set(dst.Y, src.Y);
  mpz_set(dst.Z, src.Z);
  mpz_set(dst.T, src.T);
}

void model_point_neutral(model_point &dst) {
  mpz_set_ui(dst.X, 0);
  mpz_set_ui(dst.Y, 1);
  mpz_set_ui(dst.Z, 1);
  mpz_set_ui(dst.T, 0);
}

// The point of y = 4/5 with the even x (sign bit 0), RFC 8032's B.
void model_point_base(model_point &dst) {
  uint8_t encoded[32] = {};
  mpz_export(encoded, nullptr, -1, 1, 0, 0, constants().base_y);
  if (!model_point_decode(dst, encoded)) {
    abort();
  }
}

// RFC 8032 section 5.1.4: A = (Y1 - X1)(Y2 - X2), B = (Y1 + X1)(Y2 + X2),
// C = T1 2d T2, D = Z1 2 Z2, then E = B - A, F = D - C, G = D + C,
// H = B + A; X3 = E F, Y3 = G H, T3 = E H, Z3 = F G.
void model_point_add(model_point &dst, const model_point &a, const model_point &b) {
  mpz_t A, B, C, D, E, F, G, H, t;
  mpz_inits(A, B, C, D, E, F, G, H, t, nullptr);
  mpz_sub(A, a.Y, a.X);
  mpz_sub(t, b.Y, b.X);
  mpz_mul(A, A, t);
  mod_p(A);
  mpz_add(B, a.Y, a.X);
  mpz_add(t, b.Y, b.X);
  mpz_mul(B, B, t);
  mod_p(B);
  mpz_mul(C, a.T, b.T);
  mpz_mul(C, C, constants().d2);
  mod_p(C);
  mpz_mul(D, a.Z, b.Z);
  mpz_mul_2exp(D, D, 1);
  mod_p(D);
  // E to H stay unreduced and may be negative; the products below are reduced. From here on a and
  // b are no longer read, so dst may be either of them, as model_point_mul needs when it doubles
  // addend in place.
  mpz_sub(E, B, A);
  mpz_sub(F, D, C);
  mpz_add(G, D, C);
  mpz_add(H, B, A);
  mpz_mul(dst.X, E, F);
  mod_p(dst.X);
  mpz_mul(dst.Y, G, H);
  mod_p(dst.Y);
  mpz_mul(dst.T, E, H);
  mod_p(dst.T);
  mpz_mul(dst.Z, F, G);
  mod_p(dst.Z);
  mpz_clears(A, B, C, D, E, F, G, H, t, nullptr);
}

// Double-and-add from the lowest bit: for k = 5 (binary 101) it adds a, skips 2a and adds 4a. For
// k = 0 the one bit examined is clear and the result is neutral. k must not be negative; dst may
// be a.
void model_point_mul(model_point &dst, const mpz_t k, const model_point &a) {
  model_point result, addend;
  model_point_neutral(result);
  model_point_copy(addend, a);
  for (size_t bit = 0; bit < mpz_sizeinbase(k, 2); bit++) {
    if (mpz_tstbit(k, bit)) {
      model_point_add(result, result, addend);
    }
    model_point_add(addend, addend, addend);
  }
  model_point_copy(dst, result);
}

// X1 Z2 = X2 Z1 and Y1 Z2 = Y2 Z1.
bool model_point_equal(const model_point &a, const model_point &b) {
  mpz_t l, r;
  mpz_inits(l, r, nullptr);
  mpz_mul(l, a.X, b.Z);
  mpz_mul(r, b.X, a.Z);
  // Cross-multiplying compares x and y without inverting Z, so different Z for the same point
  // still compare equal.
  mpz_sub(l, l, r);
  mod_p(l);
  bool equal = mpz_sgn(l) == 0;
  mpz_mul(l, a.Y, b.Z);
  mpz_mul(r, b.Y, a.Z);
  mpz_sub(l, l, r);
  mod_p(l);
  equal = equal && mpz_sgn(l) == 0;
  mpz_clears(l, r, nullptr);
  return equal;
}

bool model_point_is_neutral(const model_point &a) {
  model_point neutral;
  model_point_neutral(neutral);
  return model_point_equal(a, neutral);
}

void model_point_encode(uint8_t dst[32], const model_point &a) {
  mpz_t inverse, x, y;
  mpz_inits(inverse, x, y, nullptr);
  mpz_invert(inverse, a.Z, model_prime());
  mpz_mul(x, a.X, inverse);
  mod_p(x);
  mpz_mul(y, a.Y, inverse);
  mod_p(y);
  // y is below 2^255, so bit 255 is free to carry the parity of x.
  if (mpz_odd_p(x)) {
    mpz_setbit(y, 255);
  }
  // mpz_export writes only the significant bytes, so the rest must already be zero: the neutral
  // point, y = 1, writes a single byte.
  memset(dst, 0, 32);
  mpz_export(dst, nullptr, -1, 1, 0, 0, y);
  mpz_clears(inverse, x, y, nullptr);
}

// RFC 8032 section 5.1.3: y, then x from x^2 = (y^2 - 1) / (d y^2 + 1), its
// candidate root u v^3 (u v^7)^((p - 5) / 8), times sqrt(-1) when that
// squares to -x^2, and the sign.
bool model_point_decode(model_point &dst, const uint8_t src[32]) {
  const mpz_t &p = model_prime();
  const int sign = src[31] >> 7;
  mpz_t y, u, v, x, t, e;
  mpz_inits(y, u, v, x, t, e, nullptr);
  model_decode_u(y, src);
  // A y of p or more is refused, not reduced, so p is not taken as another spelling of 0.
  bool ok = mpz_cmp(y, p) < 0;
  if (ok) {
    mpz_mul(u, y, y);
    mpz_sub_ui(u, u, 1);
    mod_p(u);
    mpz_mul(v, y, y);
    mpz_mul(v, v, constants().d);
    mpz_add_ui(v, v, 1);
    mod_p(v);
    // x = u v^3 (u v^7)^((p - 5) / 8)
    mpz_sub_ui(e, p, 5);
    mpz_fdiv_q_2exp(e, e, 3);
    mpz_powm_ui(t, v, 7, p);
    mpz_mul(t, t, u);
    mpz_powm(t, t, e, p);
    mpz_powm_ui(x, v, 3, p);
    mpz_mul(x, x, u);
    mpz_mul(x, x, t);
    mod_p(x);
    // v x^2 against u and -u.
    mpz_mul(t, x, x);
    mpz_mul(t, t, v);
    mod_p(t);
    // v x^2 equals u (u v^7)^((p - 1) / 4). That power is 1 when x is already a root and -1 when x
    // needs the factor sqrt(-1); otherwise u / v has no square root.
    mpz_sub(e, t, u);
    mod_p(e);
    if (mpz_sgn(e) != 0) {
      mpz_add(e, t, u);
      mod_p(e);
      if (mpz_sgn(e) != 0) {
        ok = false;
      } else {
        mpz_mul(x, x, constants().sqrt_m1);
        mod_p(x);
      }
    }
  }
  // x = 0 (y = 1 or p - 1) has no odd counterpart, so a set sign bit is refused; negating would
  // store p instead.
  if (ok && mpz_sgn(x) == 0 && sign == 1) {
    ok = false;
  }
  if (ok) {
    // p is odd, so p - x has the opposite parity to x: 2 becomes p - 2, which is odd. On refusal
    // dst is left unchanged.
    if (static_cast<int>(mpz_odd_p(x) != 0) != sign) {
      mpz_sub(x, p, x);
    }
    mpz_set(dst.X, x);
    mpz_set(dst.Y, y);
    mpz_set_ui(dst.Z, 1);
    mpz_mul(dst.T, x, y);
    mod_p(dst.T);
  }
  mpz_clears(y, u, v, x, t, e, nullptr);
  return ok;
}

void model_scalar_from_bytes(mpz_t dst, const uint8_t *bytes, size_t size) {
  mpz_import(dst, size, -1, 1, 0, 0, bytes);
  mpz_mod(dst, dst, model_order());
}

// k must be non-negative and below 2^256, or the export would run past dst; the signer passes a
// value already reduced modulo the order.
void model_scalar_to_bytes(uint8_t dst[32], const mpz_t k) {
  memset(dst, 0, 32);
  mpz_export(dst, nullptr, -1, 1, 0, 0, k);
}

void model_ed25519_public_key(uint8_t public_key[32], const uint8_t seed[32]) {
  mpz_t a;
  mpz_init(a);
  uint8_t prefix[32];
  expand(a, prefix, seed);
  model_point B, A;
  model_point_base(B);
  model_point_mul(A, a, B);
  model_point_encode(public_key, A);
  mpz_clear(a);
}

// Forms S = (k a + r) mod L with k hashed from R, the key and the message. The caller must supply
// R = r B and the encoding of a B; neither is checked, and other values give a signature of
// something else.
void model_ed25519_sign_with(uint8_t signature[64], const uint8_t *message, size_t size,
                             const mpz_t a, const mpz_t r, const model_point &R,
                             const uint8_t public_key[32]) {
  uint8_t encoded[32], digest[64];
  model_point_encode(encoded, R);
  sha512(digest, encoded, 32, public_key, 32, message, size);
  mpz_t k, s;
  mpz_inits(k, s, nullptr);
  model_scalar_from_bytes(k, digest, 64);
  mpz_mul(s, k, a);
  mpz_add(s, s, r);
  mpz_mod(s, s, model_order());
  memcpy(signature, encoded, 32);
  model_scalar_to_bytes(signature + 32, s);
  mpz_clears(k, s, nullptr);
}

void model_ed25519_sign(uint8_t signature[64], const uint8_t *message, size_t size,
                        const uint8_t seed[32]) {
  mpz_t a, r;
  mpz_inits(a, r, nullptr);
  uint8_t prefix[32], digest[64], public_key[32];
  expand(a, prefix, seed);
  model_point B, A, R;
  model_point_base(B);
  model_point_mul(A, a, B);
  model_point_encode(public_key, A);
  // r depends only on the seed's prefix and the message, so signing the same message again gives
  // the same bytes.
  sha512(digest, prefix, 32, message, size, nullptr, 0);
  model_scalar_from_bytes(r, digest, 64);
  model_point_mul(R, r, B);
  model_ed25519_sign_with(signature, message, size, a, r, R, public_key);
  mpz_clears(a, r, nullptr);
}

int model_ed25519_verify(const uint8_t signature[64], const uint8_t *message, size_t size,
                         const uint8_t public_key[32]) {
  mpz_t s, k, eight;
  mpz_inits(s, k, eight, nullptr);
  // S is read without reduction so that the range check below can refuse S + L, which would
  // otherwise satisfy the same equation.
  mpz_import(s, 32, -1, 1, 0, 0, signature + 32);
  model_point A, R, B, left, right, t;
  int verdict = -1;
  mpz_set_ui(eight, 8);
  if (mpz_cmp(s, model_order()) < 0 && model_point_decode(A, public_key) &&
      model_point_decode(R, signature)) {
    // 8A is neutral exactly when the order of A divides 8; such a key, and likewise such an R, is
    // refused.
    model_point_mul(t, eight, A);
    const bool small_a = model_point_is_neutral(t);
    model_point_mul(t, eight, R);
    const bool small_r = model_point_is_neutral(t);
    if (!small_a && !small_r) {
      uint8_t digest[64];
      sha512(digest, signature, 32, public_key, 32, message, size);
      model_scalar_from_bytes(k, digest, 64);
      model_point_base(B);
      model_point_mul(left, s, B);
      model_point_mul(right, k, A);
      model_point_add(right, right, R);
      // Multiplying both sides by 8 removes any small-order component, so the check is 8 S B = 8
      // (R + k A). Without it, signatures whose two sides differ only by such a component would be
      // refused.
      model_point_mul(left, eight, left);
      model_point_mul(right, eight, right);
      verdict = model_point_equal(left, right) ? 0 : -1;
    }
  }
  mpz_clears(s, k, eight, nullptr);
  return verdict;
}
