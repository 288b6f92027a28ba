// SPDX-License-Identifier: MIT
// Interval arithmetic for the no-overflow proof of the X25519 library.
//
// Every integer the library computes is modelled by a closed interval
// [lo, hi] that contains every value it can take. Each model operation
// mirrors one C++ expression of the library and states the width of the
// type that expression is evaluated in; the ledger checks that the
// resulting interval fits that type, records the largest magnitude per
// library function, and collects the first failures. Everything is
// constexpr, so the proof runs inside the compiler.
#ifndef X25519_BOUNDS_INTERVAL_H
#define X25519_BOUNDS_INTERVAL_H

#include <stdint.h>

namespace bounds {

__extension__ typedef __int128 int128_t;

constexpr int128_t int128_max =
    ((int128_t{1} << 126) - 1) * 2 + 1;  // 2^127 - 1, built without overflow
constexpr int128_t int128_min = -int128_max - 1;
constexpr int128_t pow2(uint32_t k) { return int128_t{1} << k; }

// The C++ type an intermediate is held in.
enum class width : uint8_t { bits64, bits128 };

// The library functions whose intermediates the ledger accounts for.
enum class op : uint8_t {
  decode_point,
  field_add,
  field_sub,
  field_square,
  field_mul,
  field_fold,
  field_carry,
  field_mul_a24,
  encode_point,
  encode_point_contract,  // encode_point on any limbs below 2^58
  field_normalise,
  base_select,
  field_invert_divsteps,
  scalar_reduce,  // the reduction modulo L and its carries
  scalar_product, // r + k s before the reduction
  count
};

// The properties the proof establishes; a failure names one of them.
enum class check : uint8_t {
  fits_int64,           // a 64-bit intermediate fits int64_t
  fits_int128,          // a 128-bit intermediate fits __int128
  linear_output,        // field_add, field_sub: below 2^51 + 762
  multiplicative_input, // operands of square, mul, mul_a24: below 2^52
  chain_output,         // limbs 0, 2-4 in [-2^50, 2^50 - 1]
  chain_last_carry,     // the last carry: |c| <= 381, <= 1 for mul_a24
  decode_output,        // decode_point's limbs
  encode_input,         // encode_point's contract: below 2^58
  encode_output,        // encode_point's canonical limbs in [0, 2^51)
  fixed_point,          // the ladder's ranges stop growing
  model_consistent,     // two sound bounds of one value overlap
  sum_output,           // Edwards sums of up to four carried values
  digit_range,          // scalar digits in [-16, 16], int32_t throughout
  table_entry,          // table limbs carried, as field_carry leaves them
  mask_value,           // a mask of the divsteps is 0 or -1
  fits_int32,           // a 32-bit intermediate fits int32_t (32-bit arithmetic)
  narrow_operand,       // a half below 2^29, the narrow product's operands
  fits_uint32,          // a 32-bit unsigned part widened without having wrapped
  scalar_input,         // the reduction's limbs in [0, 2^42)
  scalar_value,         // before the correction: a value in [-delta, L)
  scalar_output,        // limbs 0 to 5 of a result in [0, 2^42)
  count
};

struct range {
  int128_t lo;
  int128_t hi;
};

constexpr range exactly(int128_t v) { return {v, v}; }
constexpr bool within(range r, range bound) {
  return bound.lo <= r.lo && r.hi <= bound.hi;
}
constexpr range hull(range a, range b) {
  return {a.lo < b.lo ? a.lo : b.lo, a.hi > b.hi ? a.hi : b.hi};
}
constexpr int128_t magnitude(range r) {
  const int128_t low = r.lo == int128_min ? int128_max : -r.lo;
  return low > r.hi ? low : r.hi;
}
// |value| < limit for every value of r.
constexpr range below(int128_t limit) { return {-limit + 1, limit - 1}; }

struct field_range {
  range limb[5];
};

constexpr bool field_equal(const field_range &a, const field_range &b) {
  for (uint32_t i = 0; i < 5; i++) {
    if (a.limb[i].lo != b.limb[i].lo || a.limb[i].hi != b.limb[i].hi) {
      return false;
    }
  }
  return true;
}

// The last calls of a multiplicative operation. The model is a function of
// its operands' ranges, so a call on the same ranges, as in the inversion's
// long runs of squarings or the additions of a pass once its ranges have
// settled, has the same result and would record nothing new: it is
// answered from here, which keeps the compile-time evaluation short.
struct call_memo {
  bool valid;
  field_range a;
  field_range b;
  field_range result;
};

// The last eight calls, enough for the seven multiplications of an
// addition; the oldest is replaced first.
struct call_memos {
  static constexpr uint32_t size = 8;
  call_memo slot[size];
  uint32_t next;
};

// The bounds of the 25 limb products of one multiplication. For a squaring
// both operands are one value, so a_i a_i is a square and a_i a_j, a_j a_i
// are one product, which the evaluation counts once with both coefficients.
struct product_terms {
  range term[5][5];
  bool square;
};

struct failure {
  op where;
  check what;
  range seen;
};

// The result of a proof run: per function the largest magnitude reached in
// each width, and the failures (the first few kept, all counted).
struct ledger {
  static constexpr uint32_t kept = 8;

  int128_t widest[static_cast<uint32_t>(op::count)][2] = {};
  failure failures[kept] = {};
  uint32_t failure_count = 0;
  op current = op::count;
  // Summary figures for the report.
  uint32_t ladder_iterations = 0;
  int128_t last_carry_widest = 0;
  int128_t last_carry_widest_a24 = 0;
  int128_t last_carry_widest_decode = 0;
  int128_t widest_operand = 0;  // of any multiplicative operation
  range digits_seen = {0, 0};   // the digits the table is indexed by
  call_memos square_memo = {};
  call_memos mul_memo = {};
  // The limb products of the multiplication being evaluated, for the
  // product forms (interval_arith.h), valid while `multiplying`, and the
  // last limb shift evaluated.
  product_terms terms = {};
  bool multiplying = false;
  range last_shift = {0, 0};

  constexpr void fail(check what, range seen) {
    if (failure_count < kept) {
      failures[failure_count] = {current, what, seen};
    }
    failure_count++;
  }
  constexpr void require(check what, range r, range bound) {
    if (!within(r, bound)) {
      fail(what, r);
    }
  }
  // Accounts for one intermediate of the library held in a type of width w,
  // under the given row; returns its bound for the next step.
  constexpr range see_in(op where, range r, width w) {
    const uint32_t slot = w == width::bits64 ? 0 : 1;
    const uint32_t row = static_cast<uint32_t>(where);
    const int128_t m = magnitude(r);
    if (row < static_cast<uint32_t>(op::count) && m > widest[row][slot]) {
      widest[row][slot] = m;
    }
    if (w == width::bits64) {
      require(check::fits_int64, r, {-pow2(63), pow2(63) - 1});
    }
    return r;
  }
  // The same under the row of the current scope.
  constexpr range see(range r, width w) { return see_in(current, r, w); }
};

// Marks the library function whose intermediates follow, for one scope.
class scope {
 public:
  constexpr scope(ledger &log, op where) : log_(log), outer_(log.current) {
    log.current = where;
  }
  constexpr ~scope() { log_.current = outer_; }
  scope(const scope &) = delete;
  scope &operator=(const scope &) = delete;

 private:
  ledger &log_;
  op outer_;
};

// ---------------------------------------------------------------------------
// Checked endpoint arithmetic. The endpoints themselves are 128-bit; a sum
// or product that leaves that range cannot be held by any intermediate of
// the library either, so it is reported as a 128-bit overflow and clamped.

constexpr int128_t endpoint_add(ledger &log, int128_t a, int128_t b) {
  int128_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) {
    log.fail(check::fits_int128, {a, b});
    return a < 0 ? int128_min : int128_max;
  }
  return r;
}

constexpr int128_t endpoint_mul(ledger &log, int128_t a, int128_t b) {
  int128_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) {
    log.fail(check::fits_int128, {a, b});
    return (a < 0) != (b < 0) ? int128_min : int128_max;
  }
  return r;
}

constexpr int128_t endpoint_neg(ledger &log, int128_t a) {
  return endpoint_mul(log, a, -1);
}

constexpr int128_t min4(int128_t a, int128_t b, int128_t c, int128_t d) {
  const int128_t ab = a < b ? a : b;
  const int128_t cd = c < d ? c : d;
  return ab < cd ? ab : cd;
}
constexpr int128_t max4(int128_t a, int128_t b, int128_t c, int128_t d) {
  const int128_t ab = a > b ? a : b;
  const int128_t cd = c > d ? c : d;
  return ab > cd ? ab : cd;
}

// ---------------------------------------------------------------------------
// Interval operations. They only compute bounds; the model passes the bound
// of every intermediate of the library to ledger::see with its type.

constexpr range range_add(ledger &log, range a, range b) {
  return {endpoint_add(log, a.lo, b.lo), endpoint_add(log, a.hi, b.hi)};
}

constexpr range range_sub(ledger &log, range a, range b) {
  return {endpoint_add(log, a.lo, endpoint_neg(log, b.hi)),
          endpoint_add(log, a.hi, endpoint_neg(log, b.lo))};
}

// The product of two independent values: the extremes lie at the corners,
// whatever the signs.
constexpr range range_mul(ledger &log, range a, range b) {
  const int128_t c0 = endpoint_mul(log, a.lo, b.lo);
  const int128_t c1 = endpoint_mul(log, a.lo, b.hi);
  const int128_t c2 = endpoint_mul(log, a.hi, b.lo);
  const int128_t c3 = endpoint_mul(log, a.hi, b.hi);
  return {min4(c0, c1, c2, c3), max4(c0, c1, c2, c3)};
}

// The square of one value: never negative, and 0 when the range holds 0.
constexpr range range_square(ledger &log, range a) {
  const int128_t l = endpoint_mul(log, a.lo, a.lo);
  const int128_t h = endpoint_mul(log, a.hi, a.hi);
  const int128_t top = l > h ? l : h;
  const int128_t bottom = a.lo <= 0 && 0 <= a.hi ? 0 : (l < h ? l : h);
  return {bottom, top};
}

constexpr range range_scale(ledger &log, range a, int128_t k) {
  const int128_t l = endpoint_mul(log, a.lo, k);
  const int128_t h = endpoint_mul(log, a.hi, k);
  return k < 0 ? range{h, l} : range{l, h};
}

// x << s: the product x 2^s, which C++20 defines for every signed x whose
// product fits the type.
constexpr range range_shift_left(ledger &log, range a, uint32_t s) {
  return range_scale(log, a, pow2(s));
}

// x >> s, arithmetic: floor(x / 2^s), monotonic, so the endpoints map.
constexpr range range_shift_right(range a, uint32_t s) {
  return {a.lo >> s, a.hi >> s};
}

constexpr range range_intersect(ledger &log, range a, range b) {
  const range r = {a.lo > b.lo ? a.lo : b.lo, a.hi < b.hi ? a.hi : b.hi};
  if (r.lo > r.hi) {
    // Two sound bounds of one value cannot be disjoint: the model is wrong.
    log.fail(check::model_consistent, r);
    return a;
  }
  return r;
}

// x - c 2^51, where c is the carry (x + bias) >> 51 of the same x: the
// remainder lies in [-bias, 2^51 - 1 - bias] ([-2^50, 2^50 - 1] for the
// rounding bias 2^50, [0, 2^51 - 1] for a truncating carry). When c takes
// only one value the remainder is x shifted by it exactly; otherwise the
// plain interval difference, which forgets that c depends on x, is cut
// down to that window.
constexpr range range_carry_remainder(ledger &log, range x, range c,
                                      int128_t bias) {
  const range plain = range_sub(log, x, range_shift_left(log, c, 51));
  if (c.lo == c.hi) {
    return plain;
  }
  return range_intersect(log, plain, {-bias, pow2(51) - 1 - bias});
}

}  // namespace bounds

#endif
