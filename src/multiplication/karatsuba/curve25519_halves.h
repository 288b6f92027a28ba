// SPDX-License-Identifier: MIT
// The field arithmetic's policy for machines without a 64 x 64 -> 128-bit
// product (32-bit targets, MSVC, or X25519_PORTABLE_WIDE): the same
// accumulator values as with a 128-bit integer, held as three 64-bit sums
// of 32 x 32 -> 64-bit products, and combined into one value only at the
// carry. A private header of the library: it is not installed.
//
// A limb x of the operands (below 2^53 in magnitude: a limb below 2^52, or
// the sum of two, as the Karatsuba split forms) splits into halves
//   x = x_h 2^26 + x_l,   x_l = x mod 2^26 in [0, 2^26),   x_h = x >> 26,
// both of them 32-bit values, and a product into three of theirs:
//   x y = x_h y_h 2^52 + (x_l y_h + x_h y_l) 2^26 + x_l y_l.
// An accumulator (halves_wide) keeps the three sums apart, each in a 64-bit
// word: a sum of products is three 64-bit additions, where a 128-bit value
// would carry between four 32-bit words at every one. The value it stands
// for is high 2^52 + middle 2^26 + low, exactly the integer the 128-bit
// accumulator holds, so the carry chain leaves the very same limbs.
//
// Each sum stays far inside 64 bits for operands below 2^52: the widest,
// the high sum of h0 after the fold, is below 2^61 (tools/bounds proves
// every one of them, tests/wide compares each operation with __int128).
//
// The 32 x 32 -> 64-bit product is a parameter P: halves_product_native,
// the compiler's own (one instruction on most 32-bit machines), or
// halves_product_narrow, four 16 x 16 -> 32-bit products, for cores whose
// long multiplications take a time that depends on their operands
// (Cortex-M3's UMULL, SMULL, UMLAL, SMLAL; see docs/microcontrollers.md).
#ifndef CURVE25519_HALVES_H
#define CURVE25519_HALVES_H

#include "curve25519_compiler.h"

#include <stdint.h>

#if defined(__OPTIMIZE__)
#define HALVES_INLINE X25519_ALWAYS_INLINE static constexpr inline
#else
#define HALVES_INLINE static constexpr inline
#endif

// Everything here wraps only where it says so, in unsigned words; Clang's
// unsigned-overflow check, which hardened builds may trap on, is told.
#if defined(__GNUC__) || defined(__clang__)
#define HALVES_UNROLL _Pragma("GCC unroll 32")
#else
#define HALVES_UNROLL
#endif

#if defined(__clang__)
#define HALVES_WRAPS __attribute__((no_sanitize("unsigned-integer-overflow")))
#else
#define HALVES_WRAPS
#endif

// The split of a limb: the low half's width.
constexpr int32_t halves_bits = 26;
constexpr int64_t halves_mask = (int64_t{1} << halves_bits) - 1;

struct halves_wide {
  int64_t low;     // weight 1
  int64_t middle;  // weight 2^26
  int64_t high;    // weight 2^52
};

// a b for 32-bit a and b, by the compiler: one long multiplication.
struct halves_product_native {
  HALVES_INLINE int64_t mul(int32_t a, int32_t b) {
    return int64_t{a} * b;
  }
  // v k for a small constant k (the fold's 19).
  HALVES_INLINE int64_t times(int64_t v, int32_t k) { return v * k; }
};

// a b for |a|, |b| < 2^29 from four 16 x 16 -> 32-bit products, whose
// instructions (MUL on Arm, MULS on Cortex-M0) produce 32 bits only. With
// a = a_1 2^16 + a_0, a_0 in [0, 2^16), a_1 = a >> 16 in [-2^13, 2^13)
// (likewise b): a_0 b_0 < 2^32 unsigned, the middle sum a_0 b_1 + a_1 b_0
// below 2^30 and a_1 b_1 below 2^26 in magnitude, so each 32-bit product
// and the middle sum are exact.
struct halves_product_narrow {
  HALVES_INLINE HALVES_WRAPS int64_t mul(int32_t a, int32_t b) {
    const uint32_t a0 = static_cast<uint32_t>(a) & 0xffffu;
    const uint32_t b0 = static_cast<uint32_t>(b) & 0xffffu;
    const int32_t a1 = a >> 16;
    const int32_t b1 = b >> 16;
    const uint32_t low = a0 * b0;
    const int32_t middle = static_cast<int32_t>(a0) * b1 + a1 * static_cast<int32_t>(b0);
    const int32_t high = a1 * b1;
    // high 2^32 + middle 2^16 + low, in 64-bit words.
    return static_cast<int64_t>(
        (static_cast<uint64_t>(static_cast<int64_t>(high)) << 32) +
        (static_cast<uint64_t>(static_cast<int64_t>(middle)) << 16) + low);
  }
  // v k for a constant 0 < k < 2^31 by shifts and additions, one per bit of
  // k under a mask of that bit: a 64-bit multiplication would be a long one
  // (UMULL) here. Optimisers fold the loop into the few additions the
  // constant needs.
  HALVES_INLINE HALVES_WRAPS int64_t times(int64_t v, int32_t k) {
    uint64_t r = 0;
    HALVES_UNROLL
    for (int32_t i = 0; i < 31; i++) {
      const uint64_t bit = static_cast<uint64_t>((k >> i) & 1);
      r += (static_cast<uint64_t>(v) << i) & (0 - bit);
    }
    return static_cast<int64_t>(r);
  }
};

// The arithmetic policy of curve25519_field.h (see there for each member).
template <class P>
struct halves_arith {
  typedef int64_t limb;
  typedef uint64_t ulimb;
  typedef halves_wide wide;

  HALVES_INLINE int32_t half_low(limb x) {
    return static_cast<int32_t>(x & halves_mask);
  }
  HALVES_INLINE int32_t half_high(limb x) {
    return static_cast<int32_t>(x >> halves_bits);
  }

  HALVES_INLINE wide mul(limb x, limb y) {
    const int32_t xl = half_low(x), xh = half_high(x);
    const int32_t yl = half_low(y), yh = half_high(y);
    return wide{P::mul(xl, yl), P::mul(xl, yh) + P::mul(xh, yl), P::mul(xh, yh)};
  }
  HALVES_INLINE wide widen(limb x) { return wide{x, 0, 0}; }

  // The low 64 bits of high 2^52 + middle 2^26 + low, in unsigned words,
  // which wrap as two's complement does.
  HALVES_INLINE HALVES_WRAPS limb low(wide w) {
    return static_cast<limb>((static_cast<ulimb>(w.high) << 52) +
                             (static_cast<ulimb>(w.middle) << halves_bits) +
                             static_cast<ulimb>(w.low));
  }

  // floor(w / 2^s) for 26 <= s <= 52, as a wide of its low sum alone.
  // middle 2^26 = (middle >> (s - 26)) 2^s + (middle's low s - 26 bits) 2^26
  // and high 2^52 = (high 2^(52 - s)) 2^s, so with the remainder
  // r = (middle's low bits) 2^26 + low, which fits 64 bits,
  //   floor(w / 2^s) = high 2^(52 - s) + (middle >> (s - 26)) + (r >> s).
  HALVES_INLINE wide shift(wide w, int32_t s) {
    const int32_t m = s - halves_bits;
    const limb r = ((w.middle & ((limb{1} << m) - 1)) << halves_bits) + w.low;
    const limb high = static_cast<limb>(static_cast<ulimb>(w.high) << (52 - s));
    return wide{high + (w.middle >> m) + (r >> s), 0, 0};
  }

  // k w: each sum times k.
  HALVES_INLINE wide scale(wide w, int32_t k) {
    return wide{P::times(w.low, k), P::times(w.middle, k), P::times(w.high, k)};
  }

  HALVES_INLINE limb times(limb x, int32_t k) { return P::times(x, k); }

  // As the machine policy's: the low 51 bits of t sign-extended.
  HALVES_INLINE limb centre(limb t) {
    return static_cast<limb>(static_cast<ulimb>(t) << 13) >> 13;
  }
};

HALVES_INLINE halves_wide operator+(halves_wide a, halves_wide b) {
  return halves_wide{a.low + b.low, a.middle + b.middle, a.high + b.high};
}
HALVES_INLINE halves_wide operator-(halves_wide a, halves_wide b) {
  return halves_wide{a.low - b.low, a.middle - b.middle, a.high - b.high};
}
HALVES_INLINE halves_wide &operator+=(halves_wide &a, halves_wide b) {
  a = a + b;
  return a;
}
HALVES_INLINE halves_wide &operator-=(halves_wide &a, halves_wide b) {
  a = a - b;
  return a;
}

#endif
