// SPDX-License-Identifier: MIT
// The accumulator of the field arithmetic: a signed 128-bit integer, used
// only through the operations below. A private header of the library: it is
// not installed; the library source and its tests include it.
//
//   wide_mul(a, b)        the exact product of two int64_t, a * b
//   wide_from(a)          an int64_t widened
//   wide_low(h)           the low 64 bits of h, as int64_t (two's complement)
//   wide_shr(h, s)        h >> s, arithmetic, for a constant 0 < s < 64
//   wide_mul_small(h, c)  c * h for a constant 0 < c < 2^31
//   h + g, h - g, +=      sums and differences, modulo 2^128
//
// Where the compiler has a 128-bit integer (GCC and Clang on 64-bit
// targets), wide_t is that integer and every operation is the plain
// expression, so the machine code is the compiler's own. Elsewhere (32-bit
// targets, MSVC), or when X25519_PORTABLE_WIDE is defined, wide_t is a pair
// of 64-bit words holding the same two's-complement value, and every
// operation gives the same 128 bits, so that every limb the library
// computes is the same on either path.
//
// The portable path takes its carries from bit logic, never from a
// comparison: a comparison such as `sum < a` is a branch on some compilers
// (GCC for i686 turns it into one), and these values are secret.
#ifndef CURVE25519_WIDE_H
#define CURVE25519_WIDE_H

#include "curve25519_compiler.h"

#include <stdint.h>

#if defined(__OPTIMIZE__) && (defined(__GNUC__) || defined(__clang__))
#define X25519_WIDE_INLINE [[gnu::always_inline]] static inline
#else
#define X25519_WIDE_INLINE static inline
#endif

// The compiler's own 128-bit integer, wherever it has one, whichever path
// the library takes: the tests and the benchmark form their expected
// accumulators in it.
#if defined(__SIZEOF_INT128__)
__extension__ typedef __int128 int128_t;
#endif

#if defined(__SIZEOF_INT128__) && !defined(X25519_PORTABLE_WIDE)

#define X25519_NATIVE_WIDE 1

typedef int128_t wide_t;

X25519_WIDE_INLINE wide_t wide_mul(int64_t a, int64_t b) {
  return wide_t{a} * b;
}
X25519_WIDE_INLINE wide_t wide_from(int64_t a) { return a; }
X25519_WIDE_INLINE int64_t wide_low(wide_t h) {
  return static_cast<int64_t>(h);
}
X25519_WIDE_INLINE wide_t wide_shr(wide_t h, uint32_t s) { return h >> s; }
X25519_WIDE_INLINE wide_t wide_mul_small(wide_t h, int32_t c) {
  return c * h;
}

#else

#if defined(_MSC_VER) && defined(_M_X64) && !defined(__clang__)
#include <intrin.h>
#define X25519_WIDE_MUL128 1
#endif

// lo holds bits 0 to 63, hi bits 64 to 127; both unsigned, so that every
// sum, difference and product below is defined, modulo 2^64. The functions
// that wrap or shift bits out on purpose say so to Clang's integer
// sanitizer (X25519_MODULAR), which hardened builds may turn into a trap.
#define X25519_WIDE_WRAPS X25519_MODULAR
struct wide_t {
  uint64_t lo;
  uint64_t hi;
};

// Bit 63 of the carry out of lo = a + b (sum = a + b mod 2^64): a carry
// leaves when both top bits are set, or when one is and the sum's is not.
X25519_WIDE_INLINE uint64_t wide_carry(uint64_t a, uint64_t b, uint64_t sum) {
  return ((a & b) | ((a | b) & ~sum)) >> 63;
}

// The borrow out of lo = a - b: b's top bit set and a's not, or either of
// those with the difference's top bit set.
X25519_WIDE_INLINE uint64_t wide_borrow(uint64_t a, uint64_t b, uint64_t diff) {
  return ((~a & b) | ((~a | b) & diff)) >> 63;
}

// The unsigned 128-bit product of two 64-bit words, from four 32 x 32 -> 64
// products (one instruction each on a 32-bit machine). The middle sum holds
// at most three 32-bit values, so it cannot overflow.
X25519_WIDE_INLINE X25519_WIDE_WRAPS wide_t wide_mul_unsigned(uint64_t a, uint64_t b) {
#if defined(X25519_WIDE_MUL128)
  wide_t r;
  r.lo = _umul128(a, b, &r.hi);
  return r;
#else
  const uint64_t low32 = 0xffffffffu;
  const uint64_t a0 = a & low32, a1 = a >> 32;
  const uint64_t b0 = b & low32, b1 = b >> 32;
  const uint64_t p00 = a0 * b0;
  const uint64_t p01 = a0 * b1;
  const uint64_t p10 = a1 * b0;
  const uint64_t p11 = a1 * b1;
  const uint64_t middle = (p00 >> 32) + (p01 & low32) + (p10 & low32);
  wide_t r;
  r.lo = (middle << 32) | (p00 & low32);
  r.hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
  return r;
#endif
}

// Signed from unsigned: a negative operand a stands for a - 2^64, so the
// unsigned product exceeds the signed one by 2^64 b, and likewise for b.
// Both corrections fall on the high word, under masks of the signs.
X25519_WIDE_INLINE X25519_WIDE_WRAPS wide_t wide_mul(int64_t a, int64_t b) {
  const uint64_t ua = static_cast<uint64_t>(a);
  const uint64_t ub = static_cast<uint64_t>(b);
  wide_t r = wide_mul_unsigned(ua, ub);
  r.hi -= static_cast<uint64_t>(a >> 63) & ub;
  r.hi -= static_cast<uint64_t>(b >> 63) & ua;
  return r;
}

X25519_WIDE_INLINE wide_t wide_from(int64_t a) {
  return wide_t{static_cast<uint64_t>(a), static_cast<uint64_t>(a >> 63)};
}

X25519_WIDE_INLINE int64_t wide_low(wide_t h) {
  return static_cast<int64_t>(h.lo);
}

X25519_WIDE_INLINE X25519_WIDE_WRAPS wide_t wide_shr(wide_t h, uint32_t s) {
  return wide_t{(h.lo >> s) | (h.hi << (64 - s)),
                static_cast<uint64_t>(static_cast<int64_t>(h.hi) >> s)};
}

// c h modulo 2^128: the product of the low word, plus c times the high word
// (whose part beyond 2^128 drops, as it does for the native type).
X25519_WIDE_INLINE X25519_WIDE_WRAPS wide_t wide_mul_small(wide_t h, int32_t c) {
  const uint64_t uc = static_cast<uint64_t>(c);
  wide_t r = wide_mul_unsigned(h.lo, uc);
  r.hi += h.hi * uc;
  return r;
}

X25519_WIDE_INLINE X25519_WIDE_WRAPS wide_t operator+(wide_t a, wide_t b) {
  const uint64_t lo = a.lo + b.lo;
  return wide_t{lo, a.hi + b.hi + wide_carry(a.lo, b.lo, lo)};
}

X25519_WIDE_INLINE X25519_WIDE_WRAPS wide_t operator-(wide_t a, wide_t b) {
  const uint64_t lo = a.lo - b.lo;
  return wide_t{lo, a.hi - b.hi - wide_borrow(a.lo, b.lo, lo)};
}

X25519_WIDE_INLINE wide_t &operator+=(wide_t &a, wide_t b) {
  a = a + b;
  return a;
}

#endif

#endif
