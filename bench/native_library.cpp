// SPDX-License-Identifier: MIT
// The library compiled a second time with -march=native, its entry points
// renamed so that they stand beside the library as built for release: the
// benchmark's row for what instructions of this very CPU would add.
#define curve25519 native_curve25519
#define crypto_scalarmult native_crypto_scalarmult
#define crypto_scalarmult_base native_crypto_scalarmult_base
#define curve25519_basic_shared_secret native_curve25519_basic_shared_secret
#define curve25519_basic_public_from_ed25519 native_curve25519_basic_public_from_ed25519
#define curve25519_basic_secret_from_ed25519 native_curve25519_basic_secret_from_ed25519
#define curve25519_basic_ed25519_public_key native_curve25519_basic_ed25519_public_key
#define curve25519_basic_ed25519_sign native_curve25519_basic_ed25519_sign
#define curve25519_basic_ed25519_verify native_curve25519_basic_ed25519_verify
#include "curve25519_basic.cpp"
