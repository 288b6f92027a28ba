// SPDX-License-Identifier: MIT
// The no-overflow proof of the divsteps inversion (curve25519_divsteps.h):
// the library's generic text run on intervals, for any operand whose limbs
// are below 2^52 in magnitude (the operand range of every multiplicative
// operation). The fixed base and the Ed25519 conversion hand it operands
// within that range; their proofs check that they do and take its result
// range from here.
//
// The arithmetic is interval_arith's, with every value recorded under the
// inversion's own row, and the masked operations of the text as the values
// they can give: a select is one of its two operands, a negation its
// operand or the operand negated, whatever the mask, which must be 0 or -1. The matrix entries, f, g, d and e are proved to fit their types
// in every one of the 744 steps and 12 batches: the bound 2^62 of the
// entries, the 64-bit sums of the low limbs and the 128-bit accumulators
// of the updates.
#ifndef X25519_BOUNDS_DIVSTEPS_MODEL_H
#define X25519_BOUNDS_DIVSTEPS_MODEL_H

#include "../../src/multiplication/karatsuba/curve25519_divsteps.h"
#include "field_ops.h"
#include "interval.h"
#include "interval_arith.h"

namespace bounds {

// A limb that the text uses whole must hold its value: not the low 64 bits
// of a wider accumulator.
constexpr void divsteps_require_whole(ledger &log, const interval_limb &a) {
  if (a.wrapped) {
    log.fail(check::fits_int64, a.bound);
  }
}

struct divsteps_interval_arith : interval_arith {
  // The low 64 bits and the shift of interval_arith, under the operand's
  // row rather than the carry chain's.
  static constexpr limb low(const wide &w) {
    const range full = {-pow2(63), pow2(63) - 1};
    if (within(w.bound, full)) {
      return limb_result(w.log, w.row, w.bound);
    }
    limb v;
    v.log = w.log;
    v.row = w.row;
    v.bound = full;
    v.wrapped = true;
    return v;
  }
  static constexpr wide shift(const wide &w, int32_t s) {
    wide v = w;
    v.formed = false;
    v.bound = range_shift_right(w.bound, static_cast<uint32_t>(s));
    return v;
  }
  static constexpr wide scale(const wide &w, int32_t k) {
    wide v = w;
    v.formed = false;
    return wide_settle(v, range_scale(*w.log, w.bound, k));
  }
  // t - 2^51 ((t + 2^50) >> 51), under t's row.
  static constexpr limb centre(const limb &t) {
    ledger *log = limb_ledger(t, t);
    const range up = range_shift_right(
        log->see_in(t.row, range_add(*log, t.bound, exactly(pow2(50))),
                    width::bits64),
        51);
    return limb_result(log, t.row,
                       range_carry_remainder(*log, t.bound, up, pow2(50)));
  }

  typedef generic::divsteps_pair<limb> pair;

  static constexpr pair pair_of(const limb &a, const limb &b) {
    return pair{{a, b}};
  }

  static constexpr ledger *mask_ledger(const limb &mask) {
    ledger *log = mask.log;
    divsteps_require_whole(*log, mask);
    log->require(check::mask_value, mask.bound, {-1, 0});
    return log;
  }
  // x & mask: x or 0.
  static constexpr limb keep(const limb &mask, const limb &x) {
    ledger *log = mask_ledger(mask);
    divsteps_require_whole(*log, x);
    return limb_result(log, row_of(mask.row, x.row), hull(x.bound, exactly(0)));
  }
  // (a - mask) + (x ^ mask): a - mask is a or a + 1, x ^ mask is x or
  // -x - 1, and their sum a + x or a - x, each held in 64 bits.
  static constexpr limb add_negated(const limb &a, const limb &mask,
                                    const limb &x) {
    ledger *log = mask_ledger(mask);
    divsteps_require_whole(*log, a);
    divsteps_require_whole(*log, x);
    const op row = row_of(row_of(mask.row, a.row), x.row);
    log->see_in(row, range_sub(*log, a.bound, mask.bound), width::bits64);
    const range negated =
        log->see_in(row, range_sub(*log, exactly(0), x.bound), width::bits64);
    return limb_result(log, row, range_add(*log, a.bound, hull(x.bound, negated)));
  }
  // a + (s & mask), s = b - a where the mask is set: a or b.
  static constexpr limb select_from_sum(const limb &mask, const limb &a,
                                        const limb &b, const limb &s) {
    ledger *log = mask_ledger(mask);
    divsteps_require_whole(*log, a);
    divsteps_require_whole(*log, b);
    divsteps_require_whole(*log, s);
    return limb_result(log, row_of(row_of(mask.row, a.row), b.row),
                       hull(a.bound, b.bound));
  }
  static constexpr limb negate(const limb &mask, const limb &x) {
    return add_negated(limb(0), mask, x);
  }
  // The same on both lanes of a pair.
  static constexpr pair keep(const limb &mask, const pair &x) {
    return pair{{keep(mask, x[0]), keep(mask, x[1])}};
  }
  static constexpr pair add_negated(const pair &a, const limb &mask,
                                    const pair &x) {
    return pair{{add_negated(a[0], mask, x[0]), add_negated(a[1], mask, x[1])}};
  }
  static constexpr pair select_from_sum(const limb &mask, const pair &a,
                                        const pair &b, const pair &s) {
    return pair{{select_from_sum(mask, a[0], b[0], s[0]),
                 select_from_sum(mask, a[1], b[1], s[1])}};
  }
  // A mask: 0 or -1, exactly so for a constant of the text (which has no
  // ledger, and whose mask has none either).
  static constexpr limb bit_mask(const limb &x, int32_t i) {
    if (x.log == nullptr) {
      return limb(((x.bound.lo >> i) & 1) != 0 ? -1 : 0);
    }
    divsteps_require_whole(*x.log, x);
    return limb_result(x.log, x.row, {-1, 0});
  }
  // The low 64 bits of an unsigned product: any value.
  static constexpr limb mul_low(const limb &x, const limb &y) {
    limb v;
    v.log = x.log != nullptr ? x.log : y.log;
    v.row = row_of(x.row, y.row);
    v.bound = {-pow2(63), pow2(63) - 1};
    v.wrapped = true;
    return v;
  }
};

typedef generic::divsteps_state<divsteps_interval_arith> divsteps_interval_state;

// What the report prints beside the ledger: the widest entry of the last
// batch's matrix (every batch starts from the identity, so each reaches the
// same), and the widest limb 4 of f, g, d and e at the end.
struct divsteps_widest {
  int128_t matrix;
  int128_t top;
};

// The inversion on an operand of the given ranges, under the row of
// field_invert_divsteps: its result has the ranges of a carry chain's
// output.
constexpr field_range field_invert_divsteps(ledger &log,
                                            const field_range &src,
                                            divsteps_widest *widest = nullptr) {
  const scope in(log, op::field_invert_divsteps);
  field_require_multiplicative(log, src);
  limb_value x[5], dst[5];
  field_load(log, x, src, false, 0);
  divsteps_interval_state s;
  generic::field_invert_divsteps<divsteps_interval_arith>(dst, x, s);
  // Every integer the state ends with is held whole, those the last batch
  // computes without using them again included.
  for (uint32_t i = 0; i < 5; i++) {
    divsteps_require_whole(log, s.f[i]);
    divsteps_require_whole(log, s.g[i]);
    divsteps_require_whole(log, s.d[i]);
    divsteps_require_whole(log, s.e[i]);
  }
  if (widest != nullptr) {
    *widest = {};
    for (const interval_limb &entry : s.t) {
      const int128_t m = magnitude(entry.bound);
      widest->matrix = m > widest->matrix ? m : widest->matrix;
    }
    const interval_limb *tops[4] = {&s.f[4], &s.g[4], &s.d[4], &s.e[4]};
    for (const interval_limb *top : tops) {
      const int128_t m = magnitude(top->bound);
      widest->top = m > widest->top ? m : widest->top;
    }
  }
  return chain_require(log, dst, chain_last_carry_limit, log.last_carry_widest);
}

// The proof of the inversion for any operand below 2^52, and the range of
// its result.
struct divsteps_proof {
  ledger log;
  field_range result;
  divsteps_widest widest;
};

constexpr divsteps_proof prove_divsteps() {
  divsteps_proof p = {};
  field_range operand = {};
  for (range &limb : operand.limb) {
    limb = below(pow2(52));
  }
  p.result = field_invert_divsteps(p.log, operand, &p.widest);
  return p;
}

// Evaluated once, outside the budget of the proofs that use its result.
constexpr divsteps_proof divsteps_proven = prove_divsteps();

// The inversion as the fixed base and the conversion call it: an operand
// within the range the proof above covers, the result within the range it
// found.
constexpr field_range field_invert_divsteps_proven(ledger &log,
                                                   const field_range &src) {
  const scope in(log, op::field_invert_divsteps);
  field_require_multiplicative(log, src);
  return divsteps_proven.result;
}

}  // namespace bounds

#endif
