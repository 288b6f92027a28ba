// SPDX-License-Identifier: MIT
// The 32-bit arithmetic of curve25519_halves.h on intervals, and its proof:
// the library's generic field_square, field_mul and field_mul_a24 run with
// this policy on operands anywhere in the multiplicative window (limbs
// below 2^52 in magnitude, which the ladder's, the fixed base's and the
// Ed25519 conversion's proofs show every operand keeps to), so that every
// 64-bit sum of the three that an accumulator holds, every half that a
// 32 x 32 -> 64-bit product takes and every step of the policy's shift is
// checked to fit. The policy's members follow curve25519_halves.h one for
// one; the limbs are the interval limbs of interval_arith.h, and each
// accumulator carries, beside its three sums, its value as interval_arith
// accounts for it, so that the carry chain's ranges are those the main
// proof establishes.
#ifndef X25519_BOUNDS_HALVES_ARITH_H
#define X25519_BOUNDS_HALVES_ARITH_H

#include "../../src/multiplication/karatsuba/curve25519_halves.h"
#include "field_ops.h"

namespace bounds {

struct halves_interval_wide {
  interval_wide value;  // the accumulator's value, as interval_arith has it
  range low, middle, high;
};

// The operands of the narrow product: below 2^29 in magnitude.
constexpr range halves_narrow_window = below(pow2(29));

// One of the three sums, a 64-bit word, under the value's row.
constexpr range halves_part(const interval_wide &v, range r) {
  return v.log->see_in(v.row, r, width::bits64);
}

constexpr halves_interval_wide halves_combine(const halves_interval_wide &a,
                                              const halves_interval_wide &b,
                                              int64_t s) {
  halves_interval_wide v;
  v.value = s > 0 ? a.value + b.value : a.value - b.value;
  ledger &log = *v.value.log;
  const auto op = [&](range x, range y) {
    return halves_part(v.value, s > 0 ? range_add(log, x, y) : range_sub(log, x, y));
  };
  v.low = op(a.low, b.low);
  v.middle = op(a.middle, b.middle);
  v.high = op(a.high, b.high);
  return v;
}

constexpr halves_interval_wide operator+(const halves_interval_wide &a,
                                         const halves_interval_wide &b) {
  return halves_combine(a, b, 1);
}
constexpr halves_interval_wide operator-(const halves_interval_wide &a,
                                         const halves_interval_wide &b) {
  return halves_combine(a, b, -1);
}
constexpr halves_interval_wide &operator+=(halves_interval_wide &a,
                                           const halves_interval_wide &b) {
  a = a + b;
  return a;
}
constexpr halves_interval_wide &operator-=(halves_interval_wide &a,
                                           const halves_interval_wide &b) {
  a = a - b;
  return a;
}

// The policy; `narrow` adds the narrow product's operand window.
template <bool narrow>
struct halves_interval_arith {
  typedef interval_limb limb;
  typedef interval_limb ulimb;
  typedef halves_interval_wide wide;

  // x_l = x mod 2^26 and x_h = x >> 26, each a 32-bit value (and within
  // the narrow product's window when that is the product).
  static constexpr range half_low(const limb &x) {
    const bool small = x.bound.lo >= 0 && x.bound.hi <= halves_mask;
    return {0, small ? x.bound.hi : halves_mask};
  }
  static constexpr range half_high(ledger &log, const limb &x) {
    const range h = range_shift_right(x.bound, halves_bits);
    log.require(check::fits_int32, h, {-pow2(31), pow2(31) - 1});
    if (narrow) {
      log.require(check::narrow_operand, h, halves_narrow_window);
    }
    return h;
  }

  static constexpr wide mul(const limb &x, const limb &y) {
    wide v;
    v.value = interval_arith::mul(x, y);
    ledger &log = *v.value.log;
    const range xl = half_low(x), xh = half_high(log, x);
    const range yl = half_low(y), yh = half_high(log, y);
    v.low = halves_part(v.value, range_mul(log, xl, yl));
    v.middle = halves_part(
        v.value, range_add(log, halves_part(v.value, range_mul(log, xl, yh)),
                           halves_part(v.value, range_mul(log, xh, yl))));
    v.high = halves_part(v.value, range_mul(log, xh, yh));
    return v;
  }

  static constexpr wide widen(const limb &x) {
    wide v;
    v.value = interval_arith::widen(x);
    v.low = halves_part(v.value, x.bound);
    v.middle = exactly(0);
    v.high = exactly(0);
    return v;
  }

  // The low 64 bits: wrapped unless the value fits, as interval_arith's.
  static constexpr limb low(const wide &w) { return interval_arith::low(w.value); }

  // floor(w / 2^s) as curve25519_halves.h forms it: the remainder
  // r = (middle mod 2^(s - 26)) 2^26 + low, then
  // high 2^(52 - s) + (middle >> (s - 26)) + (r >> s), each a 64-bit word.
  static constexpr wide shift(const wide &w, int32_t s) {
    wide v;
    v.value = interval_arith::shift(w.value, s);
    ledger &log = *w.value.log;
    const uint32_t m = static_cast<uint32_t>(s - halves_bits);
    const range bits = {0, (pow2(m) - 1) * pow2(halves_bits)};
    const range r = halves_part(v.value, range_add(log, bits, w.low));
    const range high = halves_part(v.value, range_scale(log, w.high, pow2(52 - static_cast<uint32_t>(s))));
    const range q = halves_part(
        v.value,
        range_add(log,
                  halves_part(v.value, range_add(log, high, range_shift_right(w.middle, m))),
                  range_shift_right(r, static_cast<uint32_t>(s))));
    v.low = q;
    v.middle = exactly(0);
    v.high = exactly(0);
    return v;
  }

  static constexpr wide scale(const wide &w, int32_t k) {
    wide v;
    v.value = interval_arith::scale(w.value, k);
    ledger &log = *v.value.log;
    v.low = halves_part(v.value, range_scale(log, w.low, k));
    v.middle = halves_part(v.value, range_scale(log, w.middle, k));
    v.high = halves_part(v.value, range_scale(log, w.high, k));
    return v;
  }

  static constexpr limb times(const limb &x, int32_t k) { return interval_arith::times(x, k); }
  static constexpr limb centre(const limb &t) { return interval_arith::centre(t); }
};

// The multiplicative window, every limb of an operand.
constexpr field_range halves_operand() {
  field_range a = {};
  for (range &limb : a.limb) {
    limb = multiplicative_window;
  }
  return a;
}

// field_square, field_mul and field_mul_a24 of the 32-bit arithmetic on
// any operands in the window, as field_ops.h runs the machine's.
template <bool narrow>
constexpr void prove_halves_ops(ledger &log) {
  typedef halves_interval_arith<narrow> A;
  const field_range a = halves_operand();
  limb_value x[5], y[5], dst[5];
  {
    const scope in(log, op::field_square);
    log.terms = product_terms_of(log, a, a, true);
    log.multiplying = true;
    field_load(log, x, a, true, 0);
    generic::field_square<A>(dst, x);
    log.multiplying = false;
    chain_require(log, dst, chain_last_carry_limit, log.last_carry_widest);
  }
  {
    const scope in(log, op::field_mul);
    log.terms = product_terms_of(log, a, a, false);
    log.multiplying = true;
    field_load(log, x, a, true, 0);
    field_load(log, y, a, true, 1);
    generic::field_mul<A>(dst, x, y);
    log.multiplying = false;
    chain_require(log, dst, chain_last_carry_limit, log.last_carry_widest);
  }
  {
    const scope in(log, op::field_mul_a24);
    field_load(log, x, a, false, 0);
    generic::field_mul_a24<A>(dst, x);
    chain_require(log, dst, chain_last_carry_limit_a24, log.last_carry_widest_a24);
  }
}

// Both products: the long one of most 32-bit targets and the narrow one of
// Cortex-M3, whose halves must also stay below 2^29.
constexpr ledger prove_halves() {
  ledger log;
  prove_halves_ops<false>(log);
  prove_halves_ops<true>(log);
  return log;
}

}  // namespace bounds

#endif
