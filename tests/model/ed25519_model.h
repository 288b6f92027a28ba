// SPDX-License-Identifier: MIT
// Reference model of Ed25519 on GMP integers, written from RFC 8032
// section 5.1: its own decoding, point arithmetic (extended coordinates,
// every value reduced modulo p), scalar multiplication and encoding; the
// hash is OpenSSL's SHA-512, a black box. It shares nothing with the
// library. Verification follows this library's stated policy: S below L,
// canonical encodings of A and R, neither of small order, and the
// cofactored equation [8][S]B = [8]R + [8][k]A.

#ifndef ED25519_MODEL_H
#define ED25519_MODEL_H

#include <gmp.h>
#include <stddef.h>
#include <stdint.h>

// L = 2^252 + 27742317777372353535851937790883648493, set on first use.
const mpz_t &model_order();

// A point in extended coordinates, x = X/Z, y = Y/Z, x y = T/Z.
struct model_point {
  mpz_t X, Y, Z, T;
  model_point();
  ~model_point();
  model_point(const model_point &) = delete;
  model_point &operator=(const model_point &) = delete;
};

void model_point_copy(model_point &dst, const model_point &src);
// dst = the neutral point, or the base point.
void model_point_neutral(model_point &dst);
void model_point_base(model_point &dst);
void model_point_add(model_point &dst, const model_point &a, const model_point &b);
// dst = [k] a for k >= 0.
void model_point_mul(model_point &dst, const mpz_t k, const model_point &a);
bool model_point_equal(const model_point &a, const model_point &b);
bool model_point_is_neutral(const model_point &a);

// The 32-byte encoding (RFC 8032 section 5.1.2), and the decoding of
// section 5.1.3, which fails (false) for y of p or more, for a y with no x,
// and for x = 0 with the sign bit set.
void model_point_encode(uint8_t dst[32], const model_point &a);
bool model_point_decode(model_point &dst, const uint8_t src[32]);

// x mod L of little-endian bytes.
void model_scalar_from_bytes(mpz_t dst, const uint8_t *bytes, size_t size);
void model_scalar_to_bytes(uint8_t dst[32], const mpz_t k);

void model_ed25519_public_key(uint8_t public_key[32], const uint8_t seed[32]);
void model_ed25519_sign(uint8_t signature[64], const uint8_t *message, size_t size,
                        const uint8_t seed[32]);
// The signature with a given nonce scalar r and public key A (used as it
// is, not recomputed), for signatures over keys and commitments that an
// honest signer never makes: S = r + k a with k = SHA-512(R || A || M).
void model_ed25519_sign_with(uint8_t signature[64], const uint8_t *message, size_t size,
                             const mpz_t a, const mpz_t r, const model_point &R,
                             const uint8_t public_key[32]);
// 0 or -1, by the policy above.
int model_ed25519_verify(const uint8_t signature[64], const uint8_t *message, size_t size,
                         const uint8_t public_key[32]);

#endif
