// SPDX-License-Identifier: MIT
// The Ed25519 public-key conversion's field sequences (curve25519_edwards.h)
// in the GF(p) domain: the constants' limbs are d = -121665/121666, 2d and
// a square root of -1; decoding gives u = y^2 - 1, v = d y^2 + 1, calls the
// square root's chain on u v^7 and gives the candidate root
// x = u v^3 (u v^7)^((p - 5) / 8) and v x^2, with the chain's result a
// variable w (the exponent domain proves the chain computes that power);
// the rotation, the negation, the point and entry built from (x, y), and
// u (1 - y) = 1 + y.
#ifndef X25519_PROOF_ED25519_PROOFS_H
#define X25519_PROOF_ED25519_PROOFS_H

#include "../../src/multiplication/karatsuba/curve25519_edwards.h"
#include "edwards_proofs.h"
#include "gfp_domain.h"

namespace proof {

// The value of five limbs of radix 2^51.
constexpr gfp gfp_of_limbs(const int64_t (&limbs)[5]) {
  const gfp radix = gfp_of(int64_t{1} << 51);
  gfp r = {}, scale = gfp_of(1);
  for (uint32_t i = 0; i < 5; i++) {
    r = gfp_add(r, gfp_mul(gfp_of(limbs[i]), scale));
    scale = gfp_mul(scale, radix);
  }
  return r;
}

constexpr bool prove_ed25519_constants() {
  const gfp d = gfp_of_limbs(::edwards_d);
  const gfp i = gfp_of_limbs(::field_sqrt_m1);
  return gfp_equal(d, edwards_d) &&
         gfp_equal(gfp_of_limbs(::edwards_d2), gfp_add(d, d)) &&
         gfp_equal(gfp_mul(i, i), gfp_of(-1));
}

// An element whose value is the constant c.
struct gfp_element {
  gfp_poly v[5];
};

constexpr gfp_element element_of(const gfp_poly &c) {
  gfp_element e = {};
  e.v[0] = c;
  return e;
}

// gfp_ops with what the Ed25519 sequences add: a copy, and the square
// root's chain standing for the variable w, recording what it was called on.
struct ed25519_value_ops : conversion_ops {
  gfp_poly powered;
  uint32_t w_variable = var_w;
  constexpr void copy(gfp_poly *dst, const gfp_poly *a) { dst[0] = a[0]; }
  constexpr void pow_p58(gfp_poly *dst, const gfp_poly *a) {
    powered = a[0];
    dst[0] = gfp_variable(w_variable);
  }
};

// u and v from a variable y.
constexpr bool prove_ed25519_root_uv() {
  ed25519_value_ops f;
  const gfp_poly y = gfp_variable(var_y1);
  const gfp_element d = element_of(gfp_constant(gfp_of_limbs(::edwards_d)));
  gfp_element ye = element_of(y);
  edwards_root<ed25519_value_ops> r = {};
  edwards_root_uv(f, r, ye.v, d.v);
  return gfp_poly_equal(r.u[0], y * y - gfp_poly(1)) &&
         gfp_poly_equal(r.v[0], gfp_constant(edwards_d) * y * y + gfp_poly(1));
}

// The candidate root from variables u and v, the chain's result a
// variable w (variables 0, 1 and 2: w's exponent reaches 2, beyond the
// swap variable's cap of 1).
constexpr bool prove_ed25519_root_candidate() {
  ed25519_value_ops f;
  f.w_variable = 2;
  const gfp_poly u = gfp_variable(0), v = gfp_variable(1), w = gfp_variable(2);
  edwards_root<ed25519_value_ops> r = {};
  r.u[0] = u;
  r.v[0] = v;
  edwards_root_candidate(f, r);
  const gfp_poly v3 = v * v * v;
  const gfp_poly x = u * v3 * w;
  return gfp_poly_equal(f.powered, u * v3 * v3 * v) &&
         gfp_poly_equal(r.x[0], x) && gfp_poly_equal(r.check[0], v * x * x) &&
         gfp_poly_equal(r.neg_u[0], gfp_poly() - u);
}

// x sqrt(-1), -x, the point (x : y : 1 : xy) and its entry
// (y + x, y - x, 2dxy), and u = (1 + y) / (1 - y) with the inversion
// standing for w, w (1 - y) = 1: u (1 - y) - (1 + y) = (1 + y)(w (1 - y) - 1).
constexpr bool prove_ed25519_point() {
  ed25519_value_ops f;
  const gfp_poly x = gfp_variable(var_x1), y = gfp_variable(var_y1),
                 w = gfp_variable(var_w), one(1);
  const gfp_element xe = element_of(x), ye = element_of(y);
  const gfp_poly root_m1 = gfp_constant(gfp_of_limbs(::field_sqrt_m1));
  const gfp_element i = element_of(root_m1);
  const gfp_element d2 = element_of(gfp_constant(gfp_of_limbs(::edwards_d2)));

  gfp_element rotated = xe, negated = xe;
  edwards_root_rotate(f, rotated.v, i.v);
  edwards_negate(f, negated.v);

  edwards_point<ed25519_value_ops> p = {};
  edwards_entry<ed25519_value_ops> q = {};
  edwards_from_affine(f, p, q, xe.v, ye.v, d2.v);
  const bool point = gfp_poly_equal(p.X[0], x) && gfp_poly_equal(p.Y[0], y) &&
                     gfp_poly_equal(p.Z[0], one) &&
                     gfp_poly_equal(p.T[0], x * y);
  const bool entry =
      gfp_poly_equal(q.yplusx[0], y + x) && gfp_poly_equal(q.yminusx[0], y - x) &&
      gfp_poly_equal(q.xy2d[0],
                     gfp_constant(gfp_add(edwards_d, edwards_d)) * x * y);

  gfp_element u = {};
  edwards_affine_to_u(f, u.v, ye.v);
  const bool to_u = gfp_poly_equal(f.inverted, one - y) &&
                    gfp_poly_equal(u.v[0] * (one - y) - (one + y),
                                   (one + y) * (w * (one - y) - one));
  return gfp_poly_equal(rotated.v[0], root_m1 * x) &&
         gfp_poly_equal(negated.v[0], gfp_poly() - x) && point && entry && to_u;
}

}  // namespace proof

#endif
