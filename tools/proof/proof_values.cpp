// SPDX-License-Identifier: MIT
// Proofs of the values the library's generic text computes, as static
// assertions that every build evaluates: the inversion chain computes
// exactly z^(p - 2) (exponent domain), and the masked swap gives s ? b : a
// bit for bit (bit domain). Running the program prints what was proved.

#include "bit_domain.h"
#include "exponent_domain.h"

#include <stdio.h>

namespace {

constexpr proof::invert_result invert = proof::invert_power();
static_assert(proof::exponent_equal(invert.power, proof::exponent_p_minus_2),
              "the inversion chain does not compute z^(p - 2)");
static_assert(invert.squarings == 254 && invert.multiplications == 11,
              "the inversion chain is not 254 squarings and 11 multiplications");

static_assert(proof::cswap_selects(),
              "the masked swap does not select s ? b : a bit for bit");

}  // namespace

int main() {
  printf("field_invert: z^(2^255 - 21) = z^(p - 2), by %u squarings and %u "
         "multiplications (exponent domain)\n",
         invert.squarings, invert.multiplications);
  printf("field_cswap: s ? b : a and s ? a : b for every bit of all five "
         "limbs, the mask -s derived by two's complement (bit domain)\n");
  return 0;
}
