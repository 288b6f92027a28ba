// SPDX-License-Identifier: MIT
// Inversion in GF(p), p = 2^255 - 19, by Bernstein and Yang's divsteps
// ("Fast constant-time gcd computation and modular inversion", TCHES 2019),
// for the paths outside the ladder: the fixed base and the Ed25519
// conversion. The ladder keeps the chain of curve25519_field.h.
//
// Written once over a policy D, as the rest of the arithmetic is: the
// library instantiates it with its machine types, the no-overflow proof
// (tools/bounds) with intervals, the value checks of tools/proof with
// constexpr integers. A private header of the library: it is not installed.
//
// The method. One divstep maps (delta, f, g), f odd, to
//   (1 - delta, g, (g - f) / 2)          when delta > 0 and g is odd,
//   (1 + delta, f, (g + (g mod 2) f) / 2) otherwise.
// From (1, p, x) the steps keep gcd(f, g) = gcd(p, x) and drive g to 0,
// and f to +-1 when x is not a multiple of p. Each step is a matrix with
// entries in {0, +-1, +-2} applied to (f, g) and halved, so that n steps
// give 2^n (f_n, g_n) = T (p, x) for an integer matrix T. The inverse
// follows from tracking, beside f and g, two values d and e modulo p with
// f = d x and g = e x (mod p): from (d, e) = (0, 1), they receive the same
// matrix and the same halving, the halving done modulo p. At the end
// f = +-1 = d x, so 1 / x = +-d.
//
// The bound. Theorem 11.2 of the paper: for f odd and any g with
// f^2 + 4 g^2 <= 5 2^(2 b) for a real b >= 46, every m >= floor((49 b +
// 57) / 17) has g_m = 0. Here f = p < 2^255 and 0 <= g < p (the operand is
// reduced first), so f^2 + 4 g^2 < 5 2^510 and b = 255: m = floor(12552 /
// 17) = 738 steps suffice for every operand. (For any g below 2^256, b =
// 256 gives 741.) Once g is 0 a step only doubles the first row of T and
// leaves f, and d modulo p, as they are, so running more steps is harmless.
//
// The batches. The choice between the two cases reads only the sign of
// delta and the lowest bit of g. After k steps the low 62 - k bits of f and
// g follow from their low 62 bits alone, so 62 steps run on one 64-bit limb
// of each and build T for those 62 steps, with entries of at most 2^62 in
// magnitude (each step at most doubles them); T is then applied to the
// full f, g, d and e, and the result divided by 2^62 exactly: for f and g
// because their low 62 bits vanish, for d and e after adding the multiple
// of p that makes them vanish. 12 batches of 62 steps, 744 >= 738.
//
// Every step and every batch runs the same operations whatever the
// operand: the two cases are chosen by masks, not by branches.
//
// The integers f, g, d and e are held in five limbs of radix 2^62: limbs 0
// to 3 in [0, 2^62), limb 4 signed, so that the value is the sum of limb i
// times 2^(62 i) however limb 4 is signed; p = (2^62 - 19, 2^62 - 1,
// 2^62 - 1, 2^62 - 1, 2^7 - 1).
//
// The policy D: the arithmetic policy of curve25519_field.h (limb, wide,
// mul, widen, low, shift, scale, times, centre; the field's carry chain
// ends the inversion), a type D::pair of two limbs with + and [] and made by
// D::pair_of(a, b), and the masked operations, each on a limb, or on a
// pair under one mask for both:
//   D::keep(mask, x)                  x where mask is all ones, 0 where zero
//   D::add_negated(a, mask, x)        a - x where mask is all ones, a + x
//                                     where zero
//   D::select_from_sum(mask, a, b, s) b where mask is all ones, a where
//                                     zero, given s = b - a where all ones
//   D::negate(mask, x)                -x where mask is all ones, x where zero
// and on limbs
//   D::bit_mask(x, i)                 all ones where bit i of x is set
//   D::mul_low(x, y)                  the low 64 bits of x y, as a limb
// divsteps_ops<A, P> below gives them to an arithmetic policy A by masked
// forms; the interval domain gives its own. A mask is always 0 or -1.
#ifndef CURVE25519_DIVSTEPS_H
#define CURVE25519_DIVSTEPS_H

#include "curve25519_field.h"

#include <stdint.h>

namespace generic {

// Bits per limb of the integers, and steps per batch.
constexpr int32_t divsteps_limb_bits = 62;
constexpr int64_t divsteps_limb_mask = (int64_t{1} << divsteps_limb_bits) - 1;
constexpr int32_t divsteps_batches = 12;

// Theorem 11.2's bound for b = 255 (see above): floor((49 b + 57) / 17).
constexpr int32_t divsteps_bound_bits = 255;
constexpr int32_t divsteps_bound = (49 * divsteps_bound_bits + 57) / 17;
static_assert(divsteps_bound == 738);
static_assert(divsteps_batches * divsteps_limb_bits >= divsteps_bound,
              "fewer divsteps than Theorem 11.2 requires for 255-bit operands");

// 19^-1 modulo 2^64 (19 x = 1 + 10 2^64 for this x): since p = -19 modulo
// 2^62, adding k p with k = (w 19^-1) mod 2^62 clears the low 62 bits of w.
constexpr uint64_t divsteps_inverse_19 = 0x86bca1af286bca1bu;
static_assert(uint64_t{19} * divsteps_inverse_19 == 1);

// The bits of limb 4 of a radix-2^62 integer that lie below 2^255.
constexpr int32_t divsteps_top_bits = 255 - 4 * divsteps_limb_bits;

// Two limbs, for the two entries of a row of the matrix, which every step
// updates alike; the portable form of a pair, operation by operation on
// each lane (the library uses two lanes of a vector register where the
// compiler offers them).
template <class L>
struct divsteps_pair {
  L lane[2];

  constexpr L operator[](uint32_t i) const { return lane[i]; }
};

template <class L>
constexpr divsteps_pair<L> operator+(const divsteps_pair<L> &a,
                                     const divsteps_pair<L> &b) {
  return {{a.lane[0] + b.lane[0], a.lane[1] + b.lane[1]}};
}
template <class L>
constexpr divsteps_pair<L> operator-(const divsteps_pair<L> &a,
                                     const divsteps_pair<L> &b) {
  return {{a.lane[0] - b.lane[0], a.lane[1] - b.lane[1]}};
}
template <class L>
constexpr divsteps_pair<L> operator&(const divsteps_pair<L> &a,
                                     const divsteps_pair<L> &b) {
  return {{a.lane[0] & b.lane[0], a.lane[1] & b.lane[1]}};
}
template <class L>
constexpr divsteps_pair<L> operator^(const divsteps_pair<L> &a,
                                     const divsteps_pair<L> &b) {
  return {{a.lane[0] ^ b.lane[0], a.lane[1] ^ b.lane[1]}};
}

// The masked operations, on a limb or on a pair whose mask is spread over
// both lanes; the same instructions run whatever the mask.
template <class L>
constexpr L divsteps_keep(L mask, L x) {
  return x & mask;
}

// a + (x ^ mask) - mask: x complemented and incremented under the mask,
// which is negation in two's complement; the mask subtracted from a first,
// so that x's path is one operation shorter.
template <class L>
constexpr L divsteps_add_negated(L a, L mask, L x) {
  return (a - mask) + (x ^ mask);
}

template <class L>
constexpr L divsteps_select_from_sum(L mask, L a, L s) {
  return a + (s & mask);
}

// The masked operations of the policy for an arithmetic policy A whose
// limb is a machine integer, and a pair type P of two of them: a vector
// type of the compiler, or divsteps_pair.
template <class A, class P = divsteps_pair<typename A::limb>>
struct divsteps_ops : A {
  typedef typename A::limb limb;
  typedef typename A::ulimb ulimb;
  typedef P pair;

  static constexpr pair pair_of(limb a, limb b) { return pair{a, b}; }
  static constexpr pair spread(limb mask) { return pair{mask, mask}; }

  static constexpr limb keep(limb mask, limb x) { return divsteps_keep(mask, x); }
  static constexpr pair keep(limb mask, pair x) {
    return divsteps_keep(spread(mask), x);
  }
  static constexpr limb add_negated(limb a, limb mask, limb x) {
    return divsteps_add_negated(a, mask, x);
  }
  static constexpr pair add_negated(pair a, limb mask, pair x) {
    return divsteps_add_negated(a, spread(mask), x);
  }
  static constexpr limb select_from_sum(limb mask, limb a, limb, limb s) {
    return divsteps_select_from_sum(mask, a, s);
  }
  static constexpr pair select_from_sum(limb mask, pair a, pair, pair s) {
    return divsteps_select_from_sum(spread(mask), a, s);
  }
  static constexpr limb negate(limb mask, limb x) {
    return divsteps_add_negated(limb(0), mask, x);
  }
  // Bit i moved to the sign and spread: two shifts, as A::centre's.
  static constexpr limb bit_mask(limb x, int32_t i) {
    return static_cast<limb>(static_cast<ulimb>(x) << (63 - i)) >> 63;
  }
  static constexpr limb mul_low(limb x, limb y) {
    return static_cast<limb>(static_cast<ulimb>(x) * static_cast<ulimb>(y));
  }
};

// Everything the inversion holds that depends on the operand, in one place,
// so that the caller can wipe it afterwards: f, g, d, e, eta = -delta, the
// matrix of the last batch, (u, v, q, r) for 2^62 (f', g') = (u f + v g,
// q f + r g), and the new g or e while f or d is updated.
template <class D>
struct divsteps_state {
  typename D::limb f[5], g[5], d[5], e[5];
  typename D::limb eta;
  typename D::limb t[4];
  typename D::limb next[5];
};

// x * 2^s for a limb x whose product fits: the multiplication that
// compilers make a shift, written so that every domain reads it as one.
template <class D>
constexpr limb<D> divsteps_times_pow2(limb<D> x, int32_t s) {
  return x * limb<D>(int64_t{1} << s);
}

// g = the value of src in [0, p), in radix 2^62, for src limbs below 2^52
// in magnitude (the operand range of every multiplicative operation, which
// the no-overflow proof covers). First its canonical limbs in radix 2^51,
// as the encoding finds them: q = floor(v / p) from 2^255 = 19 (mod p),
// estimated from the top limb and refined through the others, so that
// v + 19 q = q 2^255 + (v mod p); carries that truncate, and drop the last
// one (which is q), then leave v mod p. Then the 255 bits regrouped into
// limbs of 62. Reducing first is what makes every multiple of p, not only
// the zero limbs, invert to zero, and keeps g below p for the bound.
template <class D>
constexpr void divsteps_load(limb<D> *g, const limb<D> *src) {
  limb<D> q = (D::times(src[4], fold_factor) + limb<D>(limb_half)) >> limb_bits;
  q = (src[0] + q) >> limb_bits;
  q = (src[1] + q) >> limb_bits;
  q = (src[2] + q) >> limb_bits;
  q = (src[3] + q) >> limb_bits;
  q = (src[4] + q) >> limb_bits;

  limb<D> c[5];
  c[0] = src[0] + D::times(q, fold_factor);
  c[1] = src[1] + (c[0] >> limb_bits);
  c[2] = src[2] + (c[1] >> limb_bits);
  c[3] = src[3] + (c[2] >> limb_bits);
  c[4] = src[4] + (c[3] >> limb_bits);
  FIELD_UNROLL
  for (uint32_t i = 0; i < 5; i++) {
    c[i] = c[i] & limb<D>(limb_mask);
  }

  // Limb k of radix 2^62 takes bits 62 k to 62 k + 61: the top of one
  // limb of radix 2^51 and the bottom of the next, whose bits are
  // disjoint, so that their sum is their union.
  g[0] = c[0] + divsteps_times_pow2<D>(c[1] & limb<D>((int64_t{1} << 11) - 1), 51);
  g[1] = (c[1] >> 11) +
         divsteps_times_pow2<D>(c[2] & limb<D>((int64_t{1} << 22) - 1), 40);
  g[2] = (c[2] >> 22) +
         divsteps_times_pow2<D>(c[3] & limb<D>((int64_t{1} << 33) - 1), 29);
  g[3] = (c[3] >> 33) +
         divsteps_times_pow2<D>(c[4] & limb<D>((int64_t{1} << 44) - 1), 18);
  g[4] = c[4] >> 44;
}

// One divstep on eta = -delta and the low limbs f and g, and on the rows
// uv = (u, v) and qr = (q, r) of the matrix built so far; odd is all ones
// when g is odd, zero otherwise, and leaves the same for the new g. eta
// rather than delta: its sign bit is the condition delta > 0. The swap of
// the first case, (f, g) -> (g, -f), and the general step g -> (g + (g mod
// 2) f) / 2 are merged: the new g is (g + f') / 2 with f' = -f when the
// step swaps, f when g is odd and 0 otherwise, and the new f is g when it
// swaps, which is f + (g + f') then. The rows of the matrix follow the
// same two moves, the halving of g becoming a doubling of the first row.
//
// The step's one long dependency runs from the parity of g to the next
// one: the swap is the parity under the sign of eta, f' is formed from f
// under the parity and negated under the swap only then, and the next
// parity is read from bit 1 of g + f' rather than from the halved g, each
// keeping an operation off that path.
template <class D>
FIELD_BLOCK void divsteps_step(limb<D> &eta, limb<D> &f, limb<D> &g,
                               limb<D> &odd, typename D::pair &uv,
                               typename D::pair &qr) {
  // All ones when g is odd and delta > 0.
  const limb<D> swap = D::keep(odd, D::bit_mask(eta, 63));
  const limb<D> sum = D::add_negated(g, swap, D::keep(odd, f));
  const typename D::pair qr_sum = D::add_negated(qr, swap, D::keep(odd, uv));

  f = D::select_from_sum(swap, f, g, sum);
  uv = D::select_from_sum(swap, uv, qr, qr_sum);
  uv = uv + uv;
  qr = qr_sum;
  // delta -> 1 - delta or 1 + delta.
  eta = D::negate(swap, eta) - limb<D>(1);
  g = sum >> 1;
  odd = D::bit_mask(sum, 1);
}

// 62 divsteps from the low limbs of f and g: t = (u, v, q, r) is their
// matrix, eta carried on.
template <class D>
FIELD_BLOCK void divsteps_batch(limb<D> &eta, limb<D> f, limb<D> g,
                                limb<D> (&t)[4]) {
  typename D::pair uv = D::pair_of(limb<D>(1), limb<D>(0));
  typename D::pair qr = D::pair_of(limb<D>(0), limb<D>(1));
  limb<D> odd = limb<D>(0) - (g & limb<D>(1));
  for (int32_t i = 0; i < divsteps_limb_bits; i++) {
    divsteps_step<D>(eta, f, g, odd, uv, qr);
  }
  t[0] = uv[0];
  t[1] = uv[1];
  t[2] = qr[0];
  t[3] = qr[1];
}

// (f, g) = (a f + b g) / 2^62 for one row (a, b) of the matrix: exact, the
// low 62 bits of the sum being zero. This and the update of d and e are
// left to the compiler to inline or not: on x86-64 both compilers inline
// them, on the 32-bit targets, where each of their ten products is a
// sequence of 32-bit ones, forced inlining made the inversion 27 KB of
// code for GCC on i686 (21 KB as it is) for 1.5% fewer instructions.
template <class D>
constexpr void divsteps_apply(limb<D> *dst, limb<D> a, limb<D> b,
                                const limb<D> *f, const limb<D> *g) {
  wide<D> c = D::shift(D::mul(a, f[0]) + D::mul(b, g[0]), divsteps_limb_bits);
  FIELD_UNROLL
  for (uint32_t i = 1; i < 5; i++) {
    c += D::mul(a, f[i]) + D::mul(b, g[i]);
    dst[i - 1] = D::low(c) & limb<D>(divsteps_limb_mask);
    c = D::shift(c, divsteps_limb_bits);
  }
  dst[4] = D::low(c);
}

// dst = (a d + b e) / 2^62 modulo p: k p is added first, with k below
// 2^62 such that the low 62 bits of the sum vanish; since p = 2^255 - 19,
// adding k p is subtracting 19 k at limb 0 and adding k 2^7 at limb 4.
template <class D>
constexpr void divsteps_apply_mod(limb<D> *dst, limb<D> a, limb<D> b,
                                    const limb<D> *d, const limb<D> *e) {
  wide<D> c = D::mul(a, d[0]) + D::mul(b, e[0]);
  const limb<D> k =
      D::mul_low(D::low(c), limb<D>(static_cast<int64_t>(divsteps_inverse_19))) &
      limb<D>(divsteps_limb_mask);
  const wide<D> k_wide = D::widen(k);
  c = D::shift(c - D::scale(k_wide, fold_factor), divsteps_limb_bits);
  FIELD_UNROLL
  for (uint32_t i = 1; i < 4; i++) {
    c += D::mul(a, d[i]) + D::mul(b, e[i]);
    dst[i - 1] = D::low(c) & limb<D>(divsteps_limb_mask);
    c = D::shift(c, divsteps_limb_bits);
  }
  c += D::mul(a, d[4]) + D::mul(b, e[4]) +
       D::scale(k_wide, int32_t{1} << divsteps_top_bits);
  dst[3] = D::low(c) & limb<D>(divsteps_limb_mask);
  dst[4] = D::low(D::shift(c, divsteps_limb_bits));
}

// The field element of sign(f) d: d's 255 low bits regrouped into limbs
// of radix 2^51, its bits from 2^255 up folded back as 19 times their
// value, the sign of f (+-1, the sign of its limb 4) applied, and the
// carry chain of the field operations, so that dst has the limb ranges of
// every other operation's result.
template <class D>
constexpr void divsteps_store(limb<D> *dst, const limb<D> *d, limb<D> f_top) {
  const limb<D> negative = f_top >> 63;
  limb<D> c[5];
  c[0] = d[0] & limb<D>(limb_mask);
  c[1] = (d[0] >> 51) +
         divsteps_times_pow2<D>(d[1] & limb<D>((int64_t{1} << 40) - 1), 11);
  c[2] = (d[1] >> 40) +
         divsteps_times_pow2<D>(d[2] & limb<D>((int64_t{1} << 29) - 1), 22);
  c[3] = (d[2] >> 29) +
         divsteps_times_pow2<D>(d[3] & limb<D>((int64_t{1} << 18) - 1), 33);
  c[4] = (d[3] >> 18) +
         divsteps_times_pow2<D>(d[4] & limb<D>((int64_t{1} << divsteps_top_bits) - 1), 44);
  c[0] = c[0] + D::times(d[4] >> divsteps_top_bits, fold_factor);
  FIELD_UNROLL
  for (uint32_t i = 0; i < 5; i++) {
    c[i] = D::negate(negative, c[i]);
  }
  field_normalise<D>(dst, c);
}

// dst = 1 / src (zero for src = 0 modulo p), through the state s, which
// the caller wipes; src limbs below 2^52 in magnitude, dst in the ranges of
// a carry chain's output. src and dst may be the same array.
template <class D>
constexpr void field_invert_divsteps(limb<D> *dst, const limb<D> *src,
                                     divsteps_state<D> &s) {
  divsteps_load<D>(s.g, src);
  s.f[0] = limb<D>(divsteps_limb_mask - 18);
  s.f[1] = limb<D>(divsteps_limb_mask);
  s.f[2] = limb<D>(divsteps_limb_mask);
  s.f[3] = limb<D>(divsteps_limb_mask);
  s.f[4] = limb<D>((int64_t{1} << divsteps_top_bits) - 1);
  FIELD_UNROLL
  for (uint32_t i = 0; i < 5; i++) {
    s.d[i] = limb<D>(0);
    s.e[i] = limb<D>(i == 0 ? 1 : 0);
  }
  s.eta = limb<D>(-1);
  for (int32_t batch = 0; batch < divsteps_batches; batch++) {
    divsteps_batch<D>(s.eta, s.f[0], s.g[0], s.t);
    divsteps_apply<D>(s.next, s.t[2], s.t[3], s.f, s.g);
    divsteps_apply<D>(s.f, s.t[0], s.t[1], s.f, s.g);
    FIELD_UNROLL
    for (uint32_t i = 0; i < 5; i++) {
      s.g[i] = s.next[i];
    }
    divsteps_apply_mod<D>(s.next, s.t[2], s.t[3], s.d, s.e);
    divsteps_apply_mod<D>(s.d, s.t[0], s.t[1], s.d, s.e);
    FIELD_UNROLL
    for (uint32_t i = 0; i < 5; i++) {
      s.e[i] = s.next[i];
    }
  }
  divsteps_store<D>(dst, s.d, s.f[4]);
}

}  // namespace generic

#endif
