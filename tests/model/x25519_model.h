// SPDX-License-Identifier: MIT
// Reference model of X25519 on GMP big integers, written from the
// pseudo-code of RFC 7748 section 5: its own decoding, ladder and encoding,
// sharing nothing with the library. The differential tests and the fuzzer
// compare the library with it.

#ifndef X25519_MODEL_H
#define X25519_MODEL_H

#include <gmp.h>
#include <stdint.h>

// p = 2^255 - 19, set on first use; callers only read it.
const mpz_t &model_prime();

// decodeScalar25519: the clamped scalar as an integer.
void model_decode_scalar(mpz_t dst, const uint8_t src[32]);

// decodeUCoordinate with bits = 255: bit 255 dropped, no reduction.
void model_decode_u(mpz_t dst, const uint8_t src[32]);

// encodeUCoordinate: src mod p as 32 little-endian bytes.
void model_encode_u(uint8_t dst[32], const mpz_t src);

// One step of that ladder, after its swap: (x_2 : z_2) doubled and
// (x_3 : z_3) the sum of both, whose difference is x_1; every result
// reduced modulo p.
void model_ladder_step(const mpz_t x_1, mpz_t x_2, mpz_t z_2, mpz_t x_3,
                       mpz_t z_3);

// The ladder of RFC 7748 on integers: u-coordinate of k times u, in [0, p).
void model_ladder(mpz_t dst, const mpz_t k, const mpz_t u);

// X25519(k, u) on byte strings.
void model_x25519(uint8_t dst[32], const uint8_t k[32], const uint8_t u[32]);

// The integer sum of count signed limbs of weight 2^(51 i), not reduced.
void model_limbs_value(mpz_t dst, const int64_t *limbs, uint32_t count);

// The same for signed 128-bit accumulators, given as high and low halves.
void model_wide_limbs_value(mpz_t dst, const int64_t *high,
                            const uint64_t *low, uint32_t count);

#endif
