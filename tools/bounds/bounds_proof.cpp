// SPDX-License-Identifier: MIT
// No-overflow proof of the X25519 library, and its headroom table.
//
// bounds::prove() runs the interval model of the whole computation inside
// the compiler; the static assertion below makes every build of this
// program a proof that, for every scalar and every 32-byte u-coordinate,
// no 64-bit or 128-bit intermediate overflows and every limb stays in the
// range its producer promises. At run time the program prints, per library
// function, the largest magnitude reached in each width as a power of two
// and the bits to spare below the type's limit.
//
// Built with X25519_BOUNDS_REPORT_ONLY defined, the assertion is left out
// and the program instead lists the failed checks and exits with status 1,
// to show what a change broke.

#include "base_model.h"
#include "divsteps_model.h"
#include "ed25519_model.h"
#include "halves_arith.h"
#include "ladder_model.h"
#include "scalar_model.h"
#include "signature_model.h"

#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

namespace {

constexpr bounds::ledger proof = bounds::prove();
constexpr bounds::ledger base_proof = bounds::prove_base();
constexpr bounds::ledger ed25519_proof = bounds::prove_ed25519();
// The 32-bit arithmetic in parts, each one evaluation (see prove_halves).
constexpr bounds::ledger halves_proof_long_window =
    bounds::prove_halves<bounds::halves_long>(bounds::halves_operands::window);
constexpr bounds::ledger halves_proof_long_values =
    bounds::prove_halves<bounds::halves_long>(bounds::halves_operands::values);
constexpr bounds::ledger halves_proof_narrow_window =
    bounds::prove_halves<bounds::halves_narrow>(bounds::halves_operands::window);
constexpr bounds::ledger halves_proof_narrow_values =
    bounds::prove_halves<bounds::halves_narrow>(bounds::halves_operands::values);
constexpr bounds::ledger halves_proof = bounds::ledger_merge(
    bounds::ledger_merge(halves_proof_long_window, halves_proof_long_values),
    bounds::ledger_merge(halves_proof_narrow_window, halves_proof_narrow_values));
constexpr bounds::ledger scalar_reduce_proof = bounds::prove_scalar_reduce();
constexpr bounds::ledger scalar_muladd_proof = bounds::prove_scalar_muladd();
constexpr bounds::ledger sign_proof = bounds::prove_ed25519_sign();
constexpr bounds::ledger verify_proof = bounds::prove_ed25519_verify();
constexpr const bounds::ledger &verify_inputs_proof = bounds::verify_inputs_proved.log;

#ifndef X25519_BOUNDS_REPORT_ONLY
// On failure the compiler names the first failed check and its function
// in the template arguments of this instantiation.
template <bool holds, bounds::op where, bounds::check what>
struct bounds_hold {
  static_assert(holds, "a range of the X25519 library can be exceeded");
};
[[maybe_unused]] constexpr bounds_hold<proof.failure_count == 0,
                                       proof.failures[0].where,
                                       proof.failures[0].what>
    bounds_proven{};
[[maybe_unused]] constexpr bounds_hold<base_proof.failure_count == 0,
                                       base_proof.failures[0].where,
                                       base_proof.failures[0].what>
    base_bounds_proven{};
[[maybe_unused]] constexpr bounds_hold<ed25519_proof.failure_count == 0,
                                       ed25519_proof.failures[0].where,
                                       ed25519_proof.failures[0].what>
    ed25519_bounds_proven{};
[[maybe_unused]] constexpr bounds_hold<
    bounds::divsteps_proven.log.failure_count == 0,
    bounds::divsteps_proven.log.failures[0].where,
    bounds::divsteps_proven.log.failures[0].what>
    divsteps_bounds_proven{};
[[maybe_unused]] constexpr bounds_hold<halves_proof.failure_count == 0,
                                       halves_proof.failures[0].where,
                                       halves_proof.failures[0].what>
    halves_bounds_proven{};
[[maybe_unused]] constexpr bounds_hold<scalar_reduce_proof.failure_count == 0,
                                       scalar_reduce_proof.failures[0].where,
                                       scalar_reduce_proof.failures[0].what>
    scalar_reduce_bounds_proven{};
[[maybe_unused]] constexpr bounds_hold<scalar_muladd_proof.failure_count == 0,
                                       scalar_muladd_proof.failures[0].where,
                                       scalar_muladd_proof.failures[0].what>
    scalar_muladd_bounds_proven{};
[[maybe_unused]] constexpr bounds_hold<sign_proof.failure_count == 0,
                                       sign_proof.failures[0].where,
                                       sign_proof.failures[0].what>
    sign_bounds_proven{};
[[maybe_unused]] constexpr bounds_hold<verify_inputs_proof.failure_count == 0,
                                       verify_inputs_proof.failures[0].where,
                                       verify_inputs_proof.failures[0].what>
    verify_inputs_bounds_proven{};
[[maybe_unused]] constexpr bounds_hold<verify_proof.failure_count == 0,
                                       verify_proof.failures[0].where,
                                       verify_proof.failures[0].what>
    verify_bounds_proven{};
#endif

const char *const op_names[] = {
    "decode_point",  "field_add",
    "field_sub",     "field_square",
    "field_mul",
    "field_fold",    "field_carry",
    "field_mul_a24", "encode_point",
    "encode_point, limbs < 2^58",
    "field_normalise", "base_select",
    "field_invert_divsteps",
    "scalar_reduce", "scalar_product",
};
static_assert(sizeof op_names / sizeof op_names[0] ==
              static_cast<uint32_t>(bounds::op::count));

const char *const check_names[] = {
    "fits int64_t",
    "fits __int128",
    "add/sub output below 2^51 + 762",
    "multiplicative operand below 2^52",
    "chain output in [-2^50, 2^50 - 1] (limb 1 widened by the last carry)",
    "last carry of the chain within its bound",
    "decode_point limb range",
    "encode_point input below 2^58",
    "encode_point output in [0, 2^51)",
    "ladder ranges reach a fixed point",
    "model consistency",
    "Edwards sum below 2^53",
    "scalar digit in [-16, 16], int32_t throughout",
    "table limb carried, in field_carry's window",
    "divsteps mask is 0 or -1",
    "32-bit intermediate fits int32_t",
    "half below 2^29, the narrow product's operand",
    "32-bit unsigned part widened without having wrapped",
    "reduction input limb in [0, 2^42)",
    "value before the correction in [-delta, L)",
    "scalar result's limb 0 to 5 in [0, 2^42)",
};
static_assert(sizeof check_names / sizeof check_names[0] ==
              static_cast<uint32_t>(bounds::check::count));

double log2_of(bounds::int128_t m) {
  return static_cast<double>(log2l(static_cast<long double>(m)));
}

// A magnitude as a power of two: exactly, as "2^51 + 192" or "2^50 - 1",
// when it lies within 2^20 of one, else to two decimals, as "2^108.27".
void power_format(char *out, size_t size, bounds::int128_t v) {
  const char *sign = v < 0 ? "-" : "";
  const bounds::int128_t m = v < 0 ? -v : v;
  if (m < (bounds::int128_t{1} << 20)) {
    snprintf(out, size, "%s%lld", sign, static_cast<long long>(m));
    return;
  }
  uint32_t k = 0;
  while (k < 126 && (bounds::int128_t{1} << (k + 1)) <= m) {
    k++;
  }
  const bounds::int128_t below = m - (bounds::int128_t{1} << k);
  const bounds::int128_t above = (bounds::int128_t{1} << (k + 1)) - m;
  const bounds::int128_t near = bounds::int128_t{1} << 20;
  if (below == 0) {
    snprintf(out, size, "%s2^%u", sign, k);
  } else if (below < near) {
    snprintf(out, size, "%s(2^%u + %lld)", sign, k,
             static_cast<long long>(below));
  } else if (above < near) {
    snprintf(out, size, "%s(2^%u - %lld)", sign, k + 1,
             static_cast<long long>(above));
  } else {
    snprintf(out, size, "%s2^%.2f", sign, log2_of(m));
  }
}

// The widest value and the bits to spare below the type's limit, or "-"
// when the function has no value of that width.
void cell_print(bounds::int128_t m, uint32_t type_bits) {
  char cell[64] = "-";
  if (m != 0) {
    char power[40];
    power_format(power, sizeof power, m);
    snprintf(cell, sizeof cell, "%s, %.2f spare", power,
             type_bits - 1 - log2_of(m));
  }
  printf("  %-26s", cell);
}

void table_print(const bounds::ledger &log) {
  printf("%-27s  %-26s  %-26s\n", "operation", "widest int64_t",
         "widest __int128");
  for (uint32_t row = 0; row < static_cast<uint32_t>(bounds::op::count);
       row++) {
    printf("%-27s", op_names[row]);
    cell_print(log.widest[row][0], 64);
    cell_print(log.widest[row][1], 128);
    printf("\n");
  }
}

// The widest operand any multiplicative operation receives, against its
// bound 2^52.
void operand_print(const bounds::ledger &log) {
  char power[40];
  power_format(power, sizeof power, log.widest_operand);
  printf("widest operand of a multiplication: %s, %.2f bits below 2^52\n",
         power, 52 - log2_of(log.widest_operand));
}

void ladder_summary_print(const bounds::ledger &log) {
  printf("ladder ranges closed after %u iterations of the step\n",
         log.ladder_iterations);
  printf("last carry of the chain: |c| <= %lld (bound 381), in "
         "field_mul_a24 |c| <= %lld (bound 1), in decode_point |c| <= %lld "
         "(bound 1)\n",
         static_cast<long long>(log.last_carry_widest),
         static_cast<long long>(log.last_carry_widest_a24),
         static_cast<long long>(log.last_carry_widest_decode));
  operand_print(log);
}

void base_summary_print(const bounds::ledger &log) {
  printf("digits the table is read by: [%lld, %lld] (entries 1 to %u)\n",
         static_cast<long long>(log.digits_seen.lo),
         static_cast<long long>(log.digits_seen.hi), edwards_entries);
  printf("last carry of the chain: |c| <= %lld (bound 381)\n",
         static_cast<long long>(log.last_carry_widest));
  operand_print(log);
}

void failures_print(const bounds::ledger &log) {
  const uint32_t shown =
      log.failure_count < bounds::ledger::kept ? log.failure_count
                                               : bounds::ledger::kept;
  for (uint32_t i = 0; i < shown; i++) {
    const bounds::failure &f = log.failures[i];
    const uint32_t where = static_cast<uint32_t>(f.where);
    char lo[40];
    char hi[40];
    power_format(lo, sizeof lo, f.seen.lo);
    power_format(hi, sizeof hi, f.seen.hi);
    printf("FAILED in %s: %s; range [%s, %s]\n",
           where < static_cast<uint32_t>(bounds::op::count) ? op_names[where]
                                                           : "(outside)",
           check_names[static_cast<uint32_t>(f.what)], lo, hi);
  }
  printf("%u checks failed\n", log.failure_count);
}

}  // namespace

int main() {
  printf("curve25519 and crypto_scalarmult: the ladder\n\n");
  table_print(proof);
  ladder_summary_print(proof);
  printf("\ncrypto_scalarmult_base: the fixed-base sequence\n\n");
  table_print(base_proof);
  base_summary_print(base_proof);
  printf("\ncurve25519_basic_public_from_ed25519: decoding, order check, u\n\n");
  table_print(ed25519_proof);
  printf("order check's ranges closed after %u steps\n",
         ed25519_proof.ladder_iterations);
  printf("last carry of the chain: |c| <= %lld (bound 381)\n",
         static_cast<long long>(ed25519_proof.last_carry_widest));
  operand_print(ed25519_proof);
  const bounds::ledger &divsteps = bounds::divsteps_proven.log;
  printf("\nfield_invert_divsteps, the inversion of the last two: any operand "
         "below 2^52, 12 batches of 62 divsteps\n\n");
  table_print(divsteps);
  char matrix[40], top[40];
  power_format(matrix, sizeof matrix, bounds::divsteps_proven.widest.matrix);
  power_format(top, sizeof top, bounds::divsteps_proven.widest.top);
  printf("a batch's matrix entries: |u|, |v|, |q|, |r| <= %s; limb 4 of f, g, "
         "d, e after the last batch: below %s in magnitude\n",
         matrix, top);
  printf("last carry of the chain: |c| <= %lld (bound 381)\n",
         static_cast<long long>(divsteps.last_carry_widest));
  printf("\nthe 32-bit arithmetic (curve25519_halves.h, both products) on any "
         "operands below 2^52:\n\n");
  table_print(halves_proof);
  printf("\nthe reduction modulo L of any 13 limbs of [0, 2^42), and r + k s for any "
         "32-byte r, k, s\n\n");
  table_print(scalar_reduce_proof);
  table_print(scalar_muladd_proof);
  printf("before the correction the value lies in [-delta, L); the result's limbs 0 to 5 "
         "lie in [0, 2^42)\n");
  printf("\ncurve25519_basic_ed25519_public_key and _sign: [k]B for any 32-byte k, "
         "the affine pair, the encodings\n\n");
  table_print(sign_proof);
  operand_print(sign_proof);
  printf("\ncurve25519_basic_ed25519_verify: decoding, the tables, the chain, the "
         "factor 8\n\n");
  table_print(verify_inputs_proof);
  table_print(verify_proof);
  printf("the chain's ranges closed after %u positions\n", verify_proof.ladder_iterations);
  operand_print(verify_proof);
  const bounds::ledger *const all[] = {&proof,          &base_proof,          &ed25519_proof,
                                       &divsteps,       &halves_proof,        &scalar_reduce_proof,
                                       &scalar_muladd_proof, &sign_proof,     &verify_inputs_proof,
                                       &verify_proof};
  bool failed = false;
  for (const bounds::ledger *log : all) {
    failed = failed || log->failure_count != 0;
  }
  if (failed) {
    for (const bounds::ledger *log : all) {
      failures_print(*log);
    }
    return 1;
  }
  printf("\nno intermediate overflows and every limb range holds\n");
  return 0;
}
