// SPDX-License-Identifier: MIT
// The no-overflow proof of Ed25519 signing and verification
// (curve25519_signature.inc). The field sequences are the library's own,
// of curve25519_edwards.h and curve25519_ed25519.h, run on the interval
// operations of base_model.h and ed25519_model.h; what the library decides
// by branching on public values (which digit is added where, the sign of
// an entry) is covered by hulls and by an invariant of the verifier's
// chain, so that the proof holds for every key, message and signature.
// The scalars modulo L have their own proof (scalar_model.h).
#ifndef X25519_BOUNDS_SIGNATURE_MODEL_H
#define X25519_BOUNDS_SIGNATURE_MODEL_H

#include "../../src/multiplication/karatsuba/curve25519_ed25519.h"
#include "base_model.h"
#include "codec_model.h"
#include "ed25519_model.h"
#include "interval.h"

namespace bounds {

// The public key and signing: [k]B for any 32-byte scalar (the secret
// scalar, clamped, and the nonce, below L, alike): its digits, recoded from
// any 32 bytes, within the table's [-16, 16], and its point with the ranges
// the fixed-base proof found, which no digit changes (base_model.h); then
// the affine pair of two such points by one inversion, the public key's
// own inversion, and the encodings of the coordinates.
constexpr ledger prove_ed25519_sign() {
  ledger log;
  edwards_ops f{{log, base_table_hull}};
  small_int scalar[32];
  for (small_int &byte : scalar) {
    byte = small_int(range{0, 255}, false);
  }
  small_int digit[edwards_digits];
  scalar_recode(digit, scalar);
  {
    const scope in(log, op::base_select);
    for (const small_int &d : digit) {
      if (d.overflow) {
        log.fail(check::digit_range, d.r);
      }
      log.require(check::digit_range, d.r, {-int128_t{edwards_entries}, edwards_entries});
      log.digits_seen = hull(log.digits_seen, d.r);
    }
  }
  const edwards_point<edwards_ops> &point = base_proved.point;
  edwards_affine_pair<edwards_ops> a;
  edwards_affine_two(f, a, point, point);
  for (const field_range *c : {&a.px, &a.py, &a.qx, &a.qy}) {
    encode_point(log, *c, op::encode_point);
  }
  field_range inverse = {}, x = {}, y = {};
  f.invert(inverse, point.Z);
  f.mul(x, point.X, inverse);
  f.mul(y, point.Y, inverse);
  encode_point(log, x, op::encode_point);
  encode_point(log, y, op::encode_point);
  return log;
}

typedef edwards_cached<order_ops> cached_range;
typedef edwards_entry<order_ops> entry_range;

constexpr cached_range cached_hull(const cached_range &a, const cached_range &b) {
  return {field_hull(a.yplusx, b.yplusx), field_hull(a.yminusx, b.yminusx),
          field_hull(a.z2, b.z2), field_hull(a.t2d, b.t2d)};
}

// Every entry a table of odd multiples hands the chain: any of its eight,
// negated or not (y + x and y - x exchanged, 2dT negated in 64 bits).
constexpr cached_range table_entry_hull(ledger &log, const cached_range (&table)[8]) {
  cached_range h = table[0];
  for (const cached_range &c : table) {
    h = cached_hull(h, c);
  }
  const field_range both = field_hull(h.yplusx, h.yminusx);
  h.yplusx = both;
  h.yminusx = both;
  for (range &limb : h.t2d.limb) {
    limb = hull(limb, log.see(range_sub(log, exactly(0), limb), width::bits64));
  }
  return h;
}

// The operations of one position of the verifier's chain: a doubling with
// T or without, an addition of a cached entry or of a table entry, with T
// or without. A range closed under each alone is closed under any
// sequence of them, whatever the digits.
constexpr ed25519_point chain_step(order_ops &f, const ed25519_point &s,
                                   const cached_range &cached, const entry_range &entry) {
  ed25519_point d_t = s, d = s, c_t = s, c = s, e_t = s, e = s;
  edwards_double<order_ops, true>(f, d_t, s);
  edwards_double<order_ops, false>(f, d, s);
  edwards_add_cached<order_ops, true>(f, c_t, s, cached);
  edwards_add_cached<order_ops, false>(f, c, s, cached);
  edwards_add_entry<order_ops, true>(f, e_t, s, entry);
  edwards_add_entry<order_ops, false>(f, e, s, entry);
  return point_hull(point_hull(point_hull(s, d_t), point_hull(d, c_t)),
                    point_hull(point_hull(c, e_t), e));
}

// Ranges that hold before every position of the chain: they contain the
// neutral point it starts from, and every operation from them stays within
// them.
constexpr ed25519_point chain_invariant(order_ops &f, const cached_range &cached,
                                        const entry_range &entry) {
  constexpr uint32_t iteration_limit = 32;
  ed25519_point s = {};
  f.set(s.X, 0);
  f.set(s.Y, 1);
  f.set(s.Z, 1);
  f.set(s.T, 0);
  for (uint32_t k = 1; k <= iteration_limit; k++) {
    const ed25519_point next = chain_step(f, s, cached, entry);
    f.log.ladder_iterations = k;
    if (point_within(next, s)) {
      return s;
    }
    s = next;
  }
  f.log.fail(check::fixed_point, s.X.limb[1]);
  return s;
}

// What the chain adds, from any signature of any key: A and R decoded,
// their points (x : y : 1 : xy), negated or not, and the entries of their
// tables of odd multiples; the entries of the fixed-base table for nonzero
// digits, which the hull of the masked selection covers. Evaluated on its
// own, so that the chain has a budget of constant evaluation of its own.
struct verify_inputs {
  ledger log;
  cached_range cached;
  entry_range entry;
};

constexpr verify_inputs verify_inputs_of() {
  verify_inputs v = {};
  ed25519_ops f{{v.log, base_table_hull}};
  field_range x = {}, y = {};
  ed25519_decode_model(f, x, y);
  // The point and its table are the order check's operations.
  order_ops g{{v.log, base_table_hull}};
  ed25519_point p = {};
  p.X = x;
  p.Y = y;
  g.set(p.Z, 1);
  g.mul(p.T, x, y);
  ed25519_point negated = p;
  edwards_negate(g, negated.X);
  edwards_negate(g, negated.T);
  p = point_hull(p, negated);
  cached_range table[8] = {};
  edwards_odd_multiples(g, table, p, field_exact(edwards_d2));
  v.cached = table_entry_hull(v.log, table);
  edwards_ops b{{v.log, base_table_hull}};
  edwards_entry<edwards_ops> e = {};
  b.select(e, 0, small_int(range{-15, 15}, false));
  v.entry = {e.yplusx, e.yminusx, e.xy2d};
  return v;
}

constexpr verify_inputs verify_inputs_proved = verify_inputs_of();

// The chain, the factor 8 and the comparisons with the neutral point.
constexpr ledger prove_ed25519_verify() {
  ledger log;
  order_ops f{{log, base_table_hull}};
  const ed25519_point s = chain_invariant(f, verify_inputs_proved.cached, verify_inputs_proved.entry);
  ed25519_point d8 = {};
  edwards_mul_cofactor(f, d8, s);
  field_range zero = {};
  f.set(zero, 0);
  ed25519_compare(f, d8.X, zero);
  ed25519_compare(f, d8.Y, d8.Z);
  return log;
}

}  // namespace bounds

#endif
