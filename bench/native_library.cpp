// SPDX-License-Identifier: MIT
// The library compiled a second time with -march=native, its entry points
// renamed so that they stand beside the library as built for release: the
// benchmark's row for what instructions of this very CPU would add.
#define curve25519 native_curve25519
#define crypto_scalarmult native_crypto_scalarmult
#define crypto_scalarmult_base native_crypto_scalarmult_base
#include "curve25519_basic.cpp"
