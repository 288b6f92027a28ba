// SPDX-License-Identifier: MIT
// The divsteps inversion (curve25519_divsteps.h) evaluated by the compiler
// on machine integers, for a table of operands: each result, times its
// operand in GF(p), must be 1 (0 for the multiples of p), its limbs those
// of a carry chain's output, and the same whether the destination is the
// operand or not. A check of the text on chosen operands rather than a
// proof for all: the no-overflow proof (tools/bounds) covers the ranges of
// every operand, the tests the values of many more.
#ifndef X25519_PROOF_DIVSTEPS_PROOFS_H
#define X25519_PROOF_DIVSTEPS_PROOFS_H

#include "../../src/multiplication/karatsuba/curve25519_divsteps.h"
#include "ed25519_proofs.h"
#include "gfp_domain.h"

#include <stdint.h>

namespace proof {

__extension__ typedef __int128 int128_value;

// The arithmetic policy of curve25519_field.h on the compiler's own
// integers, as the library's machine policy defines it with __int128.
struct integer_arith {
  typedef int64_t limb;
  typedef uint64_t ulimb;
  typedef int128_value wide;

  static constexpr wide mul(limb x, limb y) { return wide{x} * y; }
  static constexpr wide widen(limb x) { return x; }
  static constexpr limb low(wide w) { return static_cast<limb>(w); }
  static constexpr wide shift(wide w, int32_t s) { return w >> s; }
  static constexpr wide scale(wide w, int32_t k) { return w * k; }
  static constexpr limb times(limb x, int32_t k) { return x * k; }
  static constexpr limb centre(limb t) {
    return static_cast<limb>(static_cast<ulimb>(t) << 13) >> 13;
  }
};

typedef generic::divsteps_ops<integer_arith> integer_divsteps;

constexpr int64_t divsteps_2_51 = int64_t{1} << 51;
constexpr int64_t divsteps_2_52 = int64_t{1} << 52;

// Operands of the table: the edges of the field (0, 1, -1, 2, 19, p, 2p,
// -p, p - 1, 2^255 - 1) and of the operand range (every limb 2^52 - 1 or
// -(2^52 - 1), limbs of alternating sign, 2^50 alone), and a few chain
// outputs of no particular form.
constexpr int64_t divsteps_cases[][5] = {
    {0, 0, 0, 0, 0},
    {1, 0, 0, 0, 0},
    {-1, 0, 0, 0, 0},
    {2, 0, 0, 0, 0},
    {19, 0, 0, 0, 0},
    {divsteps_2_51 - 19, divsteps_2_51 - 1, divsteps_2_51 - 1, divsteps_2_51 - 1,
     divsteps_2_51 - 1},
    {divsteps_2_52 - 38, divsteps_2_52 - 2, divsteps_2_52 - 2, divsteps_2_52 - 2,
     divsteps_2_52 - 2},
    {-(divsteps_2_51 - 19), -(divsteps_2_51 - 1), -(divsteps_2_51 - 1),
     -(divsteps_2_51 - 1), -(divsteps_2_51 - 1)},
    {divsteps_2_51 - 20, divsteps_2_51 - 1, divsteps_2_51 - 1, divsteps_2_51 - 1,
     divsteps_2_51 - 1},
    {divsteps_2_51 - 1, divsteps_2_51 - 1, divsteps_2_51 - 1, divsteps_2_51 - 1,
     divsteps_2_51 - 1},
    {divsteps_2_52 - 1, divsteps_2_52 - 1, divsteps_2_52 - 1, divsteps_2_52 - 1,
     divsteps_2_52 - 1},
    {-(divsteps_2_52 - 1), -(divsteps_2_52 - 1), -(divsteps_2_52 - 1),
     -(divsteps_2_52 - 1), -(divsteps_2_52 - 1)},
    {divsteps_2_52 - 1, -(divsteps_2_52 - 1), divsteps_2_52 - 1,
     -(divsteps_2_52 - 1), divsteps_2_52 - 1},
    {int64_t{1} << 50, 0, 0, 0, 0},
    {658352442567453, -1004478282937221, 139848823536157, 785437012380012,
     -298461047711215},
    {-1047326151862097, 211373617035183, -530092774591604, 1125899906842623,
     94118542178901},
    {3, 1, 4, 1, 5},
};
constexpr uint32_t divsteps_case_count =
    sizeof divsteps_cases / sizeof divsteps_cases[0];

// Limbs 0, 2, 3, 4 in [-2^50, 2^50 - 1], limb 1 wider by the last carry.
constexpr bool divsteps_carried(const int64_t (&r)[5]) {
  for (uint32_t i = 0; i < 5; i++) {
    const int64_t slack = i == 1 ? 381 : 0;
    if (r[i] < -(int64_t{1} << 50) - slack || r[i] > (int64_t{1} << 50) - 1 + slack) {
      return false;
    }
  }
  return true;
}

constexpr bool divsteps_inverts(const int64_t (&x)[5]) {
  generic::divsteps_state<integer_divsteps> s = {};
  int64_t r[5] = {};
  generic::field_invert_divsteps<integer_divsteps>(r, x, s);
  int64_t in_place[5] = {x[0], x[1], x[2], x[3], x[4]};
  generic::field_invert_divsteps<integer_divsteps>(in_place, in_place, s);
  for (uint32_t i = 0; i < 5; i++) {
    if (in_place[i] != r[i]) {
      return false;
    }
  }
  const gfp a = gfp_of_limbs(x);
  const gfp b = gfp_of_limbs(r);
  const bool value = gfp_is_zero(a) ? gfp_is_zero(b)
                                    : gfp_equal(gfp_mul(a, b), gfp_of(1));
  return value && divsteps_carried(r);
}

// Cases first to first + count of the table.
constexpr bool divsteps_invert_cases(uint32_t first, uint32_t count) {
  for (uint32_t i = first; i < first + count && i < divsteps_case_count; i++) {
    if (!divsteps_inverts(divsteps_cases[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace proof

#endif
