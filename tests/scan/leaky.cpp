// SPDX-License-Identifier: MIT
// The scan's positive control: a division by a variable, which compiles to
// a division instruction or to a call of the compiler's division routine
// on every target, and which scripts/scan-library must reject.
#include <stdint.h>

extern "C" uint64_t leaky_divide(uint64_t a, uint64_t b) { return a / b; }

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 leaky_uint128_t;
extern "C" leaky_uint128_t leaky_wide_divide(leaky_uint128_t a, leaky_uint128_t b) {
  return a / b;
}
#endif
