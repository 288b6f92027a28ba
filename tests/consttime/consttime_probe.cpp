// SPDX-License-Identifier: MIT
// Constant-time probe for valgrind's memcheck.
//
// The program marks one input of X25519 as undefined (memcheck's notion of
// "uninitialised"), computes X25519, and marks the output defined again.
// Memcheck tracks definedness bit by bit through every instruction and
// reports each conditional branch, and each memory address, that depends on
// undefined bits. With the secret marked undefined, a clean run therefore
// shows that no branch and no memory index of the compiled library depends
// on it, while arithmetic on it is allowed to run freely.
//
// Usage: valgrind --error-exitcode=1 consttime_probe MODE, MODE one of
//   scalar: the scalar is secret; point: the u-coordinate is secret;
//   base: crypto_scalarmult_base with the scalar secret;
//   checked_scalar, checked_point: curve25519_basic_shared_secret with the
//     scalar, or the u-coordinate, secret, its all-zero result included;
//   ed25519_seed: curve25519_basic_secret_from_ed25519 (SHA-512 and the
//     clamp) with the seed secret;
//   ed25519_public: curve25519_basic_ed25519_public_key with the seed secret;
//   ed25519_sign: curve25519_basic_ed25519_sign with the seed secret, and so
//     the secret scalar and the nonce derived from it (the message is
//     public).
// The output is compared with the expected result once it is public again,
// so the probe also checks that the build computes X25519 correctly. The key
// pair's arithmetic is crypto_scalarmult_base's (base); its random bytes
// come from the kernel, which memcheck counts as defined.

#include "curve25519_basic.h"
#include "rfc7748_vectors.h"

#include <valgrind/memcheck.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {

// The inputs and the expected result, as hex.
struct probe_case {
  const char *scalar;
  const char *point;
  const char *shared;
};

const char nine[] =
    "0900000000000000000000000000000000000000000000000000000000000000";

// RFC 7748 section 5.2: its two vectors and the first step of its iteration
// (scalar = u = 9). The second vector's u-coordinate has bit 255 set.
const probe_case probe_cases[] = {
    {rfc7748_vectors[0].scalar, rfc7748_vectors[0].u, rfc7748_vectors[0].result},
    {rfc7748_vectors[1].scalar, rfc7748_vectors[1].u, rfc7748_vectors[1].result},
    {nine, nine, rfc7748_after_1},
};

// For crypto_scalarmult_base, whose point is always 9: the key pairs of
// RFC 7748 section 6.1 and the first step of its iteration.
const probe_case base_cases[] = {
    {rfc7748_key_pairs[0].private_key, nine, rfc7748_key_pairs[0].public_key},
    {rfc7748_key_pairs[1].private_key, nine, rfc7748_key_pairs[1].public_key},
    {nine, nine, rfc7748_after_1},
};

// For the checked shared secret: the X25519 cases, and a point of order 8
// whose result is all zero, so that the zero test is seen on both outcomes.
const probe_case checked_cases[] = {
    {rfc7748_vectors[0].scalar, rfc7748_vectors[0].u, rfc7748_vectors[0].result},
    {rfc7748_vectors[1].scalar, rfc7748_vectors[1].u, rfc7748_vectors[1].result},
    {rfc7748_vectors[0].scalar,
     "e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800",
     "0000000000000000000000000000000000000000000000000000000000000000"},
};

// RFC 8032 section 7.1, tests 1 to 3: a seed and its Ed25519 public key.
// The converted secret key must have the converted public key as its own.
const probe_case seed_cases[] = {
    {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", nullptr},
    {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", nullptr},
    {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
     "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", nullptr},
};

// RFC 8032 section 7.1, tests 1 to 3 again, with their messages and
// signatures, for signing.
struct signing_case {
  const char *seed;
  const char *message;
  const char *signature;
};

const signing_case signing_cases[] = {
    {seed_cases[0].scalar, "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
    {seed_cases[1].scalar, "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {seed_cases[2].scalar, "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
};

enum class secret_input {
  scalar,
  point,
  base,
  checked_scalar,
  checked_point,
  ed25519_seed,
  ed25519_public,
  ed25519_sign
};

bool secret_parse(const char *name, secret_input *secret) {
  const char *const names[] = {"scalar",       "point",          "base",
                               "checked_scalar", "checked_point", "ed25519_seed",
                               "ed25519_public", "ed25519_sign"};
  const secret_input inputs[] = {secret_input::scalar,         secret_input::point,
                                 secret_input::base,           secret_input::checked_scalar,
                                 secret_input::checked_point,  secret_input::ed25519_seed,
                                 secret_input::ed25519_public, secret_input::ed25519_sign};
  for (uint32_t i = 0; i < sizeof names / sizeof names[0]; i++) {
    if (strcmp(name, names[i]) == 0) {
      *secret = inputs[i];
      return true;
    }
  }
  return false;
}

bool bytes_zero(const byte32_t b) {
  uint8_t any = 0;
  for (uint32_t i = 0; i < 32; i++) any |= b[i];
  return any == 0;
}

void hex_print(const char *label, const byte32_t bytes) {
  fprintf(stderr, "  %s ", label);
  for (uint32_t i = 0; i < 32; i++) {
    fprintf(stderr, "%02x", bytes[i]);
  }
  fprintf(stderr, "\n");
}

#ifdef X25519_CONSTTIME_CONTROL
// The check's positive control, built with X25519_CONSTTIME_CONTROL: a
// memory index and a branch on the secret, before the library runs, which
// memcheck must report in every build, so that a check that cannot fail
// (a secret never marked, errors never counted) shows at once.
volatile uint8_t control_table[256];
volatile uint32_t control_taken;

void control_leak(const uint8_t *hidden) {
  const uint8_t entry = control_table[hidden[0]];
  if (hidden[1] & 1) {
    control_taken = control_taken + entry;
  }
}
#endif

// One X25519 computation with the chosen input secret. Returns whether the
// result, made public again afterwards, is the expected one.
bool probe_run(const probe_case &c, secret_input secret) {
  byte32_t scalar;
  byte32_t point;
  byte32_t expected;
  byte32_t shared = {0};
  rfc7748_bytes(scalar, c.scalar);
  rfc7748_bytes(point, c.point);
  if (secret == secret_input::ed25519_public) {
    rfc7748_bytes(expected, c.point);
  } else if (secret == secret_input::ed25519_seed) {
    // The expected public key, from the public Ed25519 key.
    if (curve25519_basic_public_from_ed25519(expected, point) != 0) {
      fprintf(stderr, "the Ed25519 public key %s is refused\n", c.point);
      return false;
    }
  } else {
    rfc7748_bytes(expected, c.shared);
  }
  const bool zero_expected = bytes_zero(expected);

  const bool point_secret = secret == secret_input::point ||
                            secret == secret_input::checked_point;
  uint8_t *hidden = point_secret ? point : scalar;
  int result = 0;
  VALGRIND_MAKE_MEM_UNDEFINED(hidden, 32);
#ifdef X25519_CONSTTIME_CONTROL
  control_leak(hidden);
#endif
  switch (secret) {
    case secret_input::base:
      crypto_scalarmult_base(shared, scalar);
      break;
    case secret_input::checked_scalar:
    case secret_input::checked_point:
      result = curve25519_basic_shared_secret(shared, scalar, point);
      break;
    case secret_input::ed25519_seed: {
      byte32_t converted;
      result = curve25519_basic_secret_from_ed25519(converted, scalar);
      crypto_scalarmult_base(shared, converted);
      break;
    }
    case secret_input::ed25519_public:
      result = curve25519_basic_ed25519_public_key(shared, scalar);
      break;
    default:
      curve25519(shared, scalar, point);
  }
  // The result is what the caller hands on, so it is public: marking it
  // (and the returned verdict) defined lets the comparison below branch on
  // it. The secret input is made defined again only once the library has
  // returned.
  VALGRIND_MAKE_MEM_DEFINED(shared, sizeof shared);
  VALGRIND_MAKE_MEM_DEFINED(&result, sizeof result);
  VALGRIND_MAKE_MEM_DEFINED(hidden, 32);

  const bool checked = secret == secret_input::checked_scalar ||
                       secret == secret_input::checked_point;
  const int expected_result = checked && zero_expected ? -1 : 0;
  if (result != expected_result) {
    fprintf(stderr, "returned %d instead of %d\n", result, expected_result);
    return false;
  }

  if (memcmp(shared, expected, sizeof shared) != 0) {
    fprintf(stderr, "wrong result\n");
    fprintf(stderr, "  scalar   %s\n", c.scalar);
    fprintf(stderr, "  point    %s\n", c.point);
    hex_print("expected", expected);
    hex_print("actual  ", shared);
    return false;
  }
  return true;
}

// One signature with the seed secret: the signature, public once made,
// must be RFC 8032's.
bool signing_run(const signing_case &c) {
  byte32_t seed;
  uint8_t message[2], expected[64], signature[64];
  rfc7748_bytes(seed, c.seed);
  const size_t size = strlen(c.message) / 2;
  for (size_t i = 0; i < size; i++) {
    unsigned byte = 0;
    sscanf(c.message + 2 * i, "%2x", &byte);
    message[i] = static_cast<uint8_t>(byte);
  }
  rfc7748_bytes(expected, std::string(c.signature).substr(0, 64).c_str());
  rfc7748_bytes(expected + 32, std::string(c.signature).substr(64).c_str());
  VALGRIND_MAKE_MEM_UNDEFINED(seed, 32);
#ifdef X25519_CONSTTIME_CONTROL
  control_leak(seed);
#endif
  int result = curve25519_basic_ed25519_sign(signature, message, size, seed);
  VALGRIND_MAKE_MEM_DEFINED(signature, sizeof signature);
  VALGRIND_MAKE_MEM_DEFINED(&result, sizeof result);
  VALGRIND_MAKE_MEM_DEFINED(seed, 32);
  if (result != 0 || memcmp(signature, expected, 64) != 0) {
    fprintf(stderr, "wrong signature for seed %s, or returned %d\n", c.seed, result);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  secret_input secret;
  if (argc != 2 || !secret_parse(argv[1], &secret)) {
    fprintf(stderr,
            "usage: valgrind --error-exitcode=1 %s "
            "scalar|point|base|checked_scalar|checked_point|ed25519_seed|"
            "ed25519_public|ed25519_sign\n",
            argv[0]);
    return 2;
  }
  // Outside valgrind the client requests do nothing and the check would
  // pass vacuously.
  if (!RUNNING_ON_VALGRIND) {
    fprintf(stderr, "%s must run under valgrind's memcheck\n", argv[0]);
    return 2;
  }

  const probe_case *cases = probe_cases;
  uint32_t count = sizeof probe_cases / sizeof probe_cases[0];
  if (secret == secret_input::base) {
    cases = base_cases;
    count = sizeof base_cases / sizeof base_cases[0];
  } else if (secret == secret_input::checked_scalar || secret == secret_input::checked_point) {
    cases = checked_cases;
    count = sizeof checked_cases / sizeof checked_cases[0];
  } else if (secret == secret_input::ed25519_seed || secret == secret_input::ed25519_public) {
    cases = seed_cases;
    count = sizeof seed_cases / sizeof seed_cases[0];
  }
  uint32_t failures = 0;
  if (secret == secret_input::ed25519_sign) {
    count = sizeof signing_cases / sizeof signing_cases[0];
    for (const signing_case &c : signing_cases) {
      failures += signing_run(c) ? 0 : 1;
    }
  } else {
    for (uint32_t i = 0; i < count; i++) {
      failures += probe_run(cases[i], secret) ? 0 : 1;
    }
  }
  const uint32_t errors = VALGRIND_COUNT_ERRORS;
  printf("%s secret: %u X25519 computations, %u wrong, %u memcheck errors\n",
         argv[1], count, failures, errors);
  return failures == 0 && errors == 0 ? 0 : 1;
}
