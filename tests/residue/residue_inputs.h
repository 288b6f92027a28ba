// SPDX-License-Identifier: MIT
// The inputs of the residue checks, on the host (residue_probe.cpp) and on
// the boards (tests/boards/residue_board.cpp) alike: seeded scalars and
// seeds, and valid Ed25519 public keys for the conversion of a public key.
#ifndef X25519_RESIDUE_INPUTS_H
#define X25519_RESIDUE_INPUTS_H

#include "rfc7748_vectors.h"

#include <stdint.h>

// Seeded scalars, distinct in every byte (xorshift64).
inline void scalar_make(uint8_t scalar[32], uint32_t run) {
  uint64_t x = 0x9e3779b97f4a7c15u * (run + 1);
  for (uint32_t i = 0; i < 32; i++) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    scalar[i] = static_cast<uint8_t>(x);
  }
}

// RFC 8032 section 7.1, the public keys of tests 1, 2, 3 and 1024.
inline const char *const ed25519_public_keys[] = {
    "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a",
    "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c",
    "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025",
    "278117fc144c72340f67d0f2316e8386ceffbf2b2428c9c51fef7c597f1d426e",
};

inline void ed25519_public_make(uint8_t key[32], uint32_t run) {
  rfc7748_bytes(key, ed25519_public_keys[run % 4]);
}

#endif
