// SPDX-License-Identifier: MIT
// The no-overflow proof of crypto_scalarmult_base. The library's sequence
// is not modelled here: curve25519_edwards.h holds it once, generic over
// its field operations, and this file instantiates it with interval models
// through the library's own operation set (edwards_ops, generic::base_ops of
// curve25519_ops.h), so that the proof evaluates the very calls the library
// makes, in its order. What is modelled by hand is the selection from the
// table, whose mask arithmetic produces no value but an entry, its negation
// or the neutral point; the entries themselves are the library's table,
// included from its source.
#ifndef X25519_BOUNDS_BASE_MODEL_H
#define X25519_BOUNDS_BASE_MODEL_H

#include "../../src/multiplication/karatsuba/curve25519_edwards.h"
#include "codec_model.h"
#include "divsteps_model.h"
#include "field_ops.h"
#include "interval.h"
#include "ladder_model.h"

namespace bounds {

#include "../../src/multiplication/karatsuba/curve25519_base_table.inc"

// ---------------------------------------------------------------------------
// Digits of the scalar: small integers, with the operators the recoding
// uses. Every result is checked to fit the library's int32_t.

struct small_int {
  range r;
  bool overflow = false;

  constexpr small_int(int128_t v = 0) : r(exactly(v)) {}
  constexpr small_int(range bound, bool wide) : r(bound), overflow(wide) {}
};

constexpr small_int small_make(range r, bool a_wide, bool b_wide = false) {
  const bool wide = a_wide || b_wide || r.lo < -pow2(31) || r.hi >= pow2(31);
  return small_int(r, wide);
}

constexpr small_int operator+(const small_int &a, const small_int &b) {
  return small_make({a.r.lo + b.r.lo, a.r.hi + b.r.hi}, a.overflow, b.overflow);
}
constexpr small_int operator+(const small_int &a, int32_t k) {
  return a + small_int(k);
}
constexpr small_int operator-(const small_int &a, int32_t k) {
  return a + small_int(-k);
}
// x << s and x >> s (arithmetic) are monotonic.
constexpr small_int operator<<(const small_int &a, uint32_t s) {
  return small_make({a.r.lo * pow2(s), a.r.hi * pow2(s)}, a.overflow);
}
constexpr small_int operator>>(const small_int &a, uint32_t s) {
  return small_make({a.r.lo >> s, a.r.hi >> s}, a.overflow);
}
// x & m for m = 2^k - 1 is x itself when x is already in [0, m], and some
// value of [0, m] whatever x is.
constexpr small_int operator&(const small_int &a, int32_t m) {
  const bool inside = 0 <= a.r.lo && a.r.hi <= m;
  return small_make(inside ? a.r : range{0, m}, a.overflow);
}
// x | y for non-negative x and y is at most x + y and at least either.
constexpr small_int operator|(const small_int &a, const small_int &b) {
  const bool natural = a.r.lo >= 0 && b.r.lo >= 0;
  const range r = {a.r.lo > b.r.lo ? a.r.lo : b.r.lo, a.r.hi + b.r.hi};
  return small_make(natural ? r : range{-pow2(31), pow2(31) - 1}, a.overflow,
                    b.overflow || !natural);
}

// ---------------------------------------------------------------------------
// The table: the hull of its limbs, per element and limb position. prove_base
// checks the hull, and so every entry, against the carried range the
// generator promises.

struct table_hull {
  range limb[3][5];
};

constexpr table_hull table_hull_of() {
  table_hull t = {};
  for (uint32_t k = 0; k < 3; k++) {
    for (uint32_t i = 0; i < 5; i++) {
      t.limb[k][i] = exactly(edwards_base_table[0][0][5 * k + i]);
    }
  }
  for (const auto &row : edwards_base_table) {
    for (const auto &entry : row) {
      for (uint32_t k = 0; k < 3; k++) {
        for (uint32_t i = 0; i < 5; i++) {
          t.limb[k][i] = hull(t.limb[k][i], exactly(entry[5 * k + i]));
        }
      }
    }
  }
  return t;
}

// Evaluated on its own, outside the proof's budget of constexpr steps.
constexpr table_hull base_table_hull = table_hull_of();

// The range of a carried limb: field_carry's window, limb 1 wider by the
// last carry.
constexpr range carried_window(uint32_t i) {
  return i == 1 ? range{chain_window.lo - chain_last_carry_limit,
                        chain_window.hi + chain_last_carry_limit}
                : chain_window;
}

// ---------------------------------------------------------------------------
// The field operations on intervals as curve25519_ops.h's operation sets map
// the Edwards sequences' operations to them: the fixed base runs on
// generic::base_ops of these, as the library's runs on its own.

// The sums of the sequences add up to four carried values; below 2^53 they
// fit int64_t with room, and each one a multiplication receives is checked
// again against its own operand range.
constexpr range sum_window = below(pow2(53));

struct edwards_field {
  typedef range limb;
  typedef field_range element;
  typedef small_int digit;

  ledger &log;
  table_hull table;

  static constexpr range constant(int64_t v) { return exactly(v); }
  static constexpr range *limbs(field_range &e) { return e.limb; }
  static constexpr const range *limbs(const field_range &e) { return e.limb; }

  constexpr void field_add(field_range &dst, const field_range &a,
                           const field_range &b) {
    dst = bounds::field_add(log, a, b, sum_window, check::sum_output);
  }
  constexpr void field_sub(field_range &dst, const field_range &a,
                           const field_range &b) {
    dst = bounds::field_sub(log, a, b, sum_window, check::sum_output);
  }
  constexpr void field_mul(field_range &dst, const field_range &a,
                           const field_range &b) {
    dst = bounds::field_mul(log, a, b);
  }
  constexpr void field_square(field_range &dst, const field_range &a) {
    dst = bounds::field_square(log, a);
  }
  // The passes' products are the same operations, inlined or not.
  constexpr void step_mul(field_range &dst, const field_range &a,
                          const field_range &b) {
    field_mul(dst, a, b);
  }
  constexpr void step_square(field_range &dst, const field_range &a) {
    field_square(dst, a);
  }
  constexpr void field_normalise(field_range &dst, const field_range &a) {
    dst = bounds::field_normalise(log, a);
  }
  // By divsteps, as the library inverts outside the ladder, or by the
  // chain where its products are narrow: the hull of both.
  constexpr void field_invert(field_range &dst, const field_range &a) {
    const field_range chain = bounds::field_invert(log, a);
    const field_range divsteps = field_invert_divsteps_proven(log, a);
    for (uint32_t i = 0; i < 5; i++) {
      dst.limb[i] = hull(chain.limb[i], divsteps.limb[i]);
    }
  }
  constexpr void field_pow_p58(field_range &dst, const field_range &a) {
    dst = bounds::field_pow_p58(log, a);
  }
  template <class E>
  constexpr void select(E &t, uint32_t row, const small_int &e);
};

typedef generic::base_ops<edwards_field> edwards_ops;

// base_field::select: the masked OR of the row's entries and of the neutral
// point (1, 1, 0) leaves one of them; a negative digit then exchanges the
// first two elements and replaces 2dxy by its negation, -limb in 64 bits.
// So each of y + x and y - x lies in the hull of both and of 1 or 0, and
// 2dxy in the hull of itself, its negation and 0. The digit must be one the
// table has an entry for.
template <class E>
constexpr void edwards_field::select(E &t, uint32_t, const small_int &e) {
  const scope in(log, op::base_select);
  if (e.overflow) {
    log.fail(check::digit_range, e.r);
  }
  const int128_t top = edwards_entries;
  log.require(check::digit_range, e.r, {-top, top});
  log.digits_seen = hull(log.digits_seen, e.r);
  for (uint32_t i = 0; i < 5; i++) {
    const range neutral = exactly(i == 0 ? 1 : 0);
    const range both = hull(hull(table.limb[0][i], table.limb[1][i]), neutral);
    const range xy2d = hull(table.limb[2][i], exactly(0));
    const range negated = log.see(range_sub(log, exactly(0), xy2d),
                                  width::bits64);
    t.yplusx.limb[i] = both;
    t.yminusx.limb[i] = both;
    t.xy2d.limb[i] = hull(xy2d, negated);
  }
}

// The whole computation of crypto_scalarmult_base on any 32 bytes: the
// clamped scalar (byte 0 a multiple of 8, byte 31 in [64, 127]), the
// library's sequence, the encoding; and the ranges of the point [k]B
// before its conversion to u, which Ed25519 signing encodes instead. Those
// ranges do not depend on the digits: every selection is the table's hull.
struct base_proof {
  ledger log;
  edwards_point<edwards_ops> point;
};

constexpr base_proof prove_base_point() {
  base_proof result = {};
  ledger &log = result.log;
  edwards_ops f{{log, base_table_hull}};
  {
    const scope in(log, op::base_select);
    for (uint32_t k = 0; k < 3; k++) {
      for (uint32_t i = 0; i < 5; i++) {
        log.require(check::table_entry, f.table.limb[k][i], carried_window(i));
      }
    }
  }
  small_int scalar[32];
  for (uint32_t i = 0; i < 32; i++) {
    scalar[i] = small_int(i == 0 ? range{0, 248}
                          : i == 31 ? range{64, 127}
                                    : range{0, 255}, false);
  }
  edwards_base_state<edwards_ops> s;
  field_range u;
  edwards_scalar_mult_base_point(f, scalar, s);
  result.point = s.point;
  edwards_to_u(f, u, s.point);
  encode_point(log, u, op::encode_point);
  return result;
}

constexpr base_proof base_proved = prove_base_point();

constexpr ledger prove_base() { return base_proved.log; }

}  // namespace bounds

#endif
