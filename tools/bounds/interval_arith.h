// SPDX-License-Identifier: MIT
// The arithmetic policy of curve25519_field.h on intervals: the field
// operations of the library run on these limbs and accumulators, so that
// the no-overflow proof follows their text by construction.
//
// A limb (64 bits) or an accumulator (128 bits) is an interval holding
// every value it can take. Every operation the text performs on them
// passes its result to the ledger with its width, under the ledger row of
// the operation it belongs to, so that every 64-bit and 128-bit
// intermediate is checked to fit its type.
//
// Plain intervals forget that the Karatsuba middle term
// (F0 + F1)(G0 + G1) - F0 G0 - F1 G1 cancels: bounded separately, the three
// products add up to about four times the true range. Inside a
// multiplication or squaring, each operand limb therefore also carries its
// exact value as a combination of the operand's limbs (a linear form), and
// each accumulator its exact value as a combination of the limb products
// a_i b_j (a product form), which the text transforms exactly until the
// carry chain. An accumulator's bound is the intersection of its plain
// interval and the interval of its form, both sound.
#ifndef X25519_BOUNDS_INTERVAL_ARITH_H
#define X25519_BOUNDS_INTERVAL_ARITH_H

#include "interval.h"

namespace bounds {

constexpr product_terms product_terms_of(ledger &log, const field_range &a,
                                         const field_range &b, bool square) {
  product_terms t = {};
  t.square = square;
  for (uint32_t i = 0; i < 5; i++) {
    for (uint32_t j = 0; j < 5; j++) {
      t.term[i][j] = square && i == j ? range_square(log, a.limb[i])
                                      : range_mul(log, a.limb[i], b.limb[j]);
    }
  }
  return t;
}

constexpr range product_evaluate(ledger &log, const product_terms &t,
                                 const int64_t (&c)[5][5]) {
  range sum = exactly(0);
  for (uint32_t i = 0; i < 5; i++) {
    for (uint32_t j = 0; j < 5; j++) {
      int64_t k = c[i][j];
      if (t.square) {
        if (j < i) {
          continue;
        }
        k = i == j ? k : k + c[j][i];
      }
      if (k != 0) {
        sum = range_add(log, sum, range_scale(log, t.term[i][j], k));
      }
    }
  }
  return sum;
}

// The row a result is accounted under: an operation's own values, then its
// fold (from A::scale on), then its carry chain (from A::low, A::shift and
// A::centre on). A value derived from a later stage belongs to that stage.
constexpr op row_of(op a, op b) {
  if (a == op::field_carry || b == op::field_carry) {
    return op::field_carry;
  }
  if (a == op::field_fold || b == op::field_fold) {
    return op::field_fold;
  }
  return a == op::count ? b : a;
}

// A 64-bit limb. `wrapped` marks the low 64 bits of an accumulator that
// does not fit them: any value, usable only under a mask.
struct interval_limb {
  ledger *log = nullptr;
  range bound = {0, 0};
  op row = op::count;
  bool formed = false;  // coefficient holds its value in operand `operand`
  uint8_t operand = 0;  // 0 for the first operand, 1 for the second
  int64_t coefficient[5] = {};
  bool wrapped = false;

  constexpr interval_limb() = default;
  // A constant of the text (limb<A>(0), a24, the masks and biases).
  constexpr interval_limb(int64_t v) : bound(exactly(v)) {}
};

// A 128-bit accumulator.
struct interval_wide {
  ledger *log = nullptr;
  range bound = {0, 0};
  op row = op::count;
  bool formed = false;  // coefficient holds its value in the a_i b_j
  int64_t coefficient[5][5] = {};
};

// The ledger of two operands, and a check that neither is a wrapped limb
// used whole. The text combines no two constants, so one operand always
// has a ledger; an evaluation without one does not compile.
constexpr ledger *limb_ledger(const interval_limb &a, const interval_limb &b) {
  ledger *log = a.log != nullptr ? a.log : b.log;
  if (a.wrapped || b.wrapped) {
    log->fail(check::fits_int64, a.wrapped ? a.bound : b.bound);
  }
  return log;
}

// A limb result with plain bound r: recorded as a 64-bit intermediate.
constexpr interval_limb limb_result(ledger *log, op row, range r) {
  interval_limb v;
  v.log = log;
  v.row = row;
  v.bound = log->see_in(row, r, width::bits64);
  return v;
}

// x + s y on linear forms: a form when both are of one operand.
constexpr void limb_form(interval_limb &v, const interval_limb &x,
                         const interval_limb &y, int64_t s) {
  if (x.formed && y.formed && x.operand == y.operand) {
    v.formed = true;
    v.operand = x.operand;
    for (uint32_t i = 0; i < 5; i++) {
      v.coefficient[i] = x.coefficient[i] + s * y.coefficient[i];
    }
  }
}

constexpr interval_limb operator+(const interval_limb &a,
                                  const interval_limb &b) {
  ledger *log = limb_ledger(a, b);
  interval_limb v =
      limb_result(log, row_of(a.row, b.row), range_add(*log, a.bound, b.bound));
  limb_form(v, a, b, 1);
  return v;
}

constexpr interval_limb operator-(const interval_limb &a,
                                  const interval_limb &b) {
  ledger *log = limb_ledger(a, b);
  interval_limb v =
      limb_result(log, row_of(a.row, b.row), range_sub(*log, a.bound, b.bound));
  limb_form(v, a, b, -1);
  return v;
}

constexpr interval_limb operator*(const interval_limb &a,
                                  const interval_limb &b) {
  ledger *log = limb_ledger(a, b);
  return limb_result(log, row_of(a.row, b.row),
                     range_mul(*log, a.bound, b.bound));
}

constexpr interval_limb &operator+=(interval_limb &a, const interval_limb &b) {
  a = a + b;
  return a;
}

// x >> s, arithmetic. The ledger keeps the last such result of a limb: the
// last carry of a chain is the last shift the chain performs.
constexpr interval_limb operator>>(const interval_limb &a, int32_t s) {
  ledger *log = limb_ledger(a, a);
  interval_limb v = limb_result(log, a.row,
                                range_shift_right(a.bound,
                                                  static_cast<uint32_t>(s)));
  log->last_shift = v.bound;
  return v;
}

// x & m for a constant mask m >= 0: a value in [0, m], whatever x was
// (also the low bits of a wrapped limb, which is what the mask is for).
constexpr interval_limb operator&(const interval_limb &a,
                                  const interval_limb &m) {
  ledger *log = a.log != nullptr ? a.log : m.log;
  if (m.bound.lo != m.bound.hi || m.bound.lo < 0) {
    log->fail(check::model_consistent, m.bound);
  }
  const bool small = !a.wrapped && a.bound.lo >= 0 && a.bound.hi < m.bound.hi;
  return limb_result(log, row_of(a.row, m.row),
                     {0, small ? a.bound.hi : m.bound.hi});
}

// An accumulator result with plain bound r and, if formed, the form in v:
// the bound is cut down by the form's interval, then recorded as a 128-bit
// intermediate.
constexpr interval_wide wide_settle(interval_wide v, range plain) {
  if (v.formed && v.log->multiplying) {
    plain = range_intersect(
        *v.log, plain, product_evaluate(*v.log, v.log->terms, v.coefficient));
  }
  v.bound = v.log->see_in(v.row, plain, width::bits128);
  return v;
}

constexpr interval_wide wide_combine(const interval_wide &a,
                                     const interval_wide &b, int64_t s) {
  interval_wide v;
  v.log = a.log != nullptr ? a.log : b.log;
  v.row = row_of(a.row, b.row);
  v.formed = a.formed && b.formed;
  if (v.formed) {
    for (uint32_t i = 0; i < 5; i++) {
      for (uint32_t j = 0; j < 5; j++) {
        v.coefficient[i][j] = a.coefficient[i][j] + s * b.coefficient[i][j];
      }
    }
  }
  return wide_settle(v, s > 0 ? range_add(*v.log, a.bound, b.bound)
                              : range_sub(*v.log, a.bound, b.bound));
}

constexpr interval_wide operator+(const interval_wide &a,
                                  const interval_wide &b) {
  return wide_combine(a, b, 1);
}
constexpr interval_wide operator-(const interval_wide &a,
                                  const interval_wide &b) {
  return wide_combine(a, b, -1);
}
constexpr interval_wide &operator+=(interval_wide &a, const interval_wide &b) {
  a = a + b;
  return a;
}
constexpr interval_wide &operator-=(interval_wide &a, const interval_wide &b) {
  a = a - b;
  return a;
}

// The policy itself (see curve25519_field.h for what each member means).
struct interval_arith {
  typedef interval_limb limb;
  typedef interval_wide wide;

  // The exact product: a product form when x is of the first operand and
  // y of the second (either order), or both of the operand of a squaring.
  static constexpr wide mul(const limb &x, const limb &y) {
    ledger *log = limb_ledger(x, y);
    wide v;
    v.log = log;
    v.row = row_of(x.row, y.row);
    const bool pair = x.operand != y.operand ||
                      (log->multiplying && log->terms.square);
    v.formed = x.formed && y.formed && pair;
    const bool swapped = x.operand == 1 && y.operand == 0;
    const limb &first = swapped ? y : x;
    const limb &second = swapped ? x : y;
    for (uint32_t i = 0; v.formed && i < 5; i++) {
      for (uint32_t j = 0; j < 5; j++) {
        v.coefficient[i][j] = first.coefficient[i] * second.coefficient[j];
      }
    }
    return wide_settle(v, range_mul(*log, x.bound, y.bound));
  }

  static constexpr wide widen(const limb &x) {
    ledger *log = limb_ledger(x, x);
    wide v;
    v.log = log;
    v.row = x.row;
    v.bound = log->see_in(v.row, x.bound, width::bits128);
    return v;
  }

  // The low 64 bits: the value itself when it fits, else a wrapped limb.
  static constexpr limb low(const wide &w) {
    const range full = {-pow2(63), pow2(63) - 1};
    if (within(w.bound, full)) {
      return limb_result(w.log, op::field_carry, w.bound);
    }
    limb v;
    v.log = w.log;
    v.row = op::field_carry;
    v.bound = full;
    v.wrapped = true;
    return v;
  }

  // floor(w / 2^s) lies within w, which is recorded already; it becomes a
  // recorded value when low() takes it to 64 bits.
  static constexpr wide shift(const wide &w, int32_t s) {
    wide v = w;
    v.row = op::field_carry;
    v.formed = false;
    v.bound = range_shift_right(w.bound, static_cast<uint32_t>(s));
    return v;
  }

  // The fold's k w.
  static constexpr wide scale(const wide &w, int32_t k) {
    wide v = w;
    v.row = op::field_fold;
    for (uint32_t i = 0; v.formed && i < 5; i++) {
      for (uint32_t j = 0; j < 5; j++) {
        v.coefficient[i][j] = k * w.coefficient[i][j];
      }
    }
    return wide_settle(v, range_scale(*w.log, w.bound, k));
  }

  // k x, as x times the constant k.
  static constexpr limb times(const limb &x, int32_t k) { return x * limb(k); }

  // t - 2^51 ((t + 2^50) >> 51): the rounding remainder of t, in
  // [-2^50, 2^50 - 1] (exactly t shifted when the carry is one value).
  static constexpr limb centre(const limb &t) {
    ledger *log = limb_ledger(t, t);
    const range up = range_shift_right(
        log->see_in(op::field_carry,
                    range_add(*log, t.bound, exactly(pow2(50))),
                    width::bits64),
        51);
    return limb_result(log, op::field_carry,
                       range_carry_remainder(*log, t.bound, up, pow2(50)));
  }
};

}  // namespace bounds

#endif
