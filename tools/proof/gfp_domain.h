// SPDX-License-Identifier: MIT
// The GF(p) domain: an element is a polynomial over GF(p), p = 2^255 - 19,
// in the ladder's inputs x_1, x_2, z_2, x_3, z_3 and the swap bit b, with
// b^2 = b (a bit). Running the library's ladder iteration here (the swaps
// and the step of curve25519_field.h, with the field operations as the
// operations of GF(p), which the polynomial domain proves they compute)
// gives its outputs as polynomials, which the proof compares with RFC 7748
// section 5's formulas, written out separately.
#ifndef X25519_PROOF_GFP_DOMAIN_H
#define X25519_PROOF_GFP_DOMAIN_H

#include "../../src/multiplication/karatsuba/curve25519_field.h"

#include <stdint.h>

namespace proof {

__extension__ typedef unsigned __int128 uint128_t;

// An element of GF(p), canonical in [0, p), word 0 the least significant.
struct gfp {
  uint64_t w[4];
};

constexpr gfp gfp_p = {{0xffffffffffffffedu, 0xffffffffffffffffu,
                        0xffffffffffffffffu, 0x7fffffffffffffffu}};

constexpr bool gfp_equal(const gfp &a, const gfp &b) {
  return a.w[0] == b.w[0] && a.w[1] == b.w[1] && a.w[2] == b.w[2] &&
         a.w[3] == b.w[3];
}

constexpr bool gfp_is_zero(const gfp &a) { return gfp_equal(a, gfp{}); }

// a >= b as 256-bit integers.
constexpr bool gfp_not_below(const gfp &a, const gfp &b) {
  for (int32_t i = 3; i >= 0; i--) {
    if (a.w[i] != b.w[i]) {
      return a.w[i] > b.w[i];
    }
  }
  return true;
}

// a - b as 256-bit integers, and the borrow out.
constexpr gfp words_sub(const gfp &a, const gfp &b, uint64_t &borrow) {
  gfp r = {};
  borrow = 0;
  for (uint32_t i = 0; i < 4; i++) {
    const uint128_t d = uint128_t{a.w[i]} - b.w[i] - borrow;
    r.w[i] = static_cast<uint64_t>(d);
    borrow = static_cast<uint64_t>(d >> 64) & 1;
  }
  return r;
}

constexpr gfp words_add(const gfp &a, const gfp &b, uint64_t &carry) {
  gfp r = {};
  carry = 0;
  for (uint32_t i = 0; i < 4; i++) {
    const uint128_t s = uint128_t{a.w[i]} + b.w[i] + carry;
    r.w[i] = static_cast<uint64_t>(s);
    carry = static_cast<uint64_t>(s >> 64);
  }
  return r;
}

// Both operands below p < 2^255, so the sum fits 256 bits.
constexpr gfp gfp_add(const gfp &a, const gfp &b) {
  uint64_t carry = 0, borrow = 0;
  const gfp s = words_add(a, b, carry);
  return gfp_not_below(s, gfp_p) ? words_sub(s, gfp_p, borrow) : s;
}

constexpr gfp gfp_sub(const gfp &a, const gfp &b) {
  uint64_t borrow = 0, carry = 0;
  const gfp d = words_sub(a, b, borrow);
  return borrow ? words_add(d, gfp_p, carry) : d;
}

// The 512-bit product, reduced with 2^256 = 38 (mod p) twice, then by
// subtractions of p.
constexpr gfp gfp_mul(const gfp &a, const gfp &b) {
  uint64_t t[8] = {};
  for (uint32_t i = 0; i < 4; i++) {
    uint64_t carry = 0;
    for (uint32_t j = 0; j < 4; j++) {
      const uint128_t s = uint128_t{a.w[i]} * b.w[j] + t[i + j] + carry;
      t[i + j] = static_cast<uint64_t>(s);
      carry = static_cast<uint64_t>(s >> 64);
    }
    t[i + 4] = carry;
  }
  uint64_t r[5] = {};
  uint64_t carry = 0;
  for (uint32_t i = 0; i < 4; i++) {
    const uint128_t s = uint128_t{t[i + 4]} * 38 + t[i] + carry;
    r[i] = static_cast<uint64_t>(s);
    carry = static_cast<uint64_t>(s >> 64);
  }
  r[4] = carry;  // below 38
  uint128_t s = uint128_t{r[4]} * 38 + r[0];
  gfp out = {};
  out.w[0] = static_cast<uint64_t>(s);
  carry = static_cast<uint64_t>(s >> 64);
  for (uint32_t i = 1; i < 4; i++) {
    s = uint128_t{r[i]} + carry;
    out.w[i] = static_cast<uint64_t>(s);
    carry = static_cast<uint64_t>(s >> 64);
  }
  if (carry) {
    // Beyond 2^256 once more: at most 38 more, and out is now small.
    uint64_t c = 0;
    out = words_add(out, gfp{{38, 0, 0, 0}}, c);
  }
  uint64_t borrow = 0;
  while (gfp_not_below(out, gfp_p)) {
    out = words_sub(out, gfp_p, borrow);
  }
  return out;
}

// a^(p - 2), the inverse of a nonzero a: square and multiply over the bits
// of p - 2 = 2^255 - 21, from the top.
constexpr gfp gfp_inverse(const gfp &a) {
  const gfp e = {{0xffffffffffffffebu, 0xffffffffffffffffu,
                  0xffffffffffffffffu, 0x7fffffffffffffffu}};
  gfp r = {{1, 0, 0, 0}};
  for (int32_t bit = 254; bit >= 0; bit--) {
    r = gfp_mul(r, r);
    if ((e.w[bit / 64] >> (bit % 64)) & 1) {
      r = gfp_mul(r, a);
    }
  }
  return r;
}

constexpr gfp gfp_of(int64_t v) {
  const gfp m = {{static_cast<uint64_t>(v < 0 ? -v : v), 0, 0, 0}};
  return v < 0 ? gfp_sub(gfp{}, m) : m;
}

// ---------------------------------------------------------------------------
// Polynomials over GF(p) in six variables; a monomial's exponents packed
// four bits each (variable 5, the swap bit, at most 1).

constexpr uint32_t gfp_variables = 6;
constexpr uint32_t gfp_terms = 160;
constexpr uint32_t swap_variable = 5;

struct gfp_term {
  uint32_t monomial;
  gfp c;
};

struct gfp_poly {
  uint32_t n = 0;
  gfp_term t[gfp_terms] = {};
  bool error = false;

  constexpr gfp_poly() = default;
  constexpr gfp_poly(int64_t v) {
    if (v != 0) {
      t[0] = {0, gfp_of(v)};
      n = 1;
    }
  }
};

constexpr gfp_poly gfp_variable(uint32_t i) {
  gfp_poly r;
  r.t[0] = {1u << (4 * i), gfp_of(1)};
  r.n = 1;
  return r;
}

// a + k b for k = 1 or -1, merged in monomial order.
constexpr gfp_poly gfp_combine(const gfp_poly &a, const gfp_poly &b,
                               bool subtract) {
  gfp_poly r;
  r.error = a.error || b.error;
  uint32_t i = 0, j = 0;
  while (i < a.n || j < b.n) {
    gfp_term next = {};
    if (j == b.n || (i < a.n && a.t[i].monomial < b.t[j].monomial)) {
      next = a.t[i++];
    } else {
      const gfp bc = subtract ? gfp_sub(gfp{}, b.t[j].c) : b.t[j].c;
      if (i == a.n || b.t[j].monomial < a.t[i].monomial) {
        next = {b.t[j].monomial, bc};
      } else {
        next = {a.t[i].monomial, gfp_add(a.t[i].c, bc)};
        i++;
      }
      j++;
    }
    if (gfp_is_zero(next.c)) {
      continue;
    }
    if (r.n == gfp_terms) {
      r.error = true;
      return r;
    }
    r.t[r.n++] = next;
  }
  return r;
}

constexpr gfp_poly operator+(const gfp_poly &a, const gfp_poly &b) {
  return gfp_combine(a, b, false);
}
constexpr gfp_poly operator-(const gfp_poly &a, const gfp_poly &b) {
  return gfp_combine(a, b, true);
}

// The product of two monomials, b^2 reduced to b; false when an exponent
// would exceed four bits.
constexpr bool monomial_mul(uint32_t x, uint32_t y, uint32_t &out) {
  out = 0;
  for (uint32_t v = 0; v < gfp_variables; v++) {
    uint32_t e = ((x >> (4 * v)) & 15) + ((y >> (4 * v)) & 15);
    if (v == swap_variable && e > 1) {
      e = 1;
    }
    if (e > 15) {
      return false;
    }
    out |= e << (4 * v);
  }
  return true;
}

constexpr gfp_poly operator*(const gfp_poly &a, const gfp_poly &b) {
  gfp_poly r;
  r.error = a.error || b.error;
  for (uint32_t i = 0; i < a.n; i++) {
    gfp_poly row;
    for (uint32_t j = 0; j < b.n; j++) {
      gfp_poly one;
      uint32_t m = 0;
      if (!monomial_mul(a.t[i].monomial, b.t[j].monomial, m)) {
        r.error = true;
        return r;
      }
      one.t[0] = {m, gfp_mul(a.t[i].c, b.t[j].c)};
      one.n = 1;
      row = row + one;
    }
    r = r + row;
  }
  return r;
}

constexpr bool gfp_poly_equal(const gfp_poly &a, const gfp_poly &b) {
  if (a.error || b.error || a.n != b.n) {
    return false;
  }
  for (uint32_t i = 0; i < a.n; i++) {
    if (a.t[i].monomial != b.t[i].monomial || !gfp_equal(a.t[i].c, b.t[i].c)) {
      return false;
    }
  }
  return true;
}

// The value of a at a point (one value per variable), for checking the
// domain against GMP.
constexpr gfp gfp_poly_evaluate(const gfp_poly &a, const gfp (&point)[6]) {
  gfp sum = {};
  for (uint32_t i = 0; i < a.n; i++) {
    gfp m = a.t[i].c;
    for (uint32_t v = 0; v < gfp_variables; v++) {
      for (uint32_t e = 0; e < ((a.t[i].monomial >> (4 * v)) & 15); e++) {
        m = gfp_mul(m, point[v]);
      }
    }
    sum = gfp_add(sum, m);
  }
  return sum;
}

// Bits as polynomials: x ^ y = x + y - 2 x y for x, y in {0, 1}.
struct gfp_flag {
  gfp_poly v;
  constexpr gfp_flag() = default;
  constexpr gfp_flag(int32_t k) : v(k) {}
  constexpr gfp_flag(const gfp_poly &p) : v(p) {}
  constexpr gfp_flag operator^(const gfp_flag &o) const {
    return gfp_flag(v + o.v - gfp_poly(2) * v * o.v);
  }
};

// The element policy: an element's value in limb 0, the others unused; the
// field operations are those of GF(p).
struct gfp_ops {
  typedef gfp_poly limb;
  typedef gfp_poly element[5];
  typedef gfp_flag flag;

  constexpr void add(gfp_poly *dst, const gfp_poly *a, const gfp_poly *b) {
    dst[0] = a[0] + b[0];
  }
  constexpr void sub(gfp_poly *dst, const gfp_poly *a, const gfp_poly *b) {
    dst[0] = a[0] - b[0];
  }
  constexpr void mul(gfp_poly *dst, const gfp_poly *a, const gfp_poly *b) {
    dst[0] = a[0] * b[0];
  }
  constexpr void square(gfp_poly *dst, const gfp_poly *a) {
    dst[0] = a[0] * a[0];
  }
  // 121665 a, as the polynomial domain proves field_mul_a24 computes.
  constexpr void mul_a24(gfp_poly *dst, const gfp_poly *a) {
    dst[0] = gfp_poly(121665) * a[0];
  }
  // s ? b : a and s ? a : b, as the bit domain proves field_cswap gives.
  constexpr void cswap(const gfp_flag &s, gfp_poly *a, gfp_poly *b) {
    const gfp_poly d = s.v * (b[0] - a[0]);
    a[0] = a[0] + d;
    b[0] = b[0] - d;
  }
  // The Edwards sequence's own two: the carry chain keeps the value (the
  // polynomial domain proves field_normalise does), and a small constant.
  constexpr void carry(gfp_poly *dst, const gfp_poly *a) { dst[0] = a[0]; }
  constexpr void set(gfp_poly *dst, int64_t v) { dst[0] = gfp_poly(v); }
  constexpr void step(const gfp_poly *x_1, gfp_poly *x_2, gfp_poly *z_2,
                      gfp_poly *x_3, gfp_poly *z_3) {
    generic::ladder_step(*this, x_1, x_2, z_2, x_3, z_3);
  }
};

}  // namespace proof

#endif
