// SPDX-License-Identifier: MIT
// The ladder's iteration (the two masked swaps and the step) against
// RFC 7748 section 5, as polynomials over GF(p) in x_1, x_2, z_2, x_3, z_3
// and the scalar bit b (b^2 = b), for a pending swap of 0 and of 1.
#ifndef X25519_PROOF_LADDER_PROOFS_H
#define X25519_PROOF_LADDER_PROOFS_H

#include "gfp_domain.h"

namespace proof {

// The Montgomery coefficient of Curve25519.
constexpr int64_t curve_A = 486662;

struct ladder_point {
  gfp_poly x_2, z_2, x_3, z_3;
};

// RFC 7748 section 5, one iteration, written out: the swap selects
// (x_2, x_3) or (x_3, x_2) by w = pending ^ b, and then
//   x_3' = (DA + CB)^2           = 4 (x_2 x_3 - z_2 z_3)^2
//   z_3' = x_1 (DA - CB)^2       = 4 x_1 (x_3 z_2 - x_2 z_3)^2
//   x_2' = AA BB                 = (x_2^2 - z_2^2)^2
//   z_2' = E (AA + a24 E)        = 4 x_2 z_2 (x_2^2 + A x_2 z_2 + z_2^2)
// multiplied out as on the right (E = 4 x_2 z_2, and a24 = (A - 2) / 4), so
// that the step's own sequence of operations is not repeated here.
constexpr ladder_point rfc7748_iteration(const gfp_poly &x_1,
                                         const gfp_poly &x_2,
                                         const gfp_poly &z_2,
                                         const gfp_poly &x_3,
                                         const gfp_poly &z_3,
                                         const gfp_poly &w) {
  const gfp_poly keep = gfp_poly(1) - w;
  const gfp_poly X2 = keep * x_2 + w * x_3, X3 = keep * x_3 + w * x_2;
  const gfp_poly Z2 = keep * z_2 + w * z_3, Z3 = keep * z_3 + w * z_2;
  const gfp_poly four(4);
  const gfp_poly sum = X2 * X3 - Z2 * Z3;
  const gfp_poly difference = X3 * Z2 - X2 * Z3;
  const gfp_poly squares = X2 * X2 - Z2 * Z2;
  return {squares * squares,
          four * X2 * Z2 * (X2 * X2 + gfp_poly(curve_A) * X2 * Z2 + Z2 * Z2),
          four * sum * sum, four * x_1 * difference * difference};
}

// The library's iteration from the pending swap `pending`, with bit b.
constexpr bool prove_ladder_iteration(int32_t pending) {
  gfp_ops f;
  generic::ladder_state<gfp_ops> s = {};
  const gfp_poly b = gfp_variable(swap_variable);
  s.x_1[0] = gfp_variable(0);
  s.x_2[0] = gfp_variable(1);
  s.z_2[0] = gfp_variable(2);
  s.x_3[0] = gfp_variable(3);
  s.z_3[0] = gfp_variable(4);
  s.swap = gfp_flag(pending);
  const ladder_point want =
      rfc7748_iteration(s.x_1[0], s.x_2[0], s.z_2[0], s.x_3[0], s.z_3[0],
                        pending == 0 ? b : gfp_poly(1) - b);
  generic::ladder_iteration(f, s, gfp_flag(b));
  return gfp_poly_equal(s.x_2[0], want.x_2) &&
         gfp_poly_equal(s.z_2[0], want.z_2) &&
         gfp_poly_equal(s.x_3[0], want.x_3) &&
         gfp_poly_equal(s.z_3[0], want.z_3) && gfp_poly_equal(s.swap.v, b);
}

}  // namespace proof

#endif
