// SPDX-License-Identifier: MIT
// The fixed base's Edwards formulas (curve25519_edwards.h) in the GF(p)
// domain, against the twisted Edwards addition law with a = -1,
//   x_3 = (x_1 y_2 + y_1 x_2) / (1 + d x_1 x_2 y_1 y_2),
//   y_3 = (y_1 y_2 + x_1 x_2) / (1 - d x_1 x_2 y_1 y_2),
// on the curve -x^2 + y^2 = 1 + d x^2 y^2, d = -121665/121666 (RFC 7748
// section 4.1). A point in extended coordinates is taken as (x Z : y Z : Z
// : x y Z), every such point with Z nonzero, so that T Z = X Y holds by
// construction. Each identity is checked cross-multiplied (no division):
// X_3 (denominator) = (numerator) Z_3.
#ifndef X25519_PROOF_EDWARDS_PROOFS_H
#define X25519_PROOF_EDWARDS_PROOFS_H

#include "../../src/multiplication/karatsuba/curve25519_edwards.h"
#include "gfp_domain.h"

namespace proof {

constexpr gfp_poly gfp_constant(const gfp &c) {
  gfp_poly r;
  if (!gfp_is_zero(c)) {
    r.t[0] = {0, c};
    r.n = 1;
  }
  return r;
}

constexpr gfp edwards_d =
    gfp_mul(gfp_of(-121665), gfp_inverse(gfp_of(121666)));

// Variables: x_1, y_1, Z_1 (0, 1, 2), x_2, y_2 (3, 4), and w (5), the
// inverse the conversion's inversion stands for.
constexpr uint32_t var_x1 = 0, var_y1 = 1, var_z1 = 2, var_x2 = 3, var_y2 = 4,
                   var_w = 5;

typedef edwards_point<gfp_ops> gfp_point;
typedef edwards_entry<gfp_ops> gfp_entry;

constexpr gfp_point extended_point(const gfp_poly &x, const gfp_poly &y,
                                   const gfp_poly &z) {
  gfp_point p = {};
  p.X[0] = x * z;
  p.Y[0] = y * z;
  p.Z[0] = z;
  p.T[0] = x * y * z;
  return p;
}

// True when r, as X/Z and Y/Z, is the law's x_3 and y_3 for these affine
// inputs, and T Z = X Y (where T is computed).
constexpr bool is_sum(const gfp_point &r, const gfp_poly &x1,
                      const gfp_poly &y1, const gfp_poly &x2,
                      const gfp_poly &y2, bool with_t) {
  const gfp_poly dxy = gfp_constant(edwards_d) * x1 * x2 * y1 * y2;
  const gfp_poly one(1);
  const bool x = gfp_poly_equal(r.X[0] * (one + dxy), (x1 * y2 + y1 * x2) * r.Z[0]);
  const bool y = gfp_poly_equal(r.Y[0] * (one - dxy), (y1 * y2 + x1 * x2) * r.Z[0]);
  const bool t = !with_t || gfp_poly_equal(r.T[0] * r.Z[0], r.X[0] * r.Y[0]);
  return x && y && t;
}

// The addition of an entry (y_2 + x_2, y_2 - x_2, 2 d x_2 y_2) to a point,
// with T and without.
constexpr bool prove_edwards_add(bool with_t) {
  gfp_ops f;
  const gfp_poly x1 = gfp_variable(var_x1), y1 = gfp_variable(var_y1),
                 z1 = gfp_variable(var_z1), x2 = gfp_variable(var_x2),
                 y2 = gfp_variable(var_y2);
  const gfp_point p = extended_point(x1, y1, z1);
  gfp_entry q = {};
  q.yplusx[0] = y2 + x2;
  q.yminusx[0] = y2 - x2;
  q.xy2d[0] = gfp_constant(gfp_add(edwards_d, edwards_d)) * x2 * y2;
  gfp_point r = {};
  if (with_t) {
    edwards_add_entry<gfp_ops, true>(f, r, p, q);
  } else {
    edwards_add_entry<gfp_ops, false>(f, r, p, q);
  }
  return is_sum(r, x1, y1, x2, y2, with_t);
}

// a reduced modulo the curve equation -x^2 + y^2 - 1 - d x^2 y^2 in x_1,
// y_1: every x_1^2 y_1^2 replaced by (y_1^2 - x_1^2 - 1) / d, until none is
// left. One polynomial is its own Groebner basis, so a is a multiple of the
// curve equation exactly when what is left is zero.
constexpr gfp_poly curve_reduce(gfp_poly a) {
  const gfp inverse_d = gfp_inverse(edwards_d);
  const uint32_t xx_yy = (2u << (4 * var_x1)) | (2u << (4 * var_y1));
  const gfp_poly x = gfp_variable(var_x1), y = gfp_variable(var_y1);
  const gfp_poly replacement =
      gfp_constant(inverse_d) * (y * y - x * x - gfp_poly(1));
  for (uint32_t round = 0; round < 64; round++) {
    gfp_poly rest, reduced;
    bool any = false;
    for (uint32_t i = 0; i < a.n; i++) {
      const uint32_t m = a.t[i].monomial;
      const bool divisible = ((m >> (4 * var_x1)) & 15) >= 2 &&
                             ((m >> (4 * var_y1)) & 15) >= 2;
      gfp_poly one;
      one.t[0] = {divisible ? m - xx_yy : m, a.t[i].c};
      one.n = 1;
      if (divisible) {
        reduced = reduced + one * replacement;
        any = true;
      } else {
        rest = rest + one;
      }
    }
    a = rest + reduced;
    if (!any) {
      return a;
    }
  }
  a.error = true;
  return a;
}

// The doubling of a point, with T and without: the law's p + p, modulo the
// curve equation (the doubling formulas use it).
constexpr bool prove_edwards_double(bool with_t) {
  gfp_ops f;
  const gfp_poly x1 = gfp_variable(var_x1), y1 = gfp_variable(var_y1),
                 z1 = gfp_variable(var_z1);
  const gfp_point p = extended_point(x1, y1, z1);
  gfp_point r = {};
  if (with_t) {
    edwards_double<gfp_ops, true>(f, r, p);
  } else {
    edwards_double<gfp_ops, false>(f, r, p);
  }
  const gfp_poly dxy = gfp_constant(edwards_d) * x1 * x1 * y1 * y1;
  const gfp_poly one(1);
  const gfp_poly dx =
      r.X[0] * (one + dxy) - (x1 * y1 + y1 * x1) * r.Z[0];
  const gfp_poly dy =
      r.Y[0] * (one - dxy) - (y1 * y1 + x1 * x1) * r.Z[0];
  const bool t = !with_t || gfp_poly_equal(r.T[0] * r.Z[0], r.X[0] * r.Y[0]);
  return gfp_poly_equal(curve_reduce(dx), gfp_poly()) &&
         gfp_poly_equal(curve_reduce(dy), gfp_poly()) && t;
}

// The point an entry stands for, (4x : 4y : 4 : 4xy): the same x, y, and
// T Z = X Y.
constexpr bool prove_edwards_from_entry() {
  gfp_ops f;
  const gfp_poly x2 = gfp_variable(var_x2), y2 = gfp_variable(var_y2);
  gfp_entry q = {};
  q.yplusx[0] = y2 + x2;
  q.yminusx[0] = y2 - x2;
  q.xy2d[0] = gfp_constant(gfp_add(edwards_d, edwards_d)) * x2 * y2;
  gfp_point r = {};
  edwards_from_entry(f, r, q);
  return gfp_poly_equal(r.X[0], x2 * r.Z[0]) &&
         gfp_poly_equal(r.Y[0], y2 * r.Z[0]) &&
         gfp_poly_equal(r.T[0] * r.Z[0], r.X[0] * r.Y[0]);
}

// The conversion u = (Z + Y) / (Z - Y), its inversion standing for a w with
// w (Z - Y) = 1 (the exponent domain proves the chain computes the inverse
// of every nonzero element): u (1 - y) = 1 + y, that is
// u (Z - Y) - (Z + Y) is a multiple of w (Z - Y) - 1.
struct conversion_ops : gfp_ops {
  gfp_poly inverted;  // what invert was called on
  constexpr void invert(gfp_poly *dst, const gfp_poly *a) {
    inverted = a[0];
    dst[0] = gfp_variable(var_w);
  }
};

constexpr bool prove_edwards_to_u() {
  conversion_ops f;
  const gfp_poly y = gfp_variable(var_y1), z = gfp_variable(var_z1);
  edwards_point<conversion_ops> p = {};
  p.X[0] = gfp_variable(var_x1);
  p.Y[0] = y;
  p.Z[0] = z;
  gfp_poly u[5] = {};
  edwards_to_u(f, u, p);
  const gfp_poly w = gfp_variable(var_w);
  // u (Z - Y) - (Z + Y) = (Z + Y)(w (Z - Y) - 1) when u = (Z + Y) w.
  return gfp_poly_equal(f.inverted, z - y) &&
         gfp_poly_equal(u[0] * (z - y) - (z + y),
                        (z + y) * (w * (z - y) - gfp_poly(1)));
}

}  // namespace proof

#endif
