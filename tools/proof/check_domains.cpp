// SPDX-License-Identifier: MIT
// The proof domains checked against the machine, so that a wrong domain
// cannot make a wrong proof pass silently: each field operation run in the
// polynomial domain, its polynomials evaluated at random inputs (every
// carry variable taking the floor that defines it), must give the
// library's limbs exactly; and the exponent domain's arithmetic against
// plain 64-bit sums where they fit; and the GF(p) domain against GMP: its
// arithmetic on random elements, and the ladder iteration's polynomials,
// evaluated at random points, against RFC 7748 section 5's step computed
// on GMP integers.
//
// usage: check_domains [CASES]   (default 2000, seeded: the same each run)

#include "../../src/multiplication/karatsuba/curve25519_basic.cpp"
#include "../../tests/model/x25519_model.h"
#include "../../tests/wide_values.h"
#include "exponent_domain.h"
#include "ladder_proofs.h"
#include "polynomial_domain.h"
#include "scalar_proofs.h"

#include <stdio.h>
#include <stdlib.h>

#include <random>

namespace {

using proof::context;
using proof::poly;
typedef proof::polynomial_arithmetic P;

std::mt19937_64 rng(20261221);

// A limb below 2^bits in magnitude.
int64_t random_limb(int32_t bits) {
  const uint64_t r = rng();
  const int64_t m = (int64_t{1} << bits) - 1;
  return static_cast<int64_t>(r & static_cast<uint64_t>(m)) *
         ((r >> 63) ? -1 : 1);
}

enum class kind { add, sub, mul, square, mul_a24, normalise, fold_carry };

struct operation {
  const char *name;
  kind what;
  int32_t bits;  // the inputs' magnitude
};

const operation operations[] = {
    {"field_add", kind::add, 52},        {"field_sub", kind::sub, 52},
    {"field_mul", kind::mul, 52},        {"field_square", kind::square, 52},
    {"field_mul_a24", kind::mul_a24, 52}, {"field_normalise", kind::normalise, 62},
    {"field_fold, field_carry", kind::fold_carry, 52},
};

// One case: the machine's limbs against the domain's, evaluated.
bool check_case(const operation &op) {
  context ctx;
  poly a[5], b[5], out[5];
  poly h[9];
  proof::int128_t value[proof::poly_variables] = {1};
  field_t ma, mb, mout;
  int128_t mh[9];
  for (uint32_t i = 0; i < 5; i++) {
    ma[i] = random_limb(op.bits);
    mb[i] = random_limb(op.bits);
    a[i] = proof::poly_variable(ctx);
    value[a[i].t[0].v] = ma[i];
    b[i] = proof::poly_variable(ctx);
    value[b[i].t[0].v] = mb[i];
  }
  for (uint32_t k = 0; k < 9; k++) {
    // Accumulators as a product of operands below 2^52 forms them.
    mh[k] = int128_t{random_limb(52)} * random_limb(52) * 5;
    h[k] = proof::poly_variable(ctx);
    value[h[k].t[0].v] = mh[k];
  }
  switch (op.what) {
    case kind::add:
      field_add(mout, ma, mb);
      generic::field_add<P>(out, a, b);
      break;
    case kind::sub:
      field_sub(mout, ma, mb);
      generic::field_sub<P>(out, a, b);
      break;
    case kind::mul:
      field_mul(mout, ma, mb);
      generic::field_mul<P>(out, a, b);
      break;
    case kind::square:
      field_square(mout, ma);
      generic::field_square<P>(out, a);
      break;
    case kind::mul_a24:
      field_mul_a24(mout, ma);
      generic::field_mul_a24<P>(out, a);
      break;
    case kind::normalise:
      field_normalise(mout, ma);
      generic::field_normalise<P>(out, a);
      break;
    case kind::fold_carry: {
      // The library's accumulators, whichever type they have.
      wide_t wh[9];
      wide_copy(wh, mh, 9);
      field_fold(wh);
      field_carry(mout, wh);
      generic::field_fold<P>(h);
      generic::field_carry<P>(out, h);
      break;
    }
  }
  if (ctx.error) {
    printf("%s: the domain overflowed its capacity\n", op.name);
    return false;
  }
  proof::carries_evaluate(ctx, value);
  for (uint32_t i = 0; i < 5; i++) {
    if (proof::poly_evaluate(out[i], value) != mout[i]) {
      printf("%s: limb %u differs from the machine's\n", op.name, i);
      return false;
    }
  }
  return true;
}

// The blocks of the arithmetic modulo L in the polynomial domain, their
// polynomials evaluated at random inputs, against the library's limbs:
// each round's fold, the carry chain both ways, the correction (with
// inputs of either sign in limb 6) and the product.
enum class scalar_block { fold, carry_replaced, carry_kept, correct, product };

// The value of the library's scalar accumulator, whichever arithmetic it has.
[[maybe_unused]] proof::int128_t scalar_value(const wide_t &w) { return native_of(w); }
[[maybe_unused]] proof::int128_t scalar_value(const halves_wide &w) {
  return w.high * (proof::int128_t{1} << 52) + w.middle * (proof::int128_t{1} << 26) + w.low;
}

bool check_scalar_case(scalar_block block, uint32_t round) {
  context ctx;
  poly h[generic::scalar_wide_limbs], in[3][generic::scalar_limbs];
  proof::int128_t value[proof::poly_variables] = {1};
  scalar_wide mh[generic::scalar_wide_limbs];
  int64_t mk[3][generic::scalar_limbs];
  for (uint32_t i = 0; i < generic::scalar_wide_limbs; i++) {
    // Limb-sized inputs, limb 6 of the correction of either sign.
    int64_t v = static_cast<int64_t>(rng() & generic::scalar_mask);
    if (block == scalar_block::correct && i == generic::scalar_fold_at) {
      v = static_cast<int64_t>(rng() % 3) - 1;
    }
    mh[i] = scalar_machine::widen(v);
    h[i] = proof::poly_variable(ctx);
    value[h[i].t[0].v] = v;
  }
  for (uint32_t k = 0; k < 3; k++) {
    for (uint32_t i = 0; i < generic::scalar_limbs; i++) {
      mk[k][i] = static_cast<int64_t>(rng() & generic::scalar_mask);
      in[k][i] = proof::poly_variable(ctx);
      value[in[k][i].t[0].v] = mk[k][i];
    }
  }
  int64_t mout[generic::scalar_limbs] = {};
  poly out[generic::scalar_limbs];
  const uint32_t top = generic::scalar_rounds[round].top -
                       generic::scalar_rounds[round].count + 1;
  switch (block) {
    case scalar_block::fold:
      generic::scalar_fold<scalar_machine>(mh, generic::scalar_rounds[round]);
      generic::scalar_fold<proof::S>(h, generic::scalar_rounds[round]);
      break;
    case scalar_block::carry_replaced:
    case scalar_block::carry_kept: {
      const generic::scalar_top old = block == scalar_block::carry_kept
                                          ? generic::scalar_top::kept
                                          : generic::scalar_top::replaced;
      generic::scalar_carry<scalar_machine>(mh, top, old);
      generic::scalar_carry<proof::S>(h, top, old);
      break;
    }
    case scalar_block::correct:
      generic::scalar_correct<scalar_machine>(mout, mh);
      generic::scalar_correct<proof::S>(out, h);
      break;
    case scalar_block::product:
      generic::scalar_product<scalar_machine>(mh, mk[0], mk[1], mk[2]);
      generic::scalar_product<proof::S>(h, in[0], in[1], in[2]);
      break;
  }
  if (ctx.error) {
    printf("scalar block: the domain overflowed its capacity\n");
    return false;
  }
  proof::carries_evaluate(ctx, value);
  for (uint32_t i = 0; i < generic::scalar_wide_limbs; i++) {
    const bool limbs = block == scalar_block::correct;
    if (limbs && i >= generic::scalar_limbs) {
      break;
    }
    const proof::int128_t machine = limbs ? mout[i] : scalar_value(mh[i]);
    if (proof::poly_evaluate(limbs ? out[i] : h[i], value) != machine) {
      printf("scalar block %u (round %u): limb %u differs from the machine's\n",
             static_cast<uint32_t>(block), round, i);
      return false;
    }
  }
  return true;
}

// The checks of weighted sums: the weights of a random multiple of L, its
// digits redistributed by random carries, are divisible by L; random
// weights are not (as GMP says), and are zero only when all are.
bool check_scalar_weights(uint32_t cases) {
  mpz_t order, q, v, digit;
  mpz_inits(order, q, v, digit, nullptr);
  mpz_set_str(order, "7237005577332262213973186563042994240857116359379907606001950938285454250989", 10);
  bool ok = true;
  for (uint32_t n = 0; n < cases && ok; n++) {
    const uint64_t words[4] = {rng(), rng(), rng(), rng() >> 8};
    mpz_import(q, 4, -1, sizeof(uint64_t), 0, 0, words);
    mpz_mul(v, q, order);
    proof::int128_t d[generic::scalar_wide_limbs] = {};
    for (uint32_t i = 0; i < generic::scalar_wide_limbs; i++) {
      mpz_tdiv_r_2exp(digit, v, generic::scalar_bits);
      mpz_tdiv_q_2exp(v, v, generic::scalar_bits);
      d[i] = static_cast<proof::int128_t>(mpz_get_ui(digit));
    }
    for (uint32_t i = 0; i + 1 < generic::scalar_wide_limbs; i++) {
      const proof::int128_t moved = static_cast<int64_t>(rng() >> 20) - (int64_t{1} << 43);
      d[i] += moved * (proof::int128_t{1} << generic::scalar_bits);
      d[i + 1] -= moved;
    }
    ok = ok && proof::weights_divisible_by_l(d) && !proof::weights_zero(d);
    // Off by one at one weight: divisible no more, as GMP agrees.
    d[rng() % generic::scalar_wide_limbs] += 1;
    ok = ok && !proof::weights_divisible_by_l(d);
  }
  const proof::int128_t zero[generic::scalar_wide_limbs] = {};
  proof::int128_t carried[generic::scalar_wide_limbs] = {};
  carried[0] = proof::int128_t{1} << generic::scalar_bits;
  carried[1] = -1;
  ok = ok && proof::weights_zero(zero) && proof::weights_zero(carried) &&
       proof::weights_divisible_by_l(zero);
  mpz_clears(order, q, v, digit, nullptr);
  return ok;
}

// The exponent domain's sum against 64-bit arithmetic, and its carry
// across words.
bool check_exponents(uint32_t cases) {
  for (uint32_t n = 0; n < cases; n++) {
    const uint64_t x = rng() >> 1, y = rng() >> 1;
    const proof::exponent s =
        proof::exponent_add(proof::exponent_of(x), proof::exponent_of(y));
    if (s.word[0] != x + y || s.word[1] != 0 || s.overflow) {
      return false;
    }
  }
  const proof::exponent top = {{~0ull, ~0ull, ~0ull, ~0ull}, false};
  const proof::exponent wrapped = proof::exponent_add(top, proof::exponent_of(1));
  const proof::exponent carried =
      proof::exponent_add({{~0ull, 0, 0, 0}, false}, proof::exponent_of(1));
  return wrapped.overflow && carried.word[0] == 0 && carried.word[1] == 1;
}

// GF(p) elements and GMP integers, p from the GMP model.
void to_mpz(mpz_t out, const proof::gfp &a) {
  mpz_import(out, 4, -1, sizeof(uint64_t), 0, 0, a.w);
}

bool same(const proof::gfp &a, const mpz_t b) {
  mpz_t x;
  mpz_init(x);
  to_mpz(x, a);
  const bool equal = mpz_cmp(x, b) == 0;
  mpz_clear(x);
  return equal;
}

// A random element: 255 random bits, reduced.
proof::gfp random_gfp() {
  proof::gfp a = {{rng(), rng(), rng(), rng() >> 1}};
  mpz_t x;
  mpz_init(x);
  to_mpz(x, a);
  mpz_mod(x, x, model_prime());
  a = {};
  mpz_export(a.w, nullptr, -1, sizeof(uint64_t), 0, 0, x);
  mpz_clear(x);
  return a;
}

bool check_gfp_arithmetic(uint32_t cases) {
  mpz_t x, y, r;
  mpz_inits(x, y, r, nullptr);
  bool ok = true;
  for (uint32_t n = 0; n < cases && ok; n++) {
    // Some cases at the edges: 0, 1 and p - 1.
    const proof::gfp a = n == 0 ? proof::gfp{} : random_gfp();
    const proof::gfp b = n == 1 ? proof::gfp_sub(proof::gfp{}, proof::gfp_of(1))
                                : random_gfp();
    to_mpz(x, a);
    to_mpz(y, b);
    mpz_add(r, x, y);
    mpz_mod(r, r, model_prime());
    ok = ok && same(proof::gfp_add(a, b), r);
    mpz_sub(r, x, y);
    mpz_mod(r, r, model_prime());
    ok = ok && same(proof::gfp_sub(a, b), r);
    mpz_mul(r, x, y);
    mpz_mod(r, r, model_prime());
    ok = ok && same(proof::gfp_mul(a, b), r);
  }
  mpz_clears(x, y, r, nullptr);
  return ok;
}

// One RFC 7748 iteration on GMP integers: the swap by w, then the GMP
// model's step.
void gmp_iteration(mpz_t (&v)[5], bool w) {
  if (w) {
    mpz_swap(v[1], v[3]);
    mpz_swap(v[2], v[4]);
  }
  model_ladder_step(v[0], v[1], v[2], v[3], v[4]);
}

bool check_gfp_ladder(uint32_t cases) {
  bool ok = true;
  for (int32_t pending = 0; pending < 2; pending++) {
    proof::gfp_ops f;
    generic::ladder_state<proof::gfp_ops> s = {};
    const proof::gfp_poly b = proof::gfp_variable(proof::swap_variable);
    s.x_1[0] = proof::gfp_variable(0);
    s.x_2[0] = proof::gfp_variable(1);
    s.z_2[0] = proof::gfp_variable(2);
    s.x_3[0] = proof::gfp_variable(3);
    s.z_3[0] = proof::gfp_variable(4);
    s.swap = proof::gfp_flag(pending);
    generic::ladder_iteration(f, s, proof::gfp_flag(b));
    const proof::gfp_poly *out[4] = {&s.x_2[0], &s.z_2[0], &s.x_3[0], &s.z_3[0]};
    for (uint32_t n = 0; n < cases && ok; n++) {
      proof::gfp point[6];
      mpz_t v[5];
      for (uint32_t i = 0; i < 5; i++) {
        point[i] = random_gfp();
        mpz_init(v[i]);
        to_mpz(v[i], point[i]);
      }
      const bool bit = rng() & 1;
      point[5] = proof::gfp_of(bit);
      gmp_iteration(v, (pending != 0) != bit);
      for (uint32_t i = 0; i < 4; i++) {
        ok = ok && same(proof::gfp_poly_evaluate(*out[i], point), v[i + 1]);
      }
      for (mpz_t &x : v) {
        mpz_clear(x);
      }
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  const uint32_t cases = argc > 1 ? static_cast<uint32_t>(atoi(argv[1])) : 2000;
  bool ok = true;
  for (const operation &op : operations) {
    uint32_t n = 0;
    while (n < cases && check_case(op)) {
      n++;
    }
    printf("%-24s %u of %u cases: the polynomial domain gives the machine's limbs\n",
           op.name, n, cases);
    ok = ok && n == cases;
  }
  const bool arithmetic = check_gfp_arithmetic(cases);
  printf("GF(p) domain: addition, subtraction, multiplication %s GMP's\n",
         arithmetic ? "agree with" : "DIFFER FROM");
  const bool ladder = check_gfp_ladder(cases / 10 + 1);
  printf("GF(p) domain: the ladder iteration's polynomials %s RFC 7748's step on GMP integers\n",
         ladder ? "agree with" : "DIFFER FROM");
  ok = ok && arithmetic && ladder;
  bool scalar = true;
  for (uint32_t n = 0; n < cases && scalar; n++) {
    const uint32_t round = n % proof::scalar_round_count;
    for (scalar_block block : {scalar_block::fold, scalar_block::carry_replaced,
                               scalar_block::carry_kept, scalar_block::correct,
                               scalar_block::product}) {
      scalar = scalar && check_scalar_case(block, round);
    }
  }
  const bool weights = check_scalar_weights(cases);
  printf("scalar blocks: the polynomial domain %s the machine's limbs; sums of weights: %s\n",
         scalar ? "gives" : "DOES NOT GIVE",
         weights ? "multiples of L and zeros found as GMP finds them" : "WRONG");
  ok = ok && scalar && weights;
  const bool exponents = check_exponents(cases);
  printf("exponent domain: %s\n", exponents ? "sums agree with 64-bit arithmetic, carries and overflow" : "WRONG");
  return ok && exponents ? 0 : 1;
}
