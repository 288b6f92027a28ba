// SPDX-License-Identifier: MIT
// The polynomial domain: every limb and accumulator of curve25519_field.h
// held as an integer polynomial in the input limbs, with each rounding
// carry a fresh variable. A carry is the floor of some value v over 2^s;
// it becomes a variable c, and the remainder v - 2^s c; the domain keys c
// by (v, s), so that the text's two views of one carry (the shift that
// takes it out, the mask or sign extension that leaves the remainder) meet
// in the same variable. The value of the output, sum of limb_k 2^(51 k),
// minus the intended function of the inputs' values then has, in a correct
// operation, every coefficient divisible by p whatever the carries are.
// With the interval proof, which shows that nothing overflows (so that the
// machine's values are these integers) and every shift is a floor
// division, this proves the machine's values.
//
// Polynomials have degree at most 2 (products of two limbs) and at most
// poly_terms terms; a step beyond either sets the context's error, which
// fails the proof.
#ifndef X25519_PROOF_POLYNOMIAL_DOMAIN_H
#define X25519_PROOF_POLYNOMIAL_DOMAIN_H

#include "../../src/multiplication/karatsuba/curve25519_field.h"

#include <stdint.h>

namespace proof {

__extension__ typedef __int128 int128_t;

constexpr uint32_t poly_terms = 48;
constexpr uint32_t poly_carries = 24;
constexpr uint32_t poly_variables = 64;

// A monomial x_u x_v with u <= v; variable 0 is the constant 1, so (0, 0)
// is a constant and (0, v) the variable v.
struct term {
  uint8_t u, v;
  int128_t c;
};

struct context;

struct poly {
  context *ctx = nullptr;
  uint32_t n = 0;
  term t[poly_terms] = {};

  constexpr poly() = default;
  constexpr poly(int64_t k) {
    if (k != 0) {
      t[0] = {0, 0, k};
      n = 1;
    }
  }
};

// A carry variable: the floor of key / 2^shift.
struct carry_var {
  poly key;
  int32_t shift;
  uint8_t var;
};

struct context {
  uint8_t variables = 1;  // 0 is the constant
  uint32_t carry_count = 0;
  carry_var carry[poly_carries] = {};
  bool error = false;
};

constexpr bool monomial_less(const term &a, const term &b) {
  return a.u < b.u || (a.u == b.u && a.v < b.v);
}

constexpr context *ctx_of(const poly &a, const poly &b) {
  return a.ctx != nullptr ? a.ctx : b.ctx;
}

constexpr void poly_fail(context *ctx) {
  if (ctx != nullptr) {
    ctx->error = true;
  }
}

// a + k b, merged in monomial order, zero terms dropped.
constexpr poly poly_combine(const poly &a, const poly &b, int128_t k) {
  poly r;
  r.ctx = ctx_of(a, b);
  uint32_t i = 0, j = 0;
  while (i < a.n || j < b.n) {
    term next = {};
    if (j == b.n || (i < a.n && monomial_less(a.t[i], b.t[j]))) {
      next = a.t[i++];
    } else if (i == a.n || monomial_less(b.t[j], a.t[i])) {
      next = {b.t[j].u, b.t[j].v, k * b.t[j].c};
      j++;
    } else {
      next = {a.t[i].u, a.t[i].v, a.t[i].c + k * b.t[j].c};
      i++;
      j++;
    }
    if (next.c == 0) {
      continue;
    }
    if (r.n == poly_terms) {
      poly_fail(r.ctx);
      return r;
    }
    r.t[r.n++] = next;
  }
  return r;
}

constexpr poly operator+(const poly &a, const poly &b) {
  return poly_combine(a, b, 1);
}
constexpr poly operator-(const poly &a, const poly &b) {
  return poly_combine(a, b, -1);
}
constexpr poly &operator+=(poly &a, const poly &b) { return a = a + b; }
constexpr poly &operator-=(poly &a, const poly &b) { return a = a - b; }

constexpr poly poly_scale(const poly &a, int128_t k) {
  return poly_combine(poly(), a, k);
}
constexpr poly operator*(const poly &a, int64_t k) { return poly_scale(a, k); }
constexpr poly operator-(const poly &a) { return poly_scale(a, -1); }

constexpr bool poly_equal(const poly &a, const poly &b) {
  if (a.n != b.n) {
    return false;
  }
  for (uint32_t i = 0; i < a.n; i++) {
    if (a.t[i].u != b.t[i].u || a.t[i].v != b.t[i].v || a.t[i].c != b.t[i].c) {
      return false;
    }
  }
  return true;
}

constexpr poly poly_variable(context &ctx) {
  poly r;
  r.ctx = &ctx;
  if (ctx.variables == poly_variables) {
    ctx.error = true;
    return r;
  }
  r.t[0] = {0, ctx.variables++, 1};
  r.n = 1;
  return r;
}

// The product of two polynomials of degree at most 1 (else an error).
constexpr poly poly_mul(const poly &a, const poly &b) {
  poly r;
  r.ctx = ctx_of(a, b);
  for (uint32_t i = 0; i < a.n; i++) {
    for (uint32_t j = 0; j < b.n; j++) {
      const term &x = a.t[i];
      const term &y = b.t[j];
      if (x.u != 0 || y.u != 0) {
        poly_fail(r.ctx);
        return r;
      }
      poly one;
      one.t[0] = {x.v < y.v ? x.v : y.v, x.v < y.v ? y.v : x.v, x.c * y.c};
      one.n = 1;
      r = r + one;
    }
  }
  r.ctx = ctx_of(a, b);
  return r;
}

// The variable floor(key / 2^shift), made on first use.
constexpr poly poly_carry(const poly &key, int32_t shift) {
  context *ctx = key.ctx;
  if (ctx == nullptr) {
    // A constant: its floor is a constant too.
    const int128_t k = key.n == 0 ? 0 : key.t[0].c;
    return poly(static_cast<int64_t>(k >> shift));
  }
  for (uint32_t i = 0; i < ctx->carry_count; i++) {
    if (ctx->carry[i].shift == shift && poly_equal(ctx->carry[i].key, key)) {
      poly r;
      r.ctx = ctx;
      r.t[0] = {0, ctx->carry[i].var, 1};
      r.n = 1;
      return r;
    }
  }
  if (ctx->carry_count == poly_carries) {
    ctx->error = true;
    return key;
  }
  const poly r = poly_variable(*ctx);
  ctx->carry[ctx->carry_count++] = {key, shift, r.t[0].v};
  return r;
}

constexpr int128_t pow2(int32_t s) { return int128_t{1} << s; }

constexpr poly operator>>(const poly &a, int32_t s) { return poly_carry(a, s); }

// a & (2^s - 1), the remainder a - 2^s floor(a / 2^s); any other mask is an
// error.
constexpr poly operator&(const poly &a, int64_t mask) {
  int32_t s = 0;
  while (s < 63 && (int64_t{1} << s) - 1 != mask) {
    s++;
  }
  if ((int64_t{1} << s) - 1 != mask) {
    poly_fail(a.ctx);
    return a;
  }
  return a - poly_scale(poly_carry(a, s), pow2(s));
}

struct polynomial_arithmetic {
  typedef poly limb;
  typedef poly ulimb;
  typedef poly wide;

  static constexpr poly mul(const poly &x, const poly &y) {
    return poly_mul(x, y);
  }
  static constexpr poly widen(const poly &x) { return x; }
  // The low 64 bits: the text takes them only under a mask of 51 bits,
  // which the truncation does not reach.
  static constexpr poly low(const poly &w) { return w; }
  static constexpr poly shift(const poly &w, int32_t s) {
    return poly_carry(w, s);
  }
  static constexpr poly scale(const poly &w, int32_t k) {
    return poly_scale(w, k);
  }
  static constexpr poly times(const poly &x, int32_t k) {
    return poly_scale(x, k);
  }
  // t - 2^51 floor((t + 2^50) / 2^51).
  static constexpr poly centre(const poly &t) {
    return t - poly_scale(poly_carry(t + poly(generic::limb_half),
                                     generic::limb_bits),
                          pow2(generic::limb_bits));
  }
};

// ---------------------------------------------------------------------------
// Evaluation, for checking the domain against the machine: the value of a
// polynomial once every variable has one. The inputs' values are given;
// each carry variable then takes the floor that defines it, in the order
// the carries were made (a key refers only to earlier variables).

constexpr int128_t poly_evaluate(const poly &a, const int128_t *value) {
  int128_t sum = 0;
  for (uint32_t i = 0; i < a.n; i++) {
    sum += a.t[i].c * value[a.t[i].u] * value[a.t[i].v];
  }
  return sum;
}

constexpr void carries_evaluate(const context &ctx, int128_t *value) {
  for (uint32_t i = 0; i < ctx.carry_count; i++) {
    const carry_var &c = ctx.carry[i];
    value[c.var] = poly_evaluate(c.key, value) >> c.shift;
  }
}

// ---------------------------------------------------------------------------
// The check: sum over k of d_k 2^(51 k) = 0 (mod p) for every monomial of
// the difference d = output - intended, given by weight k = 0..8.

// True when sum c_k 2^(51 k), k = 0..4, is a multiple of p. Exact: the
// carries of radix 2^51, the carry out of limb 4 returning as 19, until
// every c_k is in [0, 2^51); the value is then in [0, 2^255), a multiple of
// p only as 0 or p itself.
constexpr bool weights_divisible(int128_t (&c)[5]) {
  for (uint32_t round = 0; round < 8; round++) {
    for (uint32_t k = 0; k < 5; k++) {
      const int128_t carry = c[k] >> 51;
      c[k] -= carry * pow2(51);
      if (k < 4) {
        c[k + 1] += carry;
      } else {
        c[0] += 19 * carry;
      }
    }
  }
  bool zero = true, p = c[0] == pow2(51) - 19;
  for (uint32_t k = 0; k < 5; k++) {
    zero = zero && c[k] == 0;
    p = p && (k == 0 || c[k] == pow2(51) - 1);
  }
  return zero || p;
}

// d has nine weights (0..8). Weights 5..8 fold onto 0..3 times 19, which
// changes the value by a multiple of p (2^255 = 19 + p).
constexpr bool difference_divisible(const poly (&d)[9]) {
  poly folded[5];
  for (uint32_t k = 0; k < 5; k++) {
    folded[k] = k + 5 < 9 ? d[k] + poly_scale(d[k + 5], 19) : d[k];
  }
  // Every monomial that occurs in some weight.
  for (uint32_t k = 0; k < 5; k++) {
    for (uint32_t i = 0; i < folded[k].n; i++) {
      const term &m = folded[k].t[i];
      int128_t c[5] = {};
      for (uint32_t w = 0; w < 5; w++) {
        for (uint32_t j = 0; j < folded[w].n; j++) {
          if (folded[w].t[j].u == m.u && folded[w].t[j].v == m.v) {
            c[w] = folded[w].t[j].c;
          }
        }
      }
      if (!weights_divisible(c)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace proof

#endif
