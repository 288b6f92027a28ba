// SPDX-License-Identifier: MIT
// The limb ranges that the field operations receive from one another in
// the ladder and the ranges they must hand on, for the differential test
// of the field operations. Checked at compile time where they depend on
// one another.

#ifndef FIELD_RANGES_H
#define FIELD_RANGES_H

#include <stdint.h>

#include "model_check.h"

constexpr model_wide_t half = model_wide_t{1} << 50;
constexpr model_wide_t l52 = (model_wide_t{1} << 52) - 1;

// Output of the carry chain: limb 1 is widened by the last carry, which is
// at most 381 for operands below 2^52.
constexpr limb_range chain_range = {
    "carry chain output",
    {-half, -half - 381, -half, -half, -half},
    {half - 1, half - 1 + 381, half - 1, half - 1, half - 1}};

// Multiplication by a24 widens limb 1 by at most one.
constexpr limb_range a24_range = {
    "field_mul_a24 output",
    {-half, -half - 1, -half, -half, -half},
    {half - 1, half, half - 1, half - 1, half - 1}};

constexpr limb_range decoded_range = {
    "decode_point output",
    {-half, -half, -half, -half, -half},
    {half - 1, half, half - 1, half - 1, half - 1}};

// Ranges of a limb-wise sum and difference of operands in ranges a and b.
constexpr limb_range range_sum(const char *name, const limb_range &a,
                               const limb_range &b) {
  limb_range sum = {name, {}, {}};
  for (uint32_t i = 0; i < 5; i++) {
    sum.lo[i] = a.lo[i] + b.lo[i];
    sum.hi[i] = a.hi[i] + b.hi[i];
  }
  return sum;
}

constexpr limb_range range_difference(const char *name, const limb_range &a,
                                      const limb_range &b) {
  limb_range difference = {name, {}, {}};
  for (uint32_t i = 0; i < 5; i++) {
    difference.lo[i] = a.lo[i] - b.hi[i];
    difference.hi[i] = a.hi[i] - b.lo[i];
  }
  return difference;
}

// Sum and difference of two chain outputs: at most 2^51 + 762 in
// magnitude, well inside what a multiplication accepts.
constexpr limb_range sum_range =
    range_sum("field_add output", chain_range, chain_range);
constexpr limb_range difference_range =
    range_difference("field_sub output", chain_range, chain_range);

constexpr bool range_within(const limb_range &inner, const limb_range &outer) {
  for (uint32_t i = 0; i < 5; i++) {
    if (inner.lo[i] < outer.lo[i] || inner.hi[i] > outer.hi[i]) {
      return false;
    }
  }
  return true;
}

// What field_square, field_mul, field_mul_a24 and field_invert accept.
constexpr limb_range operand_range = {
    "multiplicative operand", {-l52, -l52, -l52, -l52, -l52},
    {l52, l52, l52, l52, l52}};

// What encode_point accepts: limbs below 2^58 in magnitude.
constexpr model_wide_t l58 = (model_wide_t{1} << 58) - 1;
constexpr limb_range encode_range = {
    "encode_point operand", {-l58, -l58, -l58, -l58, -l58},
    {l58, l58, l58, l58, l58}};

static_assert(range_within(sum_range, operand_range) &&
                  range_within(difference_range, operand_range) &&
                  range_within(decoded_range, chain_range),
              "a sum or difference of two chain outputs or decoded "
              "u-coordinates is a valid multiplicative operand");

constexpr limb_range canonical_range = {
    "canonical limbs",
    {0, 0, 0, 0, 0},
    {2 * half - 1, 2 * half - 1, 2 * half - 1, 2 * half - 1, 2 * half - 1}};

// Accumulators of a full product of operands below 2^52: h_k sums
// min(k + 1, 9 - k) products. After the fold, h_k also holds 19 h_(k+5).
constexpr model_wide_t l2 = l52 * l52;
constexpr limb_range product_range = {
    "product accumulators",
    {-l2, -2 * l2, -3 * l2, -4 * l2, -5 * l2, -4 * l2, -3 * l2, -2 * l2, -l2},
    {l2, 2 * l2, 3 * l2, 4 * l2, 5 * l2, 4 * l2, 3 * l2, 2 * l2, l2}};
constexpr limb_range folded_range = {
    "folded accumulators",
    {-77 * l2, -59 * l2, -41 * l2, -23 * l2, -5 * l2},
    {77 * l2, 59 * l2, 41 * l2, 23 * l2, 5 * l2}};
#endif
