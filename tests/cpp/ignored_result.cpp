// SPDX-License-Identifier: MIT
// Must not compile with -Werror: each call below ignores a result that
// tells whether a key was refused, which the header marks [[nodiscard]].
// X25519_IGNORED selects the call.
#include "curve25519_basic.hpp"

void ignore(const curve25519_basic::secret_key &secret, const curve25519_basic::key &peer) {
#if X25519_IGNORED == 1
  curve25519_basic::shared_secret(secret, peer);
#elif X25519_IGNORED == 2
  curve25519_basic::public_from_ed25519(peer);
#elif X25519_IGNORED == 3
  curve25519_basic::make_key_pair();
#elif X25519_IGNORED == 4
  curve25519_basic::ed25519_verify(curve25519_basic::signature{}, peer, peer);
#else
  (void)curve25519_basic::shared_secret(secret, peer);
#endif
}
