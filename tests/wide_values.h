// SPDX-License-Identifier: MIT
// Accumulator values for the tests that include the library source: tables
// of wide_t built from a word pair or a small integer, whichever path the
// library takes, and, where the compiler has a 128-bit integer, the
// conversions between it and wide_t for tests whose expected values are
// computed in it (on the native path both are the same type).
#ifndef X25519_TESTS_WIDE_VALUES_H
#define X25519_TESTS_WIDE_VALUES_H

#include "../src/multiplication/karatsuba/curve25519_wide.h"

#include <stdint.h>

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 test_uint128_t;

// hi 2^64 + lo, in the compiler's type.
inline int128_t native_value(int64_t hi, uint64_t lo) {
  return static_cast<int128_t>(
      (static_cast<test_uint128_t>(static_cast<uint64_t>(hi)) << 64) | lo);
}
#endif

// hi 2^64 + lo.
inline wide_t wide_value(int64_t hi, uint64_t lo) {
#if defined(X25519_NATIVE_WIDE)
  return native_value(hi, lo);
#else
  return wide_t{lo, static_cast<uint64_t>(hi)};
#endif
}

#if defined(__SIZEOF_INT128__)
inline wide_t wide_of(int128_t v) {
  return wide_value(static_cast<int64_t>(v >> 64), static_cast<uint64_t>(v));
}

inline int128_t native_of(wide_t w) {
  const int64_t hi = wide_low(wide_shr(wide_shr(w, 32), 32));
  const uint64_t lo = static_cast<uint64_t>(wide_low(w));
  return native_value(hi, lo);
}

inline void wide_copy(wide_t *dst, const int128_t *src, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) {
    dst[i] = wide_of(src[i]);
  }
}

inline void native_copy(int128_t *dst, const wide_t *src, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) {
    dst[i] = native_of(src[i]);
  }
}
#endif

#endif
