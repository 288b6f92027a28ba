// SPDX-License-Identifier: MIT
// Rows that time the library's internal operations, and the schoolbook
// variant of the field multiplication that exists only here.
//
// The library source is compiled into this file with the library's flags;
// its entry points are renamed so that they do not collide with the
// library proper, which the X25519 rows call.
#define curve25519 bench_internal_curve25519
#define crypto_scalarmult bench_internal_crypto_scalarmult
#define crypto_scalarmult_base bench_internal_crypto_scalarmult_base
#define curve25519_basic_shared_secret bench_internal_curve25519_basic_shared_secret
#define curve25519_basic_public_from_ed25519 bench_internal_curve25519_basic_public_from_ed25519
#define curve25519_basic_secret_from_ed25519 bench_internal_curve25519_basic_secret_from_ed25519
#define curve25519_basic_ed25519_public_key bench_internal_curve25519_basic_ed25519_public_key
#define curve25519_basic_ed25519_sign bench_internal_curve25519_basic_ed25519_sign
#define curve25519_basic_ed25519_verify bench_internal_curve25519_basic_ed25519_verify
#include "curve25519_basic.cpp"
#undef curve25519
#undef crypto_scalarmult
#undef crypto_scalarmult_base

#include "bench_rows.h"

#include <benchmark/benchmark.h>
#include <x86intrin.h>

#include <stdio.h>

uint64_t tsc_now() { return __rdtsc(); }

void record_cycles(benchmark::State &state, uint64_t start) {
  state.counters["cycles"] =
      benchmark::Counter(static_cast<double>(tsc_now() - start),
                         benchmark::Counter::kAvgIterations);
}

namespace {

// 5 x 5 schoolbook multiplication: the 25 products summed by weight, then
// the library's own fold and carry chain. Its accumulators are the same
// integers as field_mul's, so its limbs must be identical.
void field_mul_schoolbook(field_t dst, const field_t a, const field_t b) {
  const int64_t a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3], a4 = a[4];
  const int64_t b0 = b[0], b1 = b[1], b2 = b[2], b3 = b[3], b4 = b[4];
  int128_t h[9];

  h[0] = int128_t{a0} * b0;
  h[1] = int128_t{a0} * b1 + int128_t{a1} * b0;
  h[2] = int128_t{a0} * b2 + int128_t{a1} * b1 + int128_t{a2} * b0;
  h[3] = int128_t{a0} * b3 + int128_t{a1} * b2 + int128_t{a2} * b1 +
         int128_t{a3} * b0;
  h[4] = int128_t{a0} * b4 + int128_t{a1} * b3 + int128_t{a2} * b2 +
         int128_t{a3} * b1 + int128_t{a4} * b0;
  h[5] = int128_t{a1} * b4 + int128_t{a2} * b3 + int128_t{a3} * b2 +
         int128_t{a4} * b1;
  h[6] = int128_t{a2} * b4 + int128_t{a3} * b3 + int128_t{a4} * b2;
  h[7] = int128_t{a3} * b4 + int128_t{a4} * b3;
  h[8] = int128_t{a4} * b4;

  field_fold(h);
  field_carry(dst, h);
}

// splitmix64: reproducible operands.
uint64_t next_random(uint64_t &state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

// Limbs below 2^52 in magnitude, the operand range of a multiplication.
void random_operand(uint64_t &state, field_t dst) {
  for (uint32_t i = 0; i < 5; i++) {
    const int64_t magnitude =
        static_cast<int64_t>(next_random(state) >> (12 + next_random(state) % 40));
    dst[i] = (next_random(state) & 1) ? -magnitude : magnitude;
  }
}

// A chain output: what the ladder feeds the multiplicative operations.
void random_element(uint64_t &state, field_t dst) {
  field_t a, b;
  random_operand(state, a);
  random_operand(state, b);
  field_mul(dst, a, b);
}

// Times `op` on a dependent chain (each result is the next operand), so a
// row gives the latency that the ladder sees. Cycles come from the TSC.
template <typename Op>
void time_chain(benchmark::State &state, Op op) {
  uint64_t seed = 0x5eed;
  field_t x, y;
  random_element(seed, x);
  random_element(seed, y);
  const uint64_t start = tsc_now();
  for (auto _ : state) {
    op(x, y);
    benchmark::DoNotOptimize(x);
  }
  record_cycles(state, start);
}

void row_field_mul(benchmark::State &state) {
  time_chain(state, [](field_t x, const field_t y) { field_mul(x, x, y); });
}

void row_field_mul_schoolbook(benchmark::State &state) {
  time_chain(state,
             [](field_t x, const field_t y) { field_mul_schoolbook(x, x, y); });
}

void row_field_square(benchmark::State &state) {
  time_chain(state, [](field_t x, const field_t) { field_square(x, x); });
}

void row_field_mul_a24(benchmark::State &state) {
  time_chain(state, [](field_t x, const field_t) { field_mul_a24(x, x); });
}

void row_field_invert(benchmark::State &state) {
  time_chain(state, [](field_t x, const field_t) { field_invert(x, x); });
}

void row_field_invert_divsteps(benchmark::State &state) {
  time_chain(state, [](field_t x, const field_t) { field_invert_divsteps(x, x); });
}

// One iteration of the ladder loop: both conditional swaps and the step.
void row_ladder_step(benchmark::State &state) {
  uint64_t seed = 0x1add;
  field_t x_1, x_2, z_2, x_3, z_3;
  random_element(seed, x_1);
  random_element(seed, x_2);
  random_element(seed, z_2);
  random_element(seed, x_3);
  random_element(seed, z_3);
  int64_t swap = 0;
  uint64_t bits = next_random(seed);
  const uint64_t start = tsc_now();
  for (auto _ : state) {
    const int64_t bit = static_cast<int64_t>(bits & 1);
    bits = bits >> 1 | bits << 63;
    swap ^= bit;
    cswap(swap, x_2, x_3);
    cswap(swap, z_2, z_3);
    swap = bit;
    ladder_step(x_1, x_2, z_2, x_3, z_3);
    benchmark::DoNotOptimize(x_2);
    benchmark::DoNotOptimize(z_2);
  }
  record_cycles(state, start);
}

// The scrub that ends every entry point, alone: its ratio to one X25519 is
// what clearing the stack costs.
void row_stack_scrub(benchmark::State &state) {
  const uint64_t start = tsc_now();
  for (auto _ : state) {
    stack_scrub();
  }
  record_cycles(state, start);
}

}  // namespace

void register_field_rows(uint32_t round) {
  struct row_t {
    const char *name;
    void (*fn)(benchmark::State &);
  };
  // The two multiplications swap places every round, so that neither
  // always runs first.
  const row_t mul_rows[2] = {{"field_mul_karatsuba", row_field_mul},
                             {"field_mul_schoolbook", row_field_mul_schoolbook}};
  const row_t rows[] = {
      mul_rows[round % 2],
      mul_rows[(round + 1) % 2],
      {"field_square", row_field_square},
      {"field_mul_a24", row_field_mul_a24},
      {"field_invert", row_field_invert},
      {"field_invert_divsteps", row_field_invert_divsteps},
      {"ladder_step", row_ladder_step},
      {"stack_scrub", row_stack_scrub},
  };
  for (const row_t &row : rows) {
    const std::string name =
        std::string(row.name) + "/round:" + std::to_string(round);
    benchmark::RegisterBenchmark(name.c_str(), row.fn)->MinTime(row_seconds);
  }
}

bool check_schoolbook(uint64_t seed, uint32_t cases, std::string &failure) {
  constexpr int64_t big = (int64_t{1} << 52) - 1;
  const field_t edges[] = {
      {0, 0, 0, 0, 0},
      {1, 0, 0, 0, 0},
      {big, big, big, big, big},
      {-big, -big, -big, -big, -big},
      {big, -big, big, -big, big},
      {int64_t{1} << 50, 0, 0, 0, 0},
  };
  constexpr uint32_t edge_count = sizeof(edges) / sizeof(edges[0]);
  for (uint32_t c = 0; c < cases; c++) {
    field_t a, b, karatsuba, schoolbook;
    if (c < edge_count * edge_count) {
      memcpy(a, edges[c / edge_count], sizeof(field_t));
      memcpy(b, edges[c % edge_count], sizeof(field_t));
    } else {
      random_operand(seed, a);
      random_operand(seed, b);
    }
    field_mul(karatsuba, a, b);
    field_mul_schoolbook(schoolbook, a, b);
    if (memcmp(karatsuba, schoolbook, sizeof(field_t)) != 0) {
      char text[400];
      snprintf(text, sizeof(text),
               "case %u: a = {%lld, %lld, %lld, %lld, %lld}, "
               "b = {%lld, %lld, %lld, %lld, %lld}",
               c, static_cast<long long>(a[0]), static_cast<long long>(a[1]),
               static_cast<long long>(a[2]), static_cast<long long>(a[3]),
               static_cast<long long>(a[4]), static_cast<long long>(b[0]),
               static_cast<long long>(b[1]), static_cast<long long>(b[2]),
               static_cast<long long>(b[3]), static_cast<long long>(b[4]));
      failure = text;
      return false;
    }
  }
  return true;
}
