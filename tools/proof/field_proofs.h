// SPDX-License-Identifier: MIT
// The field operations of curve25519_field.h in the polynomial domain:
// each run on fresh input variables, its output compared with the intended
// function of the inputs' values, written here from the definitions
// (a + b, a - b, a b, a^2, 121665 a, the value itself), not from the
// library's text.
#ifndef X25519_PROOF_FIELD_PROOFS_H
#define X25519_PROOF_FIELD_PROOFS_H

#include "polynomial_domain.h"

namespace proof {

typedef polynomial_arithmetic P;

// The constant of RFC 7748's doubling formula, (486662 - 2) / 4.
constexpr int64_t rfc7748_a24 = 121665;

constexpr void fresh(context &ctx, poly *a, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) {
    a[i] = poly_variable(ctx);
  }
}

// The intended value, by weight 0..8: a plus or minus b, k a, or the
// product a b (schoolbook, from the definition of the value).
struct intended {
  poly w[9];
};

constexpr intended value_linear(const poly *a, const poly *b, int64_t kb) {
  intended r;
  for (uint32_t i = 0; i < 5; i++) {
    r.w[i] = b == nullptr ? poly_scale(a[i], kb) : a[i] + poly_scale(b[i], kb);
  }
  return r;
}

constexpr intended value_product(const poly *a, const poly *b) {
  intended r;
  for (uint32_t i = 0; i < 5; i++) {
    for (uint32_t j = 0; j < 5; j++) {
      r.w[i + j] += poly_mul(a[i], b[j]);
    }
  }
  return r;
}

constexpr bool output_is(const context &ctx, const poly *out,
                         const intended &want) {
  poly d[9];
  for (uint32_t k = 0; k < 9; k++) {
    d[k] = k < 5 ? out[k] - want.w[k] : -want.w[k];
  }
  return !ctx.error && difference_divisible(d);
}

// Which operand the destination is: none, the first or the second.
enum class alias : uint8_t { none, first, second };

constexpr bool prove_add(bool subtract, alias where) {
  context ctx;
  poly a[5], b[5], out[5];
  fresh(ctx, a, 5);
  fresh(ctx, b, 5);
  const intended want = value_linear(a, b, subtract ? -1 : 1);
  poly *dst = where == alias::first ? a : where == alias::second ? b : out;
  if (subtract) {
    generic::field_sub<P>(dst, a, b);
  } else {
    generic::field_add<P>(dst, a, b);
  }
  return output_is(ctx, dst, want);
}

constexpr bool prove_mul(alias where) {
  context ctx;
  poly a[5], b[5], out[5];
  fresh(ctx, a, 5);
  fresh(ctx, b, 5);
  const intended want = value_product(a, b);
  poly *dst = where == alias::first ? a : where == alias::second ? b : out;
  generic::field_mul<P>(dst, a, b);
  return output_is(ctx, dst, want);
}

// The operations of one operand, with the destination apart from it or
// equal to it.
enum class unary : uint8_t { square, mul_a24, normalise };

constexpr bool prove_unary(unary op, bool in_place) {
  context ctx;
  poly a[5], out[5];
  fresh(ctx, a, 5);
  const intended want = op == unary::square    ? value_product(a, a)
                        : op == unary::mul_a24 ? value_linear(a, nullptr, rfc7748_a24)
                                               : value_linear(a, nullptr, 1);
  poly *dst = in_place ? a : out;
  if (op == unary::square) {
    generic::field_square<P>(dst, a);
  } else if (op == unary::mul_a24) {
    generic::field_mul_a24<P>(dst, a);
  } else {
    generic::field_normalise<P>(dst, a);
  }
  return output_is(ctx, dst, want);
}

// The fold, then the carry chain, from nine accumulators of any value.
constexpr bool prove_fold_carry() {
  context ctx;
  poly h[9], out[5];
  fresh(ctx, h, 9);
  intended want;
  for (uint32_t k = 0; k < 9; k++) {
    want.w[k] = h[k];
  }
  generic::field_fold<P>(h);
  generic::field_carry<P>(out, h);
  return output_is(ctx, out, want);
}

}  // namespace proof

#endif
