// SPDX-License-Identifier: MIT
// Edge cases of the X25519 library beyond the self-test: the rounding of the
// carry chain at its boundaries, the fold by 19, the signs and widths of the
// Karatsuba blocks, every operation with its destination aliasing a source,
// the codec on non-canonical values, the entry points' buffer handling, and
// the fixed-base multiplication on the scalars at the edges of clamping and
// of its digits. Every comparison is exact, limb for limb or byte for byte.

#include "../curve25519_basic.cpp"
#include "rfc7748_vectors.h"
#include "wide_values.h"

#include <setjmp.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

extern "C" {
#include <cmocka.h>
}

#define COUNT_OF(x) (sizeof(x) / sizeof((x)[0]))

namespace {

constexpr int64_t two50 = int64_t{1} << 50;
constexpr int64_t two51 = int64_t{1} << 51;
constexpr int64_t mask51 = two51 - 1;

// p and p - 1 in their natural 51-bit limbs.
constexpr int64_t p_limbs[5] = {two51 - 19, mask51, mask51, mask51, mask51};

// A few operands near the top of what the ladder hands to the
// multiplicative operations (limbs up to 2^52 in magnitude, mixed signs).
const field_t wide_operands[] = {
    {(int64_t{1} << 52) - 1, -(int64_t{1} << 52) + 1, 0x3a5c6e1f2b4d9,
     -0x7123456789abc, 0xfedcba987654},
    {-0x1d2c3b4a59687, 0x5a5a5a5a5a5a5, -0xfffffffffffff, 0xabcdef012345,
     (int64_t{1} << 52) - 7},
    {1, 2, 3, 4, 5},
};

// ---------------------------------------------------------------------------
// Carry chain

void test_field_carry_rounding(void **state) {
  (void)state;
  const wide_t zero = wide_from(0);
  struct {
    wide_t h[5];
    field_t expected;
  } cases[] = {
      {{zero, zero, zero, zero, zero}, {0, 0, 0, 0, 0}},
      {{wide_from(121665), zero, zero, zero, zero}, {121665, 0, 0, 0, 0}},
      {{wide_from(two50), zero, zero, zero, zero}, {-two50, 1, 0, 0, 0}},  // a half rounds up
      {{wide_from(-two50), zero, zero, zero, zero}, {-two50, 0, 0, 0, 0}},
      {{zero, wide_from(two50), zero, zero, zero}, {0, -two50, 1, 0, 0}},
      {{zero, zero, wide_from(two50), zero, zero}, {0, 0, -two50, 1, 0}},
      {{zero, zero, zero, wide_from(two50), zero}, {0, 0, 0, -two50, 1}},
      // The first carry tips limb 1 over its half; a floor there would be
      // undone for limb 0 by the last step, but not for limb 1.
      {{wide_from(two50), wide_from(two50 - 1), zero, zero, zero}, {-two50, -two50, 1, 0, 0}},
      {{wide_from(two50 - 1), zero, zero, zero, zero}, {two50 - 1, 0, 0, 0, 0}},
      {{wide_from(-1), zero, zero, zero, zero}, {-1, 0, 0, 0, 0}},
      {{wide_from(-(two50 + 1)), zero, zero, zero, zero}, {two50 - 1, -1, 0, 0, 0}},
      {{wide_from(two51), zero, zero, zero, zero}, {0, 1, 0, 0, 0}},
      {{wide_value(int64_t{1} << 38, 0), zero, zero, zero, zero}, {0, 0, 1, 0, 0}},
      {{zero, zero, zero, zero, wide_from(two51)}, {19, 0, 0, 0, 0}},  // 2^255 = 19
      {{zero, zero, zero, zero, wide_from(two50)}, {19, 0, 0, 0, -two50}},
      {{wide_from(p_limbs[0]), wide_from(p_limbs[1]), wide_from(p_limbs[2]), wide_from(p_limbs[3]), wide_from(p_limbs[4])},
       {0, 0, 0, 0, 0}},
      {{wide_from(p_limbs[0] - 1), wide_from(p_limbs[1]), wide_from(p_limbs[2]), wide_from(p_limbs[3]), wide_from(p_limbs[4])},
       {-1, 0, 0, 0, 0}},
      // 2^110 = 2^(2 * 51 + 8), as wide as a product of operands below
      // 2^52 makes an accumulator: the carries must keep every bit.
      {{wide_value(int64_t{1} << 46, 0), zero, zero, zero, zero}, {0, 0, int64_t{1} << 8, 0, 0}},
      {{wide_value(-(int64_t{1} << 46), 0), zero, zero, zero, zero}, {0, 0, -(int64_t{1} << 8), 0, 0}},
  };
  field_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(cases); i++) {
    field_carry(actual, cases[i].h);
    assert_memory_equal(actual, cases[i].expected, sizeof(field_t));
  }
}

// ---------------------------------------------------------------------------
// Squaring and multiplication: the fold by 19 and real carries

void test_field_square_fold(void **state) {
  (void)state;
  const int64_t s = 5592405;
  const int64_t s2 = s * s;
  const field_t input[] = {
      {-1, 0, 0, 0, 0},
      {1, 1, 1, 1, 1},
      {0, 1, 0, 0, 0},
      {0, 0, 1, 0, 0},
      {0, 0, 0, 1, 0},  // h6 folds into h1
      {0, 0, 0, 0, 1},  // h8 folds into h3
      {two50, 0, 0, 0, 0},
      {s, s, s, s, s},
      {mask51, mask51, mask51, mask51, mask51},  // 2^255 - 1 = 18
  };
  const field_t expected[] = {
      {1, 0, 0, 0, 0},
      {77, 59, 41, 23, 5},
      {0, 0, 1, 0, 0},
      {0, 0, 0, 0, 1},
      {0, 19, 0, 0, 0},
      {0, 0, 0, 19, 0},
      {0, two50 / 2, 0, 0, 0},
      {77 * s2 - two51, 59 * s2 + 1 - two51, 41 * s2 + 1 - two51, 23 * s2 + 1,
       5 * s2},
      {324, 0, 0, 0, 0},
  };
  field_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(input); i++) {
    field_square(actual, input[i]);
    assert_memory_equal(actual, expected[i], sizeof(field_t));
  }
}

void test_field_mul_fold(void **state) {
  (void)state;
  const field_t input0[] = {
      {0, 1, 0, 0, 0},
      {0, 0, 0, 0, 1},
      {0, 0, 0, 1, 0},
      {0, 1, 0, 0, 0},
      {two50, 0, 0, 0, 0},
      {two51, 0, 0, 0, 0},
      {-1, 0, 0, 0, 0},
      {-1, 0, 0, 0, 0},
      {p_limbs[0], p_limbs[1], p_limbs[2], p_limbs[3], p_limbs[4]},
      {1, 0, 0, 0, 0},
  };
  const field_t input1[] = {
      {1, 2, 3, 4, 5},
      {0, 0, 0, 0, 1},
      {0, 0, 1, 0, 0},
      {0, 0, 0, 0, 1},
      {1, 0, 0, 0, 0},
      {two51, 0, 0, 0, 0},
      {1, 0, 0, 0, 0},
      {-1, 0, 0, 0, 0},
      {1, 0, 0, 0, 0},
      {1, 2, 3, 4, 5},
  };
  const field_t expected[] = {
      {95, 1, 2, 3, 4},  // 5 x^5 returns as 5 * 19 in limb 0
      {0, 0, 0, 19, 0},
      {19, 0, 0, 0, 0},
      {19, 0, 0, 0, 0},
      {-two50, 1, 0, 0, 0},
      {0, 0, 1, 0, 0},
      {-1, 0, 0, 0, 0},
      {1, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {1, 2, 3, 4, 5},
  };
  field_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(input0); i++) {
    field_mul(actual, input0[i], input1[i]);
    assert_memory_equal(actual, expected[i], sizeof(field_t));
  }
}

// On operands wide enough to carry out of every limb, squaring and
// multiplication by itself must still agree limb for limb.
void test_field_square_matches_mul_wide(void **state) {
  (void)state;
  field_t by_mul = {0};
  field_t by_square = {0};

  for (size_t i = 0; i < COUNT_OF(wide_operands); i++) {
    field_mul(by_mul, wide_operands[i], wide_operands[i]);
    field_square(by_square, wide_operands[i]);
    assert_memory_equal(by_mul, by_square, sizeof(field_t));
  }
}

// ---------------------------------------------------------------------------
// Karatsuba building blocks

void test_karatsuba_mul(void **state) {
  (void)state;
  const wide_t zero = wide_from(0), one = wide_from(1), two = wide_from(2);
  struct {
    karatsuba_entry one, two;
    karatsuba_result expected;
  } cases[] = {
      {{1, 1, 1}, {1, 1, 1}, {one, two, wide_from(3), two, one}},
      {{1, 0, 0}, {0, 0, 1}, {zero, zero, one, zero, zero}},
      {{0, 0, 1}, {0, 0, 1}, {zero, zero, zero, zero, one}},
      {{-1, 0, 0}, {1, 0, 0}, {wide_from(-1), zero, zero, zero, zero}},
      {{-1, 0, 0}, {-1, 0, 0}, {one, zero, zero, zero, zero}},
      // 2^126, 2 (-2^63)(2^63 - 1) = -2^127 + 2^64, (2^63 - 1)^2.
      {{INT64_MIN, 0, INT64_MAX}, {INT64_MIN, 0, INT64_MAX},
       {wide_value(int64_t{1} << 62, 0), zero, wide_value(INT64_MIN + 1, 0), zero,
        wide_value((int64_t{1} << 62) - 1, 1)}},
  };
  karatsuba_result actual = {};

  for (size_t i = 0; i < COUNT_OF(cases); i++) {
    karatsuba_mul(actual, cases[i].one, cases[i].two);
    assert_memory_equal(actual, cases[i].expected, sizeof(karatsuba_result));
  }
}

void test_karatsuba_mul_small(void **state) {
  (void)state;
  const wide_t zero = wide_from(0), one = wide_from(1);
  struct {
    karatsuba_entry_small one, two;
    karatsuba_result_small expected;
  } cases[] = {
      {{1, 1}, {1, 1}, {one, wide_from(2), one}},
      {{int64_t{1} << 62, 0}, {int64_t{1} << 62, 0},
       {wide_value(int64_t{1} << 60, 0), zero, zero}},
      {{INT64_MIN, 0}, {INT64_MIN, 0}, {wide_value(int64_t{1} << 62, 0), zero, zero}},
      {{-3, 5}, {7, -11}, {wide_from(-21), wide_from(33 + 35), wide_from(-55)}},
  };
  karatsuba_result_small actual = {};

  for (size_t i = 0; i < COUNT_OF(cases); i++) {
    karatsuba_mul_small(actual, cases[i].one, cases[i].two);
    assert_memory_equal(actual, cases[i].expected,
                        sizeof(karatsuba_result_small));
  }
}

void test_karatsuba_add_sub(void **state) {
  (void)state;
  const karatsuba_entry long_entry = {1, 2, 3};
  const karatsuba_entry_small short_entry = {10, 20};
  const wide_t zero = wide_from(0);
  const karatsuba_result long_result = {wide_from(1), wide_from(2), wide_from(3),
                                        wide_from(4), wide_from(5)};
  const karatsuba_result_small short_result = {wide_from(10), wide_from(20),
                                               wide_from(30)};
  const karatsuba_result five = {wide_from(5), zero, zero, zero, zero};
  const karatsuba_result seven = {wide_from(7), zero, zero, zero, zero};
  const karatsuba_entry five_entry = {5, 0, -9};
  const karatsuba_entry seven_entry = {7, 0, 9};

  karatsuba_entry entry;
  karatsuba_result result;

  const karatsuba_entry sum = {11, 22, 3};
  karatsuba_add_small(entry, long_entry, short_entry);
  assert_memory_equal(entry, sum, sizeof(entry));

  const karatsuba_result sum_result = {wide_from(11), wide_from(22), wide_from(33),
                                       wide_from(4), wide_from(5)};
  karatsuba_add_result_small(result, long_result, short_result);
  assert_memory_equal(result, sum_result, sizeof(result));

  const karatsuba_result difference = {wide_from(-2), zero, zero, zero, zero};
  karatsuba_sub_result(result, five, seven);
  assert_memory_equal(result, difference, sizeof(result));

  const karatsuba_result zeros = {zero, zero, zero, zero, zero};
  karatsuba_sub_result(result, long_result, long_result);
  assert_memory_equal(result, zeros, sizeof(result));

  const karatsuba_entry entry_difference = {-2, 0, -18};
  karatsuba_sub(entry, five_entry, seven_entry);
  assert_memory_equal(entry, entry_difference, sizeof(entry));
}

// ---------------------------------------------------------------------------
// a24 and inversion

void test_field_mul_a24_edges(void **state) {
  (void)state;
  const field_t input[] = {
      {-1, 0, 0, 0, 0},
      {0, 0, 0, 0, 1},
      {two50, 0, 0, 0, 0},  // 121665 * 2^50 is exactly half-way
  };
  const field_t expected[] = {
      {-121665, 0, 0, 0, 0},
      {0, 0, 0, 0, 121665},
      {-two50, (121665 + 1) / 2, 0, 0, 0},
  };
  field_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(input); i++) {
    field_mul_a24(actual, input[i]);
    assert_memory_equal(actual, expected[i], sizeof(field_t));
  }
}

void test_field_invert_edges(void **state) {
  (void)state;
  const field_t input[] = {
      {2, 0, 0, 0, 0},
      {-1, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {p_limbs[0], p_limbs[1], p_limbs[2], p_limbs[3], p_limbs[4]},
  };
  const field_t expected[] = {
      {10, 0, 0, 0, -two50},  // (p + 1) / 2
      {-1, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},  // zero has no inverse and maps to zero
      {0, 0, 0, 0, 0},
  };
  field_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(input); i++) {
    field_invert(actual, input[i]);
    assert_memory_equal(actual, expected[i], sizeof(field_t));
  }
}

// z * z^-1 encodes as 1 for operands that are neither small nor canonical.
void test_field_invert_product_is_one(void **state) {
  (void)state;
  const byte32_t one = {1};

  for (size_t i = 0; i < COUNT_OF(wide_operands); i++) {
    field_t inverse, product;
    byte32_t encoded;
    field_invert(inverse, wide_operands[i]);
    field_mul(product, wide_operands[i], inverse);
    encode_point(encoded, product);
    assert_memory_equal(encoded, one, sizeof(byte32_t));
  }
}

// ---------------------------------------------------------------------------
// Aliasing: each operation written into one of its own sources gives the
// limbs it writes to a separate array.

using unary_op = void (*)(field_t, const field_t);
using binary_op = void (*)(field_t, const field_t, const field_t);

void test_aliasing(void **state) {
  (void)state;
  const unary_op unary[] = {field_square, field_mul_a24, field_invert};
  const binary_op binary[] = {field_add, field_sub, field_mul};
  const field_t &x = wide_operands[0];
  const field_t &y = wide_operands[1];

  for (size_t k = 0; k < COUNT_OF(unary); k++) {
    field_t expected, actual;
    unary[k](expected, x);
    memcpy(actual, x, sizeof(field_t));
    unary[k](actual, actual);
    assert_memory_equal(actual, expected, sizeof(field_t));
  }
  for (size_t k = 0; k < COUNT_OF(binary); k++) {
    field_t expected, actual;

    binary[k](expected, x, y);
    memcpy(actual, x, sizeof(field_t));
    binary[k](actual, actual, y);  // dst is the first source
    assert_memory_equal(actual, expected, sizeof(field_t));

    memcpy(actual, y, sizeof(field_t));
    binary[k](actual, x, actual);  // dst is the second source
    assert_memory_equal(actual, expected, sizeof(field_t));

    binary[k](expected, x, x);
    memcpy(actual, x, sizeof(field_t));
    binary[k](actual, actual, actual);  // dst is both
    assert_memory_equal(actual, expected, sizeof(field_t));
  }
}

// ---------------------------------------------------------------------------
// Conditional swap

void test_cswap_full_limbs(void **state) {
  (void)state;
  const field_t a_ref = {-1, INT64_MIN, INT64_MAX, -two51, 0x5555555555555555};
  const field_t b_ref = {0, 1, -2, two51, -0x5555555555555556};
  field_t a, b;

  for (int64_t swap = 0; swap <= 1; swap++) {
    memcpy(a, a_ref, sizeof(field_t));
    memcpy(b, b_ref, sizeof(field_t));
    cswap(swap, a, b);
    assert_memory_equal(a, swap ? b_ref : a_ref, sizeof(field_t));
    assert_memory_equal(b, swap ? a_ref : b_ref, sizeof(field_t));

    // Both operands the same array: nothing changes.
    cswap(swap, a, a);
    assert_memory_equal(a, swap ? b_ref : a_ref, sizeof(field_t));
  }
}

// ---------------------------------------------------------------------------
// Decoding and encoding of non-canonical values

void test_decode_point_edges(void **state) {
  (void)state;
  byte32_t input[4] = {};
  // p = 2^255 - 19
  memset(input[0], 0xff, 32);
  input[0][0] = 0xed;
  input[0][31] = 0x7f;
  // 2^50: bit 2 of byte 6
  input[1][6] = 0x04;
  // bit 255 alone
  input[2][31] = 0x80;
  // 2^224 - 2^32: bytes 4 to 27 set
  memset(input[3] + 4, 0xff, 24);

  const field_t expected[] = {
      {0, 0, 0, 0, 0},
      {-two50, 1, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {-(int64_t{1} << 32), 0, 0, 0, int64_t{1} << 20},
  };
  field_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(input); i++) {
    decode_point(actual, input[i]);
    assert_memory_equal(actual, expected[i], sizeof(field_t));
  }
}

// Encoding reduces its source in place; both the bytes and the canonical
// limbs left behind are fixed.
void test_encode_point_edges(void **state) {
  (void)state;
  struct {
    field_t input;
    uint8_t low_byte_index;
    uint8_t low_byte;        // the one non-0x00 byte when fill is 0x00
    uint8_t fill;            // bytes other than the two named ones
    uint8_t top_byte;        // byte 31
    field_t canonical;
  } cases[] = {
      // -1 is p - 1
      {{-1, 0, 0, 0, 0}, 0, 0xec, 0xff, 0x7f,
       {two51 - 20, mask51, mask51, mask51, mask51}},
      // p itself
      {{p_limbs[0], p_limbs[1], p_limbs[2], p_limbs[3], p_limbs[4]}, 0, 0x00,
       0x00, 0x00, {0, 0, 0, 0, 0}},
      // 2^255 - 1 is p + 18
      {{mask51, mask51, mask51, mask51, mask51}, 0, 0x12, 0x00, 0x00,
       {18, 0, 0, 0, 0}},
      // 2^51 lands in byte 6
      {{two51, 0, 0, 0, 0}, 6, 0x08, 0x00, 0x00, {0, 1, 0, 0, 0}},
      // 2^256 = 2 * 2^255 = 38: the quotient by p is 2
      {{0, 0, 0, 0, int64_t{1} << 52}, 0, 0x26, 0x00, 0x00, {38, 0, 0, 0, 0}},
  };

  for (size_t i = 0; i < COUNT_OF(cases); i++) {
    byte32_t expected, actual;
    memset(expected, cases[i].fill, 32);
    expected[cases[i].low_byte_index] = cases[i].low_byte;
    expected[31] = cases[i].top_byte;
    encode_point(actual, cases[i].input);
    assert_memory_equal(actual, expected, sizeof(byte32_t));
    assert_memory_equal(cases[i].input, cases[i].canonical, sizeof(field_t));
  }

  // A negative bottom limb: {-2^32, 0, 0, 0, 2^20} is bytes 4 to 27 set.
  field_t negative = {-(int64_t{1} << 32), 0, 0, 0, int64_t{1} << 20};
  const field_t negative_canonical = {two51 - (int64_t{1} << 32), mask51,
                                      mask51, mask51, (int64_t{1} << 20) - 1};
  byte32_t expected = {}, actual;
  memset(expected + 4, 0xff, 24);
  encode_point(actual, negative);
  assert_memory_equal(actual, expected, sizeof(byte32_t));
  assert_memory_equal(negative, negative_canonical, sizeof(field_t));
}

// ---------------------------------------------------------------------------
// Entry points

const byte32_t rfc_scalar = {
    0xa5, 0x46, 0xe3, 0x6b, 0xf0, 0x52, 0x7c, 0x9d, 0x3b, 0x16, 0x15,
    0x4b, 0x82, 0x46, 0x5e, 0xdd, 0x62, 0x14, 0x4c, 0x0a, 0xc1, 0xfc,
    0x5a, 0x18, 0x50, 0x6a, 0x22, 0x44, 0xba, 0x44, 0x9a, 0xc4};
const byte32_t rfc_u = {0xe6, 0xdb, 0x68, 0x67, 0x58, 0x30, 0x30, 0xdb,
                        0x35, 0x94, 0xc1, 0xa4, 0x24, 0xb1, 0x5f, 0x7c,
                        0x72, 0x66, 0x24, 0xec, 0x26, 0xb3, 0x35, 0x3b,
                        0x10, 0xa9, 0x03, 0xa6, 0xd0, 0xab, 0x1c, 0x4c};
const byte32_t rfc_result = {
    0xc3, 0xda, 0x55, 0x37, 0x9d, 0xe9, 0xc6, 0x90, 0x8e, 0x94, 0xea,
    0x4d, 0xf2, 0x8d, 0x08, 0x4f, 0x32, 0xec, 0xcf, 0x03, 0x49, 0x1c,
    0x71, 0xf7, 0x54, 0xb4, 0x07, 0x55, 0x77, 0xa2, 0x85, 0x52};

void test_curve25519_buffers(void **state) {
  (void)state;
  byte32_t n, u, out;

  // The caller's scalar is left as it was, though the one used is clamped.
  memcpy(n, rfc_scalar, 32);
  memcpy(u, rfc_u, 32);
  curve25519(out, n, u);
  assert_memory_equal(out, rfc_result, 32);
  assert_memory_equal(n, rfc_scalar, 32);
  assert_memory_equal(u, rfc_u, 32);

  // dst the same buffer as the scalar.
  curve25519(n, n, u);
  assert_memory_equal(n, rfc_result, 32);

  // dst the same buffer as the u-coordinate.
  memcpy(n, rfc_scalar, 32);
  assert_int_equal(crypto_scalarmult(u, n, u), 0);
  assert_memory_equal(u, rfc_result, 32);

  // Bit 255 of the u-coordinate is ignored.
  memcpy(u, rfc_u, 32);
  u[31] |= 0x80;
  curve25519(out, n, u);
  assert_memory_equal(out, rfc_result, 32);
}

// u = 0 is a point of small order: the result is zero and is not refused.
void test_curve25519_zero_point(void **state) {
  (void)state;
  const byte32_t zero = {0};
  byte32_t u = {0};
  byte32_t out;

  memset(out, 0xaa, 32);
  assert_int_equal(crypto_scalarmult(out, rfc_scalar, u), 0);
  assert_memory_equal(out, zero, 32);
}

// The ladder reads bits 254 to 0 only.
void test_curve_scalar_mult_ignores_bit_255(void **state) {
  (void)state;
  byte32_t scalar;
  field_t base, with, without;

  decode_scalar(scalar, rfc_scalar);
  decode_point(base, rfc_u);
  curve_scalar_mult(without, scalar, base);
  scalar[31] |= 0x80;
  curve_scalar_mult(with, scalar, base);
  assert_memory_equal(with, without, sizeof(field_t));
}

// ---------------------------------------------------------------------------
// Fixed-base scalar multiplication

// The scalar with bit b set, or with every bit but b set.
void scalar_bit(byte32_t n, uint32_t b, bool alone) {
  memset(n, alone ? 0 : 0xff, 32);
  n[b / 8] = static_cast<uint8_t>(n[b / 8] ^ (1u << (b % 8)));
}

// The scalar whose every 5-bit window, bits 5i to 5i + 4, holds w.
void scalar_windows(byte32_t n, uint32_t w) {
  memset(n, 0, 32);
  for (uint32_t bit = 0; bit < 256; bit++) {
    const uint32_t set = (w >> (bit % 5)) & 1;
    n[bit / 8] = static_cast<uint8_t>(n[bit / 8] | set << (bit % 8));
  }
}

// A small scalar in its low bytes, plus 2^254 when high is set.
void scalar_small(byte32_t n, uint8_t low, bool high) {
  memset(n, 0, 32);
  n[0] = low;
  n[31] = high ? 0x40 : 0;
}

// crypto_scalarmult_base(n) must be crypto_scalarmult(n, 9), without
// touching n, also when it writes over n: on scalars whose clamped bits
// (0, 1, 2, 254, 255) are set or cleared alone, the smallest and largest
// clamped values, and scalars whose 5-bit windows all hold 15 (digits 15,
// no carry), 16 (-16, then -15 and a carry out of every digit) or 31 (-1,
// then 0 and a carry out of every digit).
void test_scalarmult_base_edges(void **state) {
  (void)state;
  const byte32_t nine = {9};
  const uint32_t clamped_bits[] = {0, 1, 2, 254, 255};
  byte32_t scalars[32];
  uint32_t count = 0;

  memset(scalars[count++], 0, 32);
  memset(scalars[count++], 0xff, 32);
  for (uint32_t b : clamped_bits) {
    scalar_bit(scalars[count++], b, true);
    scalar_bit(scalars[count++], b, false);
  }
  scalar_small(scalars[count++], 8, false);      // 8
  scalar_small(scalars[count++], 0, true);       // 2^254
  scalar_small(scalars[count++], 8, true);       // 2^254 + 8
  memset(scalars[count], 0xff, 32);              // 2^255 - 8
  scalars[count][0] = 0xf8;
  scalars[count++][31] = 0x7f;
  const uint32_t windows[] = {15, 16, 31};
  for (uint32_t w : windows) {
    scalar_windows(scalars[count++], w);
  }

  for (uint32_t c = 0; c < count; c++) {
    byte32_t n, expected, actual;
    memcpy(n, scalars[c], 32);
    assert_int_equal(crypto_scalarmult(expected, n, nine), 0);
    memset(actual, 0xaa, 32);
    assert_int_equal(crypto_scalarmult_base(actual, n), 0);
    if (memcmp(actual, expected, 32) != 0) {
      print_message("edge scalar %u differs from the ladder\n", c);
    }
    assert_memory_equal(actual, expected, 32);
    assert_memory_equal(n, scalars[c], 32);
    assert_int_equal(crypto_scalarmult_base(n, n), 0);
    assert_memory_equal(n, expected, 32);
  }
}

// RFC 7748 section 6.1: each private key gives its published public key.
void test_scalarmult_base_rfc7748(void **state) {
  (void)state;
  for (const rfc7748_key_pair &pair : rfc7748_key_pairs) {
    byte32_t private_key, public_key, actual;
    rfc7748_bytes(private_key, pair.private_key);
    rfc7748_bytes(public_key, pair.public_key);
    assert_int_equal(crypto_scalarmult_base(actual, private_key), 0);
    assert_memory_equal(actual, public_key, 32);
  }
}

}  // namespace

int main(void) {
  const struct CMUnitTest tests[] = {
      cmocka_unit_test(test_field_carry_rounding),
      cmocka_unit_test(test_field_square_fold),
      cmocka_unit_test(test_field_mul_fold),
      cmocka_unit_test(test_field_square_matches_mul_wide),
      cmocka_unit_test(test_karatsuba_mul),
      cmocka_unit_test(test_karatsuba_mul_small),
      cmocka_unit_test(test_karatsuba_add_sub),
      cmocka_unit_test(test_field_mul_a24_edges),
      cmocka_unit_test(test_field_invert_edges),
      cmocka_unit_test(test_field_invert_product_is_one),
      cmocka_unit_test(test_aliasing),
      cmocka_unit_test(test_cswap_full_limbs),
      cmocka_unit_test(test_decode_point_edges),
      cmocka_unit_test(test_encode_point_edges),
      cmocka_unit_test(test_curve25519_buffers),
      cmocka_unit_test(test_curve25519_zero_point),
      cmocka_unit_test(test_curve_scalar_mult_ignores_bit_255),
      cmocka_unit_test(test_scalarmult_base_edges),
      cmocka_unit_test(test_scalarmult_base_rfc7748),
  };

  return cmocka_run_group_tests(tests, NULL, NULL);
}
