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
// Usage: valgrind --error-exitcode=1 consttime_probe scalar|point|base
//   scalar: the scalar is secret; point: the u-coordinate is secret;
//   base: crypto_scalarmult_base with the scalar secret.
// The output is compared with the expected result once it is public again,
// so the probe also checks that the build computes X25519 correctly.

#include "curve25519_basic.h"
#include "rfc7748_vectors.h"

#include <valgrind/memcheck.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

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

enum class secret_input { scalar, point, base };

bool secret_parse(const char *name, secret_input *secret) {
  const char *const names[] = {"scalar", "point", "base"};
  const secret_input inputs[] = {secret_input::scalar, secret_input::point,
                                 secret_input::base};
  for (uint32_t i = 0; i < 3; i++) {
    if (strcmp(name, names[i]) == 0) {
      *secret = inputs[i];
      return true;
    }
  }
  return false;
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
  rfc7748_bytes(expected, c.shared);

  uint8_t *hidden = secret == secret_input::point ? point : scalar;
  VALGRIND_MAKE_MEM_UNDEFINED(hidden, 32);
#ifdef X25519_CONSTTIME_CONTROL
  control_leak(hidden);
#endif
  if (secret == secret_input::base) {
    crypto_scalarmult_base(shared, scalar);
  } else {
    curve25519(shared, scalar, point);
  }
  // The result is what the caller hands on, so it is public: marking it
  // defined lets the comparison below branch on it. The secret input is
  // made defined again only once the library has returned.
  VALGRIND_MAKE_MEM_DEFINED(shared, sizeof shared);
  VALGRIND_MAKE_MEM_DEFINED(hidden, 32);

  if (memcmp(shared, expected, sizeof shared) != 0) {
    fprintf(stderr, "wrong X25519 result\n");
    fprintf(stderr, "  scalar   %s\n", c.scalar);
    fprintf(stderr, "  point    %s\n", c.point);
    fprintf(stderr, "  expected %s\n", c.shared);
    hex_print("actual  ", shared);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  secret_input secret;
  if (argc != 2 || !secret_parse(argv[1], &secret)) {
    fprintf(stderr,
            "usage: valgrind --error-exitcode=1 %s scalar|point|base\n",
            argv[0]);
    return 2;
  }
  // Outside valgrind the client requests do nothing and the check would
  // pass vacuously.
  if (!RUNNING_ON_VALGRIND) {
    fprintf(stderr, "%s must run under valgrind's memcheck\n", argv[0]);
    return 2;
  }

  const bool base = secret == secret_input::base;
  const probe_case *const cases = base ? base_cases : probe_cases;
  const uint32_t count = base ? sizeof base_cases / sizeof base_cases[0]
                              : sizeof probe_cases / sizeof probe_cases[0];
  uint32_t failures = 0;
  for (uint32_t i = 0; i < count; i++) {
    failures += probe_run(cases[i], secret) ? 0 : 1;
  }
  const uint32_t errors = VALGRIND_COUNT_ERRORS;
  printf("%s secret: %u X25519 computations, %u wrong, %u memcheck errors\n",
         argv[1], count, failures, errors);
  return failures == 0 && errors == 0 ? 0 : 1;
}
