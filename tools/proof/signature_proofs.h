// SPDX-License-Identifier: MIT
// The Edwards sequences of Ed25519 signatures (curve25519_ed25519.h) in
// the GF(p) domain: the cached form of a point and the addition that takes
// it, against the twisted Edwards addition law (with T and without), and
// the affine coordinates of two points from one inversion.
//
// The domain has five free variables besides the bit, so the addition is
// proved twice: the point in extended coordinates with Z_1 a variable and
// the cached point's Z_2 = 1, then Z_1 = 1 and Z_2 a variable. A formula
// that forgot either Z, or took one for the other, fails one of them.
#ifndef X25519_PROOF_SIGNATURE_PROOFS_H
#define X25519_PROOF_SIGNATURE_PROOFS_H

#include "../../src/multiplication/karatsuba/curve25519_ed25519.h"
#include "edwards_proofs.h"
#include "gfp_domain.h"

namespace proof {

// p + q for p with Z = z_p and q with Z = z_q (each a variable or 1), q
// passed through edwards_to_cached.
constexpr bool prove_edwards_add_cached(bool z_in_p, bool with_t) {
  gfp_ops f;
  const gfp_poly x1 = gfp_variable(var_x1), y1 = gfp_variable(var_y1),
                 z = gfp_variable(var_z1), x2 = gfp_variable(var_x2),
                 y2 = gfp_variable(var_y2), one(1);
  const gfp_point p = extended_point(x1, y1, z_in_p ? z : one);
  const gfp_point q = extended_point(x2, y2, z_in_p ? one : z);
  gfp_poly d2[5] = {};
  d2[0] = gfp_constant(gfp_add(edwards_d, edwards_d));
  edwards_cached<gfp_ops> c = {};
  edwards_to_cached(f, c, q, d2);
  gfp_point r = {};
  if (with_t) {
    edwards_add_cached<gfp_ops, true>(f, r, p, c);
  } else {
    edwards_add_cached<gfp_ops, false>(f, r, p, c);
  }
  return is_sum(r, x1, y1, x2, y2, with_t);
}

// edwards_affine_two on (X_p : Y_p : Z_p) and (X_q : Y_q : Z_q): the
// inversion is called on Z_p Z_q and, for its result w, x_p = X_p Z_q w,
// y_p = Y_p Z_q w, x_q = X_q Z_p w, y_q = Y_q Z_p w, so that x_p Z_p = X_p
// and the rest when w Z_p Z_q = 1. The Y coordinates are the constants 3
// and 7, leaving a variable for w: a formula that read X for Y, or the
// wrong point's Z, fails.
struct affine_ops : gfp_ops {
  gfp_poly inverted;  // what invert was called on
  constexpr void invert(gfp_poly *dst, const gfp_poly *a) {
    inverted = a[0];
    dst[0] = gfp_variable(var_w);
  }
};

constexpr bool prove_edwards_affine_two() {
  affine_ops f;
  const gfp_poly xp = gfp_variable(0), zp = gfp_variable(1), xq = gfp_variable(2),
                 zq = gfp_variable(3), w = gfp_variable(var_w), yp(3), yq(7);
  edwards_point<affine_ops> p = {}, q = {};
  p.X[0] = xp;
  p.Y[0] = yp;
  p.Z[0] = zp;
  q.X[0] = xq;
  q.Y[0] = yq;
  q.Z[0] = zq;
  edwards_affine_pair<affine_ops> a = {};
  edwards_affine_two(f, a, p, q);
  return gfp_poly_equal(f.inverted, zp * zq) && gfp_poly_equal(a.px[0], xp * zq * w) &&
         gfp_poly_equal(a.py[0], yp * zq * w) && gfp_poly_equal(a.qx[0], xq * zp * w) &&
         gfp_poly_equal(a.qy[0], yq * zp * w);
}

}  // namespace proof

#endif
