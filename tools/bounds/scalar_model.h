// SPDX-License-Identifier: MIT
// The no-overflow proof of the arithmetic modulo L (curve25519_scalar.h):
// the library's generic reduction and multiply-add run on intervals, for
// every input of their ranges, every 64-bit and 128-bit intermediate
// checked to fit its type, with the 128-bit accumulator and with the 32-bit
// arithmetic of targets without one (both of its products, every 64-bit
// sum and every half). Besides, it proves the ranges that the proof of
// values (tools/proof/scalar_proofs.h) needs for "below L": the value that
// scalar_reduce_partial leaves, bounded limb by limb, lies in [-delta, L),
// and limbs 0 to 5 of the result are in [0, 2^42).
#ifndef X25519_BOUNDS_SCALAR_MODEL_H
#define X25519_BOUNDS_SCALAR_MODEL_H

#include "../../src/multiplication/karatsuba/curve25519_scalar.h"
#include "halves_arith.h"
#include "interval.h"
#include "interval_arith.h"

#include <initializer_list>

namespace bounds {

// The arithmetic policy of interval_arith.h, with every intermediate
// accounted under the scalar operation's own row rather than the field's
// carry chain, and the masked selection.
struct scalar_interval_arith : interval_arith {
  static constexpr limb low(const wide &w) {
    const range full = {-pow2(63), pow2(63) - 1};
    if (within(w.bound, full)) {
      return limb_result(w.log, w.log->current, w.bound);
    }
    limb v;
    v.log = w.log;
    v.row = w.log->current;
    v.bound = full;
    v.wrapped = true;
    return v;
  }
  static constexpr wide shift(const wide &w, int32_t s) {
    wide v = w;
    v.row = w.log->current;
    v.formed = false;
    v.bound = range_shift_right(w.bound, static_cast<uint32_t>(s));
    return v;
  }
  // v & mask for a constant v and a mask of 0 or -1: [0, v].
  static constexpr limb select(const limb &mask, const limb &v) { return mask & v; }
};

// The 32-bit arithmetic of targets without a 128-bit integer on intervals
// (halves_arith.h), long or narrow products, with the masked selection:
// each of an accumulator's three 64-bit sums and each half is checked too.
template <class P>
struct scalar_halves_arith : halves_interval_arith<P> {
  static constexpr interval_limb select(const interval_limb &mask, const interval_limb &v) {
    return mask & v;
  }
};

typedef generic::limb<scalar_interval_arith> scalar_limb;

// The value's bounds of an accumulator of either kind.
constexpr range bound_of(const interval_wide &w) { return w.bound; }
constexpr range bound_of(const halves_interval_wide &w) { return w.value.bound; }

constexpr uint32_t scalar_n = generic::scalar_wide_limbs;
constexpr uint32_t scalar_k = generic::scalar_limbs;
constexpr range scalar_limb_range = {0, pow2(generic::scalar_bits) - 1};

// The sign of sum d_i 2^(42 i) for digits small enough that their carries
// fit (|d_i| < 2^100): -1, 0 or 1, after floor carries that leave every
// digit but the top in [0, 2^42).
constexpr int32_t weighted_sign(int128_t (&d)[scalar_k]) {
  for (uint32_t i = 0; i + 1 < scalar_k; i++) {
    const int128_t carry = d[i] >> generic::scalar_bits;
    d[i] -= carry * pow2(generic::scalar_bits);
    d[i + 1] += carry;
  }
  if (d[scalar_k - 1] != 0) {
    return d[scalar_k - 1] < 0 ? -1 : 1;
  }
  for (uint32_t i = 0; i + 1 < scalar_k; i++) {
    if (d[i] != 0) {
      return 1;
    }
  }
  return 0;
}

// Whether limbs 0 to 5 with these bounds hold a value in [-delta, L): the
// lowest value, sum lo_i 2^(42 i), at least -delta, and the highest at most
// L - 1.
template <class W>
constexpr bool scalar_value_within(ledger &log, const W (&h)[scalar_n]) {
  int128_t low[scalar_k] = {}, high[scalar_k] = {};
  for (uint32_t i = 0; i < 3; i++) {
    low[i] = generic::scalar_delta[i];   // lo + delta >= 0
    high[i] = generic::scalar_delta[i];  // L - 1 - hi >= 0, L = delta + 2^252
  }
  high[0] -= 1;
  high[scalar_k - 1] = 1;
  for (uint32_t i = 0; i < generic::scalar_fold_at; i++) {
    low[i] += bound_of(h[i]).lo;
    high[i] -= bound_of(h[i]).hi;
  }
  const bool within_value = weighted_sign(low) >= 0 && weighted_sign(high) >= 0;
  if (!within_value) {
    log.fail(check::scalar_value, bound_of(h[generic::scalar_fold_at - 1]));
  }
  return within_value;
}

// A limb of the given range, accounted under the current row.
constexpr scalar_limb scalar_input(ledger &log, range r) {
  scalar_limb x;
  x.log = &log;
  x.row = log.current;
  x.bound = log.see(r, width::bits64);
  return x;
}

// Accumulators holding limbs of the given range, as the library forms them.
template <class A>
constexpr void scalar_load(ledger &log, generic::wide<A> (&h)[scalar_n], range r) {
  for (generic::wide<A> &w : h) {
    w = A::widen(scalar_input(log, r));
  }
}

// Limbs 0 to 5 of a result in [0, 2^42). Limb 6 is then the value's bit
// 252, 0 or 1, because the value lies in [0, L): that the proof of values
// shows, and intervals, which cannot know that L is added exactly when
// limb 6 is -1, bound it only by [-1, 3].
constexpr void scalar_require_canonical(ledger &log, const scalar_limb (&out)[scalar_k]) {
  for (uint32_t i = 0; i + 1 < scalar_k; i++) {
    log.require(check::scalar_output, out[i].bound, scalar_limb_range);
  }
}

// The reduction of any 13 limbs in [0, 2^42): a 64-byte hash, or what
// scalar_product leaves. The value check is made where the limb bounds
// are tight, after scalar_reduce_partial; the same text then completes the
// reduction.
template <class A>
constexpr void prove_scalar_reduce_with(ledger &log) {
  const scope in(log, op::scalar_reduce);
  generic::wide<A> h[scalar_n];
  scalar_load<A>(log, h, scalar_limb_range);
  generic::scalar_reduce_partial<A>(h);
  scalar_value_within(log, h);
  scalar_limb out[scalar_k];
  generic::scalar_canonical<A>(out, h);
  scalar_require_canonical(log, out);

  // The whole text once more, as the library calls it.
  generic::wide<A> whole[scalar_n];
  scalar_load<A>(log, whole, scalar_limb_range);
  generic::scalar_reduce<A>(out, whole);
  scalar_require_canonical(log, out);
}

// With the 128-bit accumulator, and with the 32-bit arithmetic and both of
// its products.
constexpr ledger prove_scalar_reduce() {
  ledger log;
  prove_scalar_reduce_with<scalar_interval_arith>(log);
  prove_scalar_reduce_with<scalar_halves_arith<halves_long>>(log);
  prove_scalar_reduce_with<scalar_halves_arith<halves_narrow>>(log);
  return log;
}

// r + k s for any three 32-byte numbers (limbs 0 to 5 in [0, 2^42), limb 6
// below 2^4), its 13 limbs checked against the reduction's input range,
// then the reduction.
template <class A>
constexpr void prove_scalar_muladd_with(ledger &log) {
  scalar_limb r[scalar_k], k[scalar_k], s[scalar_k];
  {
    const scope in(log, op::scalar_product);
    for (uint32_t i = 0; i < scalar_k; i++) {
      const range bound = i + 1 < scalar_k ? scalar_limb_range : range{0, 15};
      for (scalar_limb *x : {&r[i], &k[i], &s[i]}) {
        *x = scalar_input(log, bound);
      }
    }
    generic::wide<A> h[scalar_n];
    generic::scalar_product<A>(h, r, k, s);
    for (const generic::wide<A> &w : h) {
      log.require(check::scalar_input, bound_of(w), scalar_limb_range);
    }
  }
  const scope in(log, op::scalar_reduce);
  generic::wide<A> h[scalar_n];
  scalar_limb out[scalar_k];
  generic::scalar_muladd<A>(out, h, r, k, s);
  scalar_require_canonical(log, out);
}

constexpr ledger prove_scalar_muladd() {
  ledger log;
  prove_scalar_muladd_with<scalar_interval_arith>(log);
  prove_scalar_muladd_with<scalar_halves_arith<halves_long>>(log);
  prove_scalar_muladd_with<scalar_halves_arith<halves_narrow>>(log);
  return log;
}

}  // namespace bounds

#endif
