// SPDX-License-Identifier: MIT
// The Edwards sequences of Ed25519 signatures beyond those of
// curve25519_edwards.h, written once over the same policy F of field
// operations, so that the library and the proofs run the same text: the
// projective-cached form of a point and the addition that takes it (the
// verifier adds multiples of public points that it never makes affine),
// a point's odd multiples, the affine coordinates of two points by one
// inversion (signing encodes [r]B and [a]B), and the multiplication by the
// cofactor 8. A private header of the library: it is not installed.
//
// Besides the operations curve25519_edwards.h lists, F provides nothing
// new; every sequence here is straight-line, and what depends on public
// digits or on comparisons stays in the library.
#ifndef CURVE25519_ED25519_H
#define CURVE25519_ED25519_H

#include "curve25519_edwards.h"

#include <stdint.h>

// A point (X : Y : Z : T) as the addition below multiplies by it:
// (Y + X, Y - X, 2Z, 2dT). Its negation (-X : Y : Z : -T) is
// (Y - X, Y + X, 2Z, -2dT).
template <class F>
struct edwards_cached {
  typename F::element yplusx, yminusx, z2, t2d;
};

// The cached form of p, whose T is computed. Y + X and Y - X are carried,
// since the addition multiplies them by sums; 2Z is left as a sum of two
// carried values, 2dT is a product.
template <class F>
constexpr void edwards_to_cached(F &f, edwards_cached<F> &c,
                                 const edwards_point<F> &p,
                                 const typename F::element &d2) {
  f.add(c.yplusx, p.Y, p.X);
  f.carry(c.yplusx, c.yplusx);
  f.sub(c.yminusx, p.Y, p.X);
  f.carry(c.yminusx, c.yminusx);
  f.add(c.z2, p.Z, p.Z);
  f.mul(c.t2d, p.T, d2);
}

// r = p + q for a cached q (add-2008-hwcd-3 with k = 2d): 8
// multiplications, 7 when T is not needed. Complete, as the addition of an
// entry is: every pair of points of the curve, equal, opposite or of small
// order, adds by the same formulas.
template <class F, bool with_t>
constexpr void edwards_add_cached(F &f, edwards_point<F> &r,
                                  const edwards_point<F> &p,
                                  const edwards_cached<F> &q) {
  typename F::element a, b, c, d, e, g, h, k;
  f.sub(a, p.Y, p.X);
  f.add(b, p.Y, p.X);
  f.mul(a, a, q.yminusx);  // A = (Y1 - X1)(Y2 - X2)
  f.mul(b, b, q.yplusx);   // B = (Y1 + X1)(Y2 + X2)
  f.mul(c, p.T, q.t2d);    // C = 2d T1 T2
  f.mul(d, p.Z, q.z2);     // D = 2 Z1 Z2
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

// table[i] = (2i + 1) p, cached, for i = 0..n - 1: p, then 2p added n - 1
// times. p's T is computed.
template <class F, uint32_t n>
constexpr void edwards_odd_multiples(F &f, edwards_cached<F> (&table)[n],
                                     const edwards_point<F> &p,
                                     const typename F::element &d2) {
  edwards_point<F> twice, sum;
  edwards_cached<F> twice_cached;
  edwards_to_cached(f, table[0], p, d2);
  edwards_double<F, true>(f, twice, p);
  edwards_to_cached(f, twice_cached, twice, d2);
  sum = p;
  for (uint32_t i = 1; i < n; i++) {
    edwards_add_cached<F, true>(f, sum, sum, twice_cached);
    edwards_to_cached(f, table[i], sum, d2);
  }
}

// r = [8] p: three doublings, T computed by the last.
template <class F>
constexpr void edwards_mul_cofactor(F &f, edwards_point<F> &r,
                                    const edwards_point<F> &p) {
  edwards_double<F, false>(f, r, p);
  edwards_double<F, false>(f, r, r);
  edwards_double<F, true>(f, r, r);
}

// The affine coordinates of two points by one inversion: with
// w = 1 / (Z_p Z_q), 1 / Z_p = w Z_q and 1 / Z_q = w Z_p. Z is not zero
// for any point of the curve.
template <class F>
struct edwards_affine_pair {
  typename F::element px, py, qx, qy;
};

template <class F>
constexpr void edwards_affine_two(F &f, edwards_affine_pair<F> &a,
                                  const edwards_point<F> &p,
                                  const edwards_point<F> &q) {
  typename F::element w, zp, zq;
  f.mul(w, p.Z, q.Z);
  f.invert(w, w);
  f.mul(zp, w, q.Z);
  f.mul(zq, w, p.Z);
  f.mul(a.px, p.X, zp);
  f.mul(a.py, p.Y, zp);
  f.mul(a.qx, q.X, zq);
  f.mul(a.qy, q.Y, zq);
}

#endif
