// SPDX-License-Identifier: MIT
// The proof of the 32-bit arithmetic of curve25519_halves.h: the library's
// generic field_square, field_mul and field_mul_a24 run with its policy,
// halves_arith itself, over the interval words of interval_words.h, with
// both products, so that every 64-bit sum of the three an accumulator
// holds, every 32-bit half and part of a product and every step of the
// shift, the scale and the combination of sums is the library's own text,
// checked to fit its type.
//
// Each accumulator also carries its value as interval_arith accounts for
// it (with the product forms that follow the Karatsuba cancellation), and
// every member of the policy is checked against it: the value that the
// three sums stand for, high 2^52 + middle 2^26 + low, must lie in the
// value's range, and a limb the policy returns in that of interval_arith's
// limb. Ranges of operands anywhere in the multiplicative window (limbs
// below 2^52, which the ladder's, the fixed base's and the Ed25519
// proofs show every operand keeps to) prove that nothing overflows;
// field_mul, which calls every member, on single operand values, on which
// every word is one exact value, proves that each computes the value it
// must there.
#ifndef X25519_BOUNDS_HALVES_ARITH_H
#define X25519_BOUNDS_HALVES_ARITH_H

#include "../../src/multiplication/karatsuba/curve25519_halves.h"
#include "field_ops.h"
#include "interval_words.h"

namespace bounds {

typedef halves_wide_of<interval_words> halves_parts;

struct halves_interval_wide {
  halves_parts parts;   // the policy's three sums
  interval_wide value;  // the accumulator's value, as interval_arith has it
};

// The operands of the narrow product: below 2^29 in magnitude.
constexpr range halves_narrow_window = below(pow2(29));

// The value the three sums stand for.
constexpr range halves_value(ledger &log, const halves_parts &p) {
  return range_add(log,
                   range_add(log, range_scale(log, p.high.bound, pow2(52)),
                             range_scale(log, p.middle.bound, pow2(halves_bits))),
                   p.low.bound);
}

// The policy's accumulator against the value's: two sound bounds of one
// value, which must meet (and, for single values, be equal).
constexpr halves_interval_wide halves_checked(halves_interval_wide w) {
  ledger &log = *w.value.log;
  range_intersect(log, halves_value(log, w.parts), w.value.bound);
  return w;
}

// The policy's limb against interval_arith's: both sound, so the result is
// where they meet; a wrapped one (any value) leaves the other, unless both
// are single values, wrapped or not, which must be equal.
constexpr interval_limb halves_limb(const interval_limb &mine,
                                    const interval_limb &reference) {
  ledger *log = mine.log != nullptr ? mine.log : reference.log;
  const bool points = mine.bound.lo == mine.bound.hi && reference.bound.lo == reference.bound.hi;
  if (points || (!mine.wrapped && !reference.wrapped)) {
    interval_limb v = mine;
    v.bound = range_intersect(*log, mine.bound, reference.bound);
    return v;
  }
  return mine.wrapped ? reference : mine;
}

// The sums as a later stage of the operation takes them (the fold, the
// carry chain), so that what the policy computes from them is accounted
// for there, as interval_arith accounts for its values.
constexpr halves_parts halves_in(halves_parts p, op row) {
  p.low.row = p.middle.row = p.high.row = row;
  return p;
}

// Whether P is the narrow product, whose operands have a window of their own.
template <class P>
struct halves_is_narrow {
  static constexpr bool value = false;
};
template <>
struct halves_is_narrow<halves_product_narrow<interval_words>> {
  static constexpr bool value = true;
};

template <class P>
struct halves_interval_arith {
  typedef halves_arith<P> text;  // the library's policy, on intervals
  typedef interval_limb limb;
  typedef interval_ulimb ulimb;
  typedef halves_interval_wide wide;
  static constexpr bool narrow = halves_is_narrow<P>::value;

  static constexpr wide mul(const limb &x, const limb &y) {
    if (narrow) {
      ledger &log = *x.log;
      log.require(check::narrow_operand, text::half_high(x).bound, halves_narrow_window);
      log.require(check::narrow_operand, text::half_high(y).bound, halves_narrow_window);
    }
    return halves_checked({text::mul(x, y), interval_arith::mul(x, y)});
  }

  static constexpr wide widen(const limb &x) {
    return halves_checked({text::widen(x), interval_arith::widen(x)});
  }

  // The low 64 bits; of a single value, exactly those bits.
  static constexpr limb low(const wide &w) {
    const limb mine = text::low(halves_in(w.parts, op::field_carry));
    const range v = w.value.bound;
    if (v.lo != v.hi) {
      return halves_limb(mine, interval_arith::low(w.value));
    }
    return halves_limb(mine, limb_of_bits(w.value.log, op::field_carry, v));
  }

  static constexpr wide shift(const wide &w, int32_t s) {
    return halves_checked({text::shift(halves_in(w.parts, op::field_carry), s),
                           interval_arith::shift(w.value, s)});
  }

  static constexpr wide scale(const wide &w, int32_t k) {
    return halves_checked({text::scale(halves_in(w.parts, op::field_fold), k),
                           interval_arith::scale(w.value, k)});
  }

  static constexpr limb times(const limb &x, int32_t k) {
    return halves_limb(text::times(x, k), interval_arith::times(x, k));
  }

  // The text's centre wraps on purpose, which intervals follow only for a
  // single value; interval_arith's model, the machine policy's, covers
  // ranges. Its shift by 13 fills the word by design, so that its
  // magnitude is no figure of headroom: it is accounted under no row.
  static constexpr limb centre(const limb &t) {
    const limb reference = interval_arith::centre(t);
    if (t.wrapped || t.bound.lo != t.bound.hi) {
      return reference;
    }
    limb unaccounted = t;
    unaccounted.row = op::count;
    limb mine = text::centre(unaccounted);
    mine.row = op::field_carry;
    return halves_limb(mine, reference);
  }
};

constexpr halves_interval_wide operator+(const halves_interval_wide &a,
                                         const halves_interval_wide &b) {
  return halves_checked({a.parts + b.parts, a.value + b.value});
}
constexpr halves_interval_wide operator-(const halves_interval_wide &a,
                                         const halves_interval_wide &b) {
  return halves_checked({a.parts - b.parts, a.value - b.value});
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

// field_square, field_mul and field_mul_a24 of the 32-bit arithmetic on
// operands a and b, as field_ops.h runs the machine's; field_mul alone
// where `all` is false, since it calls every member of the policy.
template <class P>
constexpr void prove_halves_ops(ledger &log, const field_range &a, const field_range &b,
                                bool all) {
  typedef halves_interval_arith<P> A;
  limb_value x[5], y[5], dst[5];
  if (all) {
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
    log.terms = product_terms_of(log, a, b, false);
    log.multiplying = true;
    field_load(log, x, a, true, 0);
    field_load(log, y, b, true, 1);
    generic::field_mul<A>(dst, x, y);
    log.multiplying = false;
    chain_require(log, dst, chain_last_carry_limit, log.last_carry_widest);
  }
  if (all) {
    const scope in(log, op::field_mul_a24);
    field_load(log, x, a, false, 0);
    generic::field_mul_a24<A>(dst, x);
    chain_require(log, dst, chain_last_carry_limit_a24, log.last_carry_widest_a24);
  }
}

// Operands of single values: the window's edges, the split's edges (2^26
// and its neighbours, of either sign), and mixed limbs whose halves and
// sums take many bit patterns.
constexpr int64_t halves_top = (int64_t{1} << 52) - 1;
constexpr int64_t halves_values[][5] = {
    {halves_top, halves_top, halves_top, halves_top, halves_top},
    {-halves_top, -halves_top, -halves_top, -halves_top, -halves_top},
    {halves_top, -halves_top, halves_top, -halves_top, halves_top},
    {halves_mask, halves_mask + 1, -halves_mask, -halves_mask - 1, -halves_mask - 2},
    {0x3a7c2e91b4f6d, -0x1f0e3d5c7b9a2, 0x0c4b7e2f9a135, 0x7ffe4d2c1b0a9, -0x52d3e8a6f71c4},
    {-0x6b1d4f0a3c2e8, 0x45e9c7a2d1b03, -0x0000003ffffff, 0x2000000000001, 0x1c3a5e7f9b2d4},
};
constexpr uint32_t halves_value_count = sizeof halves_values / sizeof halves_values[0];

constexpr field_range halves_point(const int64_t (&v)[5]) {
  field_range a = {};
  for (uint32_t i = 0; i < 5; i++) {
    a.limb[i] = exactly(v[i]);
  }
  return a;
}

// The multiplicative window, every limb of an operand.
constexpr field_range halves_operand() {
  field_range a = {};
  for (range &limb : a.limb) {
    limb = multiplicative_window;
  }
  return a;
}

// The proof of product P on the window or on the single values: each a
// constant evaluation of its own, since Clang bounds the steps of each.
enum class halves_operands : uint8_t { window, values };

template <class P>
constexpr ledger prove_halves(halves_operands operands) {
  ledger log;
  if (operands == halves_operands::window) {
    const field_range window = halves_operand();
    prove_halves_ops<P>(log, window, window, true);
    return log;
  }
  for (uint32_t i = 0; i < halves_value_count; i++) {
    prove_halves_ops<P>(log, halves_point(halves_values[i]),
                        halves_point(halves_values[(i + 1) % halves_value_count]), false);
  }
  return log;
}

// One ledger of two: the widest values of both, the failures of both.
constexpr ledger ledger_merge(const ledger &a, const ledger &b) {
  ledger log = a;
  for (uint32_t row = 0; row < static_cast<uint32_t>(op::count); row++) {
    for (uint32_t w = 0; w < 2; w++) {
      log.widest[row][w] = a.widest[row][w] > b.widest[row][w] ? a.widest[row][w] : b.widest[row][w];
    }
  }
  for (uint32_t i = 0; i < b.failure_count && i < ledger::kept; i++) {
    const failure &f = b.failures[i];
    log.current = f.where;
    log.fail(f.what, f.seen);
  }
  log.failure_count = a.failure_count + b.failure_count;
  log.last_carry_widest = a.last_carry_widest > b.last_carry_widest ? a.last_carry_widest : b.last_carry_widest;
  log.last_carry_widest_a24 = a.last_carry_widest_a24 > b.last_carry_widest_a24
                                  ? a.last_carry_widest_a24
                                  : b.last_carry_widest_a24;
  return log;
}

// Both products: the long one of most 32-bit targets and the narrow one of
// Cortex-M0 and M3, whose halves must also stay below 2^29.
typedef halves_product_native<interval_words> halves_long;
typedef halves_product_narrow<interval_words> halves_narrow;

}  // namespace bounds

#endif
