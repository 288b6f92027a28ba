// SPDX-License-Identifier: MIT
// Arithmetic modulo L = 2^252 + 27742317777372353535851937790883648493,
// the order of the Ed25519 base point, for the scalars of signatures: the
// reduction of a 64-byte hash and S = (r + k s) mod L (RFC 8032 sections
// 5.1.6 and 5.1.7). Written once over the arithmetic policy A of
// curve25519_field.h, so that the library runs it on its machine types
// and the proofs on intervals and polynomials. A private header of the
// library: it is not installed.
//
// A scalar is seven limbs of radix 2^42: 6 x 42 = 252, so that 2^252, the
// leading term of L, is exactly the weight of limb 6 and folds back as
//   2^252 = -delta (mod L),  delta = L - 2^252 < 2^125,
// three limbs of delta in the place of one limb of weight 2^252 or more.
// The 64-byte input of a reduction is 13 limbs (546 bits): a hash, or a
// product of two scalars plus a third.
//
// Constant time: limbs and accumulators enter only additions,
// subtractions, multiplications, shifts and masks; every loop bound and
// index is fixed. The final correction adds L under a mask taken from the
// sign, never under a branch.
//
// Besides the members curve25519_field.h documents, A provides
//   A::select(mask, v)      v & mask, for a mask of all ones or all zeros
#ifndef CURVE25519_SCALAR_H
#define CURVE25519_SCALAR_H

#include "curve25519_field.h"

#include <stdint.h>

namespace generic {

constexpr int32_t scalar_bits = 42;
constexpr int64_t scalar_mask = (int64_t{1} << scalar_bits) - 1;
// Limbs of a scalar (limb 6 holds bits 252 and up), and of the 546-bit
// input of a reduction.
constexpr uint32_t scalar_limbs = 7;
constexpr uint32_t scalar_wide_limbs = 13;
// The limb whose weight is 2^252, and what one unit of it folds into.
constexpr uint32_t scalar_fold_at = 6;
// delta = L - 2^252 in radix 2^42, and 2^252 itself as limb 6: L's limbs
// are {delta_0, delta_1, delta_2, 0, 0, 0, 1}.
constexpr int64_t scalar_delta[3] = {0x31a5cf5d3ed, 0x1e735960498,
                                     0x14def9dea2f};

// The limbs of one reduction round: folding limbs top down to
// top - count + 1 may not feed a limb that is folded in the same round
// (limb i folds into i - 6 to i - 4), and the round ends with a carry chain
// whose last carry lands in the lowest folded limb, the new top.
struct scalar_round {
  uint32_t top;
  uint32_t count;
};

// From 546 bits to 257 (13 limbs to 10, then to 7), then twice the
// carry out of limb 5, a few units at most and then at most one: the value
// is then within [-delta, L) (see scalar_reduce_partial).
constexpr scalar_round scalar_rounds[4] = {{12, 4}, {9, 4}, {6, 1}, {6, 1}};

// Limbs top down to top - count + 1, each taken as a 64-bit limb, fold
// into the limbs six below: x 2^(42 i) = -x delta 2^(42 (i - 6)) (mod L).
template <class A>
constexpr void scalar_fold(wide<A> *h, const scalar_round &round) {
  for (uint32_t k = 0; k < round.count; k++) {
    const uint32_t i = round.top - k;
    const limb<A> x = A::low(h[i]);
    h[i - 6] = h[i - 6] - A::mul(x, limb<A>(scalar_delta[0]));
    h[i - 5] = h[i - 5] - A::mul(x, limb<A>(scalar_delta[1]));
    h[i - 4] = h[i - 4] - A::mul(x, limb<A>(scalar_delta[2]));
  }
}

// Floor carries from limb 0 up to limb top - 1, each leaving its limb in
// [0, 2^42); the last lands in limb top, which it replaces when that limb
// has just been folded away (the value is then that of limbs 0 to top - 1)
// and to which it is added when the limb holds the value's top part.
// Either way the value is unchanged.
enum class scalar_top : uint8_t { replaced, kept };

template <class A>
constexpr void scalar_carry(wide<A> *h, uint32_t top, scalar_top old) {
  for (uint32_t i = 0; i < top; i++) {
    const wide<A> carry = A::shift(h[i], scalar_bits);
    h[i] = A::widen(A::low(h[i]) & scalar_mask);
    if (i + 1 < top || old == scalar_top::kept) {
      h[i + 1] += carry;
    } else {
      h[top] = carry;
    }
  }
}

// From 13 limbs in [0, 2^42) to a value congruent modulo L, held in limbs
// 0 to 5 as the last round's fold leaves them (limb 6 is folded away):
// limbs 0 to 5 in [0, 2^42), less delta's limbs times the carry out of
// limb 5 in the previous round, in [-1, 1]. Their value, at least
// 0 - delta and at most 2^252 - 1 + delta, lies in [-delta, L).
template <class A>
constexpr void scalar_reduce_partial(wide<A> (&h)[scalar_wide_limbs]) {
  constexpr uint32_t last = sizeof scalar_rounds / sizeof scalar_rounds[0] - 1;
  for (uint32_t r = 0; r < last; r++) {
    scalar_fold<A>(h, scalar_rounds[r]);
    scalar_carry<A>(h, scalar_rounds[r].top - scalar_rounds[r].count + 1,
                    scalar_top::replaced);
  }
  scalar_fold<A>(h, scalar_rounds[last]);
}

// The canonical limbs of a value given carried, in [-delta, L): limbs 0 to
// 5 in [0, 2^42) and limb 6 the rest, so that the sign of limb 6 is that of
// the value. L is added under that sign's mask, and the result, in [0, L),
// is carried again: limbs 0 to 5 in [0, 2^42), limb 6 the value's bit 252
// (0 or 1).
template <class A>
constexpr void scalar_correct(limb<A> *dst, wide<A> (&h)[scalar_wide_limbs]) {
  const limb<A> negative = A::low(h[scalar_fold_at]) >> 63;
  for (uint32_t i = 0; i < 3; i++) {
    h[i] += A::widen(A::select(negative, limb<A>(scalar_delta[i])));
  }
  h[scalar_fold_at] += A::widen(A::select(negative, limb<A>(1)));
  scalar_carry<A>(h, scalar_fold_at, scalar_top::kept);
  for (uint32_t i = 0; i < scalar_limbs; i++) {
    dst[i] = A::low(h[i]);
  }
}

// The canonical limbs of a value in [-delta, L) given as limbs 0 to 5:
// carried, then corrected.
template <class A>
constexpr void scalar_canonical(limb<A> *dst, wide<A> (&h)[scalar_wide_limbs]) {
  scalar_carry<A>(h, scalar_fold_at, scalar_top::replaced);
  scalar_correct<A>(dst, h);
}

// dst = x mod L, canonical, for x given as 13 limbs in [0, 2^42); h is
// the caller's, so that it can wipe what is left in it.
template <class A>
constexpr void scalar_reduce(limb<A> *dst, wide<A> (&h)[scalar_wide_limbs]) {
  scalar_reduce_partial<A>(h);
  scalar_canonical<A>(dst, h);
}

// h = r + k s as 13 limbs in [0, 2^42), for scalars of seven limbs (limbs
// 0 to 5 below 2^42, limb 6 below 2^4: any 256-bit number): the product's
// 13 accumulators, each a sum of at most seven limb products, and r, then
// a carry chain. Its value is below 2^512 + 2^256, whose limb 12 is below
// 2^8.
template <class A>
constexpr void scalar_product(wide<A> (&h)[scalar_wide_limbs],
                              const limb<A> *r, const limb<A> *k,
                              const limb<A> *s) {
  for (uint32_t n = 0; n < scalar_wide_limbs; n++) {
    const uint32_t first = n < scalar_limbs ? 0 : n - (scalar_limbs - 1);
    const uint32_t end = n < scalar_limbs ? n + 1 : scalar_limbs;
    h[n] = A::mul(k[first], s[n - first]);
    for (uint32_t i = first + 1; i < end; i++) {
      h[n] += A::mul(k[i], s[n - i]);
    }
  }
  for (uint32_t i = 0; i < scalar_limbs; i++) {
    h[i] += A::widen(r[i]);
  }
  // Limb 12 takes the last carry on top of its product, k_6 s_6.
  scalar_carry<A>(h, scalar_wide_limbs - 1, scalar_top::kept);
}

// dst = (r + k s) mod L, canonical, through the caller's accumulators h.
template <class A>
constexpr void scalar_muladd(limb<A> *dst, wide<A> (&h)[scalar_wide_limbs],
                             const limb<A> *r, const limb<A> *k,
                             const limb<A> *s) {
  scalar_product<A>(h, r, k, s);
  scalar_reduce<A>(dst, h);
}

}  // namespace generic

#endif
