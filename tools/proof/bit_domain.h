// SPDX-License-Identifier: MIT
// The bit domain: a 64-bit limb held bit by bit, each bit a Boolean
// function of three inputs (the swap bit s, a bit of a, the bit of b at the
// same position), as its truth table over the eight cases. Running the
// masked swap of curve25519_field.h here shows, for all inputs at once and
// bit for bit, what it computes. &, ^ and ~ act bit by bit; the negation
// -x is computed as ~x + 1 with a ripple of carries, as the machine's
// two's complement does, so that the mask -s is derived, not assumed.
#ifndef X25519_PROOF_BIT_DOMAIN_H
#define X25519_PROOF_BIT_DOMAIN_H

#include "../../src/multiplication/karatsuba/curve25519_field.h"

#include <stdint.h>

namespace proof {

// Truth tables: case r (0..7) has s = bit 0 of r, a = bit 1, b = bit 2.
constexpr uint8_t table_s = 0xaa;
constexpr uint8_t table_a = 0xcc;
constexpr uint8_t table_b = 0xf0;

struct bit_limb {
  uint8_t bit[64];

  constexpr bit_limb operator&(const bit_limb &o) const {
    bit_limb r = {};
    for (uint32_t k = 0; k < 64; k++) {
      r.bit[k] = bit[k] & o.bit[k];
    }
    return r;
  }
  constexpr bit_limb operator^(const bit_limb &o) const {
    bit_limb r = {};
    for (uint32_t k = 0; k < 64; k++) {
      r.bit[k] = bit[k] ^ o.bit[k];
    }
    return r;
  }
  // ~x + 1: the sum bit is x_k ^ c, the carry x_k & c, from c = 1.
  constexpr bit_limb operator-() const {
    bit_limb r = {};
    uint8_t carry = 0xff;
    for (uint32_t k = 0; k < 64; k++) {
      const uint8_t x = static_cast<uint8_t>(~bit[k]);
      r.bit[k] = x ^ carry;
      carry = x & carry;
    }
    return r;
  }
};

// Every bit the same function.
constexpr bit_limb bit_limb_all(uint8_t table) {
  bit_limb r = {};
  for (uint32_t k = 0; k < 64; k++) {
    r.bit[k] = table;
  }
  return r;
}

struct bit_arithmetic {
  typedef bit_limb limb;
};

// The masked swap on a = all a-bits, b = all b-bits, with the flag s in
// bit 0 (0 or 1): true when every bit of both results is s ? b : a and
// s ? a : b.
constexpr bool cswap_selects() {
  bit_limb swap = {};
  swap.bit[0] = table_s;
  bit_limb a[5], b[5];
  for (uint32_t i = 0; i < 5; i++) {
    a[i] = bit_limb_all(table_a);
    b[i] = bit_limb_all(table_b);
  }
  generic::field_cswap<bit_arithmetic>(swap, a, b);
  const uint8_t not_s = static_cast<uint8_t>(~table_s);
  const uint8_t want_a = (table_s & table_b) | (not_s & table_a);
  const uint8_t want_b = (table_s & table_a) | (not_s & table_b);
  for (uint32_t i = 0; i < 5; i++) {
    for (uint32_t k = 0; k < 64; k++) {
      if (a[i].bit[k] != want_a || b[i].bit[k] != want_b) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace proof

#endif
