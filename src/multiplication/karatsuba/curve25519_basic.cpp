// SPDX-License-Identifier: MIT
// X25519 over GF(p), p = 2^255 - 19, on five signed 64-bit limbs in radix
// 2^51.
//
// Field operations write their result through `dst` and accept `dst` equal
// to any operand. Every result is fixed limb for limb, not only modulo p:
// the limbs are determined by the exact sequence of operations below, and
// the tests compare them byte for byte. Nothing here branches on, loops on
// or indexes memory by a secret value.
//
// Only the three entry points at the end have external linkage; everything
// else is private to this source, which the tests include directly.

// Compiled into the DLL, the entry points are exported; compiled anywhere
// else (the static library, a test that includes this source) they are
// plain definitions, never imports.
#if !defined(CURVE25519_BASIC_BUILD_DLL) && !defined(CURVE25519_BASIC_STATIC)
#define CURVE25519_BASIC_STATIC 1
#endif

#include "curve25519_basic.h"
#include "curve25519_compiler.h"
#include "curve25519_edwards.h"
#include "curve25519_wide.h"

#include <string.h>

// The building blocks (carry chain, fold, Karatsuba blocks, addition,
// subtraction, swap) are always inlined into the operations that call
// them, so that accumulators and limbs stay in registers instead of passing
// through memory. The ladder step inlines every operation it calls, so that
// all eighteen form one block of straight-line code; the inversion chain
// calls them instead, which keeps its code small.
//
// Unoptimised builds keep every value in memory anyway, and there forced
// inlining only gives each inlined local a stack slot of its own: Clang at
// -O0 then needs 15 KB of stack for one X25519, and 70 KB with
// UndefinedBehaviorSanitizer, against 4 KB and 5.5 KB as plain calls. The
// stack the entry points must clear afterwards (below) stays small, so
// these builds call the operations instead. The limbs are the same either
// way.
#if defined(__OPTIMIZE__)
#define X25519_INLINE X25519_ALWAYS_INLINE static inline
#define X25519_FLATTEN X25519_FLATTEN_ATTRIBUTE static inline
#else
#define X25519_INLINE static inline
#define X25519_FLATTEN static inline
#endif

// ---------------------------------------------------------------------------
// Wiping secrets
//
// A call leaves its stack behind as it was: the clamped scalar, the limbs of
// the ladder and of the inversion chain, and whatever the compiler spilled
// or saved there. Two measures clear it. Every buffer that holds a secret is
// wiped by name when it is no longer needed; and each entry point runs its
// computation in a function that is never inlined, then clears the stack as
// deep as that computation reached (stack_scrub, at the end of this file),
// which also reaches the spill slots and saved registers that no name in the
// source can. The ten temporaries of the ladder step are left to the scrub:
// wiping them by name after each of the 255 steps would add about 1% to the
// instructions of an X25519, for bytes the scrub clears anyway.
//
// A plain memset of a buffer that is never read again is a dead store, and
// optimisers remove it. With GCC and Clang the memset is followed by an
// empty assembler statement that takes the buffer's address and may read
// any memory, so the compiler has to assume the zeros are read and must
// write them. Compilers without GNU assembler statements (MSVC) call memset
// through a volatile pointer instead: the compiler cannot know what that
// call does with the buffer, so it must make it.

#if defined(__GNUC__) || defined(__clang__)
X25519_INLINE void secret_wipe_bytes(void *buffer, size_t size) {
  memset(buffer, 0, size);
  __asm__ __volatile__("" : : "r"(buffer) : "memory");
}
#else
X25519_INLINE void secret_wipe_bytes(void *buffer, size_t size) {
  void *(*volatile wipe)(void *, int, size_t) = memset;
  wipe(buffer, 0, size);
}
#endif

// Wipes each of the arrays or variables given, whole.
template <typename... Buffers>
X25519_INLINE void secret_wipe(Buffers &...buffers) {
  (secret_wipe_bytes(&buffers, sizeof buffers), ...);
}

// ---------------------------------------------------------------------------
// Field elements: addition and subtraction
//
// Limb-wise, with no carry and no reduction: every operand of a
// multiplicative operation in the ladder is at most one addition or
// subtraction away from a carried result, and in the fixed-base sequence a
// sum of at most three (a fourth is carried first), so limbs stay below
// 2^52 in magnitude without either.

X25519_INLINE void field_add(field_t dst, const field_t a, const field_t b) {
  X25519_UNROLL
  for (uint32_t i = 0; i < 5; i++) {
    dst[i] = a[i] + b[i];
  }
}

X25519_INLINE void field_sub(field_t dst, const field_t a, const field_t b) {
  X25519_UNROLL
  for (uint32_t i = 0; i < 5; i++) {
    dst[i] = a[i] - b[i];
  }
}

// ---------------------------------------------------------------------------
// Carry chain
//
// Multiplicative operations form 128-bit accumulators h_k of weight 2^(51 k).
// Nine of them (a full product) are first folded to five, using
// 2^255 = 19 (mod p); then six rounding carries bring every limb back near
// 51 bits. Each carry is the nearest integer to h / 2^51 (halves round up),
// which leaves h in [-2^50, 2^50 - 1]. The last carry, from limb 0 into
// limb 1, is not propagated further: limb 1 may exceed that range by a few
// hundred, which every consumer tolerates.

X25519_INLINE void field_fold(wide_t h[9]) {
  h[0] += wide_mul_small(h[5], 19);
  h[1] += wide_mul_small(h[6], 19);
  h[2] += wide_mul_small(h[7], 19);
  h[3] += wide_mul_small(h[8], 19);
}

// The chain is computed without 128-bit shifts on its critical path. With
// h = q 2^51 + r (q = h >> 51, 0 <= r < 2^51) and an incoming carry c, let
// t = r + c. The rounding carry out of h + c is
//   (h + c + 2^50) >> 51 = q + ((t + 2^50) >> 51),
// because q 2^51 is a whole multiple of 2^51, and the limb left behind,
//   h + c - 2^51 (q + ((t + 2^50) >> 51)) = ((t + 2^50) mod 2^51) - 2^50,
// is t sign-extended from its low 51 bits: a left shift by 13 and an
// arithmetic right shift by 13, with no constant to hold in a register.
// q and r depend on h alone, so the five splits run in parallel, and each
// carry then costs a few 64-bit operations. q fits in 64 bits for
// |h| < 2^113; accumulators of operands below 2^52 stay below 2^111 (h0 to
// h3 after the fold) and below 2^106.4 (h4).
static constexpr int64_t limb_mask = (int64_t{1} << 51) - 1;
static constexpr int64_t limb_half = int64_t{1} << 50;

// The signed value of the low 51 bits of t, in [-2^50, 2^50 - 1]: equal to
// ((t + 2^50) mod 2^51) - 2^50.
X25519_INLINE int64_t limb_centre(int64_t t) {
  return static_cast<int64_t>(static_cast<uint64_t>(t) << 13) >> 13;
}

// One carry of the chain: takes the carry into accumulator h, leaves its
// limb and returns the carry out of it.
X25519_INLINE int64_t carry_step(wide_t h, int64_t carry, int64_t &limb) {
  const int64_t q = wide_low(wide_shr(h, 51));
  const int64_t t = (wide_low(h) & limb_mask) + carry;
  limb = limb_centre(t);
  return q + ((t + limb_half) >> 51);
}

// Written out step by step rather than as a loop, so that every compiler
// and optimisation level keeps the accumulators in registers.
X25519_INLINE void field_carry(field_t dst, wide_t h[5]) {
  int64_t limb0, limb1, limb2, limb3, limb4;
  int64_t carry;

  carry = carry_step(h[0], 0, limb0);
  carry = carry_step(h[1], carry, limb1);
  carry = carry_step(h[2], carry, limb2);
  carry = carry_step(h[3], carry, limb3);
  carry = carry_step(h[4], carry, limb4);
  // The carry out of limb 4 returns as 19 c. h4 receives no fold, so for
  // operands below 2^52 it is a sum of at most five products, below
  // 2^106.4, and c stays below 2^56: 19 c and limb 0 add up exactly in 64
  // bits (for any h4 below 2^108 in magnitude).
  const int64_t h0 = limb0 + carry * 19;
  limb0 = limb_centre(h0);
  limb1 += (h0 + limb_half) >> 51;

  dst[0] = limb0;
  dst[1] = limb1;
  dst[2] = limb2;
  dst[3] = limb3;
  dst[4] = limb4;
}

// ---------------------------------------------------------------------------
// Squaring
//
// Schoolbook: the 15 distinct products, each cross term entering twice
// through its mirror rather than through a doubling, so that the
// accumulators are the very integers that field_mul forms.
//
// Each product is formed next to the one accumulator it belongs to
// (f_i f_j has weight i + j), by weight, rather than row by row: every
// product is then dead as soon as its accumulator is summed, and GCC, which
// allocates registers in the order of the source, keeps fewer of them on the
// stack (1% fewer instructions per X25519). The values are the same.

static void field_square(field_t dst, const field_t src) {
  const int64_t f0 = src[0];
  const int64_t f1 = src[1];
  const int64_t f2 = src[2];
  const int64_t f3 = src[3];
  const int64_t f4 = src[4];
  wide_t h[9];

  const wide_t f0f0 = wide_mul(f0, f0);
  h[0] = f0f0;

  const wide_t f0f1 = wide_mul(f0, f1);
  const wide_t f1f0 = f0f1;
  h[1] = f0f1 + f1f0;

  const wide_t f0f2 = wide_mul(f0, f2);
  const wide_t f1f1 = wide_mul(f1, f1);
  const wide_t f2f0 = f0f2;
  h[2] = f0f2 + f1f1 + f2f0;

  const wide_t f0f3 = wide_mul(f0, f3);
  const wide_t f1f2 = wide_mul(f1, f2);
  const wide_t f2f1 = f1f2;
  const wide_t f3f0 = f0f3;
  h[3] = f0f3 + f1f2 + f2f1 + f3f0;

  const wide_t f0f4 = wide_mul(f0, f4);
  const wide_t f1f3 = wide_mul(f1, f3);
  const wide_t f2f2 = wide_mul(f2, f2);
  const wide_t f3f1 = f1f3;
  const wide_t f4f0 = f0f4;
  h[4] = f0f4 + f1f3 + f2f2 + f3f1 + f4f0;

  const wide_t f1f4 = wide_mul(f1, f4);
  const wide_t f2f3 = wide_mul(f2, f3);
  const wide_t f3f2 = f2f3;
  const wide_t f4f1 = f1f4;
  h[5] = f1f4 + f2f3 + f3f2 + f4f1;

  const wide_t f2f4 = wide_mul(f2, f4);
  const wide_t f3f3 = wide_mul(f3, f3);
  const wide_t f4f2 = f2f4;
  h[6] = f2f4 + f3f3 + f4f2;

  const wide_t f3f4 = wide_mul(f3, f4);
  const wide_t f4f3 = f3f4;
  h[7] = f3f4 + f4f3;

  const wide_t f4f4 = wide_mul(f4, f4);
  h[8] = f4f4;

  field_fold(h);
  field_carry(dst, h);
}

// ---------------------------------------------------------------------------
// Karatsuba partial products
//
// Each array is a polynomial in x = 2^51, entry 0 the constant coefficient.
// An operand splits into a low part of three limbs and a high part of two.
// The blocks compute exact polynomial products, sums and differences; they
// never carry between entries and know nothing of p.

typedef int64_t karatsuba_entry[3];
typedef int64_t karatsuba_entry_small[2];
typedef wide_t karatsuba_result[5];
typedef wide_t karatsuba_result_small[3];

// 3 x 3 schoolbook product. dst must not overlap an operand.
X25519_INLINE void karatsuba_mul(karatsuba_result dst,
                                 const karatsuba_entry one,
                                 const karatsuba_entry two) {
  dst[0] = wide_mul(one[0], two[0]);
  dst[1] = wide_mul(one[0], two[1]) + wide_mul(one[1], two[0]);
  dst[2] = wide_mul(one[0], two[2]) + wide_mul(one[1], two[1]) +
           wide_mul(one[2], two[0]);
  dst[3] = wide_mul(one[1], two[2]) + wide_mul(one[2], two[1]);
  dst[4] = wide_mul(one[2], two[2]);
}

// 2 x 2 schoolbook product. dst must not overlap an operand.
X25519_INLINE void karatsuba_mul_small(karatsuba_result_small dst,
                                       const karatsuba_entry_small one,
                                       const karatsuba_entry_small two) {
  dst[0] = wide_mul(one[0], two[0]);
  dst[1] = wide_mul(one[0], two[1]) + wide_mul(one[1], two[0]);
  dst[2] = wide_mul(one[1], two[1]);
}

// Longer plus shorter, the shorter aligned at entry 0.
X25519_INLINE void karatsuba_add_small(karatsuba_entry dst,
                                       const karatsuba_entry one,
                                       const karatsuba_entry_small two) {
  dst[0] = one[0] + two[0];
  dst[1] = one[1] + two[1];
  dst[2] = one[2];
}

X25519_INLINE void karatsuba_add_result_small(
    karatsuba_result dst, const karatsuba_result one,
    const karatsuba_result_small two) {
  dst[0] = one[0] + two[0];
  dst[1] = one[1] + two[1];
  dst[2] = one[2] + two[2];
  dst[3] = one[3];
  dst[4] = one[4];
}

// Completes the set of blocks; field_mul subtracts only whole products.
[[maybe_unused]] X25519_INLINE void karatsuba_sub(karatsuba_entry dst,
                                                  const karatsuba_entry one,
                                                  const karatsuba_entry two) {
  dst[0] = one[0] - two[0];
  dst[1] = one[1] - two[1];
  dst[2] = one[2] - two[2];
}

X25519_INLINE void karatsuba_sub_result(karatsuba_result dst,
                                        const karatsuba_result one,
                                        const karatsuba_result two) {
  X25519_UNROLL
  for (uint32_t k = 0; k < 5; k++) {
    dst[k] = one[k] - two[k];
  }
}

// ---------------------------------------------------------------------------
// Multiplication
//
// With a = F0 + x^3 F1 and b = G0 + x^3 G1 (x = 2^51):
//   a b = F0 G0 + x^3 ((F0 + F1)(G0 + G1) - F0 G0 - F1 G1) + x^6 F1 G1,
// 22 wide multiplications instead of 25. The accumulators equal those of
// the schoolbook product, so the fold and the carry chain give the same
// limbs as field_square.

static void field_mul(field_t dst, const field_t a, const field_t b) {
  const karatsuba_entry f0 = {a[0], a[1], a[2]};
  const karatsuba_entry_small f1 = {a[3], a[4]};
  const karatsuba_entry g0 = {b[0], b[1], b[2]};
  const karatsuba_entry_small g1 = {b[3], b[4]};

  karatsuba_result_small p1;
  karatsuba_result p2;
  karatsuba_entry p3_left;
  karatsuba_entry p3_right;
  karatsuba_result p3;
  karatsuba_result sum_p1p2;
  karatsuba_result sub_p3sump1p2;

  karatsuba_mul_small(p1, f1, g1);
  karatsuba_mul(p2, f0, g0);
  karatsuba_add_small(p3_left, f0, f1);
  karatsuba_add_small(p3_right, g0, g1);
  karatsuba_mul(p3, p3_left, p3_right);
  karatsuba_add_result_small(sum_p1p2, p2, p1);
  karatsuba_sub_result(sub_p3sump1p2, p3, sum_p1p2);

  // Entry 4 of the middle term is always zero (a2 b2 - a2 b2); it is added
  // anyway so that the recombination reads as the polynomial identity.
  wide_t h[9];
  h[0] = p2[0];
  h[1] = p2[1];
  h[2] = p2[2];
  h[3] = p2[3] + sub_p3sump1p2[0];
  h[4] = p2[4] + sub_p3sump1p2[1];
  h[5] = sub_p3sump1p2[2];
  h[6] = sub_p3sump1p2[3] + p1[0];
  h[7] = sub_p3sump1p2[4] + p1[1];
  h[8] = p1[2];

  field_fold(h);
  field_carry(dst, h);
}

// ---------------------------------------------------------------------------
// Multiplication by a24 and inversion

// (A - 2) / 4 for the Montgomery coefficient A = 486662 of Curve25519: the
// constant of the ladder's doubling formula in RFC 7748.
static constexpr int64_t a24 = 121665;

static void field_mul_a24(field_t dst, const field_t src) {
  wide_t h[5];
  X25519_UNROLL
  for (uint32_t i = 0; i < 5; i++) {
    h[i] = wide_mul(src[i], a24);
  }
  field_carry(dst, h);
}

// z^(p - 2) = z^(2^255 - 21), by Fermat's little theorem; zero maps to zero.
// A fixed chain of 254 squarings and 11 multiplications, building
// z^(2^k - 1) for k = 5, 10, 20, 50, 100 and then 250. Every run of
// squarings alternates between t0 and t1, so no call squares in place.
static void field_invert(field_t dst, const field_t src) {
  field_t z2, z9, z11, z2_5_0, z2_10_0, z2_20_0, z2_50_0, z2_100_0, t0, t1;
  int32_t i;

  field_square(z2, src);                 // 2
  field_square(t1, z2);                  // 4
  field_square(t0, t1);                  // 8
  field_mul(z9, t0, src);                // 9
  field_mul(z11, z9, z2);                // 11
  field_square(t0, z11);                 // 22
  field_mul(z2_5_0, t0, z9);             // 2^5 - 1

  field_square(t0, z2_5_0);              // 2^6 - 2^1
  field_square(t1, t0);                  // 2^7 - 2^2
  field_square(t0, t1);                  // 2^8 - 2^3
  field_square(t1, t0);                  // 2^9 - 2^4
  field_square(t0, t1);                  // 2^10 - 2^5
  field_mul(z2_10_0, t0, z2_5_0);        // 2^10 - 1

  field_square(t0, z2_10_0);             // 2^11 - 2^1
  field_square(t1, t0);                  // 2^12 - 2^2
  for (i = 2; i < 10; i += 2) {
    field_square(t0, t1);
    field_square(t1, t0);
  }                                      // 2^20 - 2^10
  field_mul(z2_20_0, t1, z2_10_0);       // 2^20 - 1

  field_square(t0, z2_20_0);             // 2^21 - 2^1
  field_square(t1, t0);                  // 2^22 - 2^2
  for (i = 2; i < 20; i += 2) {
    field_square(t0, t1);
    field_square(t1, t0);
  }                                      // 2^40 - 2^20
  field_mul(t0, t1, z2_20_0);            // 2^40 - 1

  field_square(t1, t0);                  // 2^41 - 2^1
  field_square(t0, t1);                  // 2^42 - 2^2
  for (i = 2; i < 10; i += 2) {
    field_square(t1, t0);
    field_square(t0, t1);
  }                                      // 2^50 - 2^10
  field_mul(z2_50_0, t0, z2_10_0);       // 2^50 - 1

  field_square(t0, z2_50_0);             // 2^51 - 2^1
  field_square(t1, t0);                  // 2^52 - 2^2
  for (i = 2; i < 50; i += 2) {
    field_square(t0, t1);
    field_square(t1, t0);
  }                                      // 2^100 - 2^50
  field_mul(z2_100_0, t1, z2_50_0);      // 2^100 - 1

  field_square(t1, z2_100_0);            // 2^101 - 2^1
  field_square(t0, t1);                  // 2^102 - 2^2
  for (i = 2; i < 100; i += 2) {
    field_square(t1, t0);
    field_square(t0, t1);
  }                                      // 2^200 - 2^100
  field_mul(t1, t0, z2_100_0);           // 2^200 - 1

  field_square(t0, t1);                  // 2^201 - 2^1
  field_square(t1, t0);                  // 2^202 - 2^2
  for (i = 2; i < 50; i += 2) {
    field_square(t0, t1);
    field_square(t1, t0);
  }                                      // 2^250 - 2^50
  field_mul(t0, t1, z2_50_0);            // 2^250 - 1

  field_square(t1, t0);                  // 2^251 - 2^1
  field_square(t0, t1);                  // 2^252 - 2^2
  field_square(t1, t0);                  // 2^253 - 2^3
  field_square(t0, t1);                  // 2^254 - 2^4
  field_square(t1, t0);                  // 2^255 - 2^5
  field_mul(dst, t1, z11);               // 2^255 - 21

  // Every intermediate power is as secret as z itself.
  secret_wipe(z2, z9, z11, z2_5_0, z2_10_0, z2_20_0, z2_50_0, z2_100_0, t0, t1);
}

// ---------------------------------------------------------------------------
// Decoding

// Clamping (RFC 7748 section 5): a multiple of the cofactor 8, below 2^255,
// with bit 254 set so that the ladder's bit count is fixed.
static void decode_scalar(byte32_t dst, const byte32_t src) {
  memcpy(dst, src, 32);
  dst[0] &= 248;
  dst[31] &= 127;
  dst[31] |= 64;
}

// Reads 255 bits little-endian into five 51-bit limbs; bit 255 reaches no
// limb. The carry chain then brings values at or above p to a congruent
// form, folding the carry out of limb 4 back as 19.
static void decode_point(field_t dst, const byte32_t src) {
  const uint8_t *b = src;
  wide_t h[5];

  h[0] = wide_from(int64_t{b[0]} | int64_t{b[1]} << 8 | int64_t{b[2]} << 16 |
                   int64_t{b[3]} << 24 | int64_t{b[4]} << 32 |
                   int64_t{b[5]} << 40 |
                   (int64_t{b[6]} << 48 & 0x7000000000000));
  h[1] = wide_from(int64_t{b[6]} >> 3 | int64_t{b[7]} << 5 |
                   int64_t{b[8]} << 13 | int64_t{b[9]} << 21 |
                   int64_t{b[10]} << 29 | int64_t{b[11]} << 37 |
                   (int64_t{b[12]} << 45 & 0x7e00000000000));
  h[2] = wide_from(int64_t{b[12]} >> 6 | int64_t{b[13]} << 2 |
                   int64_t{b[14]} << 10 | int64_t{b[15]} << 18 |
                   int64_t{b[16]} << 26 | int64_t{b[17]} << 34 |
                   int64_t{b[18]} << 42 |
                   (int64_t{b[19]} << 50 & 0x4000000000000));
  h[3] = wide_from(int64_t{b[19]} >> 1 | int64_t{b[20]} << 7 |
                   int64_t{b[21]} << 15 | int64_t{b[22]} << 23 |
                   int64_t{b[23]} << 31 | int64_t{b[24]} << 39 |
                   (int64_t{b[25]} << 47 & 0x7800000000000));
  h[4] = wide_from(int64_t{b[25]} >> 4 | int64_t{b[26]} << 4 |
                   int64_t{b[27]} << 12 | int64_t{b[28]} << 20 |
                   int64_t{b[29]} << 28 | int64_t{b[30]} << 36 |
                   (int64_t{b[31]} << 44 & 0x7f00000000000));

  // The chain of every multiplicative operation normalises the limbs:
  // each is below 2^51, so every carry is 0 or 1.
  field_carry(dst, h);
}

// ---------------------------------------------------------------------------
// Encoding

// Reduces src in place to its canonical limbs (each in [0, 2^51), value in
// [0, p)) and packs them into 32 bytes. Valid for limbs below 2^58 in
// magnitude.
//
// q = floor(v / p) is found without a comparison: since p = 2^255 - 19,
// floor((v + 19 q) / 2^255) = q, and 19 v / 2^255 is estimated from the top
// limb as 19 s4 / 2^51 (rounded), close enough that the floor is exact.
// Adding 19 q then makes v + 19 q = q 2^255 + (v mod p), so truncating
// carries that drop the final carry out of limb 4 (which is q) leave
// v mod p.
static void encode_point(byte32_t dst, field_t src) {
  int64_t q;
  int64_t carry[5];

  q = (19 * src[4] + (int64_t{1} << 50)) >> 51;
  q = (src[0] + q) >> 51;
  q = (src[1] + q) >> 51;
  q = (src[2] + q) >> 51;
  q = (src[3] + q) >> 51;
  q = (src[4] + q) >> 51;

  src[0] += 19 * q;

  carry[0] = src[0] >> 51;
  src[1] += carry[0];
  src[0] -= carry[0] << 51;

  carry[1] = src[1] >> 51;
  src[2] += carry[1];
  src[1] -= carry[1] << 51;

  carry[2] = src[2] >> 51;
  src[3] += carry[2];
  src[2] -= carry[2] << 51;

  carry[3] = src[3] >> 51;
  src[4] += carry[3];
  src[3] -= carry[3] << 51;

  carry[4] = src[4] >> 51;
  src[4] -= carry[4] << 51;

  const int64_t s0 = src[0], s1 = src[1], s2 = src[2], s3 = src[3],
                s4 = src[4];
  dst[0] = static_cast<uint8_t>(s0);
  dst[1] = static_cast<uint8_t>(s0 >> 8);
  dst[2] = static_cast<uint8_t>(s0 >> 16);
  dst[3] = static_cast<uint8_t>(s0 >> 24);
  dst[4] = static_cast<uint8_t>(s0 >> 32);
  dst[5] = static_cast<uint8_t>(s0 >> 40);
  dst[6] = static_cast<uint8_t>(s0 >> 48 | s1 << 3);
  dst[7] = static_cast<uint8_t>(s1 >> 5);
  dst[8] = static_cast<uint8_t>(s1 >> 13);
  dst[9] = static_cast<uint8_t>(s1 >> 21);
  dst[10] = static_cast<uint8_t>(s1 >> 29);
  dst[11] = static_cast<uint8_t>(s1 >> 37);
  dst[12] = static_cast<uint8_t>(s1 >> 45 | s2 << 6);
  dst[13] = static_cast<uint8_t>(s2 >> 2);
  dst[14] = static_cast<uint8_t>(s2 >> 10);
  dst[15] = static_cast<uint8_t>(s2 >> 18);
  dst[16] = static_cast<uint8_t>(s2 >> 26);
  dst[17] = static_cast<uint8_t>(s2 >> 34);
  dst[18] = static_cast<uint8_t>(s2 >> 42);
  dst[19] = static_cast<uint8_t>(s2 >> 50 | s3 << 1);
  dst[20] = static_cast<uint8_t>(s3 >> 7);
  dst[21] = static_cast<uint8_t>(s3 >> 15);
  dst[22] = static_cast<uint8_t>(s3 >> 23);
  dst[23] = static_cast<uint8_t>(s3 >> 31);
  dst[24] = static_cast<uint8_t>(s3 >> 39);
  dst[25] = static_cast<uint8_t>(s3 >> 47 | s4 << 4);
  dst[26] = static_cast<uint8_t>(s4 >> 4);
  dst[27] = static_cast<uint8_t>(s4 >> 12);
  dst[28] = static_cast<uint8_t>(s4 >> 20);
  dst[29] = static_cast<uint8_t>(s4 >> 28);
  dst[30] = static_cast<uint8_t>(s4 >> 36);
  dst[31] = static_cast<uint8_t>(s4 >> 44);
}

// ---------------------------------------------------------------------------
// Conditional swap and Montgomery ladder

// Exchanges a and b when swap is 1, leaves them when it is 0, by an XOR
// under a mask of all zeros or all ones: the same instructions run either
// way.
X25519_INLINE void cswap(int64_t swap, field_t a, field_t b) {
  const int64_t mask = -swap;
  X25519_UNROLL
  for (uint32_t i = 0; i < 5; i++) {
    const int64_t t = mask & (a[i] ^ b[i]);
    a[i] ^= t;
    b[i] ^= t;
  }
}

// One step of the ladder of RFC 7748 section 5, after the swap: maps the
// pair (x_2 : z_2), (x_3 : z_3), whose difference is x_1, to the doubling
// of the first and the sum of both, by eighteen field operations.
X25519_FLATTEN void ladder_step(const field_t x_1, field_t x_2, field_t z_2,
                                field_t x_3, field_t z_3) {
  field_t A, AA, B, BB, E, C, D, DA, CB, t0;

  field_add(A, x_2, z_2);
  field_square(AA, A);
  field_sub(B, x_2, z_2);
  field_square(BB, B);
  field_sub(E, AA, BB);
  field_add(C, x_3, z_3);
  field_sub(D, x_3, z_3);
  field_mul(DA, D, A);
  field_mul(CB, C, B);
  field_add(t0, DA, CB);
  field_square(x_3, t0);
  field_sub(t0, DA, CB);
  field_square(t0, t0);
  field_mul(z_3, t0, x_1);
  field_mul(x_2, AA, BB);
  field_mul_a24(t0, E);
  field_add(t0, AA, t0);
  field_mul(z_2, E, t0);
}

// The ladder over scalar bits 254 down to 0; the pending swap puts the
// right point first without branching on the bit.
static void curve_scalar_mult(field_t dst, const byte32_t n, const field_t P) {
  field_t x_1, x_2, z_2, x_3, z_3;
  int64_t swap = 0;

  memcpy(x_1, P, sizeof(field_t));
  memcpy(x_3, P, sizeof(field_t));
  X25519_UNROLL
  for (uint32_t k = 0; k < 5; k++) {
    x_2[k] = 0;
    z_2[k] = 0;
    z_3[k] = 0;
  }
  x_2[0] = 1;
  z_3[0] = 1;

  for (int32_t i = 254; i >= 0; i--) {
    const int32_t bit = (n[i / 8] >> (i % 8)) & 1;
    swap ^= bit;
    cswap(swap, x_2, x_3);
    cswap(swap, z_2, z_3);
    swap = bit;
    ladder_step(x_1, x_2, z_2, x_3, z_3);
  }
  cswap(swap, x_2, x_3);
  cswap(swap, z_2, z_3);

  field_invert(z_2, z_2);
  field_mul(dst, x_2, z_2);

  secret_wipe(x_1, x_2, z_2, x_3, z_3, swap);
}

// ---------------------------------------------------------------------------
// Fixed-base scalar multiplication
//
// The sequence itself is in curve25519_edwards.h, generic over the field
// operations; here are the operations it is instantiated with, the table
// and the constant-time selection from it.

// The carry chain on an element's own limbs, for the sums of four carried
// values that the Edwards doubling forms: the chain of every multiplicative
// operation, from accumulators that are the limbs themselves.
X25519_INLINE void field_normalise(field_t dst, const field_t src) {
  wide_t h[5] = {wide_from(src[0]), wide_from(src[1]), wide_from(src[2]),
                 wide_from(src[3]), wide_from(src[4])};
  field_carry(dst, h);
}

// All ones when a equals b, zero otherwise, for a and b below 2^32: from
// arithmetic alone, since a comparison may be compiled into a branch.
X25519_INLINE int64_t mask_equal(uint32_t a, uint32_t b) {
  const uint64_t x = uint64_t{a ^ b};
  return -static_cast<int64_t>((x - 1) >> 63);
}

// The multiplication and the squaring are inlined, with everything they
// call, into the passes and doublings that call them: Clang's flatten on a
// pass reaches only one level of calls. In an unoptimised build they stay
// calls, for the reason EDWARDS_STEP gives.
#if defined(__OPTIMIZE__)
#define X25519_OPERATION \
  X25519_ALWAYS_INLINE X25519_FLATTEN_ATTRIBUTE static inline
#else
#define X25519_OPERATION static inline
#endif

// The library's operations as curve25519_edwards.h calls them. In an
// unnamed namespace, so that neither they nor the templates instantiated
// with them have external linkage.
namespace {
struct field_ops {
  typedef field_t element;
  typedef int32_t digit;

  X25519_INLINE void set(field_t dst, int64_t v) {
    X25519_UNROLL
    for (uint32_t i = 0; i < 5; i++) {
      dst[i] = i == 0 ? v : 0;
    }
  }
  X25519_INLINE void add(field_t dst, const field_t a, const field_t b) {
    field_add(dst, a, b);
  }
  X25519_INLINE void sub(field_t dst, const field_t a, const field_t b) {
    field_sub(dst, a, b);
  }
  X25519_OPERATION void mul(field_t dst, const field_t a, const field_t b) {
    field_mul(dst, a, b);
  }
  X25519_OPERATION void square(field_t dst, const field_t a) {
    field_square(dst, a);
  }
  X25519_INLINE void carry(field_t dst, const field_t a) {
    field_normalise(dst, a);
  }
  // Not inlined into the flattened conversion: the chain stays one call.
  X25519_NOINLINE static void invert(field_t dst, const field_t a) {
    field_invert(dst, a);
  }
  static void select(edwards_entry<field_ops> &t, uint32_t row, int32_t e);
};
}  // namespace

typedef edwards_entry<field_ops> base_entry;

// j 1024^r B for r = 0..25 and j = 1..16, generated by tools/base_table
// from the base point with the operations of this source; 52 KiB. Each
// entry is its 15 limbs in a row, y + x, y - x and 2dxy, and a zero that
// makes it eight pairs of limbs. The generator itself is built with
// X25519_WITHOUT_BASE_TABLE, the table it writes being the one thing it may
// not use.
#ifndef X25519_WITHOUT_BASE_TABLE
#include "curve25519_base_table.inc"
#else
alignas(16) static constexpr int64_t
    edwards_base_table[edwards_rows][edwards_entries][16] = {};
#endif

// Two limbs, for the scan of a row: one SSE2 register on x86-64, by the
// vector extension of GCC and Clang. Neither compiler vectorises the scan
// of its own once it is inlined into a pass. Elsewhere, a pair of limbs
// with the two operations the scan uses.
#if defined(X25519_VECTOR_EXTENSION)
typedef int64_t limb_pair __attribute__((vector_size(16)));
#else
struct limb_pair {
  int64_t lane[2];
};
X25519_INLINE limb_pair operator&(limb_pair a, limb_pair b) {
  return limb_pair{{a.lane[0] & b.lane[0], a.lane[1] & b.lane[1]}};
}
X25519_INLINE limb_pair &operator|=(limb_pair &a, limb_pair b) {
  a.lane[0] |= b.lane[0];
  a.lane[1] |= b.lane[1];
  return a;
}
#endif

// t = e 1024^row B for a digit e in [-16, 16]: every entry of the row is read
// and the one wanted kept under a mask, so that no memory address depends on
// e; for e = 0 none is kept and the mask of zero adds the neutral point
// (1, 1, 0). A negative e then swaps y + x with y - x and negates 2dxy,
// under a mask too.
X25519_ALWAYS_INLINE inline void field_ops::select(base_entry &t,
                                                     uint32_t row, int32_t e) {
  const int32_t negative = e >> 31;  // -1 or 0
  const uint32_t magnitude = static_cast<uint32_t>((e ^ negative) - negative);
  limb_pair pairs[8] = {};
  for (uint32_t j = 0; j < edwards_entries; j++) {
    const int64_t m = mask_equal(magnitude, j + 1);
    const limb_pair mask = {m, m};
    for (uint32_t k = 0; k < 8; k++) {
      limb_pair v;
      memcpy(&v, &edwards_base_table[row][j][2 * k], sizeof v);
      pairs[k] |= mask & v;
    }
  }
  int64_t limbs[16];
  memcpy(limbs, pairs, sizeof limbs);
  const int64_t zero = mask_equal(magnitude, 0);
  limbs[0] |= zero & 1;
  limbs[5] |= zero & 1;
  X25519_UNROLL
  for (uint32_t i = 0; i < 5; i++) {
    const int64_t swap = negative & (limbs[i] ^ limbs[5 + i]);
    t.yplusx[i] = limbs[i] ^ swap;
    t.yminusx[i] = limbs[5 + i] ^ swap;
    t.xy2d[i] = limbs[10 + i] ^ (negative & (limbs[10 + i] ^ -limbs[10 + i]));
  }
}

// dst = the u-coordinate of [n]B for the clamped scalar n.
static void curve_scalar_mult_base(field_t &dst, const byte32_t n) {
  field_ops f;
  edwards_base_state<field_ops> s;
  edwards_scalar_mult_base(f, dst, n, s);

  // The digits, the last entry selected and the point; the temporaries of
  // the additions are left to the scrub, as those of the ladder step are.
  secret_wipe(s);
}

// ---------------------------------------------------------------------------
// Entry points

// The whole computation of curve25519, in a frame of its own: it is never
// inlined, so every byte of stack it uses, named or spilled, lies in the
// range that stack_scrub clears once it has returned.
X25519_NOINLINE static void x25519_work(byte32_t dst, const byte32_t n,
                                          const byte32_t P) {
  byte32_t scalar;
  field_t base;
  field_t result;

  decode_scalar(scalar, n);
  decode_point(base, P);
  curve_scalar_mult(result, scalar, base);
  encode_point(dst, result);

  secret_wipe(scalar, base, result);
}

// The whole computation of crypto_scalarmult_base, in a frame of its own
// as x25519_work's.
X25519_NOINLINE static void base_work(byte32_t q, const byte32_t n) {
  byte32_t scalar;
  field_t result;

  decode_scalar(scalar, n);
  curve_scalar_mult_base(result, scalar);
  encode_point(q, result);

  secret_wipe(scalar, result);
}

// How deep the scrub clears: at least as deep as the work of an entry point
// reaches below the frame that calls it. The build may set it
// (X25519_STACK_SCRUB_SIZE, the CMake cache variable X25519_STACK_SCRUB), 0
// turning the scrub off; otherwise it follows the build, at about half as
// much again as the deepest build of each kind that the residue test has
// measured:
// - optimised builds with 128-bit integers reach about 2 KB: 12 KiB, some
//   350 cycles;
// - unoptimised ones reach 3.5 KB, 8 KB with UndefinedBehaviorSanitizer and
//   up to 15.7 KB with coverage or UBSan's integer checks (Clang, -O0):
//   24 KiB;
// - the portable accumulators of 32-bit targets reach 21.3 KB (GCC for
//   i686 at -O1, the fixed base): 32 KiB;
// - AddressSanitizer keeps every array in memory between redzones, and its
//   optimised builds reach 23 KB in the ladder and 45 KB in the fixed-base
//   passes (Clang, -O2, with UndefinedBehaviorSanitizer too): 64 KiB.
// The residue test fails wherever the work reaches deeper than the scrub.
#if defined(__SANITIZE_ADDRESS__)
#define X25519_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define X25519_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(X25519_STACK_SCRUB_SIZE)
static constexpr size_t stack_scrub_size = X25519_STACK_SCRUB_SIZE;
#elif defined(X25519_ADDRESS_SANITIZER)
static constexpr size_t stack_scrub_size = 65536;
#elif !defined(X25519_NATIVE_WIDE)
static constexpr size_t stack_scrub_size = 32768;
#elif !defined(__OPTIMIZE__)
static constexpr size_t stack_scrub_size = 24576;
#else
static constexpr size_t stack_scrub_size = 12288;
#endif

// Clears the stack below the calling frame: its buffer occupies the stack
// that the work, called from the same frame, used before it. Without
// instrumentation, so that AddressSanitizer puts no redzones around the
// buffer, whose bytes the memset would then miss.
X25519_NOINLINE X25519_NO_SANITIZE_ADDRESS static void stack_scrub() {
  if constexpr (stack_scrub_size > 0) {
    uint8_t stack[stack_scrub_size > 0 ? stack_scrub_size : 1];
    secret_wipe(stack);
  }
}

extern "C" void curve25519(byte32_t dst, byte32_t n, byte32_t P) {
  x25519_work(dst, n, P);
  stack_scrub();
}

extern "C" int crypto_scalarmult(byte32_t dst, const byte32_t n,
                                 const byte32_t P) {
  // curve25519 only reads n and P; its parameters are plain pointers for
  // callers that hold writable buffers.
  curve25519(dst, const_cast<uint8_t *>(n), const_cast<uint8_t *>(P));
  return 0;
}

extern "C" int crypto_scalarmult_base(byte32_t q, const byte32_t n) {
  base_work(q, n);
  stack_scrub();
  return 0;
}
