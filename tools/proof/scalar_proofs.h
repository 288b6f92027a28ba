// SPDX-License-Identifier: MIT
// The arithmetic modulo L (curve25519_scalar.h) in the polynomial domain:
// each block of the reduction run on fresh input variables, its output's
// value compared with its input's, weight by weight (limb i has weight
// 2^(42 i)), for every value of the carries:
//   scalar_fold, for every round of scalar_rounds: the value of the limbs
//     below the folded ones is that of the input modulo L;
//   scalar_carry: the value is unchanged, exactly, whether the carry out of
//     the last limb replaces the top limb or is added to it;
//   scalar_correct: the value plus L times the sign of the top limb
//     (its carry floor(top / 2^63), -1 or 0), exactly;
//   scalar_product: r + k s, exactly.
// and the schedule of scalar_reduce_partial: each round starts at the top
// the round before left. With the no-overflow proof (tools/bounds), which
// shows that nothing overflows, that the value scalar_reduce_partial leaves
// lies in [-delta, L) and that a carry chain leaves limbs 0 to 5 in
// [0, 2^42), this proves that scalar_reduce gives x mod L, in [0, L), for
// every input of its range: the value entering scalar_correct is x plus a
// multiple of L, in [-delta, L), and its top limb's sign is its own, so
// the correction adds L exactly when it is negative.
#ifndef X25519_PROOF_SCALAR_PROOFS_H
#define X25519_PROOF_SCALAR_PROOFS_H

#include "../../src/multiplication/karatsuba/curve25519_scalar.h"
#include "polynomial_domain.h"

namespace proof {

// The masked selection: v & mask for a mask of all ones or all zeros, here
// the carry floor(t / 2^63) of a limb t that fits 64 bits (the no-overflow
// proof shows it does), -1 or 0: v & mask = -mask v.
struct scalar_arithmetic : polynomial_arithmetic {
  static constexpr poly select(const poly &mask, const poly &v) {
    return -poly_mul(mask, v);
  }
};

typedef scalar_arithmetic S;
constexpr uint32_t scalar_n = generic::scalar_wide_limbs;
constexpr uint32_t scalar_k = generic::scalar_limbs;

// ---------------------------------------------------------------------------
// Values by weight: d[i] the coefficient of a monomial at weight 2^(42 i).

// Whether sum d_i 2^(42 i) is zero, exactly: from the lowest weight up,
// each must be a multiple of 2^42, which carries into the next.
constexpr bool weights_zero(const int128_t (&d)[scalar_n]) {
  int128_t carry = 0;
  for (uint32_t i = 0; i < scalar_n; i++) {
    const int128_t v = d[i] + carry;
    if ((v & generic::scalar_mask) != 0) {
      return false;
    }
    carry = v >> generic::scalar_bits;
  }
  return carry == 0;
}

__extension__ typedef unsigned __int128 uint128_l;

// Numbers below 2^256, for the same sum modulo L.
struct number_l {
  uint64_t w[4];
};

constexpr number_l order_l = {{0x5812631a5cf5d3edu, 0x14def9dea2f79cd6u, 0, 0x1000000000000000u}};

constexpr bool number_at_least(const number_l &a, const number_l &b) {
  for (int32_t i = 3; i >= 0; i--) {
    if (a.w[i] != b.w[i]) {
      return a.w[i] > b.w[i];
    }
  }
  return true;
}

constexpr number_l number_minus(const number_l &a, const number_l &b) {
  number_l r = {};
  uint64_t borrow = 0;
  for (uint32_t i = 0; i < 4; i++) {
    const uint128_l d = static_cast<uint128_l>(a.w[i]) - b.w[i] - borrow;
    r.w[i] = static_cast<uint64_t>(d);
    borrow = static_cast<uint64_t>(d >> 64) & 1;
  }
  return r;
}

constexpr number_l number_plus(const number_l &a, const number_l &b) {
  number_l r = {};
  uint64_t carry = 0;
  for (uint32_t i = 0; i < 4; i++) {
    const uint128_l s = static_cast<uint128_l>(a.w[i]) + b.w[i] + carry;
    r.w[i] = static_cast<uint64_t>(s);
    carry = static_cast<uint64_t>(s >> 64);
  }
  return r;
}

// a + b modulo L, for a and b below L (their sum fits 256 bits).
constexpr number_l mod_l_add(const number_l &a, const number_l &b) {
  const number_l s = number_plus(a, b);
  return number_at_least(s, order_l) ? number_minus(s, order_l) : s;
}

// c modulo L for a signed 128-bit c (|c| < L).
constexpr number_l mod_l_of(int128_t c) {
  const uint128_l m = c < 0 ? -static_cast<uint128_l>(c) : c;
  const number_l magnitude = {{static_cast<uint64_t>(m), static_cast<uint64_t>(m >> 64), 0, 0}};
  const bool zero = m == 0;
  return c < 0 && !zero ? number_minus(order_l, magnitude) : magnitude;
}

// a 2^42 modulo L for a below L: a 2^42 < 2^295 is t 2^252 + low with
// t < 2^43, and t 2^252 = -t delta (mod L), so low - t delta, in
// (-2^168, 2^252), is the residue, or that plus L.
constexpr number_l mod_l_shift(const number_l &a) {
  constexpr uint32_t bits = generic::scalar_bits;
  uint64_t t[5] = {};
  for (uint32_t i = 0; i < 4; i++) {
    t[i] |= a.w[i] << bits;
    t[i + 1] = a.w[i] >> (64 - bits);
  }
  const uint64_t top = t[3] >> 60 | t[4] << 4;
  const number_l low = {{t[0], t[1], t[2], t[3] & ((uint64_t{1} << 60) - 1)}};
  // top times delta = order_l's words 0 and 1.
  const uint128_l p0 = static_cast<uint128_l>(top) * order_l.w[0];
  const uint128_l p1 = static_cast<uint128_l>(top) * order_l.w[1] + (p0 >> 64);
  const number_l product = {{static_cast<uint64_t>(p0), static_cast<uint64_t>(p1),
                             static_cast<uint64_t>(p1 >> 64), 0}};
  return number_at_least(low, product) ? number_minus(low, product)
                                       : number_plus(number_minus(low, product), order_l);
}

// Whether sum d_i 2^(42 i) is a multiple of L, by Horner's rule modulo L.
constexpr bool weights_divisible_by_l(const int128_t (&d)[scalar_n]) {
  number_l acc = {};
  for (int32_t i = scalar_n - 1; i >= 0; i--) {
    acc = mod_l_add(mod_l_shift(acc), mod_l_of(d[i]));
  }
  return acc.w[0] == 0 && acc.w[1] == 0 && acc.w[2] == 0 && acc.w[3] == 0;
}

// For every monomial of the difference out - in (given by weight), the
// weighted sum of its coefficients is zero (exact) or a multiple of L.
template <uint32_t out_count, uint32_t in_count>
constexpr bool difference_holds(const context &ctx, const poly (&out)[out_count],
                                const poly (&in)[in_count], bool exact) {
  if (ctx.error) {
    return false;
  }
  poly d[scalar_n];
  for (uint32_t i = 0; i < scalar_n; i++) {
    d[i] = (i < out_count ? out[i] : poly()) - (i < in_count ? in[i] : poly());
  }
  for (uint32_t k = 0; k < scalar_n; k++) {
    for (uint32_t t = 0; t < d[k].n; t++) {
      const term &m = d[k].t[t];
      int128_t c[scalar_n] = {};
      for (uint32_t w = 0; w < scalar_n; w++) {
        for (uint32_t j = 0; j < d[w].n; j++) {
          if (d[w].t[j].u == m.u && d[w].t[j].v == m.v) {
            c[w] = d[w].t[j].c;
          }
        }
      }
      if (exact ? !weights_zero(c) : !weights_divisible_by_l(c)) {
        return false;
      }
    }
  }
  return true;
}

constexpr void fresh_wides(context &ctx, poly (&h)[scalar_n]) {
  for (poly &x : h) {
    x = poly_variable(ctx);
  }
}

// The limbs of the state whose value counts: 0 to top.
template <uint32_t count>
constexpr void limbs_of(poly (&dst)[count], const poly (&h)[scalar_n]) {
  for (uint32_t i = 0; i < count; i++) {
    dst[i] = h[i];
  }
}

// ---------------------------------------------------------------------------
// The blocks

// One round's fold: limbs 0 to top - count (those left) against limbs 0 to
// top (those the state held), modulo L.
template <uint32_t round_index>
constexpr bool prove_scalar_fold() {
  constexpr generic::scalar_round round = generic::scalar_rounds[round_index];
  context ctx;
  poly h[scalar_n];
  fresh_wides(ctx, h);
  poly before[round.top + 1];
  limbs_of(before, h);
  generic::scalar_fold<S>(h, round);
  poly after[round.top - round.count + 1];
  limbs_of(after, h);
  return difference_holds(ctx, after, before, false);
}

// A carry chain up to top: limbs 0 to top after it against limbs 0 to
// top - 1 before it when the top is replaced, 0 to top when it is kept.
template <uint32_t top, generic::scalar_top old>
constexpr bool prove_scalar_carry() {
  context ctx;
  poly h[scalar_n];
  fresh_wides(ctx, h);
  constexpr uint32_t counted = old == generic::scalar_top::kept ? top + 1 : top;
  poly before[counted];
  limbs_of(before, h);
  generic::scalar_carry<S>(h, top, old);
  poly after[top + 1];
  limbs_of(after, h);
  return difference_holds(ctx, after, before, true);
}

// The correction: limbs 0 to 6 out against limbs 0 to 6 in, plus L times
// the negated sign carry of limb 6 (the variable floor(limb 6 / 2^63)).
constexpr bool prove_scalar_correct() {
  context ctx;
  poly h[scalar_n];
  fresh_wides(ctx, h);
  const poly top = h[generic::scalar_fold_at];
  poly before[scalar_k];
  limbs_of(before, h);
  poly out[scalar_k];
  generic::scalar_correct<S>(out, h);
  // The sign carry the text took, keyed by limb 6 and 63.
  const poly sign = poly_carry(top, 63);
  for (uint32_t i = 0; i < 3; i++) {
    before[i] -= poly_scale(sign, generic::scalar_delta[i]);
  }
  before[generic::scalar_fold_at] -= sign;
  return !ctx.error && ctx.carry_count == 1 + generic::scalar_fold_at &&
         difference_holds(ctx, out, before, true);
}

// r + k s as the 13 limbs scalar_product leaves, exactly.
constexpr bool prove_scalar_product() {
  context ctx;
  poly r[scalar_k], k[scalar_k], s[scalar_k];
  for (uint32_t i = 0; i < scalar_k; i++) {
    r[i] = poly_variable(ctx);
    k[i] = poly_variable(ctx);
    s[i] = poly_variable(ctx);
  }
  poly want[scalar_n];
  for (uint32_t i = 0; i < scalar_k; i++) {
    want[i] += r[i];
    for (uint32_t j = 0; j < scalar_k; j++) {
      want[i + j] += poly_mul(k[i], s[j]);
    }
  }
  poly h[scalar_n];
  generic::scalar_product<S>(h, r, k, s);
  return difference_holds(ctx, h, want, true);
}

// The schedule of scalar_reduce_partial: the first round folds the input's
// top limb, each later one starts at the top the one before left, and the
// last leaves limbs 0 to 5; scalar_canonical then carries into limb 6.
constexpr bool prove_scalar_schedule() {
  constexpr uint32_t rounds = sizeof generic::scalar_rounds / sizeof generic::scalar_rounds[0];
  bool ok = generic::scalar_rounds[0].top == scalar_n - 1;
  for (uint32_t r = 1; r < rounds; r++) {
    const generic::scalar_round &before = generic::scalar_rounds[r - 1];
    ok = ok && generic::scalar_rounds[r].top == before.top - before.count + 1;
  }
  const generic::scalar_round &last = generic::scalar_rounds[rounds - 1];
  return ok && last.top - last.count + 1 == generic::scalar_fold_at;
}

// Each round's fold and the carry that follows it, as the schedule runs
// them.
template <uint32_t r>
constexpr bool prove_scalar_round() {
  constexpr generic::scalar_round round = generic::scalar_rounds[r];
  return prove_scalar_fold<r>() &&
         prove_scalar_carry<round.top - round.count + 1, generic::scalar_top::replaced>();
}

constexpr uint32_t scalar_round_count =
    sizeof generic::scalar_rounds / sizeof generic::scalar_rounds[0];

}  // namespace proof

#endif
