// SPDX-License-Identifier: MIT
// The fixed-base scalar multiplication of curve25519_basic.cpp, written once
// over a policy F of field operations: the library instantiates it with its
// own operations on field_t, the no-overflow proof (tools/bounds) with
// interval models of the same operations, so that the proof runs the very
// sequence the library runs. A private header of the library: it is not
// installed, and only the library source and the proof include it.
//
// The curve is the twisted Edwards curve -x^2 + y^2 = 1 + d x^2 y^2,
// d = -121665/121666, birationally equivalent to Curve25519 by
// u = (1 + y) / (1 - y) (RFC 7748 section 4.1); the base point u = 9 is the
// point with y = 4/5. Points are held in extended coordinates (X : Y : Z : T)
// with x = X/Z, y = Y/Z and T = XY/Z, and the formulas are those of Hisil,
// Wong, Carter and Dawson, "Twisted Edwards curves revisited" (2008), for
// a = -1: complete, so that no input needs a case of its own.
//
// The scalar k (clamped: below 2^255, bit 254 set) is written in 52 signed
// digits of radix 32, k = sum e_i 32^i with e_i in [-16, 16) and the last
// in [0, 1]. A constant table holds j 32^(2r) B for rows r = 0..25 and
// j = 1..16, each in affine form as (y + x, y - x, 2dxy), so that
// [k]B = 32 (sum over odd i) + (sum over even i), each sum 26 additions of
// an entry selected from its row. Per public key: 51 additions (the first
// odd digit's entry is converted, not added), 5 doublings and one
// inversion; 373 multiplications and 20 squarings besides the inversion
// (divsteps, curve25519_divsteps.h), and 832 entries scanned. With the
// ladder's inversion chain instead, 384 multiplications and 274 squarings in
// all, against 1286 and 1274 for the ladder; counted that way, radix 16
// would need 465 multiplications and 512 entries, radix 64 324
// multiplications but 1376 entries of an 88 KiB table: radix 32 costs the
// fewest instructions (5% fewer than radix 16, 2% fewer than radix 64).
//
// F provides, each writing through its first argument and accepting it
// equal to an operand:
//   element                    a field element
//   digit                      a signed digit of the scalar
//   set(dst, v)                dst = the small constant v
//   add, sub, mul, square      as field_add, field_sub, field_mul,
//   invert, carry (dst, ...)   field_square, field_invert, and the carry
//                              chain on an element's own limbs
//   select(entry, row, e)      entry = e 32^(2 row) B, for e in [-16, 16]
#ifndef CURVE25519_EDWARDS_H
#define CURVE25519_EDWARDS_H

#include "curve25519_compiler.h"

#include <stdint.h>

// Each pass and each doubling is compiled once as one block of straight-line
// field arithmetic, as the ladder step is, and called where needed; whether
// the block inlines its products too is up to F's mul and square. Not in an
// unoptimised build, which gains no speed from it: there every inlined
// operation keeps a stack frame of its own, and a pass would need 12 KB.
#if defined(__OPTIMIZE__)
#define EDWARDS_STEP X25519_FLATTEN_ATTRIBUTE X25519_NOINLINE
#else
#define EDWARDS_STEP X25519_NOINLINE
#endif
// How a pass and a doubling, which are calls, take their operation set: by
// value under Clang, which passes the library's set, an empty object, in no
// register at all, where a reference would keep a register for an address
// that nothing reads; by reference elsewhere, where GCC folds the doublings
// of the fixed base and of the order check into one function. The proofs'
// sets, a reference to their ledger and a table's hull, copy cheaply.
#if defined(__clang__)
#define EDWARDS_OPS(F) F
#else
#define EDWARDS_OPS(F) F &
#endif

// Bits per digit. 51 windows of 5 bits cover bits 0 to 254; the last of
// them holds bit 254 and so is at least 16, which always carries into one
// more digit.
constexpr uint32_t edwards_window = 5;
constexpr uint32_t edwards_digits = 52;
constexpr uint32_t edwards_rows = edwards_digits / 2;  // a pair of digits each
constexpr uint32_t edwards_entries = 1u << (edwards_window - 1);  // 1..16

template <class F>
struct edwards_point {
  typename F::element X, Y, Z, T;
};

// An affine point as (y + x, y - x, 2dxy): the three values the addition
// multiplies by. Its negation (-x, y) is (y - x, y + x, -2dxy).
template <class F>
struct edwards_entry {
  typename F::element yplusx, yminusx, xy2d;
};

// Everything the multiplication holds that depends on the scalar, in one
// place, so that the caller can wipe it afterwards.
template <class F>
struct edwards_base_state {
  typename F::digit digit[edwards_digits];
  edwards_entry<F> entry;
  edwards_point<F> point;
};

// The clamped scalar's 52 windows of 5 bits, recoded from the least
// significant up: each digit t in [0, 32] (window plus carry) becomes
// ((t + 16) mod 32) - 16 in [-16, 15] and passes the carry (t + 16) div 32
// on. The last digit is the carry out of bit 254 alone, 0 or 1. n points to
// the scalar's 32 bytes, of type B; I is the type of the digits.
template <class B, class I>
constexpr void scalar_recode(I (&digit)[edwards_digits], const B *n) {
  constexpr int32_t half = 1 << (edwards_window - 1);
  constexpr int32_t mask = (1 << edwards_window) - 1;
  for (uint32_t i = 0; i < edwards_digits; i++) {
    const uint32_t bit = edwards_window * i;
    const uint32_t at = bit >> 3;
    const I low = at < 32 ? I(n[at]) : I(0);
    const I high = at + 1 < 32 ? I(n[at + 1]) : I(0);
    digit[i] = ((low | (high << 8)) >> (bit & 7)) & mask;
  }
  for (uint32_t i = 0; i + 1 < edwards_digits; i++) {
    const I carry = (digit[i] + half) >> edwards_window;
    digit[i] = ((digit[i] + half) & mask) - half;
    digit[i + 1] = digit[i + 1] + carry;
  }
}

// r = p + q (madd-2008-hwcd-3): 7 multiplications, 6 when T is not needed.
// The operands of every multiplication are sums of at most three carried
// values (D - C, D + C with D = 2 Z1), within what field_mul accepts.
template <class F, bool with_t>
constexpr void edwards_add_entry(F &f, edwards_point<F> &r,
                                 const edwards_point<F> &p,
                                 const edwards_entry<F> &q) {
  typename F::element a, b, c, d, e, g, h, k;
  f.sub(a, p.Y, p.X);
  f.add(b, p.Y, p.X);
  f.mul(a, a, q.yminusx);  // A = (Y1 - X1)(y2 - x2)
  f.mul(b, b, q.yplusx);   // B = (Y1 + X1)(y2 + x2)
  f.mul(c, p.T, q.xy2d);   // C = 2d T1 x2 y2
  f.add(d, p.Z, p.Z);      // D = 2 Z1
  f.sub(e, b, a);          // E = B - A
  f.sub(k, d, c);          // F = D - C
  f.add(g, d, c);          // G = D + C
  f.add(h, b, a);          // H = B + A
  f.mul(r.X, e, k);
  f.mul(r.Y, g, h);
  f.mul(r.Z, k, g);
  if constexpr (with_t) {
    f.mul(r.T, e, h);
  }
}

// r = 2p (dbl-2008-hwcd), with E, F, G, H negated, which leaves the four
// products as they are: 3 multiplications and 4 squarings, one more
// multiplication for T. p.T is not read.
template <class F, bool with_t>
EDWARDS_STEP constexpr void edwards_double(EDWARDS_OPS(F) f, edwards_point<F> &r,
                                           const edwards_point<F> &p) {
  typename F::element a, b, c, e, g, h, k, s;
  f.square(a, p.X);  // A = X1^2
  f.square(b, p.Y);  // B = Y1^2
  f.square(c, p.Z);
  f.add(c, c, c);    // C = 2 Z1^2
  f.add(s, p.X, p.Y);
  f.square(s, s);    // (X1 + Y1)^2
  f.add(h, a, b);    // -H = A + B
  f.sub(e, h, s);    // -E = A + B - (X1 + Y1)^2
  f.sub(g, a, b);    // -G = A - B
  f.add(k, c, g);    // -F = C + A - B
  // -F sums four carried values and may reach 2^52, beyond what a
  // multiplication accepts: it is carried first.
  f.carry(k, k);
  f.mul(r.X, e, k);
  f.mul(r.Y, g, h);
  f.mul(r.Z, k, g);
  if constexpr (with_t) {
    f.mul(r.T, e, h);
  }
}

// The extended point (4x : 4y : 4 : 4xy) of an entry, for one
// multiplication: what adding the entry to the neutral point would give
// for seven. 4x and 4y are carried, since the next addition sums them.
template <class F>
constexpr void edwards_from_entry(F &f, edwards_point<F> &r,
                                  const edwards_entry<F> &q) {
  typename F::element e, h;
  f.sub(e, q.yplusx, q.yminusx);  // 2x
  f.add(h, q.yplusx, q.yminusx);  // 2y
  f.mul(r.T, e, h);
  f.add(r.X, e, e);
  f.carry(r.X, r.X);
  f.add(r.Y, h, h);
  f.carry(r.Y, r.Y);
  f.set(r.Z, 4);
}

// p += sum of e_(2 row + parity) 32^(2 row) B over rows first..25. The last
// addition leaves T out: a doubling or the conversion to u comes next.
template <class F>
EDWARDS_STEP constexpr void edwards_pass(EDWARDS_OPS(F) f, edwards_base_state<F> &s,
                                         uint32_t parity, uint32_t first) {
  for (uint32_t row = first; row + 1 < edwards_rows; row++) {
    f.select(s.entry, row, s.digit[2 * row + parity]);
    edwards_add_entry<F, true>(f, s.point, s.point, s.entry);
  }
  const uint32_t last = edwards_rows - 1;
  f.select(s.entry, last, s.digit[2 * last + parity]);
  edwards_add_entry<F, false>(f, s.point, s.point, s.entry);
}

// u = (1 + y) / (1 - y) = (Z + Y) / (Z - Y). Z - Y is not zero for any
// multiple of B but the neutral point, which no clamped scalar gives.
template <class F>
constexpr void edwards_to_u(F &f, typename F::element &u,
                            const edwards_point<F> &p) {
  typename F::element num, den;
  f.add(num, p.Z, p.Y);
  f.sub(den, p.Z, p.Y);
  f.invert(den, den);
  f.mul(u, num, den);
}

// s.point = [k]B, without T, for a scalar k below 2^255 (32 bytes of type
// B): a clamped one, or one below L as signatures use. Always inlined, so
// that the public key's code and frames are those of one function; the
// signatures call it through a function of their own.
template <class F, class B>
X25519_ALWAYS_INLINE constexpr void
edwards_scalar_mult_base_point(F &f, const B *scalar, edwards_base_state<F> &s) {
  scalar_recode(s.digit, scalar);
  f.select(s.entry, 0, s.digit[1]);
  edwards_from_entry(f, s.point, s.entry);
  edwards_pass(f, s, 1, 1);
  for (uint32_t i = 0; i + 1 < edwards_window; i++) {
    edwards_double<F, false>(f, s.point, s.point);
  }
  edwards_double<F, true>(f, s.point, s.point);
  edwards_pass(f, s, 0, 0);
}

// u = the u-coordinate of [k]B for the clamped scalar k (32 bytes of type
// B), through the state s.
template <class F, class B>
constexpr void edwards_scalar_mult_base(F &f, typename F::element &u,
                                        const B *scalar,
                                        edwards_base_state<F> &s) {
  edwards_scalar_mult_base_point(f, scalar, s);
  edwards_to_u(f, u, s.point);
}

// ---------------------------------------------------------------------------
// The field sequences of the Ed25519 public-key conversion
//
// Decoding an Ed25519 point, checking its order and mapping it to u, in the
// same form: the library instantiates them with its operations, the
// no-overflow proof with intervals. What branches (comparisons modulo p,
// the parity of x, the bits of L) stays in the library: it decides on
// public values only which of these sequences runs, and the proof covers
// every choice. Besides the operations above, F provides
//   copy(dst, a)               dst = a
//   pow_p58(dst, a)            dst = a^((p - 5) / 8), field_pow_p58's chain

// d = -121665/121666, the curve's constant, 2d, and 2^((p - 1) / 4), a
// square root of -1 that corrects the candidate root; carried limbs.
constexpr int64_t edwards_d[5] = {929955233495203, 466365720129213,
                                  1662059464998953, 2033849074728123,
                                  1442794654840575};
constexpr int64_t edwards_d2[5] = {1859910466990425, 932731440258426,
                                   1072319116312658, 1815898335770999,
                                   633789495995903};
constexpr int64_t field_sqrt_m1[5] = {1718705420411056, 234908883556509,
                                      2233514472574048, 2117202627021982,
                                      765476049583133};

// The values decoding a point from its y computes: x^2 = u / v with
// u = y^2 - 1 and v = d y^2 + 1; the candidate root x = u v^3 (u v^7)^((p -
// 5) / 8), one of +-sqrt(u/v) when u/v is a square, and then check = v x^2
// is u or -u (neg_u). Two steps, u and v from y (limbs in [0, 2^51)), then
// the rest from u and v, so that the proof of values can take either
// step's inputs as its variables.
template <class F>
struct edwards_root {
  typename F::element u, v, x, neg_u, check;
};

template <class F>
constexpr void edwards_root_uv(F &f, edwards_root<F> &r,
                               const typename F::element &y,
                               const typename F::element &d) {
  typename F::element one, y2;
  f.set(one, 1);
  f.square(y2, y);
  f.sub(r.u, y2, one);
  f.mul(r.v, y2, d);
  f.add(r.v, r.v, one);
}

template <class F>
constexpr void edwards_root_candidate(F &f, edwards_root<F> &r) {
  typename F::element one, v3, t;
  f.set(one, 1);
  f.square(v3, r.v);
  f.mul(v3, v3, r.v);      // v^3
  f.square(t, v3);
  f.mul(t, t, r.v);        // v^7
  f.mul(t, t, r.u);        // u v^7
  f.pow_p58(t, t);
  f.mul(t, t, v3);
  f.mul(r.x, t, r.u);      // u v^3 (u v^7)^((p - 5) / 8)
  f.square(r.check, r.x);
  f.mul(r.check, r.check, r.v);
  f.sub(r.neg_u, one, one);
  f.sub(r.neg_u, r.neg_u, r.u);
}

// x = x sqrt(-1): the root when v x^2 = -u.
template <class F>
constexpr void edwards_root_rotate(F &f, typename F::element &x,
                                   const typename F::element &sqrt_m1) {
  f.mul(x, x, sqrt_m1);
}

// x = -x, carried: the root of the other sign.
template <class F>
constexpr void edwards_negate(F &f, typename F::element &x) {
  typename F::element zero;
  f.set(zero, 0);
  f.sub(x, zero, x);
  f.carry(x, x);
}

// The point (x : y : 1 : xy) and its entry (y + x, y - x, 2dxy), from a
// decoded x (carried) and y (limbs in [0, 2^51)), for the check of its
// order. Built here rather than by edwards_from_entry, which then stays
// inlined into the fixed-base multiplication, its one caller.
template <class F>
constexpr void edwards_from_affine(F &f, edwards_point<F> &p,
                                   edwards_entry<F> &q,
                                   const typename F::element &x,
                                   const typename F::element &y,
                                   const typename F::element &d2) {
  f.add(q.yplusx, y, x);
  f.carry(q.yplusx, q.yplusx);
  f.sub(q.yminusx, y, x);
  f.carry(q.yminusx, q.yminusx);
  f.mul(q.xy2d, x, y);
  f.mul(q.xy2d, q.xy2d, d2);
  f.copy(p.X, x);
  f.copy(p.Y, y);
  f.set(p.Z, 1);
  f.mul(p.T, x, y);
}

// One step of a double-and-add: r = 2r, then r = r + q when add is set.
// add is public (a bit of L in the order check).
template <class F>
constexpr void edwards_double_add(F &f, edwards_point<F> &r,
                                  const edwards_entry<F> &q, bool add) {
  edwards_double<F, true>(f, r, r);
  if (add) {
    edwards_add_entry<F, true>(f, r, r, q);
  }
}

// u = (1 + y) / (1 - y) of an affine y (limbs in [0, 2^51)); 1 - y is not
// zero for the points the conversion accepts, which have order L.
template <class F>
constexpr void edwards_affine_to_u(F &f, typename F::element &u,
                                   const typename F::element &y) {
  typename F::element one, num, den;
  f.set(one, 1);
  f.add(num, one, y);
  f.sub(den, one, y);
  f.invert(den, den);
  f.mul(u, num, den);
}

#endif
