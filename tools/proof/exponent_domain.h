// SPDX-License-Identifier: MIT
// The exponent domain: an element z^e of GF(p) held as its exponent e, so
// that a multiplication adds exponents and a squaring doubles one. Running
// a chain of multiplications and squarings of curve25519_field.h here gives
// the exact power of z it computes, for every z at once. Exponents are
// 256-bit integers, exact (a chain that exceeded 2^256 would be reported,
// not wrapped); the inversion needs 2^255 - 21.
#ifndef X25519_PROOF_EXPONENT_DOMAIN_H
#define X25519_PROOF_EXPONENT_DOMAIN_H

#include "../../src/multiplication/karatsuba/curve25519_field.h"

#include <stdint.h>

namespace proof {

// An unsigned 256-bit integer, word 0 the least significant.
struct exponent {
  uint64_t word[4];
  bool overflow;
};

constexpr exponent exponent_of(uint64_t v) { return {{v, 0, 0, 0}, false}; }

constexpr exponent exponent_add(const exponent &a, const exponent &b) {
  exponent r = {{0, 0, 0, 0}, a.overflow || b.overflow};
  uint64_t carry = 0;
  for (uint32_t i = 0; i < 4; i++) {
    const uint64_t s = a.word[i] + b.word[i];
    const uint64_t c1 = s < a.word[i];
    r.word[i] = s + carry;
    const uint64_t c2 = r.word[i] < s;
    carry = c1 | c2;
  }
  r.overflow = r.overflow || carry != 0;
  return r;
}

constexpr bool exponent_equal(const exponent &a, const exponent &b) {
  for (uint32_t i = 0; i < 4; i++) {
    if (a.word[i] != b.word[i]) {
      return false;
    }
  }
  return !a.overflow && !b.overflow;
}

// p - 2 = 2^255 - 21.
constexpr exponent exponent_p_minus_2 = {
    {0xffffffffffffffebu, 0xffffffffffffffffu, 0xffffffffffffffffu,
     0x7fffffffffffffffu},
    false};

// The element policy: an element is five limbs of exponents, of which the
// chain's operations read and write limb 0 only (the others stay zero).
struct exponent_ops {
  typedef exponent limb;
  typedef exponent element[5];

  uint32_t squarings = 0;
  uint32_t multiplications = 0;

  constexpr void mul(exponent *dst, const exponent *a, const exponent *b) {
    dst[0] = exponent_add(a[0], b[0]);
    multiplications++;
  }
  constexpr void square(exponent *dst, const exponent *a) {
    dst[0] = exponent_add(a[0], a[0]);
    squarings++;
  }
};

// (p - 5) / 8 = 2^252 - 3, the square root's exponent.
constexpr exponent exponent_p_minus_5_over_8 = {
    {0xfffffffffffffffdu, 0xffffffffffffffffu, 0xffffffffffffffffu,
     0x0fffffffffffffffu},
    false};

struct invert_result {
  exponent power;
  uint32_t squarings;
  uint32_t multiplications;
};

// The power of z that one of the library's chains computes, and its cost.
template <class Chain>
constexpr invert_result chain_power(Chain chain) {
  exponent_ops f;
  generic::invert_state<exponent_ops> s = {};
  exponent z[5] = {exponent_of(1)};
  exponent r[5] = {};
  chain(f, r, z, s);
  return {r[0], f.squarings, f.multiplications};
}

// The inversion chain's power, and the square root's.
constexpr invert_result invert_power() {
  return chain_power(generic::field_invert<exponent_ops>);
}
constexpr invert_result sqrt_power() {
  return chain_power(generic::field_pow_p58<exponent_ops>);
}

}  // namespace proof

#endif
