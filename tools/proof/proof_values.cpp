// SPDX-License-Identifier: MIT
// Proofs of the values the library's generic text computes, as static
// assertions that every build evaluates: the inversion chain computes
// exactly z^(p - 2) and the square root's chain z^((p - 5) / 8) (exponent
// domain), the masked swap gives s ? b : a
// bit for bit (bit domain), and every field operation computes its function
// of the inputs' values modulo p (polynomial domain), and the ladder's
// iteration equals RFC 7748's and the fixed base's Edwards formulas the
// addition law (GF(p) domain). Running the program prints what was proved.

#include "bit_domain.h"
#include "divsteps_proofs.h"
#include "ed25519_proofs.h"
#include "edwards_proofs.h"
#include "exponent_domain.h"
#include "field_proofs.h"
#include "ladder_proofs.h"
#include "scalar_proofs.h"
#include "signature_proofs.h"

#include <stdio.h>

#include <utility>

namespace {

constexpr proof::invert_result invert = proof::invert_power();
static_assert(proof::exponent_equal(invert.power, proof::exponent_p_minus_2),
              "the inversion chain does not compute z^(p - 2)");
static_assert(invert.squarings == 254 && invert.multiplications == 11,
              "the inversion chain is not 254 squarings and 11 multiplications");

constexpr proof::invert_result root = proof::sqrt_power();
static_assert(proof::exponent_equal(root.power, proof::exponent_p_minus_5_over_8),
              "the square root's chain does not compute z^((p - 5) / 8)");
static_assert(root.squarings == 251 && root.multiplications == 11,
              "the square root's chain is not 251 squarings and 11 multiplications");

static_assert(proof::cswap_selects(),
              "the masked swap does not select s ? b : a bit for bit");

// One static assertion per case: each is one evaluation, within the
// compilers' default limits.
template <uint32_t first>
constexpr bool divsteps_checked = proof::divsteps_invert_cases(first, 1);
template <uint32_t... i>
constexpr bool divsteps_all(std::integer_sequence<uint32_t, i...>) {
  return (divsteps_checked<i> && ...);
}
static_assert(divsteps_all(std::make_integer_sequence<uint32_t, proof::divsteps_case_count>()),
              "field_invert_divsteps does not invert a case of its table");

using proof::alias;
using proof::unary;
static_assert(proof::prove_add(false, alias::none) &&
                  proof::prove_add(false, alias::first) &&
                  proof::prove_add(false, alias::second),
              "field_add does not compute a + b");
static_assert(proof::prove_add(true, alias::none) &&
                  proof::prove_add(true, alias::first) &&
                  proof::prove_add(true, alias::second),
              "field_sub does not compute a - b");
static_assert(proof::prove_fold_carry(),
              "field_fold and field_carry change the value modulo p");
static_assert(proof::prove_unary(unary::normalise, false) &&
                  proof::prove_unary(unary::normalise, true),
              "field_normalise changes the value modulo p");
static_assert(proof::prove_unary(unary::mul_a24, false) &&
                  proof::prove_unary(unary::mul_a24, true),
              "field_mul_a24 does not compute 121665 a modulo p");
static_assert(proof::prove_unary(unary::square, false) &&
                  proof::prove_unary(unary::square, true),
              "field_square does not compute a^2 modulo p");
static_assert(proof::prove_mul(alias::none) && proof::prove_mul(alias::first) &&
                  proof::prove_mul(alias::second),
              "field_mul does not compute a b modulo p");

static_assert(proof::prove_ladder_iteration(0) &&
                  proof::prove_ladder_iteration(1),
              "the ladder iteration differs from RFC 7748 section 5");

static_assert(proof::prove_edwards_add(true) && proof::prove_edwards_add(false),
              "the Edwards addition differs from the addition law");
static_assert(proof::prove_edwards_double(true) &&
                  proof::prove_edwards_double(false),
              "the Edwards doubling differs from the addition law on the curve");
static_assert(proof::prove_edwards_from_entry(),
              "the point made from an entry is not the entry's point");
static_assert(proof::prove_edwards_to_u(),
              "the conversion to u does not satisfy u (1 - y) = 1 + y");
static_assert(proof::prove_ed25519_constants(),
              "d, 2d or sqrt(-1) of the Ed25519 decoding has wrong limbs");
static_assert(proof::prove_ed25519_root_uv(),
              "the Ed25519 decoding's u, v differ from y^2 - 1, d y^2 + 1");
static_assert(proof::prove_ed25519_root_candidate(),
              "the candidate root differs from u v^3 (u v^7)^((p - 5) / 8)");
static_assert(proof::prove_edwards_add_cached(true, true) &&
                  proof::prove_edwards_add_cached(true, false) &&
                  proof::prove_edwards_add_cached(false, true) &&
                  proof::prove_edwards_add_cached(false, false),
              "the addition of a cached point differs from the addition law");
static_assert(proof::prove_edwards_affine_two(),
              "the affine coordinates of two points by one inversion are wrong");
// One assertion per block, each within the compilers' default limits.
static_assert(proof::scalar_round_count == 4 && proof::prove_scalar_schedule(),
              "the rounds of the reduction modulo L do not follow one another");
static_assert(proof::prove_scalar_round<0>(), "round 1 of the reduction modulo L is wrong");
static_assert(proof::prove_scalar_round<1>(), "round 2 of the reduction modulo L is wrong");
static_assert(proof::prove_scalar_round<2>(), "round 3 of the reduction modulo L is wrong");
static_assert(proof::prove_scalar_round<3>(), "round 4 of the reduction modulo L is wrong");
static_assert(proof::prove_scalar_carry<generic::scalar_fold_at, generic::scalar_top::kept>(),
              "the correction's carry chain changes the value");
static_assert(proof::prove_scalar_correct(),
              "the correction does not add L exactly when limb 6 is negative");
static_assert(proof::prove_scalar_carry<generic::scalar_wide_limbs - 1,
                                        generic::scalar_top::kept>(),
              "the product's carry chain changes the value");
static_assert(proof::prove_scalar_product(), "scalar_product is not r + k s");
static_assert(proof::prove_ed25519_point(),
              "the Ed25519 root's rotation or negation, its point and entry, "
              "or its u = (1 + y) / (1 - y) is wrong");

}  // namespace

void proof_table_print();  // proof_table.cpp

int main() {
  printf("field_invert: z^(2^255 - 21) = z^(p - 2), by %u squarings and %u "
         "multiplications (exponent domain)\n",
         invert.squarings, invert.multiplications);
  printf("field_pow_p58: z^(2^252 - 3) = z^((p - 5) / 8), the square root's "
         "exponent, by %u squarings and %u multiplications (exponent domain)\n",
         root.squarings, root.multiplications);
  printf("field_add, field_sub, field_fold then field_carry, field_normalise, "
         "field_mul_a24, field_square, field_mul: the output's value minus "
         "a + b, a - b, the accumulators' value, a, 121665 a, a^2, a b is a "
         "multiple of p for every input and every value of the carries, the "
         "destination apart or equal to an operand (polynomial domain)\n");
  printf("ladder_iteration: the two swaps and the step equal RFC 7748 "
         "section 5's iteration as polynomials over GF(p) in x_1, x_2, z_2, "
         "x_3, z_3 and the bit b (b^2 = b), for a pending swap of 0 and of 1 "
         "(GF(p) domain)\n");
  printf("edwards_add_entry: X/Z, Y/Z the twisted Edwards addition law (a = "
         "-1) of the point and the entry, and T Z = X Y, for every point with "
         "Z nonzero and every entry; edwards_double: the law's p + p modulo "
         "the curve equation, and T Z = X Y; edwards_from_entry: the entry's "
         "point, T Z = X Y; edwards_to_u: u (1 - y) = 1 + y (GF(p) domain)\n");
  printf("Ed25519 conversion: the limbs of d, 2d and sqrt(-1) (its square "
         "-1); edwards_root_uv: u = y^2 - 1, v = d y^2 + 1; "
         "edwards_root_candidate: the chain called on u v^7, and for its "
         "result w, x = u v^3 w, v x^2 and -u; edwards_root_rotate: x "
         "sqrt(-1); edwards_negate: -x; edwards_from_affine: (x : y : 1 : xy) "
         "and (y + x, y - x, 2dxy); edwards_affine_to_u: u (1 - y) = 1 + y "
         "(GF(p) domain)\n");
  printf("field_invert_divsteps: on %u operands (0, 1, -1, 2, 19, p, 2p, -p, "
         "p - 1, 2^255 - 1, the extremes of the operand range, others), the "
         "result times the operand is 1 in GF(p), 0 for the multiples of p, "
         "its limbs a carry chain's, the same in place (machine integers, "
         "evaluated by the compiler)\n",
         proof::divsteps_case_count);
  printf("edwards_to_cached and edwards_add_cached: X/Z, Y/Z the addition law of the "
         "point and the cached point, T Z = X Y, with either Z a variable; "
         "edwards_affine_two: the inversion of Z_p Z_q, and x_p = X_p Z_q w, y_p, x_q, y_q "
         "alike (GF(p) domain)\n");
  printf("arithmetic modulo L: scalar_fold of each round keeps the value modulo L, "
         "scalar_carry keeps it exactly (top replaced or kept), scalar_correct adds L "
         "times the sign of limb 6, scalar_product is r + k s, and each round starts "
         "where the last stopped; with the ranges of the no-overflow proof, scalar_reduce "
         "gives x mod L in [0, L) for every input of its range (polynomial domain)\n");
  printf("field_cswap: s ? b : a and s ? a : b for every bit of all five "
         "limbs, the mask -s derived by two's complement (bit domain)\n");
  proof_table_print();
  return 0;
}
