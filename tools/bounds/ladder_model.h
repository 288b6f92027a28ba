// SPDX-License-Identifier: MIT
// Interval model of the Montgomery ladder of curve25519_basic.cpp, and the
// whole proof: decoding, the ladder to a fixed point, the final swap, the
// inversion, the last multiplication and the encoding.
#ifndef X25519_BOUNDS_LADDER_MODEL_H
#define X25519_BOUNDS_LADDER_MODEL_H

#include "codec_model.h"
#include "field_model.h"
#include "interval.h"

namespace bounds {

struct ladder_state {
  field_range x_2, z_2, x_3, z_3;
};

constexpr field_range field_constant(int128_t v) {
  return {{exactly(v), exactly(0), exactly(0), exactly(0), exactly(0)}};
}

constexpr field_range field_hull(const field_range &a, const field_range &b) {
  field_range r = {};
  for (uint32_t i = 0; i < 5; i++) {
    r.limb[i] = hull(a.limb[i], b.limb[i]);
  }
  return r;
}

constexpr bool field_within(const field_range &a, const field_range &b) {
  for (uint32_t i = 0; i < 5; i++) {
    if (!within(a.limb[i], b.limb[i])) {
      return false;
    }
  }
  return true;
}

// Whatever the flag, each element ends up holding one of the two: the XOR
// under a mask creates no value of its own.
constexpr void cswap(field_range &a, field_range &b) {
  a = b = field_hull(a, b);
}

// One step of the ladder from the given ranges: the eighteen operations in
// the library's order.
constexpr ladder_state ladder_step(ledger &log, ladder_state s,
                                   const field_range &x_1) {
  const field_range A = field_add(log, s.x_2, s.z_2);
  const field_range AA = field_square(log, A);
  const field_range B = field_sub(log, s.x_2, s.z_2);
  const field_range BB = field_square(log, B);
  const field_range E = field_sub(log, AA, BB);
  const field_range C = field_add(log, s.x_3, s.z_3);
  const field_range D = field_sub(log, s.x_3, s.z_3);
  const field_range DA = field_mul(log, D, A);
  const field_range CB = field_mul(log, C, B);
  field_range t0 = field_add(log, DA, CB);
  s.x_3 = field_square(log, t0);
  t0 = field_sub(log, DA, CB);
  t0 = field_square(log, t0);
  s.z_3 = field_mul(log, t0, x_1);
  s.x_2 = field_mul(log, AA, BB);
  t0 = field_mul_a24(log, E);
  t0 = field_add(log, AA, t0);
  s.z_2 = field_mul(log, E, t0);
  return s;
}

// One pass of the ladder's loop: both swaps, then the step.
constexpr ladder_state ladder_iteration(ledger &log, ladder_state s,
                                        const field_range &x_1) {
  cswap(s.x_2, s.x_3);
  cswap(s.z_2, s.z_3);
  return ladder_step(log, s, x_1);
}

constexpr bool ladder_within(const ladder_state &a, const ladder_state &b) {
  return field_within(a.x_2, b.x_2) && field_within(a.z_2, b.z_2) &&
         field_within(a.x_3, b.x_3) && field_within(a.z_3, b.z_3);
}

constexpr ladder_state ladder_hull(const ladder_state &a,
                                   const ladder_state &b) {
  return {field_hull(a.x_2, b.x_2), field_hull(a.z_2, b.z_2),
          field_hull(a.x_3, b.x_3), field_hull(a.z_3, b.z_3)};
}

// Ranges that hold before every one of the 255 steps: they contain the
// start values, and one step from them stays within them, so by induction
// they hold after any number of steps, whatever the scalar bits.
constexpr ladder_state ladder_invariant(ledger &log, const field_range &x_1) {
  constexpr uint32_t iteration_limit = 32;
  ladder_state s = {field_constant(1), field_constant(0), x_1,
                    field_constant(1)};
  for (uint32_t k = 1; k <= iteration_limit; k++) {
    const ladder_state next = ladder_iteration(log, s, x_1);
    log.ladder_iterations = k;
    if (ladder_within(next, s)) {
      return s;
    }
    s = ladder_hull(s, next);
  }
  log.fail(check::fixed_point, s.x_2.limb[1]);
  return s;
}

// The whole computation of curve25519 on any scalar and any 32 bytes.
constexpr ledger prove() {
  ledger log;
  const field_range x_1 = decode_point(log);
  ladder_state s = ladder_invariant(log, x_1);
  cswap(s.x_2, s.x_3);
  cswap(s.z_2, s.z_3);
  const field_range z_2 = field_invert(log, s.z_2);
  const field_range dst = field_mul(log, s.x_2, z_2);
  encode_point(log, dst, op::encode_point);
  // encode_point's contract itself: any limbs below 2^58 in magnitude.
  field_range contract = {};
  for (range &limb : contract.limb) {
    limb = below(pow2(58));
  }
  encode_point(log, contract, op::encode_point_contract);
  return log;
}

}  // namespace bounds

#endif
