// SPDX-License-Identifier: MIT
// X25519 as RFC 7748 section 5 writes it, every operation on GMP integers
// followed by a reduction modulo p. Clarity over speed: the ladder swaps by
// exchanging values, which is fine for a reference that sees no secrets.

#include "x25519_model.h"

namespace {

// (486662 - 2) / 4, the constant for the form z_2 = E * (AA + a24 * E) used in the ladder step.
constexpr unsigned long model_a24 = 121665;

// An mpz_t needs code to set it up and free it, so p cannot be a plain constant.
struct model_prime_holder {
  mpz_t p;
  model_prime_holder() {
    mpz_init(p);
    mpz_ui_pow_ui(p, 2, 255);
    mpz_sub_ui(p, p, 19);
  }
  ~model_prime_holder() { mpz_clear(p); }
};

// decodeLittleEndian: sum of b[i] << 8 i.
void model_decode_little_endian(mpz_t dst, const uint8_t bytes[32]) {
  // Starts at the most significant byte and multiplies by 256 before each addition: bytes 1, 2 and
  // then zeros give 2 * 256 + 1 = 513.
  mpz_set_ui(dst, 0);
  for (int32_t i = 31; i >= 0; i--) {
    mpz_mul_2exp(dst, dst, 8);
    mpz_add_ui(dst, dst, bytes[i]);
  }
}

// The result is in [0, p) even for a negative x, so differences need no special care.
void model_mod(mpz_t x) { mpz_mod(x, x, model_prime()); }

}  // namespace

const mpz_t &model_prime() {
  // Built on the first call, which C++ makes safe between threads, and kept until the program
  // exits.
  static const model_prime_holder holder;
  return holder.p;
}

void model_decode_scalar(mpz_t dst, const uint8_t src[32]) {
  uint8_t k[32];
  for (uint32_t i = 0; i < 32; i++) {
    k[i] = src[i];
  }
  // Clears the low three bits, making the scalar a multiple of 8. The next two lines clear bit 255
  // and set bit 254, so it lies between 2^254 and 2^255 - 8.
  k[0] &= 248;
  k[31] &= 127;
  k[31] |= 64;
  model_decode_little_endian(dst, k);
}

void model_decode_u(mpz_t dst, const uint8_t src[32]) {
  uint8_t u[32];
  for (uint32_t i = 0; i < 32; i++) {
    u[i] = src[i];
  }
  // 255 % 8 is 7, so the mask is 0x7f.
  u[31] &= (1 << (255 % 8)) - 1;
  model_decode_little_endian(dst, u);
}

void model_encode_u(uint8_t dst[32], const mpz_t src) {
  mpz_t u, byte;
  mpz_inits(u, byte, nullptr);
  mpz_mod(u, src, model_prime());
  for (uint32_t i = 0; i < 32; i++) {
    // Takes the lowest byte, then shifts it out: 513 gives 1, then 2.
    mpz_fdiv_r_2exp(byte, u, 8);
    dst[i] = static_cast<uint8_t>(mpz_get_ui(byte));
    mpz_fdiv_q_2exp(u, u, 8);
  }
  mpz_clears(u, byte, nullptr);
}

// x_1 must not be the same variable as x_3, which is overwritten before x_1 is read for z_3.
void model_ladder_step(const mpz_t x_1, mpz_t x_2, mpz_t z_2, mpz_t x_3,
                       mpz_t z_3) {
  mpz_t A, AA, B, BB, E, C, D, DA, CB, t;
  mpz_inits(A, AA, B, BB, E, C, D, DA, CB, t, nullptr);
  mpz_add(A, x_2, z_2);
  model_mod(A);
  mpz_mul(AA, A, A);
  model_mod(AA);
  mpz_sub(B, x_2, z_2);
  model_mod(B);
  mpz_mul(BB, B, B);
  model_mod(BB);
  mpz_sub(E, AA, BB);
  model_mod(E);
  mpz_add(C, x_3, z_3);
  model_mod(C);
  mpz_sub(D, x_3, z_3);
  model_mod(D);
  mpz_mul(DA, D, A);
  model_mod(DA);
  mpz_mul(CB, C, B);
  model_mod(CB);

  mpz_add(t, DA, CB);
  mpz_mul(x_3, t, t);
  model_mod(x_3);
  mpz_sub(t, DA, CB);
  mpz_mul(t, t, t);
  mpz_mul(z_3, x_1, t);
  model_mod(z_3);
  mpz_mul(x_2, AA, BB);
  model_mod(x_2);
  mpz_mul_ui(t, E, model_a24);
  mpz_add(t, AA, t);
  mpz_mul(z_2, E, t);
  model_mod(z_2);
  mpz_clears(A, AA, B, BB, E, C, D, DA, CB, t, nullptr);
}

void model_ladder(mpz_t dst, const mpz_t k, const mpz_t u) {
  mpz_t x_1, x_2, z_2, x_3, z_3, t, e;
  mpz_inits(x_1, x_2, z_2, x_3, z_3, t, e, nullptr);
  mpz_mod(x_1, u, model_prime());
  // (1 : 0) is the point at infinity and (u : 1) the input point.
  mpz_set_ui(x_2, 1);
  mpz_set_ui(z_2, 0);
  mpz_set(x_3, x_1);
  mpz_set_ui(z_3, 1);
  int swap = 0;

  for (int32_t bit_index = 254; bit_index >= 0; bit_index--) {
    const int k_t = mpz_tstbit(k, static_cast<mp_bitcnt_t>(bit_index));
    // Swaps only where a bit differs from the one before: bits 1, 1, 0 swap, stay, swap.
    swap ^= k_t;
    if (swap) {
      mpz_swap(x_2, x_3);
      mpz_swap(z_2, z_3);
    }
    swap = k_t;
    model_ladder_step(x_1, x_2, z_2, x_3, z_3);
  }
  // Undoes a swap left by an odd k. Clamped scalars end in zero bits and never need it.
  if (swap) {
    mpz_swap(x_2, x_3);
    mpz_swap(z_2, z_3);
  }

  // x_2 * z_2^(p - 2): Fermat's little theorem, zero staying zero.
  mpz_sub_ui(e, model_prime(), 2);
  mpz_powm(t, z_2, e, model_prime());
  mpz_mul(dst, x_2, t);
  model_mod(dst);
  mpz_clears(x_1, x_2, z_2, x_3, z_3, t, e, nullptr);
}

// Both inputs are decoded before dst is written, so dst may overlap either.
void model_x25519(uint8_t dst[32], const uint8_t k[32], const uint8_t u[32]) {
  mpz_t scalar, point, result;
  mpz_inits(scalar, point, result, nullptr);
  model_decode_scalar(scalar, k);
  model_decode_u(point, u);
  model_ladder(result, scalar, point);
  model_encode_u(dst, result);
  mpz_clears(scalar, point, result, nullptr);
}

void model_limbs_value(mpz_t dst, const int64_t *limbs, uint32_t count) {
  mpz_t limb;
  mpz_init(limb);
  mpz_set_ui(dst, 0);
  // Works from the top limb down: limbs 3 and 1 give 2^51 + 3, and count 0 gives 0.
  for (uint32_t i = count; i-- > 0;) {
    mpz_mul_2exp(dst, dst, 51);
    mpz_set_si(limb, limbs[i]);
    mpz_add(dst, dst, limb);
  }
  mpz_clear(limb);
}

void model_wide_limbs_value(mpz_t dst, const int64_t *high,
                            const uint64_t *low, uint32_t count) {
  mpz_t limb, part;
  mpz_inits(limb, part, nullptr);
  mpz_set_ui(dst, 0);
  for (uint32_t i = count; i-- > 0;) {
    // Only the high half carries the sign; the low half is added as unsigned.
    mpz_set_si(limb, high[i]);
    mpz_mul_2exp(limb, limb, 64);
    mpz_set_ui(part, low[i]);
    mpz_add(limb, limb, part);
    mpz_mul_2exp(dst, dst, 51);
    mpz_add(dst, dst, limb);
  }
  mpz_clears(limb, part, nullptr);
}
