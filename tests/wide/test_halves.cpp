// SPDX-License-Identifier: MIT
// The 32-bit arithmetic of curve25519_halves.h against the compiler's own
// 128-bit integer, with each of its two products: every member of the
// policy that the field operations use, on accumulators formed as those
// operations form them (sums and differences of products of limbs below
// 2^53 in magnitude, folded by 19), on tables of edges and on seeded random
// operands, compared bit for bit with the value the 128-bit accumulator
// holds. The two 32 x 32 -> 64-bit products themselves are compared on
// their whole operand ranges' edges.
//
// Environment: X25519_WIDE_SEED and X25519_WIDE_CASES change the random run.

#include "curve25519_halves.h"

#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>

#if !defined(__SIZEOF_INT128__)
#error "the reference needs the compiler's 128-bit integer"
#endif

namespace {

__extension__ typedef __int128 int128_t;
__extension__ typedef unsigned __int128 uint128_t;

struct run_t {
  uint64_t failures = 0;
  uint64_t checks = 0;
};

void print_128(const char *name, int128_t v) {
  const uint128_t u = static_cast<uint128_t>(v);
  fprintf(stderr, " %s=%016" PRIx64 "%016" PRIx64, name, static_cast<uint64_t>(u >> 64),
          static_cast<uint64_t>(u));
}

void expect(run_t &run, const char *what, int128_t operand, int128_t expected,
            int128_t actual) {
  run.checks++;
  if (expected == actual) {
    return;
  }
  if (run.failures++ < 10) {
    fprintf(stderr, "FAIL %s:", what);
    print_128("operand", operand);
    print_128("expected", expected);
    print_128("got", actual);
    fprintf(stderr, "\n");
  }
}

// The value an accumulator stands for.
int128_t value(halves_wide w) {
  return (int128_t{w.high} << 52) + (int128_t{w.middle} << 26) + w.low;
}

// The policy's members on one accumulator: its low 64 bits, the carry
// chain's shift by 51, and, for an accumulator not folded yet, the fold's
// 19 w.
template <class A>
void check_wide(run_t &run, const char *name, halves_wide w, bool folds) {
  const int128_t v = value(w);
  char what[96];
  snprintf(what, sizeof what, "%s: low", name);
  expect(run, what, v, static_cast<int64_t>(v), A::low(w));
  snprintf(what, sizeof what, "%s: shift 51", name);
  expect(run, what, v, v >> 51, value(A::shift(w, 51)));
  if (folds) {
    snprintf(what, sizeof what, "%s: scale 19", name);
    expect(run, what, v, 19 * v, value(A::scale(w, 19)));
  }
}

// Products of x and y, and the sums and differences that a column of the
// Karatsuba product and its fold form from them.
template <class A>
void check_products(run_t &run, const char *name, int64_t x, int64_t y) {
  const halves_wide p = A::mul(x, y);
  const halves_wide q = A::mul(y, -x);
  expect(run, name, x, int128_t{x} * y, value(p));
  expect(run, name, y, -(int128_t{x} * y), value(q));
  expect(run, name, x, int128_t{x}, value(A::widen(x)));
  // Three products and two subtracted, as in the middle term, then folded
  // into a product: the widest forms the text builds.
  const halves_wide column = p + p + A::mul(x, x) - q - A::mul(y, y);
  const int128_t column_value =
      3 * int128_t{x} * y + int128_t{x} * x - int128_t{y} * y;
  expect(run, name, y, column_value, value(column));
  halves_wide folded = A::mul(x, y);
  folded += A::scale(column, 19);
  expect(run, name, x, int128_t{x} * y + 19 * column_value, value(folded));
  check_wide<A>(run, name, p, true);
  check_wide<A>(run, name, column, true);
  check_wide<A>(run, name, folded, false);
}

constexpr int64_t two52 = int64_t{1} << 52;
constexpr int64_t two53 = int64_t{1} << 53;

// Operand limbs at the edges of the split and of the range (below 2^53).
constexpr int64_t edge_limbs[] = {
    0, 1, -1, (int64_t{1} << 26) - 1, int64_t{1} << 26, -(int64_t{1} << 26),
    -(int64_t{1} << 26) - 1, (int64_t{1} << 50), -(int64_t{1} << 50),
    two52 - 1, -(two52 - 1), two53 - 1, -(two53 - 1), 0x15555555555555,
    -0x0aaaaaaaaaaaaa, 121665,
};

// The 32 x 32 -> 64-bit products, each against int64_t arithmetic; the
// narrow one on its documented range, below 2^29 in magnitude.
constexpr int32_t edge_halves[] = {
    0, 1, -1, 0xffff, 0x10000, -0x10000, -0xffff, 0x7fff, -0x8000,
    (1 << 26) - 1, -(1 << 27), (1 << 27) - 1, (1 << 29) - 1, -((1 << 29) - 1),
    0x1555aaaa, -0x0aaa5555, 121665,
};

template <class P>
void check_product(run_t &run, const char *name, int32_t a, int32_t b) {
  expect(run, name, a, int128_t{a} * b, P::mul(a, b));
  expect(run, name, a, int128_t{a} * b, P::mul(b, a));
}

// The constants the library scales a limb by (the carry chain's 19), and a
// few about it; every product fits 64 bits for limbs below 2^53.
constexpr int32_t times_constants[] = {1, 2, 19, 38, 255};

template <class P>
void check_times(run_t &run, const char *name, int64_t v) {
  for (const int32_t k : times_constants) {
    expect(run, name, v, static_cast<int64_t>(static_cast<uint64_t>(v) * static_cast<uint64_t>(k)),
           P::times(v, k));
  }
}

uint64_t splitmix(uint64_t &state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

// A limb below 2^53 in magnitude, of random width.
int64_t random_limb(uint64_t &state) {
  const uint32_t width = 1 + static_cast<uint32_t>(splitmix(state) % 53);
  const int64_t magnitude =
      static_cast<int64_t>(splitmix(state) & ((uint64_t{1} << width) - 1));
  return (splitmix(state) & 1) ? -magnitude : magnitude;
}

uint64_t env_number(const char *name, uint64_t fallback) {
  const char *text = getenv(name);
  return text ? strtoull(text, nullptr, 0) : fallback;
}

template <class P>
void check_policy(run_t &run, const char *name, uint64_t seed, uint64_t cases) {
  typedef halves_arith<P> arith;
  for (const int64_t x : edge_limbs) {
    for (const int64_t y : edge_limbs) {
      check_products<arith>(run, name, x, y);
    }
    check_times<P>(run, name, x);
  }
  for (const int32_t a : edge_halves) {
    for (const int32_t b : edge_halves) {
      check_product<P>(run, name, a, b);
    }
  }
  uint64_t state = seed;
  for (uint64_t c = 0; c < cases; c++) {
    const int64_t x = random_limb(state), y = random_limb(state);
    check_products<arith>(run, name, x, y);
    check_times<P>(run, name, x);
    const int32_t a = static_cast<int32_t>(x % (1 << 29));
    const int32_t b = static_cast<int32_t>(y % (1 << 29));
    check_product<P>(run, name, a, b);
  }
}

}  // namespace

int main() {
  run_t run;
  const uint64_t seed = env_number("X25519_WIDE_SEED", 0x5eed0128);
  const uint64_t cases = env_number("X25519_WIDE_CASES", 200000);
  check_policy<halves_product_native>(run, "native product", seed, cases);
  check_policy<halves_product_narrow>(run, "narrow product", seed, cases);
  printf("%" PRIu64 " checks, %" PRIu64 " failures (seed 0x%" PRIx64 ", %" PRIu64
         " random pairs per product)\n",
         run.checks, run.failures, seed, cases);
  return run.failures == 0 ? 0 : 1;
}
