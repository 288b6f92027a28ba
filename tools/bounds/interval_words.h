// SPDX-License-Identifier: MIT
// The words of the 32-bit arithmetic (curve25519_halves.h) on intervals:
// the policy's text is written over a set of words W, and with these it
// runs in the compiler, every intermediate checked.
//
//   interval_limb   int64_t  (interval_arith.h): every result fits, or the
//                            proof fails; a wrapped one only under a mask
//   interval_half   int32_t: every result fits int32_t
//   interval_ulimb  uint64_t, interval_uhalf  uint32_t: unsigned words wrap
//                   by definition, so each holds an integer congruent to
//                   its value modulo 2^64 (2^32), its representative, on
//                   which sums, differences, products and left shifts are
//                   exact. A mask or a conversion to a signed word reduces
//                   the representative: exactly where its range lies within
//                   one block of the modulus, to the type's whole range
//                   otherwise. A 32-bit unsigned value widened to 64 bits
//                   must not have wrapped: the policy's products promise
//                   exact 32-bit parts.
//
// A word without a ledger is a constant of the text (a mask, the 0 the
// policy starts a sum from); constants combine into constants.
#ifndef X25519_BOUNDS_INTERVAL_WORDS_H
#define X25519_BOUNDS_INTERVAL_WORDS_H

#include "interval.h"
#include "interval_arith.h"

namespace bounds {

constexpr range int32_window = {-pow2(31), pow2(31) - 1};
constexpr range int64_window = {-pow2(63), pow2(63) - 1};

// r reduced into [offset, offset + 2^bits) by a multiple of 2^bits, if its
// whole range lies in one such block.
constexpr bool range_reduce(range r, uint32_t bits, int128_t offset, range &out) {
  const int128_t block = (r.lo - offset) >> bits;
  if (block != (r.hi - offset) >> bits) {
    return false;
  }
  out = {r.lo - block * pow2(bits), r.hi - block * pow2(bits)};
  return true;
}

// x & m on a word of `bits` bits whose value is x modulo 2^bits, for a
// constant m: exact for a point, for the mask of all bits (the
// representative stays) and for m = 2^k - 1 where x lies in one block of
// 2^k; otherwise anything in [0, m].
constexpr range range_mask(range x, int128_t m, uint32_t bits) {
  const int128_t all = pow2(bits) - 1;
  m = m & all;
  if (m == all) {
    return x;
  }
  if (x.lo == x.hi) {
    return exactly(x.lo & m);
  }
  if ((m & (m + 1)) == 0) {
    uint32_t k = 0;
    while (pow2(k) - 1 < m) {
      k++;
    }
    range r = {0, 0};
    if (range_reduce(x, k, 0, r)) {
      return r;
    }
  }
  return {0, m};
}

// The ledger of two operands, or none for two constants.
template <class T>
constexpr ledger *word_ledger(const T &a, const T &b) {
  return a.log != nullptr ? a.log : b.log;
}

// ---------------------------------------------------------------------------
// int32_t

struct interval_uhalf;

struct interval_half {
  ledger *log = nullptr;
  range bound = {0, 0};
  op row = op::count;

  constexpr interval_half() = default;
  constexpr interval_half(int64_t v) : bound(exactly(v)) {}
  // static_cast<int32_t>(limb): the limb must fit, or the half would not
  // be the value it stands for.
  constexpr explicit interval_half(const interval_limb &x)
      : log(x.log), bound(x.bound), row(x.row) {
    if (log != nullptr && (x.wrapped || !within(bound, int32_window))) {
      log->fail(check::fits_int32, bound);
    }
  }
  constexpr explicit interval_half(const interval_uhalf &x);
  constexpr explicit operator interval_limb() const {
    if (log == nullptr) {
      return interval_limb(static_cast<int64_t>(bound.lo));
    }
    return limb_result(log, row, bound);
  }
};

// A result of 32-bit signed arithmetic: it must fit.
constexpr interval_half half_result(ledger *log, op row, range r) {
  interval_half v;
  v.log = log;
  v.row = row;
  v.bound = r;
  if (log != nullptr) {
    log->require(check::fits_int32, r, int32_window);
  }
  return v;
}

// Endpoint arithmetic on the ranges of two words. Two constants are small
// points, whose sum, difference or product needs no ledger.
enum class word_op : uint8_t { add, sub, mul };

constexpr range word_range(ledger *log, word_op f, range a, range b) {
  if (log == nullptr) {
    return exactly(f == word_op::add ? a.lo + b.lo : f == word_op::sub ? a.lo - b.lo : a.lo * b.lo);
  }
  return f == word_op::add ? range_add(*log, a, b)
         : f == word_op::sub ? range_sub(*log, a, b)
                             : range_mul(*log, a, b);
}

constexpr interval_half operator+(const interval_half &a, const interval_half &b) {
  ledger *log = word_ledger(a, b);
  return half_result(log, row_of(a.row, b.row),
                     word_range(log, word_op::add, a.bound, b.bound));
}
constexpr interval_half operator*(const interval_half &a, const interval_half &b) {
  ledger *log = word_ledger(a, b);
  return half_result(log, row_of(a.row, b.row),
                     word_range(log, word_op::mul, a.bound, b.bound));
}
constexpr interval_half operator>>(const interval_half &a, int32_t s) {
  return half_result(a.log, a.row, range_shift_right(a.bound, static_cast<uint32_t>(s)));
}

// ---------------------------------------------------------------------------
// uint32_t

struct interval_uhalf {
  ledger *log = nullptr;
  range bound = {0, 0};  // the representative
  op row = op::count;

  constexpr interval_uhalf() = default;
  constexpr interval_uhalf(int64_t v) : bound(exactly(v)) {}
  constexpr explicit interval_uhalf(const interval_half &x)
      : log(x.log), bound(x.bound), row(x.row) {}
};

// static_cast<int32_t>(uint32_t): the value must be below 2^31.
constexpr interval_half::interval_half(const interval_uhalf &x) : log(x.log), row(x.row) {
  if (!range_reduce(x.bound, 32, 0, bound)) {
    bound = {0, pow2(32) - 1};
  }
  if (log != nullptr) {
    log->require(check::fits_int32, bound, int32_window);
  }
}

constexpr interval_uhalf uhalf_result(ledger *log, op row, range r) {
  interval_uhalf v;
  v.log = log;
  v.row = row;
  v.bound = r;
  return v;
}

constexpr interval_uhalf operator&(const interval_uhalf &a, const interval_uhalf &m) {
  ledger *log = word_ledger(a, m);
  if (log != nullptr && (m.log != nullptr || m.bound.lo != m.bound.hi)) {
    log->fail(check::model_consistent, m.bound);
  }
  return uhalf_result(log, row_of(a.row, m.row), range_mask(a.bound, m.bound.lo, 32));
}
constexpr interval_uhalf operator*(const interval_uhalf &a, const interval_uhalf &b) {
  ledger *log = word_ledger(a, b);
  return uhalf_result(log, row_of(a.row, b.row),
                      word_range(log, word_op::mul, a.bound, b.bound));
}

// ---------------------------------------------------------------------------
// uint64_t

struct interval_ulimb {
  ledger *log = nullptr;
  range bound = {0, 0};  // the representative
  op row = op::count;

  constexpr interval_ulimb() = default;
  constexpr interval_ulimb(int64_t v) : bound(exactly(v)) {}
  // A wrapped limb is any 64-bit value.
  constexpr explicit interval_ulimb(const interval_limb &x)
      : log(x.log), bound(x.wrapped ? range{0, pow2(64) - 1} : x.bound), row(x.row) {}
  // Zero extension: the 32-bit value must not have wrapped.
  constexpr explicit interval_ulimb(const interval_uhalf &x)
      : log(x.log), bound(x.bound), row(x.row) {
    if (log != nullptr) {
      log->require(check::fits_uint32, bound, {0, pow2(32) - 1});
    }
  }
  // static_cast<int64_t>(uint64_t).
  constexpr explicit operator interval_limb() const;
};

// The limb of a 64-bit word whose representative is r: r itself where it
// fits int64_t; where it wraps, a wrapped limb, usable only under a mask,
// unless r is a single value, whose bits are known: then the limb is that
// value, which is not an intermediate's magnitude and is not recorded.
constexpr interval_limb limb_of_bits(ledger *log, op row, range r) {
  range bits = {0, 0};
  const bool one_block = range_reduce(r, 64, int64_window.lo, bits);
  if (one_block && bits.lo == r.lo) {
    return limb_result(log, row, r);
  }
  interval_limb v;
  v.log = log;
  v.row = row;
  if (r.lo == r.hi) {
    v.bound = bits;
  } else {
    v.bound = int64_window;
    v.wrapped = true;
  }
  return v;
}

constexpr interval_ulimb::operator interval_limb() const {
  if (log == nullptr) {
    range r = {0, 0};
    range_reduce(bound, 64, int64_window.lo, r);
    return interval_limb(static_cast<int64_t>(r.lo));
  }
  return limb_of_bits(log, row, bound);
}

constexpr interval_ulimb ulimb_result(ledger *log, op row, range r) {
  interval_ulimb v;
  v.log = log;
  v.row = row;
  v.bound = r;
  return v;
}

constexpr interval_ulimb operator+(const interval_ulimb &a, const interval_ulimb &b) {
  ledger *log = word_ledger(a, b);
  return ulimb_result(log, row_of(a.row, b.row),
                      word_range(log, word_op::add, a.bound, b.bound));
}
constexpr interval_ulimb operator-(const interval_ulimb &a, const interval_ulimb &b) {
  ledger *log = word_ledger(a, b);
  return ulimb_result(log, row_of(a.row, b.row),
                      word_range(log, word_op::sub, a.bound, b.bound));
}
constexpr interval_ulimb &operator+=(interval_ulimb &a, const interval_ulimb &b) {
  a = a + b;
  return a;
}
constexpr interval_ulimb operator<<(const interval_ulimb &a, int32_t s) {
  return ulimb_result(a.log, a.row,
                      word_range(a.log, word_op::mul, a.bound, exactly(pow2(static_cast<uint32_t>(s)))));
}
constexpr interval_ulimb operator&(const interval_ulimb &a, const interval_ulimb &m) {
  ledger *log = word_ledger(a, m);
  if (log != nullptr && (m.log != nullptr || m.bound.lo != m.bound.hi)) {
    log->fail(check::model_consistent, m.bound);
  }
  return ulimb_result(log, row_of(a.row, m.row), range_mask(a.bound, m.bound.lo, 64));
}

// The policy's optimisation barrier: nothing for the proof.
constexpr interval_ulimb halves_opaque(const interval_ulimb &v) { return v; }

// The words of halves_arith on intervals.
struct interval_words {
  typedef interval_limb word;
  typedef interval_ulimb uword;
  typedef interval_half half;
  typedef interval_uhalf uhalf;
};

}  // namespace bounds

#endif
