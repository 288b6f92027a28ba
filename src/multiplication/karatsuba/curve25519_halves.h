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

#if defined(__GNUC__) || defined(__clang__)
#define HALVES_UNROLL _Pragma("GCC unroll 32")
#else
#define HALVES_UNROLL
#endif

// Everything here wraps, or shifts bits out, only where it says so, in
// unsigned words; Clang's integer sanitizer, which hardened builds may trap
// on, is told (X25519_MODULAR).
#define HALVES_WRAPS X25519_MODULAR

// The split of a limb: the low half's width.
constexpr int32_t halves_bits = 26;
constexpr int64_t halves_mask = (int64_t{1} << halves_bits) - 1;

// The words the policy computes with: the machine's integers. The text
// below is written over them as a parameter W, so that the no-overflow
// proof runs this very text on words of its own (intervals, in
// tools/bounds/interval_words.h) that check every intermediate's range.
// Every conversion between them is written out as a cast.
struct halves_words {
  typedef int64_t word;    // a limb, or one sum of an accumulator
  typedef uint64_t uword;  // the same bits, where a shift or a sum wraps
  typedef int32_t half;    // a half of a limb: an operand of a product
  typedef uint32_t uhalf;  // the same bits, for the narrow product's parts
};

template <class W>
struct halves_wide_of {
  typename W::word low;     // weight 1
  typename W::word middle;  // weight 2^26
  typename W::word high;    // weight 2^52
};
typedef halves_wide_of<halves_words> halves_wide;

// One term of a sum, unchanged, with how it was formed hidden from the
// compiler: Clang turns a sum of shifted copies of one value back into a
// multiplication by a constant, which on Cortex-M3 is a long one (UMULL)
// and on Cortex-M0 a call of __aeabi_lmul, and so does GCC at -Os for
// Armv6-M (a ninth of the instructions of an X25519 on Cortex-M0). An
// empty assembler statement that might change the term stops it. GCC
// elsewhere keeps the shifts as written, and its code there stays as it
// was (on Cortex-M3 the statement would cost 4% more instructions).
// (The proof's words have their own, which is the identity.) Compilers
// without GNU assembler statements keep the term as it is, as does a build
// with X25519_NO_GNU_ASM, by which the suite checks that the library
// compiles without them.
#if (defined(__clang__) || (defined(__GNUC__) && defined(__ARM_ARCH_6M__))) && \
    !defined(X25519_NO_GNU_ASM)
#define HALVES_OPAQUE_ASM 1
#endif
HALVES_INLINE uint64_t halves_opaque(uint64_t v) {
#if defined(HALVES_OPAQUE_ASM)
  if (!__builtin_is_constant_evaluated()) {
    __asm__("" : "+r"(v));
  }
#endif
  return v;
}

// a b for 32-bit a and b, by the compiler: one long multiplication.
template <class W = halves_words>
struct halves_product_native {
  typedef W words;
  typedef typename W::word word;
  typedef typename W::half half;

  HALVES_INLINE word mul(half a, half b) {
    return static_cast<word>(a) * static_cast<word>(b);
  }
  // v k for a small constant k (the fold's 19).
  HALVES_INLINE word times(word v, int32_t k) { return v * static_cast<word>(k); }
};

// a b for |a|, |b| < 2^29 from four 16 x 16 -> 32-bit products, whose
// instructions (MUL on Arm, MULS on Cortex-M0) produce 32 bits only. With
// a = a_1 2^16 + a_0, a_0 in [0, 2^16), a_1 = a >> 16 in [-2^13, 2^13)
// (likewise b): a_0 b_0 < 2^32 unsigned, the middle sum a_0 b_1 + a_1 b_0
// below 2^30 and a_1 b_1 below 2^26 in magnitude, so each 32-bit product
// and the middle sum are exact.
template <class W = halves_words>
struct halves_product_narrow {
  typedef W words;
  typedef typename W::word word;
  typedef typename W::uword uword;
  typedef typename W::half half;
  typedef typename W::uhalf uhalf;

  HALVES_INLINE HALVES_WRAPS word mul(half a, half b) {
    const uhalf a0 = static_cast<uhalf>(a) & 0xffffu;
    const uhalf b0 = static_cast<uhalf>(b) & 0xffffu;
    const half a1 = a >> 16;
    const half b1 = b >> 16;
    const uhalf low = a0 * b0;
    const half middle = static_cast<half>(a0) * b1 + a1 * static_cast<half>(b0);
    const half high = a1 * b1;
    // high 2^32 + middle 2^16 + low, in 64-bit words.
    return static_cast<word>((static_cast<uword>(static_cast<word>(high)) << 32) +
                             (static_cast<uword>(static_cast<word>(middle)) << 16) +
                             static_cast<uword>(low));
  }
  // v k for a constant 0 < k < 2^31 by shifts and additions, one per bit of
  // k under a mask of that bit: a 64-bit multiplication would be a long one
  // (UMULL) here. Optimisers fold the loop into the few additions the
  // constant needs.
  HALVES_INLINE HALVES_WRAPS word times(word v, int32_t k) {
    uword r = 0;
    HALVES_UNROLL
    for (int32_t i = 0; i < 31; i++) {
      const uword bit = static_cast<uword>((k >> i) & 1);
      r += halves_opaque(static_cast<uword>(v) << i) & (0 - bit);
    }
    return static_cast<word>(r);
  }
};

// The arithmetic policy of curve25519_field.h (see there for each member),
// over the words of the product P.
template <class P>
struct halves_arith {
  typedef typename P::words words;
  typedef typename words::word limb;
  typedef typename words::uword ulimb;
  typedef typename words::half half;
  typedef halves_wide_of<words> wide;

  HALVES_INLINE half half_low(limb x) {
    return static_cast<half>(x & halves_mask);
  }
  HALVES_INLINE half half_high(limb x) {
    return static_cast<half>(x >> halves_bits);
  }

  HALVES_INLINE wide mul(limb x, limb y) {
    const half xl = half_low(x), xh = half_high(x);
    const half yl = half_low(y), yh = half_high(y);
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
  HALVES_INLINE HALVES_WRAPS wide shift(wide w, int32_t s) {
    const int32_t m = s - halves_bits;
    const int64_t middle_low_bits = (int64_t{1} << m) - 1;
    const limb r = ((w.middle & middle_low_bits) << halves_bits) + w.low;
    const limb high = static_cast<limb>(static_cast<ulimb>(w.high) << (52 - s));
    return wide{high + (w.middle >> m) + (r >> s), 0, 0};
  }

  // k w: each sum times k.
  HALVES_INLINE wide scale(wide w, int32_t k) {
    return wide{P::times(w.low, k), P::times(w.middle, k), P::times(w.high, k)};
  }

  HALVES_INLINE limb times(limb x, int32_t k) { return P::times(x, k); }

  // As the machine policy's: the low 51 bits of t sign-extended. The left
  // shift is the unsigned word's, which the proof's words model as the
  // wrap it is (the same instructions as the signed limb's shift).
  HALVES_INLINE HALVES_WRAPS limb centre(limb t) {
    return static_cast<limb>(static_cast<ulimb>(t) << 13) >> 13;
  }
};

template <class W>
HALVES_INLINE halves_wide_of<W> operator+(halves_wide_of<W> a, halves_wide_of<W> b) {
  return halves_wide_of<W>{a.low + b.low, a.middle + b.middle, a.high + b.high};
}
template <class W>
HALVES_INLINE halves_wide_of<W> operator-(halves_wide_of<W> a, halves_wide_of<W> b) {
  return halves_wide_of<W>{a.low - b.low, a.middle - b.middle, a.high - b.high};
}
template <class W>
HALVES_INLINE halves_wide_of<W> &operator+=(halves_wide_of<W> &a, halves_wide_of<W> b) {
  a = a + b;
  return a;
}
template <class W>
HALVES_INLINE halves_wide_of<W> &operator-=(halves_wide_of<W> &a, halves_wide_of<W> b) {
  a = a - b;
  return a;
}

#endif
