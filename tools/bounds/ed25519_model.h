// SPDX-License-Identifier: MIT
// The no-overflow proof of curve25519_basic_public_from_ed25519. Its field
// sequences are not modelled here: curve25519_edwards.h holds them once,
// generic over the field operations, and this file runs them on intervals
// (the field operations of base_model.h, through the library's operation
// sets), so that the proof evaluates the very calls the library makes. What the library decides by branching (is
// v x^2 equal to u or to -u, the parity of x, each bit of L) is public
// control flow: the proof takes the hull over both outcomes of each, so it
// holds for any 32-byte key.
#ifndef X25519_BOUNDS_ED25519_MODEL_H
#define X25519_BOUNDS_ED25519_MODEL_H

#include "../../src/multiplication/karatsuba/curve25519_edwards.h"
#include "../../src/multiplication/karatsuba/curve25519_field.h"
#include "base_model.h"
#include "field_ops.h"
#include "interval.h"

namespace bounds {

// The Ed25519 conversion's two operation sets of curve25519_ops.h on the
// intervals of base_model.h, as the library instantiates them with its own
// operations: decoding and the map to u, and the order check.
typedef generic::ed25519_ops<edwards_field> ed25519_ops;
typedef generic::order_ops<edwards_field> order_ops;

typedef edwards_point<order_ops> ed25519_point;

constexpr field_range field_exact(const int64_t (&limbs)[5]) {
  field_range r = {};
  for (uint32_t i = 0; i < 5; i++) {
    r.limb[i] = exactly(limbs[i]);
  }
  return r;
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

constexpr ed25519_point point_hull(const ed25519_point &a,
                                   const ed25519_point &b) {
  return {field_hull(a.X, b.X), field_hull(a.Y, b.Y), field_hull(a.Z, b.Z),
          field_hull(a.T, b.T)};
}

constexpr bool point_within(const ed25519_point &a, const ed25519_point &b) {
  return field_within(a.X, b.X) && field_within(a.Y, b.Y) &&
         field_within(a.Z, b.Z) && field_within(a.T, b.T);
}

// field_equal of the library: a subtraction and the carry chain, whose
// result it only compares with zero.
template <class F>
constexpr void ed25519_compare(F &f, const field_range &a,
                               const field_range &b) {
  field_range d = {};
  f.sub(d, a, b);
  f.carry(d, d);
}

// Ranges that hold before every step of the order check's double-and-add
// (and of the three doublings to [8]P): they contain P, and one step from
// them, with the addition of Q or without, stays within them, so by
// induction they hold after any number of steps whatever the bits.
constexpr ed25519_point ed25519_order_invariant(
    order_ops &f, const ed25519_point &p,
    const edwards_entry<order_ops> &q) {
  constexpr uint32_t iteration_limit = 32;
  ed25519_point s = p;
  for (uint32_t k = 1; k <= iteration_limit; k++) {
    ed25519_point doubled = s;
    edwards_double_add(f, doubled, q, false);
    ed25519_point added = s;
    edwards_double_add(f, added, q, true);
    const ed25519_point next = point_hull(doubled, added);
    f.log.ladder_iterations = k;
    if (point_within(next, s)) {
      return s;
    }
    s = point_hull(s, next);
  }
  f.log.fail(check::fixed_point, s.X.limb[1]);
  return s;
}

// The decoding of any 32-byte encoding (decode_edwards): y as
// decode_edwards_y unpacks it (limbs in [0, 2^51)), the candidate root and
// the comparisons of v x^2 with u and -u, x rotated by sqrt(-1) or not,
// carried for the tests of zero and parity, negated or not.
constexpr void ed25519_decode_model(ed25519_ops &f, field_range &x, field_range &y) {
  for (range &limb : y.limb) {
    limb = {0, pow2(51) - 1};
  }
  edwards_root<ed25519_ops> r = {};
  edwards_root_uv(f, r, y, field_exact(edwards_d));
  edwards_root_candidate(f, r);
  ed25519_compare(f, r.check, r.u);
  ed25519_compare(f, r.check, r.neg_u);
  field_range rotated = r.x;
  edwards_root_rotate(f, rotated, field_exact(field_sqrt_m1));
  x = field_hull(r.x, rotated);
  field_range carried = {};
  f.carry(carried, x);
  field_range negated = x;
  edwards_negate(f, negated);
  x = field_hull(x, negated);
}

// The whole arithmetic of the conversion of any 32-byte Ed25519 public key:
// the decoding, the point and its entry, the order check, and
// u = (1 + y) / (1 - y).
constexpr ledger prove_ed25519() {
  ledger log;
  ed25519_ops f{{log, base_table_hull}};
  order_ops g{{log, base_table_hull}};
  field_range x = {}, y = {};
  ed25519_decode_model(f, x, y);

  ed25519_point p = {};
  edwards_entry<order_ops> q = {};
  edwards_from_affine(g, p, q, x, y, field_exact(edwards_d2));
  const ed25519_point s = ed25519_order_invariant(g, p, q);
  // edwards_is_neutral: X against zero, Y against Z.
  field_range zero = {};
  g.set(zero, 0);
  ed25519_compare(g, s.X, zero);
  ed25519_compare(g, s.Y, s.Z);

  field_range u = {};
  edwards_affine_to_u(f, u, y);
  // field_encode_public starts with the carry chain.
  f.carry(u, u);
  return log;
}

}  // namespace bounds

#endif
