// SPDX-License-Identifier: MIT
// The same exchange from C++, through curve25519_basic.hpp: secret keys
// that wipe themselves, and a shared secret that is empty when a peer's key
// would force the all-zero result.
#include <cstdio>

#include "curve25519_basic.hpp"

namespace x25519 = curve25519_basic;

int main() {
  const x25519::secret_key alice_secret(x25519::key{
      0x77, 0x07, 0x6d, 0x0a, 0x73, 0x18, 0xa5, 0x7d, 0x3c, 0x16, 0xc1,
      0x72, 0x51, 0xb2, 0x66, 0x45, 0xdf, 0x4c, 0x2f, 0x87, 0xeb, 0xc0,
      0x99, 0x2a, 0xb1, 0x77, 0xfb, 0xa5, 0x1d, 0xb9, 0x2c, 0x2a});
  const x25519::secret_key bob_secret(x25519::key{
      0x5d, 0xab, 0x08, 0x7e, 0x62, 0x4a, 0x8a, 0x4b, 0x79, 0xe1, 0x7f,
      0x8b, 0x83, 0x80, 0x0e, 0xe6, 0x6f, 0x3b, 0xb1, 0x29, 0x26, 0x18,
      0xb6, 0xfd, 0x1c, 0x2f, 0x8b, 0x27, 0xff, 0x88, 0xe0, 0xeb});

  const std::optional<x25519::secret_key> alice_shared =
      x25519::shared_secret(alice_secret, x25519::public_key(bob_secret));
  const std::optional<x25519::secret_key> bob_shared =
      x25519::shared_secret(bob_secret, x25519::public_key(alice_secret));
  if (!alice_shared || !bob_shared) {
    return 1;  // a peer key of small order: abandon the exchange
  }

  for (uint8_t byte : alice_shared->bytes()) std::printf("%02x", byte);
  std::printf("\n");
  return alice_shared->bytes() == bob_shared->bytes() ? 0 : 1;
}
