// SPDX-License-Identifier: MIT
// Limb-exactness test: the library's field operations, codec and X25519
// against the frozen reference form (frozen_curve25519.inc), compared limb
// for limb and byte for byte on seeded random operands drawn from the ranges
// the library actually hands each operation, and on edge values.
//
// Any rewrite of the library for speed must keep every result identical;
// this program proves it on many inputs at every build.
//
// Environment: X25519_EXACT_SEED (default 0x7f4a7c15) and X25519_EXACT_CASES
// (random cases per field operation, default 20000) change the run. A
// failure prints the seed, the case and its operands in hex.

#include "../../src/multiplication/karatsuba/curve25519_basic.cpp"
#include "frozen_curve25519.inc"
#include "../wide_values.h"

#include <inttypes.h>
#include <initializer_list>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// ---------------------------------------------------------------------------
// Reproducible randomness (splitmix64)

struct rng_t {
  uint64_t state;
};

uint64_t rng_next(rng_t &rng) {
  uint64_t z = (rng.state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

// A value in (-2^bits, 2^bits), its magnitude of random width up to bits
// so that small and large limbs both occur.
int64_t rng_signed(rng_t &rng, uint32_t bits) {
  const uint32_t width = 1 + static_cast<uint32_t>(rng_next(rng) % bits);
  const uint64_t mask = (width >= 64) ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
  const int64_t magnitude = static_cast<int64_t>(rng_next(rng) & mask &
                                                 ((uint64_t{1} << bits) - 1));
  return (rng_next(rng) & 1) ? -magnitude : magnitude;
}

// Limbs that sit on the boundaries of the carry chain and of the operand
// range of the multiplicative operations.
constexpr int64_t edge_limbs[] = {
    0,
    1,
    -1,
    19,
    (int64_t{1} << 50) - 1,
    int64_t{1} << 50,
    -(int64_t{1} << 50),
    -(int64_t{1} << 50) - 1,
    (int64_t{1} << 51) - 19,
    (int64_t{1} << 51) - 1,
    int64_t{1} << 51,
    -(int64_t{1} << 51),
    (int64_t{1} << 52) - 1,
    -(int64_t{1} << 52) + 1,
};

// One operand limb below 2^52 in magnitude: uniform, edge or small.
int64_t rng_limb(rng_t &rng) {
  const uint64_t pick = rng_next(rng) % 8;
  if (pick == 0) {
    return edge_limbs[rng_next(rng) % (sizeof(edge_limbs) / sizeof(edge_limbs[0]))];
  }
  if (pick == 1) {
    return rng_signed(rng, 20);
  }
  return rng_signed(rng, 52);
}

void rng_field(rng_t &rng, field_t dst) {
  for (uint32_t i = 0; i < 5; i++) {
    dst[i] = rng_limb(rng);
  }
}

void rng_bytes(rng_t &rng, byte32_t dst) {
  for (uint32_t i = 0; i < 32; i += 8) {
    const uint64_t w = rng_next(rng);
    memcpy(dst + i, &w, 8);
  }
}

// An operand as the ladder forms one: a raw limb vector, a chain output
// (result of a frozen multiplication), a decoded point, or the sum or
// difference of two chain outputs.
void rng_operand(rng_t &rng, field_t dst) {
  field_t a, b;
  byte32_t s;
  switch (rng_next(rng) % 5) {
    case 0:
      rng_field(rng, dst);
      break;
    case 1:
      rng_field(rng, a);
      rng_field(rng, b);
      frozen::field_mul(dst, a, b);
      break;
    case 2:
      rng_bytes(rng, s);
      frozen::decode_point(dst, s);
      break;
    case 3:
      rng_field(rng, a);
      rng_field(rng, b);
      frozen::field_square(a, a);
      frozen::field_mul(b, b, a);
      frozen::field_add(dst, a, b);
      break;
    default:
      rng_field(rng, a);
      rng_field(rng, b);
      frozen::field_square(a, a);
      frozen::field_mul_a24(b, b);
      frozen::field_sub(dst, a, b);
      break;
  }
}

// Wide accumulators below 2^bits in magnitude.
int128_t rng_wide(rng_t &rng, uint32_t bits) {
  const uint32_t width = 1 + static_cast<uint32_t>(rng_next(rng) % bits);
  const uint64_t high = rng_next(rng);
  const uint64_t low = rng_next(rng);
  // The low `width` bits of the 128-bit number high:low.
  const int128_t magnitude =
      width > 64 ? (int128_t{high >> (128 - width)} << 64) | int128_t{low}
                 : int128_t{low >> (64 - width)};
  return (rng_next(rng) & 1) ? -magnitude : magnitude;
}

// ---------------------------------------------------------------------------
// Reporting

struct run_t {
  uint64_t seed;
  uint32_t cases;
  uint32_t failures;
};

void print_hex(const char *name, const void *data, size_t size) {
  const uint8_t *b = static_cast<const uint8_t *>(data);
  fprintf(stderr, "  %s =", name);
  for (size_t i = 0; i < size; i++) {
    fprintf(stderr, "%s%02x", (i % 8 == 0) ? " " : "", b[i]);
  }
  fprintf(stderr, "\n");
}

struct operand_t {
  const char *name;
  const void *data;
  size_t size;
};

// Compares size bytes; on a mismatch prints the case and returns false.
bool same(run_t &run, const char *op, uint32_t index, const void *expected,
          const void *actual, size_t size,
          std::initializer_list<operand_t> inputs) {
  if (memcmp(expected, actual, size) == 0) {
    return true;
  }
  run.failures++;
  fprintf(stderr, "MISMATCH %s, seed 0x%" PRIx64 ", case %" PRIu32
          " (limbs little-endian)\n", op, run.seed, index);
  for (const operand_t &in : inputs) {
    print_hex(in.name, in.data, in.size);
  }
  print_hex("frozen ", expected, size);
  print_hex("library", actual, size);
  return false;
}

void report(const run_t &run, const char *op, uint32_t cases,
            uint32_t failures_before) {
  printf("%-28s %8" PRIu32 " cases  %s\n", op, cases,
         run.failures == failures_before ? "identical" : "MISMATCH");
}

#define OPND(x) operand_t{#x, &(x), sizeof(x)}

// ---------------------------------------------------------------------------
// Carry chain and fold

void check_field_fold(run_t &run, rng_t &rng) {
  const uint32_t before = run.failures;
  for (uint32_t c = 0; c < run.cases; c++) {
    int128_t folded[9], frozen_h[9], input[9];
    wide_t h[9];
    for (uint32_t k = 0; k < 9; k++) {
      input[k] = rng_wide(rng, 108);
    }
    wide_copy(h, input, 9);
    memcpy(frozen_h, input, sizeof(frozen_h));
    field_fold(h);
    native_copy(folded, h, 9);
    frozen::field_fold(frozen_h);
    if (!same(run, "field_fold", c, frozen_h, folded, sizeof(folded),
              {OPND(input)})) {
      break;
    }
  }
  report(run, "field_fold", run.cases, before);
}

// Accumulators as multiplications leave them (folded products of operand
// limbs), raw wide values, and the boundary cases of the rounding carries.
// Raw values stay within what a multiplication of operands below 2^52 can
// produce, with margin: below 2^111 in h0 to h3 (folded), below 2^107 in
// h4, which receives no fold.
void fill_carry_input(rng_t &rng, uint32_t c, int128_t h[5]) {
  constexpr int128_t half = int128_t{1} << 50;
  constexpr int128_t edges[] = {0, 1, -1, half, -half, half - 1, -half - 1,
                                2 * half, -2 * half, 2 * half - 1,
                                int128_t{1} << 102, -(int128_t{1} << 106)};
  if (c % 4 == 0) {
    field_t a, b;
    rng_operand(rng, a);
    rng_operand(rng, b);
    int128_t w[9] = {0};
    for (uint32_t i = 0; i < 5; i++) {
      for (uint32_t j = 0; j < 5; j++) {
        w[i + j] += int128_t{a[i]} * b[j];
      }
    }
    frozen::field_fold(w);
    memcpy(h, w, 5 * sizeof(int128_t));
  } else if (c % 4 == 1) {
    for (uint32_t k = 0; k < 5; k++) {
      h[k] = edges[rng_next(rng) % (sizeof(edges) / sizeof(edges[0]))] +
             (rng_next(rng) % 3) - 1;
    }
  } else {
    for (uint32_t k = 0; k < 5; k++) {
      h[k] = rng_wide(rng, k < 4 ? 111 : 107);
    }
  }
}

void check_field_carry(run_t &run, rng_t &rng) {
  const uint32_t before = run.failures;
  for (uint32_t c = 0; c < run.cases; c++) {
    int128_t input[5], frozen_h[5];
    wide_t h[5];
    field_t actual, expected;
    fill_carry_input(rng, c, input);
    wide_copy(h, input, 5);
    memcpy(frozen_h, input, sizeof(frozen_h));
    field_carry(actual, h);
    frozen::field_carry(expected, frozen_h);
    if (!same(run, "field_carry", c, expected, actual, sizeof(field_t),
              {OPND(input)})) {
      break;
    }
  }
  report(run, "field_carry", run.cases, before);
}

// ---------------------------------------------------------------------------
// Karatsuba building blocks, on entries as field_mul forms them: operand
// limbs, and sums of two operand limbs (below 2^53).

void rng_entry(rng_t &rng, int64_t *dst, uint32_t n) {
  for (uint32_t i = 0; i < n; i++) {
    dst[i] = (rng_next(rng) & 1) ? rng_limb(rng) : rng_limb(rng) + rng_limb(rng);
  }
}

void check_karatsuba(run_t &run, rng_t &rng) {
  const uint32_t before = run.failures;
  for (uint32_t c = 0; c < run.cases; c++) {
    karatsuba_entry one, two;
    karatsuba_entry_small one_small, two_small;
    // The library's results (wide_t), the frozen ones (the compiler's
    // 128-bit integer) and the library's converted for the comparison.
    karatsuba_result r1, rr1, w1, w2;
    karatsuba_result_small rs1, ws2;
    frozen::karatsuba_result r2, rr2, f1, n1;
    frozen::karatsuba_result_small rs2, ns1;
    rng_entry(rng, one, 3);
    rng_entry(rng, two, 3);
    rng_entry(rng, one_small, 2);
    rng_entry(rng, two_small, 2);

    karatsuba_mul(r1, one, two);
    native_copy(n1, r1, 5);
    frozen::karatsuba_mul(r2, one, two);
    if (!same(run, "karatsuba_mul", c, r2, n1, sizeof(n1), {OPND(one), OPND(two)})) {
      break;
    }
    karatsuba_mul_small(rs1, one_small, two_small);
    native_copy(ns1, rs1, 3);
    frozen::karatsuba_mul_small(rs2, one_small, two_small);
    if (!same(run, "karatsuba_mul_small", c, rs2, ns1, sizeof(ns1),
              {OPND(one_small), OPND(two_small)})) {
      break;
    }

    karatsuba_entry e1, e2;
    karatsuba_add_small(e1, one, two_small);
    frozen::karatsuba_add_small(e2, one, two_small);
    if (!same(run, "karatsuba_add_small", c, e2, e1, sizeof(e1),
              {OPND(one), OPND(two_small)})) {
      break;
    }
    karatsuba_sub(e1, one, two);
    frozen::karatsuba_sub(e2, one, two);
    if (!same(run, "karatsuba_sub", c, e2, e1, sizeof(e1), {OPND(one), OPND(two)})) {
      break;
    }

    wide_copy(w2, r2, 5);
    wide_copy(ws2, rs2, 3);
    karatsuba_add_result_small(rr1, w2, ws2);
    native_copy(n1, rr1, 5);
    frozen::karatsuba_add_result_small(rr2, r2, rs2);
    if (!same(run, "karatsuba_add_result_small", c, rr2, n1, sizeof(n1),
              {OPND(r2), OPND(rs2)})) {
      break;
    }
    frozen::karatsuba_mul(f1, two, one);
    wide_copy(w1, f1, 5);
    karatsuba_sub_result(rr1, w1, w2);
    native_copy(n1, rr1, 5);
    frozen::karatsuba_sub_result(rr2, f1, r2);
    if (!same(run, "karatsuba_sub_result", c, rr2, n1, sizeof(n1),
              {OPND(f1), OPND(r2)})) {
      break;
    }
  }
  report(run, "karatsuba_* (six blocks)", run.cases, before);
}

// ---------------------------------------------------------------------------
// Field operations, each also with its destination equal to a source.

void check_field_mul(run_t &run, rng_t &rng) {
  const uint32_t before = run.failures;
  for (uint32_t c = 0; c < run.cases; c++) {
    field_t a, b, actual, expected, in_place;
    rng_operand(rng, a);
    rng_operand(rng, b);
    field_mul(actual, a, b);
    frozen::field_mul(expected, a, b);
    if (!same(run, "field_mul", c, expected, actual, sizeof(field_t),
              {OPND(a), OPND(b)})) {
      break;
    }
    memcpy(in_place, b, sizeof(field_t));
    field_mul(in_place, a, in_place);
    if (!same(run, "field_mul in place", c, expected, in_place, sizeof(field_t),
              {OPND(a), OPND(b)})) {
      break;
    }
  }
  report(run, "field_mul", run.cases, before);
}

void check_field_square(run_t &run, rng_t &rng) {
  const uint32_t before = run.failures;
  for (uint32_t c = 0; c < run.cases; c++) {
    field_t a, actual, expected, in_place;
    rng_operand(rng, a);
    field_square(actual, a);
    frozen::field_square(expected, a);
    if (!same(run, "field_square", c, expected, actual, sizeof(field_t), {OPND(a)})) {
      break;
    }
    memcpy(in_place, a, sizeof(field_t));
    field_square(in_place, in_place);
    if (!same(run, "field_square in place", c, expected, in_place,
              sizeof(field_t), {OPND(a)})) {
      break;
    }
  }
  report(run, "field_square", run.cases, before);
}

void check_field_mul_a24(run_t &run, rng_t &rng) {
  const uint32_t before = run.failures;
  for (uint32_t c = 0; c < run.cases; c++) {
    field_t a, actual, expected, in_place;
    rng_operand(rng, a);
    field_mul_a24(actual, a);
    frozen::field_mul_a24(expected, a);
    if (!same(run, "field_mul_a24", c, expected, actual, sizeof(field_t), {OPND(a)})) {
      break;
    }
    memcpy(in_place, a, sizeof(field_t));
    field_mul_a24(in_place, in_place);
    if (!same(run, "field_mul_a24 in place", c, expected, in_place,
              sizeof(field_t), {OPND(a)})) {
      break;
    }
  }
  report(run, "field_mul_a24", run.cases, before);
}

void check_field_linear(run_t &run, rng_t &rng) {
  const uint32_t before = run.failures;
  for (uint32_t c = 0; c < run.cases; c++) {
    field_t a, b, actual, expected;
    rng_operand(rng, a);
    rng_operand(rng, b);
    field_add(actual, a, b);
    frozen::field_add(expected, a, b);
    if (!same(run, "field_add", c, expected, actual, sizeof(field_t),
              {OPND(a), OPND(b)})) {
      break;
    }
    field_sub(actual, a, b);
    frozen::field_sub(expected, a, b);
    if (!same(run, "field_sub", c, expected, actual, sizeof(field_t),
              {OPND(a), OPND(b)})) {
      break;
    }
    field_t a1, b1, a2, b2;
    memcpy(a1, a, sizeof(field_t));
    memcpy(b1, b, sizeof(field_t));
    memcpy(a2, a, sizeof(field_t));
    memcpy(b2, b, sizeof(field_t));
    const int64_t flag = static_cast<int64_t>(rng_next(rng) & 1);
    cswap(flag, a1, b1);
    frozen::cswap(flag, a2, b2);
    if (!same(run, "cswap", c, a2, a1, sizeof(field_t), {OPND(a), OPND(b)}) ||
        !same(run, "cswap", c, b2, b1, sizeof(field_t), {OPND(a), OPND(b)})) {
      break;
    }
  }
  report(run, "field_add, field_sub, cswap", run.cases, before);
}

// The inversions' operands: zero, small values, p and the edges of the
// accepted limb range first, then random ones.
const field_t invert_edges[] = {
    {0, 0, 0, 0, 0},
    {1, 0, 0, 0, 0},
    {-1, 0, 0, 0, 0},
    {2, 0, 0, 0, 0},
    {(int64_t{1} << 51) - 19, (int64_t{1} << 51) - 1, (int64_t{1} << 51) - 1,
     (int64_t{1} << 51) - 1, (int64_t{1} << 51) - 1},
    {(int64_t{1} << 52) - 1, (int64_t{1} << 52) - 1, (int64_t{1} << 52) - 1,
     (int64_t{1} << 52) - 1, (int64_t{1} << 52) - 1},
    {-(int64_t{1} << 52) + 1, -(int64_t{1} << 52) + 1, -(int64_t{1} << 52) + 1,
     -(int64_t{1} << 52) + 1, -(int64_t{1} << 52) + 1},
    {int64_t{1} << 50, 0, 0, 0, 0},
};

void invert_operand(field_t a, uint32_t c, rng_t &rng) {
  if (c < sizeof(invert_edges) / sizeof(invert_edges[0])) {
    memcpy(a, invert_edges[c], sizeof(field_t));
  } else {
    rng_operand(rng, a);
  }
}

void check_field_invert(run_t &run, rng_t &rng) {
  const uint32_t before = run.failures;
  const uint32_t cases = run.cases / 40 + 8;
  for (uint32_t c = 0; c < cases; c++) {
    field_t a, actual, expected, in_place;
    invert_operand(a, c, rng);
    field_invert(actual, a);
    frozen::field_invert(expected, a);
    if (!same(run, "field_invert", c, expected, actual, sizeof(field_t), {OPND(a)})) {
      break;
    }
    memcpy(in_place, a, sizeof(field_t));
    field_invert(in_place, in_place);
    if (!same(run, "field_invert in place", c, expected, in_place,
              sizeof(field_t), {OPND(a)})) {
      break;
    }
  }
  report(run, "field_invert", cases, before);
}

// The divsteps inversion of the fixed base and the conversions gives the
// chain's value, not its limbs: on the chain's cases, the canonical bytes
// of both results must agree, and the divsteps limbs must lie in the
// ranges of a carry chain's output (limb 1 wider by the last carry), as
// the chain's do, in place as well.
bool carried_limbs(const field_t a) {
  for (uint32_t i = 0; i < 5; i++) {
    const int64_t slack = i == 1 ? 381 : 0;
    if (a[i] < -(int64_t{1} << 50) - slack || a[i] > (int64_t{1} << 50) - 1 + slack) {
      return false;
    }
  }
  return true;
}

void check_field_invert_divsteps(run_t &run, rng_t &rng) {
  const uint32_t before = run.failures;
  const uint32_t cases = run.cases / 40 + 8;
  for (uint32_t c = 0; c < cases; c++) {
    field_t a, chain, divsteps, in_place;
    invert_operand(a, c, rng);
    frozen::field_invert(chain, a);
    field_invert_divsteps(divsteps, a);
    memcpy(in_place, a, sizeof(field_t));
    field_invert_divsteps(in_place, in_place);
    byte32_t expected, actual;
    frozen::encode_point(expected, chain);
    field_t encoded;
    memcpy(encoded, divsteps, sizeof(field_t));
    encode_point(actual, encoded);
    if (!same(run, "field_invert_divsteps value", c, expected, actual, 32, {OPND(a)}) ||
        !same(run, "field_invert_divsteps in place", c, divsteps, in_place,
              sizeof(field_t), {OPND(a)})) {
      break;
    }
    if (!carried_limbs(divsteps)) {
      run.failures++;
      fprintf(stderr, "RANGE field_invert_divsteps, seed 0x%" PRIx64 ", case %" PRIu32
              ": limbs outside a carry chain's output\n", run.seed, c);
      print_hex("a", a, sizeof(field_t));
      print_hex("result", divsteps, sizeof(field_t));
      break;
    }
  }
  report(run, "field_invert_divsteps", cases, before);
}

// ---------------------------------------------------------------------------
// Codec and X25519

// Strings around p and 2^255: p - 1, p, p + 1, 2^255 - 1, and 2^255 - 1
// with bit 255 set; all zero and all 0xff.
void fill_edge_string(uint32_t c, byte32_t s) {
  memset(s, 0xff, 32);
  s[31] = 0x7f;
  switch (c) {
    case 0: s[0] = 0xec; break;
    case 1: s[0] = 0xed; break;
    case 2: s[0] = 0xee; break;
    case 3: break;
    case 4: s[31] = 0xff; break;
    case 5: memset(s, 0, 32); break;
    default: s[31] = 0xff; break;
  }
}

// A string packed from five 51-bit limbs each on a carry boundary (0, 1,
// 2^50 - 1, 2^50, 2^50 + 1, 2^51 - 19, 2^51 - 1), bit 255 random.
void fill_boundary_string(rng_t &rng, byte32_t s) {
  constexpr uint64_t limbs[] = {0, 1, (uint64_t{1} << 50) - 1, uint64_t{1} << 50,
                                (uint64_t{1} << 50) + 1, (uint64_t{1} << 51) - 19,
                                (uint64_t{1} << 51) - 1};
  memset(s, 0, 32);
  for (uint32_t i = 0; i < 5; i++) {
    const uint64_t limb = limbs[rng_next(rng) % (sizeof(limbs) / sizeof(limbs[0]))];
    for (uint32_t bit = 0; bit < 51; bit++) {
      const uint32_t at = 51 * i + bit;
      s[at / 8] = static_cast<uint8_t>(s[at / 8] | ((limb >> bit) & 1) << (at % 8));
    }
  }
  s[31] = static_cast<uint8_t>(s[31] | (rng_next(rng) & 1) << 7);
}

void check_decode_point(run_t &run, rng_t &rng) {
  const uint32_t before = run.failures;
  for (uint32_t c = 0; c < run.cases; c++) {
    byte32_t s;
    field_t actual, expected;
    if (c < 7) {
      fill_edge_string(c, s);
    } else if (c % 4 == 0) {
      fill_boundary_string(rng, s);
    } else {
      rng_bytes(rng, s);
    }
    decode_point(actual, s);
    frozen::decode_point(expected, s);
    if (!same(run, "decode_point", c, expected, actual, sizeof(field_t), {OPND(s)})) {
      break;
    }
  }
  report(run, "decode_point", run.cases, before);
}

// Limbs of k p + d for small k (negative too) and a small offset d in each
// limb: the values where the encoder's quotient estimate is closest to
// being wrong.
void fill_near_multiple(rng_t &rng, field_t dst) {
  constexpr int64_t top = (int64_t{1} << 51) - 1;
  const field_t p_limbs = {top - 18, top, top, top, top};
  const int64_t k = static_cast<int64_t>(rng_next(rng) % 129) - 64;
  for (uint32_t i = 0; i < 5; i++) {
    const int64_t d = static_cast<int64_t>(rng_next(rng) % 41) - 20;
    dst[i] = k * p_limbs[i] + ((i == 0 || rng_next(rng) % 4 == 0) ? d : 0);
  }
}

// Operands as the ladder's result (chain outputs), plus limbs up to the
// encoder's contract of 2^58.
void check_encode_point(run_t &run, rng_t &rng) {
  const uint32_t before = run.failures;
  for (uint32_t c = 0; c < run.cases; c++) {
    field_t input, actual_limbs, expected_limbs;
    byte32_t actual, expected;
    if (c % 4 == 2) {
      for (uint32_t i = 0; i < 5; i++) {
        input[i] = rng_signed(rng, 58);
      }
    } else if (c % 4 == 3) {
      fill_near_multiple(rng, input);
    } else {
      rng_operand(rng, input);
    }
    memcpy(actual_limbs, input, sizeof(field_t));
    memcpy(expected_limbs, input, sizeof(field_t));
    encode_point(actual, actual_limbs);
    frozen::encode_point(expected, expected_limbs);
    if (!same(run, "encode_point bytes", c, expected, actual, 32, {OPND(input)}) ||
        !same(run, "encode_point limbs", c, expected_limbs, actual_limbs,
              sizeof(field_t), {OPND(input)})) {
      break;
    }
  }
  report(run, "encode_point", run.cases, before);
}

void check_curve25519(run_t &run, rng_t &rng) {
  const uint32_t before = run.failures;
  const uint32_t cases = run.cases / 50 + 7;
  for (uint32_t c = 0; c < cases; c++) {
    byte32_t n, P, actual, expected;
    rng_bytes(rng, n);
    if (c < 7) {
      fill_edge_string(c, P);
    } else {
      rng_bytes(rng, P);
    }
    curve25519(actual, n, P);
    frozen::curve25519(expected, n, P);
    if (!same(run, "curve25519", c, expected, actual, 32, {OPND(n), OPND(P)})) {
      break;
    }
  }
  report(run, "curve25519", cases, before);
}

// crypto_scalarmult_base against the frozen ladder with the base point 9:
// the same bytes by another sequence of the same operations.
void check_scalarmult_base(run_t &run, rng_t &rng) {
  const uint32_t before = run.failures;
  const uint32_t cases = run.cases / 50 + 7;
  const byte32_t nine = {9};
  for (uint32_t c = 0; c < cases; c++) {
    byte32_t n, actual, expected;
    if (c < 7) {
      fill_edge_string(c, n);
    } else {
      rng_bytes(rng, n);
    }
    crypto_scalarmult_base(actual, n);
    frozen::curve25519(expected, n, nine);
    if (!same(run, "crypto_scalarmult_base", c, expected, actual, 32,
              {OPND(n)})) {
      break;
    }
  }
  report(run, "crypto_scalarmult_base", cases, before);
}

uint64_t env_number(const char *name, uint64_t fallback) {
  const char *text = getenv(name);
  return (text != nullptr && *text != '\0') ? strtoull(text, nullptr, 0) : fallback;
}

}  // namespace

int main(void) {
  run_t run;
  run.seed = env_number("X25519_EXACT_SEED", 0x7f4a7c15);
  run.cases = static_cast<uint32_t>(env_number("X25519_EXACT_CASES", 20000));
  run.failures = 0;
  printf("limb exactness against the frozen reference, seed 0x%" PRIx64 "\n",
         run.seed);

  // Each check draws from its own stream, so that changing one check's
  // case count leaves the others' inputs unchanged.
  void (*const checks[])(run_t &, rng_t &) = {
      check_field_fold,    check_field_carry,   check_karatsuba,
      check_field_mul,     check_field_square,  check_field_mul_a24,
      check_field_linear,  check_field_invert,  check_decode_point,
      check_encode_point,  check_curve25519,   check_scalarmult_base,
      check_field_invert_divsteps,
  };
  uint64_t stream = 0;
  for (auto check : checks) {
    rng_t rng{run.seed ^ (0x632be59bd9b4e019u * ++stream)};
    check(run, rng);
  }
  return run.failures == 0 ? 0 : 1;
}
