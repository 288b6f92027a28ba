// SPDX-License-Identifier: MIT
// The portable accumulator of curve25519_wide.h against the compiler's own
// 128-bit integer: every operation the library uses, on tables of sign and
// carry edges (every pair of them) and on seeded random operands, compared
// bit for bit. Built only where the compiler has a 128-bit integer; the
// portable path is forced here, whatever the build.
//
// Environment: X25519_WIDE_SEED and X25519_WIDE_CASES change the random run.

#define X25519_PORTABLE_WIDE 1
#include "curve25519_wide.h"

#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>

#if !defined(__SIZEOF_INT128__)
#error "the reference needs the compiler's 128-bit integer"
#endif

namespace {

__extension__ typedef unsigned __int128 uint128_t;

int128_t native(wide_t w) {
  return static_cast<int128_t>((uint128_t{w.hi} << 64) | w.lo);
}

wide_t portable(int128_t v) {
  const uint128_t u = static_cast<uint128_t>(v);
  return wide_t{static_cast<uint64_t>(u), static_cast<uint64_t>(u >> 64)};
}

// Sums and differences modulo 2^128, as the portable type computes them,
// without the signed overflow of the native type.
int128_t wrap_add(int128_t a, int128_t b) {
  return static_cast<int128_t>(static_cast<uint128_t>(a) + static_cast<uint128_t>(b));
}
int128_t wrap_sub(int128_t a, int128_t b) {
  return static_cast<int128_t>(static_cast<uint128_t>(a) - static_cast<uint128_t>(b));
}
int128_t wrap_mul(int128_t a, int32_t c) {
  return static_cast<int128_t>(static_cast<uint128_t>(a) * static_cast<uint128_t>(c));
}

struct run_t {
  uint64_t failures = 0;
  uint64_t checks = 0;
};

void print_wide(const char *name, int128_t v) {
  const uint128_t u = static_cast<uint128_t>(v);
  fprintf(stderr, " %s=%016" PRIx64 "%016" PRIx64, name,
          static_cast<uint64_t>(u >> 64), static_cast<uint64_t>(u));
}

void expect(run_t &run, const char *what, int128_t a, int128_t b,
            int128_t expected, wide_t actual) {
  run.checks++;
  if (native(actual) == expected) {
    return;
  }
  if (run.failures++ < 10) {
    fprintf(stderr, "FAIL %s:", what);
    print_wide("a", a);
    print_wide("b", b);
    print_wide("expected", expected);
    print_wide("got", native(actual));
    fprintf(stderr, "\n");
  }
}

void expect_low(run_t &run, const char *what, int128_t a, int64_t expected,
                int64_t actual) {
  run.checks++;
  if (expected == actual) {
    return;
  }
  if (run.failures++ < 10) {
    fprintf(stderr, "FAIL %s:", what);
    print_wide("a", a);
    fprintf(stderr, " expected=%016" PRIx64 " got=%016" PRIx64 "\n",
            static_cast<uint64_t>(expected), static_cast<uint64_t>(actual));
  }
}

// The shifts and constants the library uses, and the ends of their ranges.
constexpr uint32_t shifts[] = {1, 13, 31, 32, 33, 50, 51, 52, 63};
constexpr int32_t smalls[] = {1, 2, 19, 38, 121665, INT32_MAX};

// Every operation on one pair: a and b as 128-bit values, x and y as
// 64-bit operands of the product.
void check_pair(run_t &run, int128_t a, int128_t b, int64_t x, int64_t y) {
  const wide_t pa = portable(a), pb = portable(b);
  expect(run, "a + b", a, b, wrap_add(a, b), pa + pb);
  expect(run, "a - b", a, b, wrap_sub(a, b), pa - pb);
  wide_t acc = pa;
  acc += pb;
  expect(run, "a += b", a, b, wrap_add(a, b), acc);
  expect(run, "wide_mul", x, y, int128_t{x} * y, wide_mul(x, y));
  expect(run, "wide_from", x, 0, int128_t{x}, wide_from(x));
  expect_low(run, "wide_low", a, static_cast<int64_t>(a), wide_low(pa));
  for (uint32_t s : shifts) {
    expect(run, "wide_shr", a, s, a >> s, wide_shr(pa, s));
  }
  for (int32_t c : smalls) {
    expect(run, "wide_mul_small", a, c, wrap_mul(a, c), wide_mul_small(pa, c));
  }
}

// Values on the carry and sign boundaries of each word.
int128_t edge(uint32_t i) {
  constexpr int128_t one = 1;
  const int128_t table[] = {
      0,
      1,
      -1,
      (one << 63) - 1,
      one << 63,
      -(one << 63),
      -(one << 63) - 1,
      (one << 64) - 1,
      one << 64,
      -(one << 64),
      (one << 64) + 1,
      static_cast<int128_t>(~uint128_t{0} >> 1),          // 2^127 - 1
      static_cast<int128_t>(uint128_t{1} << 127),         // -2^127
      static_cast<int128_t>((uint128_t{1} << 127) | 1),   // -2^127 + 1
      one << 111,
      -(one << 111),
      static_cast<int128_t>(0xffffffff00000000u),
      static_cast<int128_t>(0x00000000ffffffffu) << 32,
      (static_cast<int128_t>(0x8000000080000000u) << 64) | 0x80000000u,
  };
  return table[i % (sizeof table / sizeof table[0])];
}
constexpr uint32_t edge_count = 19;

constexpr int64_t edge64[] = {0,         1,          -1,         INT64_MAX, INT64_MIN,
                              INT64_MIN + 1, int64_t{1} << 32, -(int64_t{1} << 32),
                              0xffffffff, -0xffffffffll, int64_t{1} << 52,
                              -(int64_t{1} << 52)};
constexpr uint32_t edge64_count = sizeof edge64 / sizeof edge64[0];

uint64_t splitmix(uint64_t &state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

// A random value of random width, so that small and large both occur.
int128_t random_wide(uint64_t &state) {
  const uint32_t width = static_cast<uint32_t>(splitmix(state) % 128);
  const uint128_t bits = (uint128_t{splitmix(state)} << 64) | splitmix(state);
  const uint128_t value = width == 0 ? bits : bits >> width;
  return static_cast<int128_t>((splitmix(state) & 1) ? -value : value);
}

uint64_t env_number(const char *name, uint64_t fallback) {
  const char *text = getenv(name);
  return text ? strtoull(text, nullptr, 0) : fallback;
}

}  // namespace

int main() {
  run_t run;
  for (uint32_t i = 0; i < edge_count; i++) {
    for (uint32_t j = 0; j < edge_count; j++) {
      check_pair(run, edge(i), edge(j), edge64[i % edge64_count],
                 edge64[j % edge64_count]);
    }
  }
  for (uint32_t i = 0; i < edge64_count; i++) {
    for (uint32_t j = 0; j < edge64_count; j++) {
      check_pair(run, edge64[i], edge64[j], edge64[i], edge64[j]);
    }
  }
  const uint64_t seed = env_number("X25519_WIDE_SEED", 0x5eed0128);
  const uint64_t cases = env_number("X25519_WIDE_CASES", 200000);
  uint64_t state = seed;
  for (uint64_t c = 0; c < cases; c++) {
    const int128_t a = random_wide(state), b = random_wide(state);
    check_pair(run, a, b, static_cast<int64_t>(a), static_cast<int64_t>(b));
  }
  printf("%" PRIu64 " checks, %" PRIu64 " failures (seed 0x%" PRIx64 ", %" PRIu64
         " random pairs)\n",
         run.checks, run.failures, seed, cases);
  return run.failures == 0 ? 0 : 1;
}
