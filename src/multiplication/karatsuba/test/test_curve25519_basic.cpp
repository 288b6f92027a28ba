// SPDX-License-Identifier: MIT
// Self-test of the X25519 library: fixed limb vectors for every field
// operation, the codec, the conditional swap, and the test vectors of
// RFC 7748 section 5.2. The library source is included so that its private
// functions can be called directly.

#include "../curve25519_basic.cpp"

#include <setjmp.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

// cmocka 1.1 declares its functions without C linkage for C++.
extern "C" {
#include <cmocka.h>
}

// The count comes from the array's own type, so x must be a true array. A table passed to a
// function becomes a pointer, and the quotient would no longer be its number of rows.
#define COUNT_OF(x) (sizeof(x) / sizeof((x)[0]))

namespace {

// ---------------------------------------------------------------------------
// Representation and linear operations

void test_c_assumptions(void **state) {
  (void)state;
  // Only limb 0 has an initializer, and the language sets the other four to zero. The later tests
  // lean on the same rule for `= {0}` and for `byte32_t n = {9}`.
  field_t x_2 = {1};

  assert_int_equal(x_2[0], 1);
  for (size_t i = 1; i < 5; i++) {
    assert_int_equal(x_2[i], 0);
  }
  // Five 64-bit limbs take 5 * 8 = 40 bytes with no padding. The tests below compare field
  // elements as raw memory over sizeof(field_t), so both sizes must be exact.
  assert_int_equal(sizeof(field_t), 40);
  assert_int_equal(sizeof(byte32_t), 32);
}

// Addition works limb by limb and hands on no carry: 31 + 29 = 60 stays in limb 0, and 33554431 +
// 33554431 = 67108862 stays whole, being far below 2^51.
void test_field_add(void **state) {
  (void)state;
  const field_t input0[] = {
      {0, 0, 0, 0, 0},
      {1, 0, 0, 0, 0},
      {1, 1, 1, 1, 1},
      {2, 2, 2, 2, 2},
      {31, 37, 41, 43, 47},
      {33554431, 33554431, 33554431, 33554431, 33554431},
      {16777215, 15658734, 14540253, 13421772, 12303291},
  };
  const field_t input1[] = {
      {0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {1, 1, 1, 1, 1},
      {29, 23, 19, 17, 13},
      {33554431, 33554431, 33554431, 33554431, 33554431},
      {1118481, 2236962, 3355443, 4473924, 5592405},
  };
  const field_t expected[] = {
      {0, 0, 0, 0, 0},
      {1, 0, 0, 0, 0},
      {1, 1, 1, 1, 1},
      {3, 3, 3, 3, 3},
      {60, 60, 60, 60, 60},
      {67108862, 67108862, 67108862, 67108862, 67108862},
      {17895696, 17895696, 17895696, 17895696, 17895696},
  };
  // The array is reused without clearing, so field_add has to write all five limbs in each round;
  // one left from the row before would show in the comparison.
  field_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(input0); i++) {
    field_add(actual, input0[i], input1[i]);
    // A failed cmocka assertion leaves the test at once by a long jump, so the rows after the
    // first mismatch do not run.
    assert_memory_equal(actual, expected[i], sizeof(field_t));
  }
}

// Subtraction is also limb by limb, with no borrow between limbs. In each row here input0 is at
// least input1 in every limb, so no expected limb is negative: 31 - 29 = 2, 47 - 13 = 34.
void test_field_sub(void **state) {
  (void)state;
  const field_t input0[] = {
      {0, 0, 0, 0, 0},
      {1, 0, 0, 0, 0},
      {1, 1, 1, 1, 1},
      {2, 2, 2, 2, 2},
      {31, 37, 41, 43, 47},
      {67108862, 67108862, 67108862, 67108862, 67108862},
      {16777215, 15658734, 14540253, 13421772, 12303291},
  };
  const field_t input1[] = {
      {0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {1, 1, 1, 1, 1},
      {29, 23, 19, 17, 13},
      {33554431, 33554431, 33554431, 33554431, 33554431},
      {11184810, 10066329, 8947848, 7829367, 6710886},
  };
  const field_t expected[] = {
      {0, 0, 0, 0, 0},
      {1, 0, 0, 0, 0},
      {1, 1, 1, 1, 1},
      {1, 1, 1, 1, 1},
      {2, 14, 22, 26, 34},
      {33554431, 33554431, 33554431, 33554431, 33554431},
      {5592405, 5592405, 5592405, 5592405, 5592405},
  };
  field_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(input0); i++) {
    field_sub(actual, input0[i], input1[i]);
    assert_memory_equal(actual, expected[i], sizeof(field_t));
  }
}

// ---------------------------------------------------------------------------
// Squaring and multiplication

void test_field_square(void **state) {
  (void)state;
  // Only limb 0 is in use, so the square is the plain integer square (2 * 2 = 4). No cross
  // product, fold by 19 or carry takes part; the next test brings those in.
  const field_t input[] = {
      {0, 0, 0, 0, 0},
      {1, 0, 0, 0, 0},
      {2, 0, 0, 0, 0},
  };
  const field_t expected[] = {
      {0, 0, 0, 0, 0},
      {1, 0, 0, 0, 0},
      {4, 0, 0, 0, 0},
  };
  field_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(input); i++) {
    field_square(actual, input[i]);
    assert_memory_equal(actual, expected[i], sizeof(field_t));
  }
}

// The last row carries out of limbs 0, 1 and 2, so it fails unless both
// operations round their carries identically.
void test_integration_field_square_with_field_mul(void **state) {
  (void)state;
  // With full limbs the products at 2^255 and above fold back times 19. For the row of ones limb 0
  // gets 1 + 4 * 19 = 77. In the last row that limb is 77 * 5592405^2, about 2.4 * 10^15, which is
  // more than 2^51 and so has to carry.
  const field_t input[] = {
      {1, 1, 1, 1, 1},
      {2, 2, 2, 2, 2},
      {2, 14, 22, 26, 34},
      {5592405, 5592405, 5592405, 5592405, 5592405},
  };
  field_t actual_field_mul = {0};
  field_t actual_field_square = {0};

  for (size_t i = 0; i < COUNT_OF(input); i++) {
    field_mul(actual_field_mul, input[i], input[i]);
    field_square(actual_field_square, input[i]);
    // This asks for more than equality modulo p: the same value spread differently over the limbs
    // fails. A change to the carry steps of one operation must therefore be matched in the other.
    assert_memory_equal(actual_field_mul, actual_field_square,
                        sizeof(field_t));
  }
}

// The second operand is nonzero in limb 0 at most, so each product is a multiple of input0 by a
// small number and nothing folds: ones times 2 gives twos, and 31 * 29 = 899.
void test_field_mul(void **state) {
  (void)state;
  const field_t input0[] = {
      {0, 0, 0, 0, 0},
      {1, 0, 0, 0, 0},
      {1, 1, 1, 1, 1},
      {1, 1, 1, 1, 1},
      {31, 0, 0, 0, 0},
  };
  const field_t input1[] = {
      {0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {2, 0, 0, 0, 0},
      {29, 0, 0, 0, 0},
  };
  const field_t expected[] = {
      {0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
      {2, 2, 2, 2, 2},
      {899, 0, 0, 0, 0},
  };
  field_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(input0); i++) {
    field_mul(actual, input0[i], input1[i]);
    assert_memory_equal(actual, expected[i], sizeof(field_t));
  }
}

// ---------------------------------------------------------------------------
// Multiplication by a24 and inversion

void test_field_invert(void **state) {
  (void)state;
  // 1 is its own inverse. The comparison wants the limbs {1, 0, 0, 0, 0} themselves, so another
  // representative of 1, such as p + 1, would not pass.
  const field_t input[] = {{1, 0, 0, 0, 0}};
  const field_t expected[] = {{1, 0, 0, 0, 0}};
  field_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(input); i++) {
    field_invert(actual, input[i]);
    assert_memory_equal(actual, expected[i], sizeof(field_t));
  }
}

void test_field_mul_a24(void **state) {
  (void)state;
  const field_t input[] = {{1, 0, 0, 0, 0}};
  // 121665 is (486662 - 2) / 4, where 486662 is the curve's coefficient A. It is below 2^50, half
  // the limb's range, so it stays in limb 0 without a carry.
  const field_t expected[] = {{121665, 0, 0, 0, 0}};
  field_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(input); i++) {
    field_mul_a24(actual, input[i]);
    assert_memory_equal(actual, expected[i], sizeof(field_t));
  }
}

// ---------------------------------------------------------------------------
// Decoding and encoding

void test_decode_scalar(void **state) {
  (void)state;
  const byte32_t all_zeros = {0};
  // Decoding clears bits 0 to 2 of the first byte, which makes the scalar a multiple of 8: 0x07
  // becomes 0x00, 0x0d becomes 0x08 and 0xee becomes 0xe8.
  const uint8_t first_byte_input[] = {0x00, 0x01, 0x07, 0x08,
                                      0x09, 0x0d, 0xee};
  const uint8_t first_byte_expected[] = {0x00, 0x00, 0x00, 0x08,
                                         0x08, 0x08, 0xe8};
  // In the last byte bit 7 (scalar bit 255) is cleared and bit 6 (scalar bit 254) is set: 0x80
  // becomes 0x40 and 0xff becomes 0x7f, while 0x7e already has the right form.
  const uint8_t last_byte_input[] = {0x7e, 0x7f, 0x80, 0xff};
  const uint8_t last_byte_expected[] = {0x7e, 0x7f, 0x40, 0x7f};
  byte32_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(first_byte_input); i++) {
    byte32_t input;
    memcpy(input, all_zeros, sizeof(byte32_t));
    input[0] = first_byte_input[i];
    decode_scalar(actual, input);
    // Only byte 0 is compared. Byte 31 does not stay zero in these rounds, since decoding sets its
    // bit 6 whatever the input; the second loop looks at that byte.
    assert_int_equal(actual[0], first_byte_expected[i]);
  }
  for (size_t i = 0; i < COUNT_OF(last_byte_input); i++) {
    byte32_t input;
    memcpy(input, all_zeros, sizeof(byte32_t));
    input[31] = last_byte_input[i];
    decode_scalar(actual, input);
    assert_int_equal(actual[31], last_byte_expected[i]);
  }
}

// 32 bytes 0xff are 2^255 - 1 = p + 18 once bit 255 is dropped.
void test_decode_point(void **state) {
  (void)state;
  const byte32_t input[] = {
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
      {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
       0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
       0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
  };
  // The second row is reduced, not just unpacked. Each limb of 2^51 - 1 is above half its range
  // and so rounds up into a carry, limb 0 keeping -1; the carry out of limb 4 returns as 19, and
  // -1 + 19 = 18.
  const field_t expected[] = {
      {0, 0, 0, 0, 0},
      {18, 0, 0, 0, 0},
  };
  field_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(input); i++) {
    decode_point(actual, input[i]);
    assert_memory_equal(expected[i], actual, sizeof(field_t));
  }
}

void test_encode_point(void **state) {
  (void)state;
  // Unlike the other input tables this one is not const, because encode_point reduces its source
  // in place. After the call a row holds the canonical limbs, so a caller that needs the old ones
  // must copy them first.
  field_t input[] = {
      {0, 0, 0, 0, 0},
      {18, 0, 0, 0, 0},
  };
  // The bytes are little-endian, so the low eight bits of limb 0 form byte 0: 18 is 0x12 there,
  // with zeros after it.
  const byte32_t expected[] = {
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
      {0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
  };
  byte32_t actual = {0};

  for (size_t i = 0; i < COUNT_OF(input); i++) {
    encode_point(actual, input[i]);
    assert_memory_equal(expected[i], actual, sizeof(byte32_t));
  }
}

// The first example decodes to {-2^32, 0, 0, 0, 2^20}: the encoder must
// reduce a negative limb, not merely pack.
void test_integration_encode_with_decode(void **state) {
  (void)state;
  // A round trip returns the same bytes only for a value below p with bit 255 clear; p itself
  // would come back as zero. The first example is 2^224 - 2^32, and limb 4 has weight 2^204, hence
  // its 2^20.
  const byte32_t examples[] = {
      {0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
       0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
       0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00},
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
      {0xe6, 0xdb, 0x68, 0x67, 0x58, 0x30, 0x30, 0xdb, 0x35, 0x94, 0xc1,
       0xa4, 0x24, 0xb1, 0x5f, 0x7c, 0x72, 0x66, 0x24, 0xec, 0x26, 0xb3,
       0x35, 0x3b, 0x10, 0xa9, 0x03, 0xa6, 0xd0, 0xab, 0x1c, 0x4c},
  };

  for (size_t i = 0; i < COUNT_OF(examples); i++) {
    field_t decoded;
    byte32_t encoded;
    decode_point(decoded, examples[i]);
    encode_point(encoded, decoded);
    assert_memory_equal(examples[i], encoded, sizeof(byte32_t));
  }
}

// ---------------------------------------------------------------------------
// Conditional swap

void test_cswap(void **state) {
  (void)state;
  field_t a = {42, 0, 0, 0, 0};
  field_t b = {19, 0, 0, 0, 0};
  const field_t a_ref = {42, 0, 0, 0, 0};
  const field_t b_ref = {19, 0, 0, 0, 0};
  // This pair differs in limbs 0 to 3, while the pair above differs in limb 0 alone, so the swap
  // must be seen to reach past the first limb.
  field_t a2 = {0, 0, 0, 0, 0};
  field_t b2 = {42, 42, 42, 42, 0};
  const field_t a2_ref = {0, 0, 0, 0, 0};
  const field_t b2_ref = {42, 42, 42, 42, 0};

  // The four calls build on each other, since cswap works in place. The call with 0 comes first,
  // while a and b still hold their starting values.
  cswap(0, a, b);
  assert_memory_equal(a, a_ref, sizeof(field_t));
  assert_memory_equal(b, b_ref, sizeof(field_t));

  cswap(1, a, b);
  assert_memory_equal(a, b_ref, sizeof(field_t));
  assert_memory_equal(b, a_ref, sizeof(field_t));

  cswap(1, a2, b2);
  assert_memory_equal(a2, b2_ref, sizeof(field_t));
  assert_memory_equal(b2, a2_ref, sizeof(field_t));

  // a2 and b2 are already exchanged by the call before, so a swap of 0 must keep them that way;
  // hence the crossed references again.
  cswap(0, a2, b2);
  assert_memory_equal(a2, b2_ref, sizeof(field_t));
  assert_memory_equal(b2, a2_ref, sizeof(field_t));
}

// ---------------------------------------------------------------------------
// RFC 7748 section 5.2

// k = u = 9; each call's result becomes the next k and the old k the next u.
void test_vector_iterations(void **state) {
  (void)state;
  byte32_t actual = {0};
  byte32_t n = {9};
  byte32_t base_point = {9};
  const byte32_t expected_one_iteration = {
      0x42, 0x2c, 0x8e, 0x7a, 0x62, 0x27, 0xd7, 0xbc, 0xa1, 0x35, 0x0b,
      0x3e, 0x2b, 0xb7, 0x27, 0x9f, 0x78, 0x97, 0xb8, 0x7b, 0xb6, 0x85,
      0x4b, 0x78, 0x3c, 0x60, 0xe8, 0x03, 0x11, 0xae, 0x30, 0x79};
  const byte32_t expected_1000_iterations = {
      0x68, 0x4c, 0xf5, 0x9b, 0xa8, 0x33, 0x09, 0x55, 0x28, 0x00, 0xef,
      0x56, 0x6f, 0x2f, 0x4d, 0x3c, 0x1c, 0x38, 0x87, 0xc4, 0x93, 0x60,
      0xe3, 0x87, 0x5f, 0x2e, 0xb9, 0x4d, 0x99, 0x53, 0x2c, 0x51};

  for (int32_t i = 1; i <= 1000; i++) {
    curve25519(actual, n, base_point);
    // The old scalar has to be saved as the next u-coordinate before n is overwritten. With the
    // two copies the other way round, both inputs of the next call would be the same result.
    memcpy(base_point, n, sizeof(byte32_t));
    memcpy(n, actual, sizeof(byte32_t));
    if (i == 1) {
      assert_memory_equal(actual, expected_one_iteration, sizeof(byte32_t));
    }
    // Each result is used as the scalar of the next call and as the u-coordinate of the one after,
    // so an error in an early round is carried on towards this last comparison.
    if (i == 1000) {
      assert_memory_equal(actual, expected_1000_iterations, sizeof(byte32_t));
    }
  }
}

void test_vector_1(void **state) {
  (void)state;
  byte32_t actual = {0};
  // The scalar is given unclamped, and curve25519 clamps it itself: the first byte 0xa5 acts as
  // 0xa0 and the last byte 0xc4 as 0x44.
  byte32_t n = {0xa5, 0x46, 0xe3, 0x6b, 0xf0, 0x52, 0x7c, 0x9d, 0x3b, 0x16, 0x15,
                0x4b, 0x82, 0x46, 0x5e, 0xdd, 0x62, 0x14, 0x4c, 0x0a, 0xc1, 0xfc,
                0x5a, 0x18, 0x50, 0x6a, 0x22, 0x44, 0xba, 0x44, 0x9a, 0xc4};
  // Despite its name this is an arbitrary u-coordinate, not the curve's base point 9. It is the
  // third example of the round-trip test above.
  byte32_t base_point = {
      0xe6, 0xdb, 0x68, 0x67, 0x58, 0x30, 0x30, 0xdb, 0x35, 0x94, 0xc1,
      0xa4, 0x24, 0xb1, 0x5f, 0x7c, 0x72, 0x66, 0x24, 0xec, 0x26, 0xb3,
      0x35, 0x3b, 0x10, 0xa9, 0x03, 0xa6, 0xd0, 0xab, 0x1c, 0x4c};
  const byte32_t expected = {
      0xc3, 0xda, 0x55, 0x37, 0x9d, 0xe9, 0xc6, 0x90, 0x8e, 0x94, 0xea,
      0x4d, 0xf2, 0x8d, 0x08, 0x4f, 0x32, 0xec, 0xcf, 0x03, 0x49, 0x1c,
      0x71, 0xf7, 0x54, 0xb4, 0x07, 0x55, 0x77, 0xa2, 0x85, 0x52};

  curve25519(actual, n, base_point);
  assert_memory_equal(actual, expected, sizeof(byte32_t));
}

// The u-coordinate has bit 255 set, which the decoder must ignore.
void test_vector_2(void **state) {
  (void)state;
  byte32_t actual = {0};
  byte32_t n = {0x4b, 0x66, 0xe9, 0xd4, 0xd1, 0xb4, 0x67, 0x3c, 0x5a, 0xd2, 0x26,
                0x91, 0x95, 0x7d, 0x6a, 0xf5, 0xc1, 0x1b, 0x64, 0x21, 0xe0, 0xea,
                0x01, 0xd4, 0x2c, 0xa4, 0x16, 0x9e, 0x79, 0x18, 0xba, 0x0d};
  // The last byte 0x93 counts as 0x13 once its top bit is dropped.
  byte32_t base_point = {
      0xe5, 0x21, 0x0f, 0x12, 0x78, 0x68, 0x11, 0xd3, 0xf4, 0xb7, 0x95,
      0x9d, 0x05, 0x38, 0xae, 0x2c, 0x31, 0xdb, 0xe7, 0x10, 0x6f, 0xc0,
      0x3c, 0x3e, 0xfc, 0x4c, 0xd5, 0x49, 0xc7, 0x15, 0xa4, 0x93};
  const byte32_t expected = {
      0x95, 0xcb, 0xde, 0x94, 0x76, 0xe8, 0x90, 0x7d, 0x7a, 0xad, 0xe4,
      0x5c, 0xb4, 0xb8, 0x73, 0xf8, 0x8b, 0x59, 0x5a, 0x68, 0x79, 0x9f,
      0xa1, 0x52, 0xe6, 0xf8, 0xf7, 0x64, 0x7a, 0xac, 0x79, 0x57};

  curve25519(actual, n, base_point);
  // Comparing bytes is enough here because the encoder reduces fully, so each field value has a
  // single encoding.
  assert_memory_equal(actual, expected, sizeof(byte32_t));
}

}  // namespace

int main(void) {
  // A test runs only if it is listed here. The order is free, as each test works on its own local
  // arrays and leaves nothing behind for the next.
  const struct CMUnitTest tests[] = {
      cmocka_unit_test(test_field_mul),
      cmocka_unit_test(test_c_assumptions),
      cmocka_unit_test(test_cswap),
      cmocka_unit_test(test_field_add),
      cmocka_unit_test(test_field_sub),
      cmocka_unit_test(test_field_square),
      cmocka_unit_test(test_integration_field_square_with_field_mul),
      cmocka_unit_test(test_field_invert),
      cmocka_unit_test(test_field_mul_a24),
      cmocka_unit_test(test_decode_scalar),
      cmocka_unit_test(test_decode_point),
      cmocka_unit_test(test_encode_point),
      cmocka_unit_test(test_integration_encode_with_decode),
      cmocka_unit_test(test_vector_iterations),
      cmocka_unit_test(test_vector_1),
      cmocka_unit_test(test_vector_2),
  };

  // No group setup or teardown is needed, hence the two NULLs. cmocka returns the number of failed
  // tests, so the exit status is zero only when all of them pass.
  return cmocka_run_group_tests(tests, NULL, NULL);
}
