// SPDX-License-Identifier: MIT
// The fixed base's table, as committed, against the points its entries
// stand for: row r, entry j holds j 1024^r B in affine form (y + x, y - x,
// 2dxy). Shown in GF(p) by the addition law, cross-multiplied (no
// division): row 0's entry 1 is on the curve with y = 4/5, the Edwards
// image of u = 9 (RFC 7748 section 4.1); each entry carries 2dxy = 2d x y
// for its own x and y; entry j + 1 of a row is entry j plus entry 1; and
// entry 1 of row r + 1 is six doublings of entry 16 of row r (64 16 = 1024).
#ifndef X25519_PROOF_TABLE_PROOFS_H
#define X25519_PROOF_TABLE_PROOFS_H

#include "edwards_proofs.h"

namespace proof {

#include "../../src/multiplication/karatsuba/curve25519_base_table.inc"

struct affine {
  gfp x, y;
};

// The constants, computed once: 1/2, 2d and y of the base point.
struct table_constants {
  gfp half, d2, base_y;
};

constexpr table_constants table_constants_make() {
  table_constants c = {};
  c.half = gfp_inverse(gfp_of(2));
  c.d2 = gfp_add(edwards_d, edwards_d);
  c.base_y = gfp_mul(gfp_of(4), gfp_inverse(gfp_of(5)));
  return c;
}

constexpr table_constants table_constant = table_constants_make();

// The value of five limbs of radix 2^51, reduced: carries that floor bring
// every limb into [0, 2^51), the carry out of limb 4 returning as 19, until
// the value is in [0, 2^255); then p is subtracted if it is reached, and
// the 255 bits are packed into words.
constexpr gfp limbs_value(const int64_t *limb) {
  __extension__ typedef __int128 wide_t;
  wide_t c[5] = {limb[0], limb[1], limb[2], limb[3], limb[4]};
  for (uint32_t round = 0; round < 4; round++) {
    for (uint32_t k = 0; k < 5; k++) {
      const wide_t carry = c[k] >> 51;
      c[k] -= carry * (wide_t{1} << 51);
      c[(k + 1) % 5] += k < 4 ? carry : 19 * carry;
    }
  }
  gfp v = {};
  for (uint32_t k = 0; k < 5; k++) {
    const uint32_t bit = 51 * k;
    const uint64_t x = static_cast<uint64_t>(c[k]);
    v.w[bit / 64] |= x << (bit % 64);
    if (bit % 64 > 13 && bit / 64 + 1 < 4) {
      v.w[bit / 64 + 1] |= x >> (64 - bit % 64);
    }
  }
  uint64_t borrow = 0;
  return gfp_not_below(v, gfp_p) ? words_sub(v, gfp_p, borrow) : v;
}

// An entry's point, and whether its third value is 2dxy of it.
constexpr bool entry_point(const int64_t *entry, affine &p) {
  const gfp yplusx = limbs_value(entry), yminusx = limbs_value(entry + 5);
  const gfp xy2d = limbs_value(entry + 10);
  p.x = gfp_mul(gfp_sub(yplusx, yminusx), table_constant.half);
  p.y = gfp_mul(gfp_add(yplusx, yminusx), table_constant.half);
  return gfp_equal(xy2d, gfp_mul(gfp_mul(table_constant.d2, p.x), p.y)) &&
         entry[15] == 0;
}

constexpr bool on_curve(const affine &p) {
  const gfp xx = gfp_mul(p.x, p.x), yy = gfp_mul(p.y, p.y);
  return gfp_equal(gfp_sub(yy, xx),
                   gfp_add(gfp_of(1), gfp_mul(edwards_d, gfp_mul(xx, yy))));
}

// r = p + q by the law, cross-multiplied: r.x (1 + d x1 x2 y1 y2) =
// x1 y2 + y1 x2 and r.y (1 - d x1 x2 y1 y2) = y1 y2 + x1 x2.
constexpr bool is_affine_sum(const affine &r, const affine &p,
                             const affine &q) {
  const gfp dxy =
      gfp_mul(edwards_d, gfp_mul(gfp_mul(p.x, q.x), gfp_mul(p.y, q.y)));
  const gfp one = gfp_of(1);
  return gfp_equal(gfp_mul(r.x, gfp_add(one, dxy)),
                   gfp_add(gfp_mul(p.x, q.y), gfp_mul(p.y, q.x))) &&
         gfp_equal(gfp_mul(r.y, gfp_sub(one, dxy)),
                   gfp_add(gfp_mul(p.y, q.y), gfp_mul(p.x, q.x)));
}

struct projective {
  gfp X, Y, Z;
};

// 2p by the law in homogeneous form: with x = X/Z, y = Y/Z,
// x_3 = 2XYZ^2 / (Z^4 + dX^2Y^2), y_3 = (X^2 + Y^2)Z^2 / (Z^4 - dX^2Y^2).
constexpr projective projective_double(const projective &p) {
  const gfp xx = gfp_mul(p.X, p.X), yy = gfp_mul(p.Y, p.Y);
  const gfp zz = gfp_mul(p.Z, p.Z), z4 = gfp_mul(zz, zz);
  const gfp dxy = gfp_mul(edwards_d, gfp_mul(xx, yy));
  const gfp plus = gfp_add(z4, dxy), minus = gfp_sub(z4, dxy);
  const gfp xy2 = gfp_mul(gfp_of(2), gfp_mul(p.X, p.Y));
  return {gfp_mul(gfp_mul(xy2, zz), minus),
          gfp_mul(gfp_mul(gfp_add(xx, yy), zz), plus), gfp_mul(plus, minus)};
}

// Row 0's entry 1: on the curve, y = 4/5.
constexpr bool prove_base_point() {
  affine base = {};
  return entry_point(edwards_base_table[0][0], base) && on_curve(base) &&
         gfp_equal(base.y, table_constant.base_y);
}

// One row: each entry's 2dxy, entry 1 on the curve, entry j + 1 = entry j +
// entry 1, and the next row's entry 1 six doublings of entry 16.
constexpr bool prove_base_row(uint32_t row) {
  affine first = {}, previous = {};
  if (!entry_point(edwards_base_table[row][0], first) || !on_curve(first)) {
    return false;
  }
  previous = first;
  for (uint32_t j = 1; j < edwards_entries; j++) {
    affine p = {};
    if (!entry_point(edwards_base_table[row][j], p) ||
        !is_affine_sum(p, previous, first)) {
      return false;
    }
    previous = p;
  }
  if (row + 1 == edwards_rows) {
    return true;
  }
  projective q = {previous.x, previous.y, gfp_of(1)};
  for (uint32_t k = 0; k < 6; k++) {
    q = projective_double(q);
  }
  affine next = {};
  return entry_point(edwards_base_table[row + 1][0], next) &&
         gfp_equal(q.X, gfp_mul(next.x, q.Z)) &&
         gfp_equal(q.Y, gfp_mul(next.y, q.Z));
}

// Every row, each in a constant evaluation of its own (each within the
// compilers' default limits): row_proved<R> asserts rows 0 to R.
template <uint32_t R>
struct row_proved {
  static_assert(prove_base_row(R),
                "a row of the fixed-base table is not the points it stands for");
  static constexpr bool value = row_proved<R - 1>::value;
};
template <>
struct row_proved<0> {
  static_assert(prove_base_row(0),
                "a row of the fixed-base table is not the points it stands for");
  static constexpr bool value = true;
};

}  // namespace proof

#endif
