// SPDX-License-Identifier: MIT
// Exact forms for the intermediates of one multiplication.
//
// Plain intervals forget that the Karatsuba middle term
// (F0 + F1)(G0 + G1) - F0 G0 - F1 G1 cancels: bounded separately, the
// three products add up to about four times the true range. Each
// intermediate of field_mul and field_square is therefore carried with its
// exact value as an integer combination of the limb products a_i b_j,
// which the operations of the library transform exactly (they never carry
// or round before the fold). Its bound is the intersection of the plain
// interval and the interval of that combination, both sound.
#ifndef X25519_BOUNDS_PRODUCT_FORM_H
#define X25519_BOUNDS_PRODUCT_FORM_H

#include "interval.h"

namespace bounds {

// A 64-bit value that is a combination of one operand's limbs: a limb
// itself, or a sum of two in a Karatsuba entry.
struct linear_value {
  range bound;
  int64_t coefficient[5];
};

// A 128-bit value that is a combination of the products a_i b_j.
struct product_value {
  range bound;
  int64_t coefficient[5][5];
};

// The bounds of the 25 limb products of one multiplication. For a squaring
// both operands are one value, so a_i a_i is a square and a_i a_j, a_j a_i
// are one product, which the evaluation counts once with both coefficients.
struct product_terms {
  range term[5][5];
  bool square;
};

constexpr product_terms product_terms_of(ledger &log, const field_range &a,
                                         const field_range &b, bool square) {
  product_terms t = {};
  t.square = square;
  for (uint32_t i = 0; i < 5; i++) {
    for (uint32_t j = 0; j < 5; j++) {
      t.term[i][j] = square && i == j ? range_square(log, a.limb[i])
                                      : range_mul(log, a.limb[i], b.limb[j]);
    }
  }
  return t;
}

constexpr range product_evaluate(ledger &log, const product_terms &t,
                                 const int64_t (&c)[5][5]) {
  range sum = exactly(0);
  for (uint32_t i = 0; i < 5; i++) {
    for (uint32_t j = 0; j < 5; j++) {
      int64_t k = c[i][j];
      if (t.square) {
        if (j < i) {
          continue;
        }
        k = i == j ? k : k + c[j][i];
      }
      if (k != 0) {
        sum = range_add(log, sum, range_scale(log, t.term[i][j], k));
      }
    }
  }
  return sum;
}

constexpr linear_value linear_limb(ledger &log, const field_range &x,
                                   uint32_t i) {
  linear_value v = {};
  v.bound = log.see(x.limb[i], width::bits64);
  v.coefficient[i] = 1;
  return v;
}

constexpr linear_value linear_add(ledger &log, const linear_value &x,
                                  const linear_value &y) {
  linear_value v = {};
  v.bound = log.see(range_add(log, x.bound, y.bound), width::bits64);
  for (uint32_t i = 0; i < 5; i++) {
    v.coefficient[i] = x.coefficient[i] + y.coefficient[i];
  }
  return v;
}

constexpr product_value product_settle(ledger &log, const product_terms &t,
                                       product_value v, range plain) {
  v.bound = log.see(
      range_intersect(log, plain, product_evaluate(log, t, v.coefficient)),
      width::bits128);
  return v;
}

// int128_t{x} * y for x from the first operand and y from the second.
constexpr product_value product_mul(ledger &log, const product_terms &t,
                                    const linear_value &x,
                                    const linear_value &y) {
  product_value v = {};
  for (uint32_t i = 0; i < 5; i++) {
    for (uint32_t j = 0; j < 5; j++) {
      v.coefficient[i][j] = x.coefficient[i] * y.coefficient[j];
    }
  }
  return product_settle(log, t, v, range_mul(log, x.bound, y.bound));
}

// k y, for the fold's 19 h.
constexpr product_value product_scale(ledger &log, const product_terms &t,
                                      const product_value &y, int64_t k) {
  product_value v = {};
  for (uint32_t i = 0; i < 5; i++) {
    for (uint32_t j = 0; j < 5; j++) {
      v.coefficient[i][j] = k * y.coefficient[i][j];
    }
  }
  return product_settle(log, t, v, range_scale(log, y.bound, k));
}

constexpr product_value product_add(ledger &log, const product_terms &t,
                                    const product_value &x,
                                    const product_value &y) {
  product_value v = {};
  for (uint32_t i = 0; i < 5; i++) {
    for (uint32_t j = 0; j < 5; j++) {
      v.coefficient[i][j] = x.coefficient[i][j] + y.coefficient[i][j];
    }
  }
  return product_settle(log, t, v, range_add(log, x.bound, y.bound));
}

constexpr product_value product_sub(ledger &log, const product_terms &t,
                                    const product_value &x,
                                    const product_value &y) {
  product_value v = {};
  for (uint32_t i = 0; i < 5; i++) {
    for (uint32_t j = 0; j < 5; j++) {
      v.coefficient[i][j] = x.coefficient[i][j] - y.coefficient[i][j];
    }
  }
  return product_settle(log, t, v, range_sub(log, x.bound, y.bound));
}

}  // namespace bounds

#endif
