// SPDX-License-Identifier: MIT
// The arithmetic of curve25519_basic.cpp, written once: the field
// operations over an arithmetic policy A, the inversion chain, the ladder
// step and the ladder over an element policy F. The library instantiates
// them with its machine types; the proofs (tools/bounds, tools/proof)
// instantiate the same text with intervals, polynomials, exponents and
// elements of GF(p), so that what they prove is this text. A private header
// of the library: it is not installed.
//
// An element is five limbs of type A::limb, limb i of weight 2^(51 i),
// passed as a pointer to the first. Every operation writes through its
// first argument and accepts it equal to an operand.
//
// The arithmetic policy A: everything the text does with a 128-bit
// accumulator goes through it, so that a type other than __int128 (a pair
// of 64-bit words) plugs in as one more policy.
//   A::limb                 signed 64-bit limb: + - * & ^ >> and unary -,
//                           on limbs and on limb constants
//   A::ulimb                unsigned 64-bit limb: << on it, and the casts
//                           static_cast<A::ulimb>(limb) and back
//   A::wide                 signed 128-bit accumulator: + - += -= on wides
//   A::mul(x, y)            the exact product of two limbs, a wide
//   A::widen(x)             a limb as a wide
//   A::low(w)               the low 64 bits of w, as a limb (two's complement)
//   A::shift(w, s)          w >> s, arithmetic (floor(w / 2^s)), a wide
//   A::scale(w, k)          k w for a small constant k (the fold's 19)
//   A::times(x, k)          k x for a limb and a small constant k (the 19
//                           of the carry out of limb 4): a policy member
//                           rather than x * k, so that a core whose long
//                           multiplications take a variable time can form
//                           it without one
//   A::centre(t)            the signed value of the low 51 bits of t, in
//                           [-2^50, 2^50 - 1]: t - 2^51 ((t + 2^50) >> 51)
//
// The element policy F (for the inversion chain, the ladder step and the
// ladder), each operation on elements given as pointers to F::limb; each
// sequence uses only the operations it calls:
//   F::limb, F::element     the limb type and limb[5]
//   F::flag                 the ladder's swap bit: ^ on flags, from 0 or 1
//   add, sub, mul, square, mul_a24, invert (dst, ...)   the field operations
//   cswap(swap, a, b)       the masked swap
//   step(x_1, x_2, z_2, x_3, z_3)   the ladder step
//   set(dst, v)             dst = the small constant v
//   copy(dst, src)
// The library gives F the inlining it wants: the ladder step inlines every
// operation, the inversion chain calls them.
#ifndef CURVE25519_FIELD_H
#define CURVE25519_FIELD_H

#include "curve25519_compiler.h"

#include <stdint.h>

// Building blocks are inlined into the operations that call them, so that
// accumulators and limbs stay in registers. Unoptimised builds call them,
// for the stack reason curve25519_basic.cpp gives.
#if defined(__OPTIMIZE__)
#define FIELD_BLOCK X25519_ALWAYS_INLINE constexpr inline
#else
#define FIELD_BLOCK constexpr inline
#endif
// Every loop over the five limbs is unrolled completely, whatever the
// optimisation level: GCC otherwise keeps some of them as loops, or
// vectorises them, and then holds the limbs in memory rather than in
// registers (13% slower ladder steps at -O3, twice as slow at -O2).
#define FIELD_UNROLL X25519_UNROLL

namespace generic {

template <class A>
using limb = typename A::limb;
template <class A>
using wide = typename A::wide;

// Radix 2^51: a limb's width, and the bias that makes a carry round.
constexpr int32_t limb_bits = 51;
constexpr int64_t limb_mask = (int64_t{1} << limb_bits) - 1;
constexpr int64_t limb_half = int64_t{1} << (limb_bits - 1);
// 2^255 = 19 (mod p): a carry out of limb 4 returns to limb 0 times 19.
constexpr int32_t fold_factor = 19;
// (A - 2) / 4 for the Montgomery coefficient A = 486662 of Curve25519: the
// constant of the ladder's doubling formula in RFC 7748.
constexpr int64_t a24 = 121665;

// ---------------------------------------------------------------------------
// Addition and subtraction
//
// Limb-wise, with no carry and no reduction: every operand of a
// multiplicative operation in the ladder is at most one addition or
// subtraction away from a carried result, and in the fixed-base sequence a
// sum of at most three (a fourth is carried first), so limbs stay below
// 2^52 in magnitude without either.

template <class A>
FIELD_BLOCK void field_add(limb<A> *dst, const limb<A> *a, const limb<A> *b) {
  FIELD_UNROLL
  for (uint32_t i = 0; i < 5; i++) {
    dst[i] = a[i] + b[i];
  }
}

template <class A>
FIELD_BLOCK void field_sub(limb<A> *dst, const limb<A> *a, const limb<A> *b) {
  FIELD_UNROLL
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

template <class A>
FIELD_BLOCK void field_fold(wide<A> *h) {
  h[0] += A::scale(h[5], fold_factor);
  h[1] += A::scale(h[6], fold_factor);
  h[2] += A::scale(h[7], fold_factor);
  h[3] += A::scale(h[8], fold_factor);
}

// The chain is computed without 128-bit shifts on its critical path. With
// h = q 2^51 + r (q = h >> 51, 0 <= r < 2^51) and an incoming carry c, let
// t = r + c. The rounding carry out of h + c is
//   (h + c + 2^50) >> 51 = q + ((t + 2^50) >> 51),
// because q 2^51 is a whole multiple of 2^51, and the limb left behind,
//   h + c - 2^51 (q + ((t + 2^50) >> 51)) = ((t + 2^50) mod 2^51) - 2^50,
// is t sign-extended from its low 51 bits (A::centre). q and r depend on h
// alone, so the five splits run in parallel, and each carry then costs a
// few 64-bit operations. q fits in 64 bits for |h| < 2^113; accumulators of
// operands below 2^52 stay below 2^111 (h0 to h3 after the fold) and below
// 2^106.4 (h4).
//
// One carry of the chain: takes the carry into accumulator h, leaves its
// limb and returns the carry out of it.
template <class A>
FIELD_BLOCK limb<A> carry_step(wide<A> h, limb<A> carry, limb<A> &out) {
  const limb<A> q = A::low(A::shift(h, limb_bits));
  const limb<A> t = (A::low(h) & limb_mask) + carry;
  out = A::centre(t);
  return q + ((t + limb_half) >> limb_bits);
}

// Written out step by step rather than as a loop, so that every compiler
// and optimisation level keeps the accumulators in registers.
template <class A>
FIELD_BLOCK void field_carry(limb<A> *dst, const wide<A> *h) {
  limb<A> limb0, limb1, limb2, limb3, limb4;
  limb<A> carry;

  carry = carry_step<A>(h[0], limb<A>(0), limb0);
  carry = carry_step<A>(h[1], carry, limb1);
  carry = carry_step<A>(h[2], carry, limb2);
  carry = carry_step<A>(h[3], carry, limb3);
  carry = carry_step<A>(h[4], carry, limb4);
  // The carry out of limb 4 returns as 19 c. h4 receives no fold, so for
  // operands below 2^52 it is a sum of at most five products, below
  // 2^106.4, and c stays below 2^56: 19 c and limb 0 add up exactly in 64
  // bits (for any h4 below 2^108 in magnitude).
  const limb<A> h0 = limb0 + A::times(carry, fold_factor);
  limb0 = A::centre(h0);
  limb1 += (h0 + limb_half) >> limb_bits;

  dst[0] = limb0;
  dst[1] = limb1;
  dst[2] = limb2;
  dst[3] = limb3;
  dst[4] = limb4;
}

// The carry chain on an element's own limbs, for the sums of four carried
// values that the Edwards doubling forms and for decoded limbs: the chain of
// every multiplicative operation, from accumulators that are the limbs
// themselves.
template <class A>
FIELD_BLOCK void field_normalise(limb<A> *dst, const limb<A> *src) {
  const wide<A> h[5] = {A::widen(src[0]), A::widen(src[1]), A::widen(src[2]),
                        A::widen(src[3]), A::widen(src[4])};
  field_carry<A>(dst, h);
}

// ---------------------------------------------------------------------------
// Squaring
//
// Schoolbook: the 15 distinct products, each cross term entering twice
// through its mirror rather than through a doubling, so that the
// accumulators are the very integers that field_mul forms. Each mirror is
// written as the product itself, f_j f_i beside f_i f_j (the compiler forms
// it once); naming it as a copy instead lets GCC order the sums otherwise.
//
// The accumulators are formed by weight (f_i f_j has weight i + j) rather
// than row by row: every product is then dead as soon as its accumulator is
// summed, and GCC, which allocates registers in the order of the source,
// keeps fewer of them on the stack (1% fewer instructions per X25519).

template <class A>
constexpr void field_square(limb<A> *dst, const limb<A> *src) {
  const limb<A> f0 = src[0];
  const limb<A> f1 = src[1];
  const limb<A> f2 = src[2];
  const limb<A> f3 = src[3];
  const limb<A> f4 = src[4];
  wide<A> h[9];

  h[0] = A::mul(f0, f0);
  h[1] = A::mul(f0, f1) + A::mul(f1, f0);
  h[2] = A::mul(f0, f2) + A::mul(f1, f1) + A::mul(f2, f0);
  h[3] = A::mul(f0, f3) + A::mul(f1, f2) + A::mul(f2, f1) + A::mul(f3, f0);
  h[4] = A::mul(f0, f4) + A::mul(f1, f3) + A::mul(f2, f2) + A::mul(f3, f1) +
         A::mul(f4, f0);
  h[5] = A::mul(f1, f4) + A::mul(f2, f3) + A::mul(f3, f2) + A::mul(f4, f1);
  h[6] = A::mul(f2, f4) + A::mul(f3, f3) + A::mul(f4, f2);
  h[7] = A::mul(f3, f4) + A::mul(f4, f3);
  h[8] = A::mul(f4, f4);

  field_fold<A>(h);
  field_carry<A>(dst, h);
}

// ---------------------------------------------------------------------------
// Karatsuba partial products
//
// Each array is a polynomial in x = 2^51, entry 0 the constant coefficient.
// An operand splits into a low part of three limbs and a high part of two.
// The blocks compute exact polynomial products, sums and differences; they
// never carry between entries and know nothing of p.

// 3 x 3 schoolbook product. dst must not overlap an operand.
template <class A>
FIELD_BLOCK void karatsuba_mul(wide<A> *dst, const limb<A> *one,
                               const limb<A> *two) {
  dst[0] = A::mul(one[0], two[0]);
  dst[1] = A::mul(one[0], two[1]) + A::mul(one[1], two[0]);
  dst[2] = A::mul(one[0], two[2]) + A::mul(one[1], two[1]) +
           A::mul(one[2], two[0]);
  dst[3] = A::mul(one[1], two[2]) + A::mul(one[2], two[1]);
  dst[4] = A::mul(one[2], two[2]);
}

// 2 x 2 schoolbook product. dst must not overlap an operand.
template <class A>
FIELD_BLOCK void karatsuba_mul_small(wide<A> *dst, const limb<A> *one,
                                     const limb<A> *two) {
  dst[0] = A::mul(one[0], two[0]);
  dst[1] = A::mul(one[0], two[1]) + A::mul(one[1], two[0]);
  dst[2] = A::mul(one[1], two[1]);
}

// Longer plus shorter, the shorter aligned at entry 0.
template <class A>
FIELD_BLOCK void karatsuba_add_small(limb<A> *dst, const limb<A> *one,
                                     const limb<A> *two) {
  dst[0] = one[0] + two[0];
  dst[1] = one[1] + two[1];
  dst[2] = one[2];
}

template <class A>
FIELD_BLOCK void karatsuba_add_result_small(wide<A> *dst, const wide<A> *one,
                                            const wide<A> *two) {
  dst[0] = one[0] + two[0];
  dst[1] = one[1] + two[1];
  dst[2] = one[2] + two[2];
  dst[3] = one[3];
  dst[4] = one[4];
}

// Completes the set of blocks; field_mul subtracts only whole products.
template <class A>
FIELD_BLOCK void karatsuba_sub(limb<A> *dst, const limb<A> *one,
                               const limb<A> *two) {
  dst[0] = one[0] - two[0];
  dst[1] = one[1] - two[1];
  dst[2] = one[2] - two[2];
}

template <class A>
FIELD_BLOCK void karatsuba_sub_result(wide<A> *dst, const wide<A> *one,
                                      const wide<A> *two) {
  FIELD_UNROLL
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

template <class A>
constexpr void field_mul(limb<A> *dst, const limb<A> *a, const limb<A> *b) {
  const limb<A> f0[3] = {a[0], a[1], a[2]};
  const limb<A> f1[2] = {a[3], a[4]};
  const limb<A> g0[3] = {b[0], b[1], b[2]};
  const limb<A> g1[2] = {b[3], b[4]};

  wide<A> p1[3];
  wide<A> p2[5];
  limb<A> p3_left[3];
  limb<A> p3_right[3];
  wide<A> p3[5];
  wide<A> sum_p1p2[5];
  wide<A> sub_p3sump1p2[5];

  karatsuba_mul_small<A>(p1, f1, g1);
  karatsuba_mul<A>(p2, f0, g0);
  karatsuba_add_small<A>(p3_left, f0, f1);
  karatsuba_add_small<A>(p3_right, g0, g1);
  karatsuba_mul<A>(p3, p3_left, p3_right);
  karatsuba_add_result_small<A>(sum_p1p2, p2, p1);
  karatsuba_sub_result<A>(sub_p3sump1p2, p3, sum_p1p2);

  // Entry 4 of the middle term is always zero (a2 b2 - a2 b2); it is added
  // anyway so that the recombination reads as the polynomial identity.
  wide<A> h[9];
  h[0] = p2[0];
  h[1] = p2[1];
  h[2] = p2[2];
  h[3] = p2[3] + sub_p3sump1p2[0];
  h[4] = p2[4] + sub_p3sump1p2[1];
  h[5] = sub_p3sump1p2[2];
  h[6] = sub_p3sump1p2[3] + p1[0];
  h[7] = sub_p3sump1p2[4] + p1[1];
  h[8] = p1[2];

  field_fold<A>(h);
  field_carry<A>(dst, h);
}

// ---------------------------------------------------------------------------
// Multiplication by a24

template <class A>
constexpr void field_mul_a24(limb<A> *dst, const limb<A> *src) {
  wide<A> h[5];
  FIELD_UNROLL
  for (uint32_t i = 0; i < 5; i++) {
    h[i] = A::mul(src[i], limb<A>(a24));
  }
  field_carry<A>(dst, h);
}

// ---------------------------------------------------------------------------
// Conditional swap

// Exchanges a and b when swap is 1, leaves them when it is 0, by an XOR
// under a mask of all zeros or all ones: the same instructions run either
// way.
template <class A>
FIELD_BLOCK void field_cswap(limb<A> swap, limb<A> *a, limb<A> *b) {
  const limb<A> mask = -swap;
  FIELD_UNROLL
  for (uint32_t i = 0; i < 5; i++) {
    const limb<A> t = mask & (a[i] ^ b[i]);
    a[i] = a[i] ^ t;
    b[i] = b[i] ^ t;
  }
}

// ---------------------------------------------------------------------------
// Inversion

// z^(p - 2) = z^(2^255 - 21), by Fermat's little theorem; zero maps to zero.
// A fixed chain of 254 squarings and 11 multiplications, building
// z^(2^k - 1) for k = 5, 10, 20, 50, 100 and then 250. Every run of
// squarings alternates between t0 and t1, so no call squares in place.
// The intermediate powers are left in the caller's buffers, which it wipes:
// each is as secret as z itself.
template <class F>
struct invert_state {
  typename F::element z2, z9, z11, z2_5_0, z2_10_0, z2_20_0, z2_50_0,
      z2_100_0, t0, t1;
};

// Squares t0 into t1 and back, `pairs` times: 2 pairs doublings of the
// exponent, ending in the buffer it started from.
template <class F>
constexpr void field_square_pairs(F &f, typename F::element &from,
                                  typename F::element &to, int32_t pairs) {
  for (int32_t i = 0; i < pairs; i++) {
    f.square(to, from);
    f.square(from, to);
  }
}

// z^(2^250 - 1) into t0, by 249 squarings and 10 multiplications: the part
// that the chains of field_invert and field_pow_p58 share, inlined into
// each so that each stays one straight sequence of calls.
template <class F>
FIELD_BLOCK void field_pow_2_250_1(F &f, const typename F::limb *src,
                                   invert_state<F> &s) {
  f.square(s.z2, src);                   // 2
  f.square(s.t1, s.z2);                  // 4
  f.square(s.t0, s.t1);                  // 8
  f.mul(s.z9, s.t0, src);                // 9
  f.mul(s.z11, s.z9, s.z2);              // 11
  f.square(s.t0, s.z11);                 // 22
  f.mul(s.z2_5_0, s.t0, s.z9);           // 2^5 - 1

  f.square(s.t0, s.z2_5_0);              // 2^6 - 2^1
  f.square(s.t1, s.t0);                  // 2^7 - 2^2
  f.square(s.t0, s.t1);                  // 2^8 - 2^3
  f.square(s.t1, s.t0);                  // 2^9 - 2^4
  f.square(s.t0, s.t1);                  // 2^10 - 2^5
  f.mul(s.z2_10_0, s.t0, s.z2_5_0);      // 2^10 - 1

  f.square(s.t0, s.z2_10_0);             // 2^11 - 2^1
  f.square(s.t1, s.t0);                  // 2^12 - 2^2
  field_square_pairs(f, s.t1, s.t0, 4);  // 2^20 - 2^10
  f.mul(s.z2_20_0, s.t1, s.z2_10_0);     // 2^20 - 1

  f.square(s.t0, s.z2_20_0);             // 2^21 - 2^1
  f.square(s.t1, s.t0);                  // 2^22 - 2^2
  field_square_pairs(f, s.t1, s.t0, 9);  // 2^40 - 2^20
  f.mul(s.t0, s.t1, s.z2_20_0);          // 2^40 - 1

  f.square(s.t1, s.t0);                  // 2^41 - 2^1
  f.square(s.t0, s.t1);                  // 2^42 - 2^2
  field_square_pairs(f, s.t0, s.t1, 4);  // 2^50 - 2^10
  f.mul(s.z2_50_0, s.t0, s.z2_10_0);     // 2^50 - 1

  f.square(s.t0, s.z2_50_0);             // 2^51 - 2^1
  f.square(s.t1, s.t0);                  // 2^52 - 2^2
  field_square_pairs(f, s.t1, s.t0, 24); // 2^100 - 2^50
  f.mul(s.z2_100_0, s.t1, s.z2_50_0);    // 2^100 - 1

  f.square(s.t1, s.z2_100_0);            // 2^101 - 2^1
  f.square(s.t0, s.t1);                  // 2^102 - 2^2
  field_square_pairs(f, s.t0, s.t1, 49); // 2^200 - 2^100
  f.mul(s.t1, s.t0, s.z2_100_0);         // 2^200 - 1

  f.square(s.t0, s.t1);                  // 2^201 - 2^1
  f.square(s.t1, s.t0);                  // 2^202 - 2^2
  field_square_pairs(f, s.t1, s.t0, 24); // 2^250 - 2^50
  f.mul(s.t0, s.t1, s.z2_50_0);          // 2^250 - 1
}

template <class F>
constexpr void field_invert(F &f, typename F::limb *dst,
                            const typename F::limb *src, invert_state<F> &s) {
  field_pow_2_250_1(f, src, s);          // 2^250 - 1
  f.square(s.t1, s.t0);                  // 2^251 - 2^1
  f.square(s.t0, s.t1);                  // 2^252 - 2^2
  f.square(s.t1, s.t0);                  // 2^253 - 2^3
  f.square(s.t0, s.t1);                  // 2^254 - 2^4
  f.square(s.t1, s.t0);                  // 2^255 - 2^5
  f.mul(dst, s.t1, s.z11);               // 2^255 - 21
}

// z^((p - 5) / 8) = z^(2^252 - 3), the exponent of the square root for
// p = 5 (mod 8) that decoding an Ed25519 point needs (RFC 8032 section
// 5.1.3): z^(2^250 - 1), then two squarings and a multiplication by z; 251
// squarings and 11 multiplications. The intermediate powers are left in the
// caller's buffers, as field_invert leaves them.
template <class F>
constexpr void field_pow_p58(F &f, typename F::limb *dst,
                             const typename F::limb *src, invert_state<F> &s) {
  field_pow_2_250_1(f, src, s);          // 2^250 - 1
  f.square(s.t1, s.t0);                  // 2^251 - 2^1
  f.square(s.t0, s.t1);                  // 2^252 - 2^2
  f.mul(dst, s.t0, src);                 // 2^252 - 3
}

// ---------------------------------------------------------------------------
// Montgomery ladder

// One step of the ladder of RFC 7748 section 5, after the swap: maps the
// pair (x_2 : z_2), (x_3 : z_3), whose difference is x_1, to the doubling
// of the first and the sum of both, by eighteen field operations.
template <class F>
constexpr void ladder_step(F &f, const typename F::limb *x_1,
                           typename F::limb *x_2, typename F::limb *z_2,
                           typename F::limb *x_3, typename F::limb *z_3) {
  typename F::element A, AA, B, BB, E, C, D, DA, CB, t0;

  f.add(A, x_2, z_2);
  f.square(AA, A);
  f.sub(B, x_2, z_2);
  f.square(BB, B);
  f.sub(E, AA, BB);
  f.add(C, x_3, z_3);
  f.sub(D, x_3, z_3);
  f.mul(DA, D, A);
  f.mul(CB, C, B);
  f.add(t0, DA, CB);
  f.square(x_3, t0);
  f.sub(t0, DA, CB);
  f.square(t0, t0);
  f.mul(z_3, t0, x_1);
  f.mul(x_2, AA, BB);
  f.mul_a24(t0, E);
  f.add(t0, AA, t0);
  f.mul(z_2, E, t0);
}

// What the ladder holds: the difference x_1, the two points and the
// pending swap, in one place so that the caller can wipe it afterwards.
template <class F>
struct ladder_state {
  typename F::element x_1, x_2, z_2, x_3, z_3;
  typename F::flag swap;
};

// The bit of the scalar (32 bytes of type B) that step i reads: bit i,
// little-endian.
template <class B>
constexpr int32_t ladder_bit(const B *n, int32_t i) {
  return (n[i / 8] >> (i % 8)) & 1;
}

// (x_2 : z_2) = (1 : 0), the neutral point, and (x_3 : z_3) = (u : 1).
template <class F>
constexpr void ladder_start(F &f, ladder_state<F> &s,
                            const typename F::limb *u) {
  f.copy(s.x_1, u);
  f.copy(s.x_3, u);
  f.set(s.x_2, 1);
  f.set(s.z_2, 0);
  f.set(s.z_3, 1);
  s.swap = 0;
}

// One step for scalar bit `bit`: the pending swap and this bit's decide
// together whether the two points trade places, without a branch.
template <class F>
constexpr void ladder_iteration(F &f, ladder_state<F> &s,
                                typename F::flag bit) {
  s.swap = s.swap ^ bit;
  f.cswap(s.swap, s.x_2, s.x_3);
  f.cswap(s.swap, s.z_2, s.z_3);
  s.swap = bit;
  f.step(s.x_1, s.x_2, s.z_2, s.x_3, s.z_3);
}

// The last pending swap, then u = x_2 / z_2 (zero for z_2 = 0).
template <class F>
constexpr void ladder_finish(F &f, typename F::limb *dst,
                             ladder_state<F> &s) {
  f.cswap(s.swap, s.x_2, s.x_3);
  f.cswap(s.swap, s.z_2, s.z_3);
  f.invert(s.z_2, s.z_2);
  f.mul(dst, s.x_2, s.z_2);
}

// dst = the u-coordinate of [n]u for the clamped scalar n (32 bytes of
// type B): the ladder over scalar bits 254 down to 0.
template <class F, class B>
constexpr void ladder(F &f, typename F::limb *dst, ladder_state<F> &s,
                      const B *n, const typename F::limb *u) {
  ladder_start(f, s, u);
  for (int32_t i = 254; i >= 0; i--) {
    ladder_iteration(f, s, ladder_bit(n, i));
  }
  ladder_finish(f, dst, s);
}

}  // namespace generic

#endif
