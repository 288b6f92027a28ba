/* SPDX-License-Identifier: MIT */
/*
 * The test vectors of RFC 7748 section 5.2, as hex strings: two single
 * computations (the second u-coordinate has bit 255 set), and the iteration
 * that starts from k = u = 9 and feeds each result back as the next k, with
 * the old k as the next u; and the key pairs of section 6.1. Plain C, shared
 * by the tests, the benchmark and the package's consumer programs, with the
 * reader that turns a vector's 64 hex digits into its 32 bytes.
 */
#ifndef RFC7748_VECTORS_H
#define RFC7748_VECTORS_H

#include <stdint.h>
#include <stdio.h>

struct rfc7748_vector {
  const char *scalar;
  const char *u;
  const char *result;
};

static const struct rfc7748_vector rfc7748_vectors[] = {
    {"a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4",
     "e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c",
     "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552"},
    {"4b66e9d4d1b4673c5ad22691957d6af5c11b6421e0ea01d42ca4169e7918ba0d",
     "e5210f12786811d3f4b7959d0538ae2c31dbe7106fc03c3efc4cd549c715a493",
     "95cbde9476e8907d7aade45cb4b873f88b595a68799fa152e6f8f7647aac7957"},
};

static const char rfc7748_after_1[] =
    "422c8e7a6227d7bca1350b3e2bb7279f7897b87bb6854b783c60e80311ae3079";
static const char rfc7748_after_1000[] =
    "684cf59ba83309552800ef566f2f4d3c1c3887c49360e3875f2eb94d99532c51";
static const char rfc7748_after_1000000[] =
    "7c3911e0ab2586fd864497297e575e6f3bc601c0883c30df5f4dd2d24f665424";

/*
 * RFC 7748 section 6.1: the key pairs of Alice and Bob (private key, then
 * X25519 of it and the base point 9), and the secret they share.
 */
struct rfc7748_key_pair {
  const char *private_key;
  const char *public_key;
};

static const struct rfc7748_key_pair rfc7748_key_pairs[] = {
    {"77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a",
     "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a"},
    {"5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb",
     "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f"},
};

static const char rfc7748_shared_secret[] =
    "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";

static inline void rfc7748_bytes(uint8_t out[32], const char *hex) {
  int i;
  for (i = 0; i < 32; i++) {
    unsigned int byte = 0;
    sscanf(hex + 2 * i, "%2x", &byte);
    out[i] = (uint8_t)byte;
  }
}

#endif
