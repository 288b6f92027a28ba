// SPDX-License-Identifier: MIT
// Differential test of the field operations against the GMP model: random
// limb vectors drawn from the ranges each operation receives in the ladder,
// every result checked for its value modulo p and for the limb range it
// must hand on. The library source is included for its private functions.

#include "../../src/multiplication/karatsuba/curve25519_basic.cpp"

#include <stdio.h>

#include <string>

#include "../wide_values.h"
#include "field_ranges.h"
#include "model_check.h"
#include "x25519_model.h"

namespace {

// ---------------------------------------------------------------------------
// Comparison with the model

struct model_number {
  mpz_t value;
  // Initialising in the constructor and clearing in the destructor lets the checks below return
  // early from any branch without leaking GMP memory.
  model_number() { mpz_init(value); }
  ~model_number() { mpz_clear(value); }
  // An mpz_t holds a pointer to heap storage, so a member-wise copy would make two destructors
  // clear the same number; copying is forbidden instead.
  model_number(const model_number &) = delete;
  model_number &operator=(const model_number &) = delete;
};

// The result is the plain signed sum of the five limbs. It may be negative or exceed p, so callers
// reduce it or deliberately compare it unreduced.
void model_value(mpz_t dst, const field_t limbs) {
  model_limbs_value(dst, limbs, 5);
}

// Splits each accumulator as high * 2^64 + low with a signed high half and an unsigned low half,
// the form the model takes. For -1 that gives high = -1 and low = 2^64 - 1, which sum to -1 again.
// count may be at most 9, the size of the two arrays.
void model_wide_value(mpz_t dst, const int128_t *limbs, uint32_t count) {
  int64_t high[9];
  uint64_t low[9];
  for (uint32_t i = 0; i < count; i++) {
    high[i] = static_cast<int64_t>(limbs[i] >> 64);
    low[i] = static_cast<uint64_t>(limbs[i]);
  }
  model_wide_limbs_value(dst, high, low, count);
}

// Formats in hexadecimal for failure messages. GMP allocates the digit string itself, so it has to
// go back through GMP's own release function, which may differ from free.
std::string model_text(const mpz_t value) {
  char *digits = mpz_get_str(nullptr, 16, value);
  std::string text = std::string("0x") + digits;
  void (*release)(void *, size_t);
  mp_get_memory_functions(nullptr, nullptr, &release);
  // GMP's release function takes the block's size as well; for a string from mpz_get_str that is
  // its length plus the terminating zero.
  release(digits, strlen(digits) + 1);
  return text;
}

// The result's value must be congruent to the model's and its limbs must
// lie in the range the operation promises.
bool check_result(const mpz_t expected, const field_t actual,
                  const limb_range &range, std::string *problem) {
  // Both sides are reduced here, so callers may pass an expected value that is negative or far
  // above p. mpz_mod yields a result in [0, p) for either sign, which makes a plain comparison a
  // test of congruence.
  model_number got, want;
  model_value(got.value, actual);
  mpz_mod(got.value, got.value, model_prime());
  mpz_mod(want.value, expected, model_prime());
  if (mpz_cmp(got.value, want.value) != 0) {
    *problem = "value " + model_text(got.value) + " mod p, model says " +
               model_text(want.value) + "; limbs " +
               model_hex_limbs(actual, 5);
    return false;
  }
  // A right residue is not enough: a limb that is too large could overflow in the operation that
  // receives it next. A negative index means that no limb was out of range.
  const int32_t limb = model_first_out_of_range(range, actual, 5);
  if (limb >= 0) {
    *problem = "limb " + std::to_string(limb) + " outside the " +
               range.name + " range [" + model_hex(range.lo[limb]) + ", " +
               model_hex(range.hi[limb]) + "]; limbs " +
               model_hex_limbs(actual, 5);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// One random case per operation. Each draws its inputs, runs the operation
// and compares; on a mismatch it writes the inputs in hex to `inputs` and
// what went wrong to `problem`.

typedef bool check_function(model_random &random, std::string *inputs,
                            std::string *problem);

// The operands come from chain_range, the range that the results of field_mul and field_square are
// held to below, so this check starts where those end.
bool check_field_add(model_random &random, std::string *inputs,
                     std::string *problem) {
  field_t a, b, dst;
  model_draw_limbs(random, chain_range, a, 5);
  model_draw_limbs(random, chain_range, b, 5);
  field_add(dst, a, b);
  model_number va, vb;
  model_value(va.value, a);
  model_value(vb.value, b);
  mpz_add(va.value, va.value, vb.value);
  if (check_result(va.value, dst, sum_range, problem)) {
    return true;
  }
  *inputs = "a = " + model_hex_limbs(a, 5) + ", b = " + model_hex_limbs(b, 5);
  return false;
}

// The same inputs as for addition, but the difference has a range of its own. The model's
// difference is often negative, which check_result absorbs when it reduces.
bool check_field_sub(model_random &random, std::string *inputs,
                     std::string *problem) {
  field_t a, b, dst;
  model_draw_limbs(random, chain_range, a, 5);
  model_draw_limbs(random, chain_range, b, 5);
  field_sub(dst, a, b);
  model_number va, vb;
  model_value(va.value, a);
  model_value(vb.value, b);
  mpz_sub(va.value, va.value, vb.value);
  if (check_result(va.value, dst, difference_range, problem)) {
    return true;
  }
  *inputs = "a = " + model_hex_limbs(a, 5) + ", b = " + model_hex_limbs(b, 5);
  return false;
}

// Takes a limb vector from operand_range and demands a result in chain_range, which closes the
// loop: such a result is a valid input to the addition and subtraction checks.
bool check_field_square(model_random &random, std::string *inputs,
                        std::string *problem) {
  field_t a, dst;
  model_draw_limbs(random, operand_range, a, 5);
  field_square(dst, a);
  model_number va;
  model_value(va.value, a);
  mpz_mul(va.value, va.value, va.value);
  if (check_result(va.value, dst, chain_range, problem)) {
    return true;
  }
  *inputs = "a = " + model_hex_limbs(a, 5);
  return false;
}

// The two operands are drawn independently, so cross products of unequal limbs are exercised,
// which squaring cannot do.
bool check_field_mul(model_random &random, std::string *inputs,
                     std::string *problem) {
  field_t a, b, dst;
  model_draw_limbs(random, operand_range, a, 5);
  model_draw_limbs(random, operand_range, b, 5);
  field_mul(dst, a, b);
  model_number va, vb;
  model_value(va.value, a);
  model_value(vb.value, b);
  mpz_mul(va.value, va.value, vb.value);
  if (check_result(va.value, dst, chain_range, problem)) {
    return true;
  }
  *inputs = "a = " + model_hex_limbs(a, 5) + ", b = " + model_hex_limbs(b, 5);
  return false;
}

bool check_field_mul_a24(model_random &random, std::string *inputs,
                         std::string *problem) {
  field_t a, dst;
  model_draw_limbs(random, operand_range, a, 5);
  field_mul_a24(dst, a);
  model_number va;
  model_value(va.value, a);
  // 121665 is (486662 - 2) / 4, the ladder constant a24 of RFC 7748 for the curve coefficient
  // 486662.
  mpz_mul_ui(va.value, va.value, 121665);
  if (check_result(va.value, dst, a24_range, problem)) {
    return true;
  }
  *inputs = "a = " + model_hex_limbs(a, 5);
  return false;
}

// z^(p - 2), zero for zero, by either inversion of the library.
bool check_inverse(void (*invert)(field_t, const field_t), model_random &random,
                   std::string *inputs, std::string *problem) {
  field_t a, dst;
  model_draw_limbs(random, operand_range, a, 5);
  invert(dst, a);
  model_number va, exponent;
  model_value(va.value, a);
  // Brings the signed limb sum into [0, p) before the power. By Fermat's little theorem the power
  // p - 2 is the inverse of a nonzero residue, and zero stays zero, so no separate case is needed.
  mpz_mod(va.value, va.value, model_prime());
  mpz_sub_ui(exponent.value, model_prime(), 2);
  mpz_powm(va.value, va.value, exponent.value, model_prime());
  if (check_result(va.value, dst, chain_range, problem)) {
    return true;
  }
  *inputs = "a = " + model_hex_limbs(a, 5);
  return false;
}

bool check_field_invert(model_random &random, std::string *inputs,
                        std::string *problem) {
  return check_inverse(field_invert, random, inputs, problem);
}

// Held to the same model and the same output range as field_invert, so the two inversions must
// agree modulo p, though their limbs may differ.
bool check_field_invert_divsteps(model_random &random, std::string *inputs,
                                 std::string *problem) {
  return check_inverse(field_invert_divsteps, random, inputs, problem);
}

// The square root's exponent: field_pow_p58(z) = z^((p - 5) / 8).
bool check_field_pow_p58(model_random &random, std::string *inputs,
                         std::string *problem) {
  field_t a, dst;
  model_draw_limbs(random, operand_range, a, 5);
  field_pow_p58(dst, a);
  model_number va, exponent;
  model_value(va.value, a);
  mpz_mod(va.value, va.value, model_prime());
  mpz_sub_ui(exponent.value, model_prime(), 5);
  // Shifting right by 3 divides by 8 exactly: p - 5 = 2^255 - 24, so the exponent is 2^252 - 3 and
  // the rounding down loses nothing.
  mpz_fdiv_q_2exp(exponent.value, exponent.value, 3);
  mpz_powm(va.value, va.value, exponent.value, model_prime());
  if (check_result(va.value, dst, chain_range, problem)) {
    return true;
  }
  *inputs = "a = " + model_hex_limbs(a, 5);
  return false;
}

// The Ed25519 block's public helpers: y decoded bit by bit, the 32-byte
// encoding, the parity of the residue and the equality test, on operands
// of the ranges the multiplications hand on; and its constants, 2d and d
// for d = -121665/121666, and sqrt(-1).
bool check_edwards_helpers(model_random &random, std::string *inputs,
                           std::string *problem) {
  field_t a, b;
  model_draw_limbs(random, chain_range, a, 5);
  *inputs = "a = " + model_hex_limbs(a, 5);
  model_number va, vb, t;
  model_value(va.value, a);
  mpz_mod(va.value, va.value, model_prime());

  uint8_t expected[32], actual[32];
  // The model's bytes serve twice: as the answer for field_encode_public and then as the input of
  // decode_edwards_y, which must lead back to the residue of a.
  model_encode_u(expected, va.value);
  field_encode_public(actual, a);
  if (memcmp(expected, actual, 32) != 0) {
    *problem = "field_encode_public: " + model_hex_bytes(actual, 32) + ", expected " +
               model_hex_bytes(expected, 32);
    return false;
  }
  field_t y;
  decode_edwards_y(y, expected);
  // Bits straight into limbs: each in [0, 2^51), within the operand range.
  if (!check_result(va.value, y, operand_range, problem)) {
    *problem = "decode_edwards_y: " + *problem;
    return false;
  }
  // The parity belongs to the residue in [0, p), not to the lowest limb: p is odd, so subtracting
  // or adding it once flips the low bit. Here va already holds the reduced value.
  if (field_parity(a) != static_cast<uint32_t>(mpz_tstbit(va.value, 0))) {
    *problem = "field_parity is wrong";
    return false;
  }
  // b = a + p, limb for limb: equal modulo p; b + 1 is not.
  memcpy(b, a, sizeof b);
  // The limbs of p are 2^51 - 19 and four times 2^51 - 1. The lowest is therefore the mask less
  // 18, and the loop adds the full mask to the other four.
  b[0] += generic::limb_mask - 18;
  for (uint32_t k = 1; k < 5; k++) b[k] += generic::limb_mask;
  if (!field_equal(a, b)) {
    *problem = "field_equal: a and a + p differ";
    return false;
  }
  // One more in the lowest limb shifts the residue by one, so an equality test that accepted
  // everything would be caught here.
  b[0] += 1;
  if (field_equal(a, b)) {
    *problem = "field_equal: a and a + p + 1 are equal";
    return false;
  }

  // Each constant is tested by an equation that must vanish modulo p, which needs no inversion:
  // 121666 d + 121665 for d, then d2 - 2d, then the square of the root plus 1. The order matters,
  // because vb holds d for the first two and is then overwritten with the root.
  model_value(vb.value, edwards_d);
  mpz_mul_ui(t.value, vb.value, 121666);
  mpz_add_ui(t.value, t.value, 121665);
  mpz_mod(t.value, t.value, model_prime());
  model_value(va.value, edwards_d2);
  mpz_submul_ui(va.value, vb.value, 2);
  mpz_mod(va.value, va.value, model_prime());
  model_value(vb.value, field_sqrt_m1);
  mpz_mul(vb.value, vb.value, vb.value);
  mpz_add_ui(vb.value, vb.value, 1);
  mpz_mod(vb.value, vb.value, model_prime());
  if (mpz_sgn(t.value) != 0 || mpz_sgn(va.value) != 0 || mpz_sgn(vb.value) != 0) {
    *problem = "a constant of the Ed25519 block is wrong (d, 2d or sqrt(-1))";
    return false;
  }
  return true;
}

bool check_decode_point(model_random &random, std::string *inputs,
                        std::string *problem) {
  uint8_t bytes[32];
  field_t dst;
  random.fill(bytes, 32);
  // Let the top limb reach its extremes, where the carry out of it folds.
  if (random.next() % 4 == 0) {
    // Bytes 26 to 31 are bits 208 to 255, while the top limb begins at bit 204. A quarter of the
    // cases thus have nearly all of that limb's bits set or clear, which uniform bytes would
    // practically never produce.
    memset(bytes + 26, random.next() % 2 ? 0xff : 0x00, 6);
  }
  decode_point(dst, bytes);
  model_number expected;
  // The model drops bit 255 but does not reduce, so u-coordinates from p to 2^255 - 1 stay as they
  // are until check_result reduces them.
  model_decode_u(expected.value, bytes);
  if (check_result(expected.value, dst, decoded_range, problem)) {
    return true;
  }
  *inputs = "u = " + model_hex_bytes(bytes, 32);
  return false;
}

// encode_point must give the model's bytes and leave the canonical limbs,
// whose plain sum (not only its residue) is the reduced value.
bool check_encode(model_random &random, const limb_range &range,
                  std::string *inputs, std::string *problem) {
  field_t original, src;
  uint8_t actual[32], expected[32];
  model_draw_limbs(random, range, original, 5);
  // encode_point leaves its canonical limbs in src, so the drawn limbs are kept in original for
  // the model and for the failure messages.
  memcpy(src, original, sizeof src);
  model_number value, reduced;
  model_value(value.value, original);
  model_encode_u(expected, value.value);
  encode_point(actual, src);
  if (memcmp(actual, expected, 32) != 0) {
    *inputs = "src = " + model_hex_limbs(original, 5);
    *problem = "bytes " + model_hex_bytes(actual, 32) + ", model says " +
               model_hex_bytes(expected, 32);
    return false;
  }
  // The sum of the limbs left in src is compared without reducing it. Limbs adding up to p + 1
  // would be congruent to 1 and pass check_result, but they fail here.
  model_value(reduced.value, src);
  mpz_mod(value.value, value.value, model_prime());
  if (mpz_cmp(reduced.value, value.value) != 0) {
    *inputs = "src = " + model_hex_limbs(original, 5);
    *problem = "limbs left " + model_hex_limbs(src, 5) + " are not " +
               model_text(value.value);
    return false;
  }
  // The value is already known to match, so this call adds the test of the limbs. One sum can be
  // split in several ways, such as 2^51 in limb 0 or 1 in limb 1.
  if (check_result(value.value, src, canonical_range, problem)) {
    return true;
  }
  *inputs = "src = " + model_hex_limbs(original, 5);
  return false;
}

bool check_encode_point_ladder(model_random &random, std::string *inputs,
                               std::string *problem) {
  return check_encode(random, chain_range, inputs, problem);
}

// Runs the same check as the ladder variant on limbs from encode_range instead of chain_range.
bool check_encode_point_contract(model_random &random, std::string *inputs,
                                 std::string *problem) {
  return check_encode(random, encode_range, inputs, problem);
}

// Feeds field_carry directly with accumulators from folded_range, without field_fold before it, so
// the random limbs cover the range itself and not just what a fold happens to produce.
bool check_field_carry(model_random &random, std::string *inputs,
                       std::string *problem) {
  int128_t original[5];
  wide_t h[5];
  field_t dst;
  model_draw_limbs(random, folded_range, original, 5);
  wide_copy(h, original, 5);
  model_number expected;
  // The model reads the drawn integers, not h, so the expected value does not depend on what
  // field_carry does with its argument.
  model_wide_value(expected.value, original, 5);
  field_carry(dst, h);
  if (check_result(expected.value, dst, chain_range, problem)) {
    return true;
  }
  *inputs = "h = " + model_hex_limbs(original, 5);
  return false;
}

// A product of two five-limb numbers has nine columns, with weights 2^(51 i) for i from 0 to 8.
// Since 2^255 is congruent to 19, folding may change the integer but not its residue, so the
// model's sum over all nine must still match after the carry.
bool check_field_fold_carry(model_random &random, std::string *inputs,
                            std::string *problem) {
  int128_t original[9];
  wide_t h[9];
  field_t dst;
  model_draw_limbs(random, product_range, original, 9);
  wide_copy(h, original, 9);
  model_number expected;
  model_wide_value(expected.value, original, 9);
  field_fold(h);
  field_carry(dst, h);
  if (check_result(expected.value, dst, chain_range, problem)) {
    return true;
  }
  *inputs = "h = " + model_hex_limbs(original, 9);
  return false;
}

// ---------------------------------------------------------------------------
// Driver

struct field_check {
  const char *name;
  check_function *run;
  uint64_t cost;  // an inversion costs some 265 multiplications, divsteps 150
};

// An entry's position selects its random stream in run_field_check. Inserting or reordering
// entries changes the cases that a given seed produces for those that move; appending leaves the
// others as they were.
const field_check field_checks[] = {
    {"field_add", check_field_add, 1},
    {"field_sub", check_field_sub, 1},
    {"field_square", check_field_square, 1},
    {"field_mul", check_field_mul, 1},
    {"field_mul_a24", check_field_mul_a24, 1},
    {"field_invert", check_field_invert, 100},
    {"field_pow_p58", check_field_pow_p58, 100},
    {"Ed25519 helpers and constants", check_edwards_helpers, 1},
    {"decode_point", check_decode_point, 1},
    {"encode_point (ladder results)", check_encode_point_ladder, 1},
    {"encode_point (whole contract)", check_encode_point_contract, 1},
    {"field_carry", check_field_carry, 1},
    {"field_fold + field_carry", check_field_fold_carry, 1},
    {"field_invert_divsteps", check_field_invert_divsteps, 60},
};

// Each operation draws from its own stream, so that a failure reproduces
// with the same seed whatever the other operations do.
bool run_field_check(const field_check &check, uint32_t index,
                     const model_settings &settings) {
  // The stream number goes into the top byte of the seed: with seed 1, entry 0 starts from
  // 0x0100000000000001 and entry 1 from 0x0200000000000001. The streams stay distinct as long as
  // index + 1 fits in that byte.
  model_random random = {settings.seed ^ (uint64_t{index + 1} << 56)};
  const uint64_t share = settings.cases / check.cost;
  // Dearer operations get fewer cases: of the default 20000, a cost of 100 leaves 200 and a cost
  // of 60 leaves 333. With a small setting such as 50 the division gives 0, and one case still
  // runs.
  const uint64_t cases = share > 0 ? share : 1;
  std::string inputs, problem;
  for (uint64_t i = 0; i < cases; i++) {
    // The generator runs on from case to case, so reproducing case i means replaying those before
    // it. The loop stops at the first mismatch, and the strings then describe that case.
    if (!check.run(random, &inputs, &problem)) {
      printf("FAIL %s, seed 0x%llx, case %llu of %llu\n  inputs: %s\n  %s\n",
             check.name, static_cast<unsigned long long>(settings.seed),
             static_cast<unsigned long long>(i + 1),
             static_cast<unsigned long long>(cases), inputs.c_str(),
             problem.c_str());
      return false;
    }
  }
  printf("ok   %s: %llu cases\n", check.name,
         static_cast<unsigned long long>(cases));
  return true;
}

}  // namespace

// Exit status 0 means that all operations matched, 1 that at least one did not, and 2 that the
// settings could not be read and nothing was run.
int main(int argc, char **argv) {
  model_settings settings;
  if (!model_read_settings(argc, argv, 20000, &settings)) {
    return 2;
  }
  printf("field operations against the GMP model, seed 0x%llx, %llu cases "
         "(X25519_MODEL_SEED, X25519_MODEL_CASES or --seed, --cases)\n",
         static_cast<unsigned long long>(settings.seed),
         static_cast<unsigned long long>(settings.cases));
  bool passed = true;
  for (uint32_t i = 0; i < sizeof field_checks / sizeof field_checks[0]; i++) {
    // The call stands to the left of && so that it runs even after an earlier failure; the other
    // way round, the first mismatch would skip the remaining operations.
    passed = run_field_check(field_checks[i], i, settings) && passed;
  }
  return passed ? 0 : 1;
}
