// SPDX-License-Identifier: MIT
// Interval model of the field arithmetic of curve25519_basic.cpp.
//
// Each function here follows the library function of the same name
// expression by expression: every intermediate the library computes is
// passed to ledger::see with the width of its C++ type, in the library's
// order. Where the library states a range for its inputs or outputs, the
// model checks it with ledger::require. A change to the library's sequence
// of operations must be made here too.
#ifndef X25519_BOUNDS_FIELD_MODEL_H
#define X25519_BOUNDS_FIELD_MODEL_H

#include "../../src/multiplication/karatsuba/curve25519_field.h"
#include "interval.h"
#include "product_form.h"

namespace bounds {

// The limb ranges the operations promise one another.
constexpr range chain_window = {-pow2(50), pow2(50) - 1};
constexpr int128_t chain_last_carry_limit = 381;
constexpr int128_t chain_last_carry_limit_a24 = 1;
// Decoded limbs are below 2^51, so each carry of their chain is 0 or 1.
constexpr int128_t chain_last_carry_limit_decode = 1;
constexpr range linear_window = below(pow2(51) + 762);
constexpr range multiplicative_window = below(pow2(52));

constexpr int128_t a24 = 121665;

constexpr void field_require_multiplicative(ledger &log, const field_range &a) {
  for (uint32_t i = 0; i < 5; i++) {
    log.require(check::multiplicative_input, a.limb[i], multiplicative_window);
    const int128_t m = magnitude(a.limb[i]);
    log.widest_operand = m > log.widest_operand ? m : log.widest_operand;
  }
}

// ---------------------------------------------------------------------------
// Addition and subtraction: one 64-bit sum or difference per limb. The
// ladder adds two carried values, within linear_window; the Edwards
// sequences sum up to four, within the window the caller gives with its
// check.

constexpr field_range field_add(ledger &log, const field_range &a,
                                const field_range &b,
                                range window = linear_window,
                                check what = check::linear_output) {
  const scope in(log, op::field_add);
  field_range dst = {};
  for (uint32_t i = 0; i < 5; i++) {
    dst.limb[i] = log.see(range_add(log, a.limb[i], b.limb[i]), width::bits64);
    log.require(what, dst.limb[i], window);
  }
  return dst;
}

constexpr field_range field_sub(ledger &log, const field_range &a,
                                const field_range &b,
                                range window = linear_window,
                                check what = check::linear_output) {
  const scope in(log, op::field_sub);
  field_range dst = {};
  for (uint32_t i = 0; i < 5; i++) {
    dst.limb[i] = log.see(range_sub(log, a.limb[i], b.limb[i]), width::bits64);
    log.require(what, dst.limb[i], window);
  }
  return dst;
}

// ---------------------------------------------------------------------------
// Carry chain

// One carry of field_carry, which splits each accumulator as
// h = q 2^51 + r before carrying: q = (int64_t)(h >> 51) must fit in 64
// bits, r = (int64_t)h & (2^51 - 1) is [0, 2^51 - 1] whatever h, and the
// incoming carry is added to r in 64 bits, t = r + carry. The limb left
// behind is t sign-extended from bit 50: (uint64_t)t << 13 is unsigned and
// keeps only the low 51 bits of t by design (no value is lost that the limb
// needs), and its arithmetic shift right by 13 is the remainder of t by its
// rounding carry (t + 2^50) >> 51, in [-2^50, 2^50 - 1]. The carry out is
// q + ((t + 2^50) >> 51).
constexpr range limb_centre(ledger &log, range t) {
  const range up = range_shift_right(
      log.see(range_add(log, t, exactly(pow2(50))), width::bits64), 51);
  return log.see(range_carry_remainder(log, t, up, pow2(50)), width::bits64);
}

constexpr range split_carry_step(ledger &log, range h, range carry_in,
                                 range &limb) {
  const range q = log.see(range_shift_right(h, 51), width::bits64);
  const range r = {0, pow2(51) - 1};
  const range t = log.see(range_add(log, r, carry_in), width::bits64);
  limb = limb_centre(log, t);
  const range biased = log.see(range_add(log, t, exactly(pow2(50))),
                               width::bits64);
  return log.see(range_add(log, q, range_shift_right(biased, 51)),
                 width::bits64);
}

// field_carry: the five split carries from 128-bit accumulators, then the
// carry out of limb 4 returned as 19 c into limb 0, h0 = limb 0 + 19 c, and
// the last rounding carry (h0 + 2^50) >> 51 from limb 0 into limb 1, all in
// 64 bits. Checks the ranges the chain promises, with the bound on its last
// carry that the caller's operand range allows, and records the widest last
// carry in the caller's summary slot.
constexpr field_range field_carry(ledger &log, range (&h)[5],
                                  int128_t last_carry_limit,
                                  int128_t &last_carry_widest) {
  const scope in(log, op::field_carry);
  range limb[5] = {};
  range carry = exactly(0);
  for (uint32_t i = 0; i < 5; i++) {
    carry = split_carry_step(log, h[i], carry, limb[i]);
  }
  const range folded = log.see(range_scale(log, carry, 19), width::bits64);
  const range h0 = log.see(range_add(log, limb[0], folded), width::bits64);
  limb[0] = limb_centre(log, h0);
  const range last = range_shift_right(
      log.see(range_add(log, h0, exactly(pow2(50))), width::bits64), 51);
  limb[1] = log.see(range_add(log, limb[1], last), width::bits64);

  log.require(check::chain_last_carry, last, below(last_carry_limit + 1));
  const int128_t widest = magnitude(last);
  last_carry_widest = widest > last_carry_widest ? widest : last_carry_widest;

  field_range dst = {};
  for (uint32_t i = 0; i < 5; i++) {
    dst.limb[i] = limb[i];
    const range window =
        i == 1 ? range{chain_window.lo - last_carry_limit,
                       chain_window.hi + last_carry_limit}
               : chain_window;
    log.require(check::chain_output, dst.limb[i], window);
  }
  return dst;
}

// h0 += 19 h5, h1 += 19 h6, h2 += 19 h7, h3 += 19 h8.
constexpr void field_fold(ledger &log, const product_terms &t,
                          product_value (&h)[9]) {
  const scope in(log, op::field_fold);
  for (uint32_t k = 0; k < 4; k++) {
    h[k] = product_add(log, t, h[k], product_scale(log, t, h[k + 5], 19));
  }
}

// The fold and the chain that end field_square and field_mul.
constexpr field_range field_reduce(ledger &log, const product_terms &t,
                                   product_value (&h)[9]) {
  field_fold(log, t, h);
  range low[5] = {};
  for (uint32_t k = 0; k < 5; k++) {
    low[k] = h[k].bound;
  }
  return field_carry(log, low, chain_last_carry_limit, log.last_carry_widest);
}

// ---------------------------------------------------------------------------
// Squaring: the 15 distinct products, mirrors copied, summed by weight.

constexpr field_range field_square_model(ledger &log,
                                         const field_range &src) {
  const scope in(log, op::field_square);
  field_require_multiplicative(log, src);
  const product_terms t = product_terms_of(log, src, src, true);
  linear_value f[5] = {};
  for (uint32_t i = 0; i < 5; i++) {
    f[i] = linear_limb(log, src, i);
  }
  product_value ff[5][5] = {};
  for (uint32_t i = 0; i < 5; i++) {
    for (uint32_t j = 0; j < 5; j++) {
      ff[i][j] = j < i ? ff[j][i] : product_mul(log, t, f[i], f[j]);
    }
  }
  // h_k = ff[0][k] + ff[1][k-1] + ..., added left to right as written.
  product_value h[9] = {};
  for (uint32_t k = 0; k < 9; k++) {
    const uint32_t first = k < 5 ? 0 : k - 4;
    const uint32_t last = k < 5 ? k : 4;
    h[k] = ff[first][k - first];
    for (uint32_t i = first + 1; i <= last; i++) {
      h[k] = product_add(log, t, h[k], ff[i][k - i]);
    }
  }
  return field_reduce(log, t, h);
}

// The remembered result of a call on ranges a and b, if there is one.
constexpr const call_memo *memo_find(const call_memos &memos,
                                     const field_range &a,
                                     const field_range &b) {
  for (const call_memo &memo : memos.slot) {
    if (memo.valid && field_equal(memo.a, a) && field_equal(memo.b, b)) {
      return &memo;
    }
  }
  return nullptr;
}

constexpr field_range memo_store(call_memos &memos, const field_range &a,
                                 const field_range &b,
                                 const field_range &result) {
  memos.slot[memos.next] = {true, a, b, result};
  memos.next = (memos.next + 1) % call_memos::size;
  return result;
}

constexpr field_range field_square(ledger &log, const field_range &src) {
  if (const call_memo *memo = memo_find(log.square_memo, src, src)) {
    return memo->result;
  }
  return memo_store(log.square_memo, src, src, field_square_model(log, src));
}

// ---------------------------------------------------------------------------
// Karatsuba partial products, on linear values (entries) and product
// values (results).

constexpr void karatsuba_mul(ledger &log, const product_terms &t,
                             product_value (&dst)[5],
                             const linear_value (&one)[3],
                             const linear_value (&two)[3]) {
  const scope in(log, op::karatsuba_mul);
  dst[0] = product_mul(log, t, one[0], two[0]);
  dst[1] = product_add(log, t, product_mul(log, t, one[0], two[1]),
                       product_mul(log, t, one[1], two[0]));
  dst[2] = product_add(
      log, t,
      product_add(log, t, product_mul(log, t, one[0], two[2]),
                  product_mul(log, t, one[1], two[1])),
      product_mul(log, t, one[2], two[0]));
  dst[3] = product_add(log, t, product_mul(log, t, one[1], two[2]),
                       product_mul(log, t, one[2], two[1]));
  dst[4] = product_mul(log, t, one[2], two[2]);
}

constexpr void karatsuba_mul_small(ledger &log, const product_terms &t,
                                   product_value (&dst)[3],
                                   const linear_value (&one)[2],
                                   const linear_value (&two)[2]) {
  const scope in(log, op::karatsuba_mul_small);
  dst[0] = product_mul(log, t, one[0], two[0]);
  dst[1] = product_add(log, t, product_mul(log, t, one[0], two[1]),
                       product_mul(log, t, one[1], two[0]));
  dst[2] = product_mul(log, t, one[1], two[1]);
}

constexpr void karatsuba_add_small(ledger &log, linear_value (&dst)[3],
                                   const linear_value (&one)[3],
                                   const linear_value (&two)[2]) {
  const scope in(log, op::karatsuba_add_small);
  dst[0] = linear_add(log, one[0], two[0]);
  dst[1] = linear_add(log, one[1], two[1]);
  dst[2] = one[2];
}

constexpr void karatsuba_add_result_small(ledger &log, const product_terms &t,
                                          product_value (&dst)[5],
                                          const product_value (&one)[5],
                                          const product_value (&two)[3]) {
  const scope in(log, op::karatsuba_add_result_small);
  dst[0] = product_add(log, t, one[0], two[0]);
  dst[1] = product_add(log, t, one[1], two[1]);
  dst[2] = product_add(log, t, one[2], two[2]);
  dst[3] = one[3];
  dst[4] = one[4];
}

constexpr void karatsuba_sub_result(ledger &log, const product_terms &t,
                                    product_value (&dst)[5],
                                    const product_value (&one)[5],
                                    const product_value (&two)[5]) {
  const scope in(log, op::karatsuba_sub_result);
  for (uint32_t k = 0; k < 5; k++) {
    dst[k] = product_sub(log, t, one[k], two[k]);
  }
}

// ---------------------------------------------------------------------------
// Multiplication: the 3 + 2 split, the blocks in the library's order, the
// recombination, the fold and the chain.

constexpr field_range field_mul_model(ledger &log, const field_range &a,
                                      const field_range &b) {
  const scope in(log, op::field_mul);
  field_require_multiplicative(log, a);
  field_require_multiplicative(log, b);
  const product_terms t = product_terms_of(log, a, b, false);

  const linear_value f0[3] = {linear_limb(log, a, 0), linear_limb(log, a, 1),
                              linear_limb(log, a, 2)};
  const linear_value f1[2] = {linear_limb(log, a, 3), linear_limb(log, a, 4)};
  const linear_value g0[3] = {linear_limb(log, b, 0), linear_limb(log, b, 1),
                              linear_limb(log, b, 2)};
  const linear_value g1[2] = {linear_limb(log, b, 3), linear_limb(log, b, 4)};

  product_value p1[3] = {};
  product_value p2[5] = {};
  linear_value p3_left[3] = {};
  linear_value p3_right[3] = {};
  product_value p3[5] = {};
  product_value sum_p1p2[5] = {};
  product_value sub_p3sump1p2[5] = {};

  karatsuba_mul_small(log, t, p1, f1, g1);
  karatsuba_mul(log, t, p2, f0, g0);
  karatsuba_add_small(log, p3_left, f0, f1);
  karatsuba_add_small(log, p3_right, g0, g1);
  karatsuba_mul(log, t, p3, p3_left, p3_right);
  karatsuba_add_result_small(log, t, sum_p1p2, p2, p1);
  karatsuba_sub_result(log, t, sub_p3sump1p2, p3, sum_p1p2);

  product_value h[9] = {};
  h[0] = p2[0];
  h[1] = p2[1];
  h[2] = p2[2];
  h[3] = product_add(log, t, p2[3], sub_p3sump1p2[0]);
  h[4] = product_add(log, t, p2[4], sub_p3sump1p2[1]);
  h[5] = sub_p3sump1p2[2];
  h[6] = product_add(log, t, sub_p3sump1p2[3], p1[0]);
  h[7] = product_add(log, t, sub_p3sump1p2[4], p1[1]);
  h[8] = p1[2];
  return field_reduce(log, t, h);
}

constexpr field_range field_mul(ledger &log, const field_range &a,
                                const field_range &b) {
  if (const call_memo *memo = memo_find(log.mul_memo, a, b)) {
    return memo->result;
  }
  return memo_store(log.mul_memo, a, b, field_mul_model(log, a, b));
}

// ---------------------------------------------------------------------------
// Multiplication by a24 and inversion

constexpr field_range field_mul_a24(ledger &log, const field_range &src) {
  const scope in(log, op::field_mul_a24);
  field_require_multiplicative(log, src);
  range h[5] = {};
  for (uint32_t i = 0; i < 5; i++) {
    h[i] = log.see(range_scale(log, src.limb[i], a24), width::bits128);
  }
  return field_carry(log, h, chain_last_carry_limit_a24,
                     log.last_carry_widest_a24);
}

// field_normalise: the limbs, widened to 128 bits, through field_carry.
constexpr field_range field_normalise(ledger &log, const field_range &src) {
  const scope in(log, op::field_normalise);
  range h[5] = {};
  for (uint32_t i = 0; i < 5; i++) {
    h[i] = log.see(src.limb[i], width::bits128);
  }
  return field_carry(log, h, chain_last_carry_limit, log.last_carry_widest);
}

// ---------------------------------------------------------------------------
// The element policy of curve25519_field.h on intervals: the library's
// inversion chain, ladder step and ladder run on these operations, so that
// the proof follows their sequence by construction. An element is five limb
// ranges; each operation is the interval model of the library function of
// the same name.

// The ladder's swap bit, in a proof for every scalar: either value, always.
struct any_bit {
  constexpr any_bit() = default;
  constexpr any_bit(int32_t) {}
  constexpr any_bit operator^(any_bit) const { return *this; }
};

constexpr field_range field_load(const range *a) {
  return {{a[0], a[1], a[2], a[3], a[4]}};
}
constexpr void field_store(range *dst, const field_range &a) {
  for (uint32_t i = 0; i < 5; i++) {
    dst[i] = a.limb[i];
  }
}

struct interval_ops {
  typedef range limb;
  typedef range element[5];
  typedef any_bit flag;

  ledger &log;

  constexpr void add(range *dst, const range *a, const range *b) {
    field_store(dst, field_add(log, field_load(a), field_load(b)));
  }
  constexpr void sub(range *dst, const range *a, const range *b) {
    field_store(dst, field_sub(log, field_load(a), field_load(b)));
  }
  constexpr void mul(range *dst, const range *a, const range *b) {
    field_store(dst, field_mul(log, field_load(a), field_load(b)));
  }
  constexpr void square(range *dst, const range *a) {
    field_store(dst, field_square(log, field_load(a)));
  }
  constexpr void mul_a24(range *dst, const range *a) {
    field_store(dst, field_mul_a24(log, field_load(a)));
  }
  constexpr void invert(range *dst, const range *a);
  // Whatever the flag, each element ends up holding one of the two: the
  // XOR under a mask creates no value of its own.
  constexpr void cswap(any_bit, range *a, range *b) {
    for (uint32_t i = 0; i < 5; i++) {
      a[i] = b[i] = hull(a[i], b[i]);
    }
  }
  constexpr void step(const range *x_1, range *x_2, range *z_2, range *x_3,
                      range *z_3) {
    generic::ladder_step(*this, x_1, x_2, z_2, x_3, z_3);
  }
  constexpr void copy(range *dst, const range *src) {
    for (uint32_t i = 0; i < 5; i++) {
      dst[i] = src[i];
    }
  }
  constexpr void set(range *dst, int64_t v) {
    for (uint32_t i = 0; i < 5; i++) {
      dst[i] = exactly(i == 0 ? v : 0);
    }
  }
};

// The library's chain of 254 squarings and 11 multiplications.
constexpr void interval_ops::invert(range *dst, const range *a) {
  generic::invert_state<interval_ops> s = {};
  generic::field_invert(*this, dst, a, s);
}

constexpr field_range field_invert(ledger &log, const field_range &src) {
  interval_ops f{log};
  range a[5] = {}, r[5] = {};
  field_store(a, src);
  f.invert(r, a);
  return field_load(r);
}

}  // namespace bounds

#endif
