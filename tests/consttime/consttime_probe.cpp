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
// Usage: valgrind --error-exitcode=1 consttime_probe scalar|point
//   scalar: the scalar is secret; point: the u-coordinate is secret.
// The output is compared with the expected result once it is public again,
// so the probe also checks that the build computes X25519 correctly.

#include "curve25519_basic.h"

#include <valgrind/memcheck.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

namespace {

struct probe_case {
  byte32_t scalar;
  byte32_t point;
  byte32_t shared;
};

// RFC 7748 section 5.2: its two vectors and the first step of its iteration
// (scalar = u = 9). The second vector's u-coordinate has bit 255 set.
const probe_case probe_cases[] = {
    {{0xa5, 0x46, 0xe3, 0x6b, 0xf0, 0x52, 0x7c, 0x9d, 0x3b, 0x16, 0x15,
      0x4b, 0x82, 0x46, 0x5e, 0xdd, 0x62, 0x14, 0x4c, 0x0a, 0xc1, 0xfc,
      0x5a, 0x18, 0x50, 0x6a, 0x22, 0x44, 0xba, 0x44, 0x9a, 0xc4},
     {0xe6, 0xdb, 0x68, 0x67, 0x58, 0x30, 0x30, 0xdb, 0x35, 0x94, 0xc1,
      0xa4, 0x24, 0xb1, 0x5f, 0x7c, 0x72, 0x66, 0x24, 0xec, 0x26, 0xb3,
      0x35, 0x3b, 0x10, 0xa9, 0x03, 0xa6, 0xd0, 0xab, 0x1c, 0x4c},
     {0xc3, 0xda, 0x55, 0x37, 0x9d, 0xe9, 0xc6, 0x90, 0x8e, 0x94, 0xea,
      0x4d, 0xf2, 0x8d, 0x08, 0x4f, 0x32, 0xec, 0xcf, 0x03, 0x49, 0x1c,
      0x71, 0xf7, 0x54, 0xb4, 0x07, 0x55, 0x77, 0xa2, 0x85, 0x52}},
    {{0x4b, 0x66, 0xe9, 0xd4, 0xd1, 0xb4, 0x67, 0x3c, 0x5a, 0xd2, 0x26,
      0x91, 0x95, 0x7d, 0x6a, 0xf5, 0xc1, 0x1b, 0x64, 0x21, 0xe0, 0xea,
      0x01, 0xd4, 0x2c, 0xa4, 0x16, 0x9e, 0x79, 0x18, 0xba, 0x0d},
     {0xe5, 0x21, 0x0f, 0x12, 0x78, 0x68, 0x11, 0xd3, 0xf4, 0xb7, 0x95,
      0x9d, 0x05, 0x38, 0xae, 0x2c, 0x31, 0xdb, 0xe7, 0x10, 0x6f, 0xc0,
      0x3c, 0x3e, 0xfc, 0x4c, 0xd5, 0x49, 0xc7, 0x15, 0xa4, 0x93},
     {0x95, 0xcb, 0xde, 0x94, 0x76, 0xe8, 0x90, 0x7d, 0x7a, 0xad, 0xe4,
      0x5c, 0xb4, 0xb8, 0x73, 0xf8, 0x8b, 0x59, 0x5a, 0x68, 0x79, 0x9f,
      0xa1, 0x52, 0xe6, 0xf8, 0xf7, 0x64, 0x7a, 0xac, 0x79, 0x57}},
    {{9},
     {9},
     {0x42, 0x2c, 0x8e, 0x7a, 0x62, 0x27, 0xd7, 0xbc, 0xa1, 0x35, 0x0b,
      0x3e, 0x2b, 0xb7, 0x27, 0x9f, 0x78, 0x97, 0xb8, 0x7b, 0xb6, 0x85,
      0x4b, 0x78, 0x3c, 0x60, 0xe8, 0x03, 0x11, 0xae, 0x30, 0x79}},
};

enum class secret_input { scalar, point };

bool secret_parse(const char *name, secret_input *secret) {
  if (strcmp(name, "scalar") == 0) {
    *secret = secret_input::scalar;
    return true;
  }
  if (strcmp(name, "point") == 0) {
    *secret = secret_input::point;
    return true;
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

// One X25519 computation with the chosen input secret. Returns whether the
// result, made public again afterwards, is the expected one.
bool probe_run(const probe_case &c, secret_input secret) {
  byte32_t scalar;
  byte32_t point;
  byte32_t shared = {0};
  memcpy(scalar, c.scalar, sizeof scalar);
  memcpy(point, c.point, sizeof point);

  uint8_t *hidden = secret == secret_input::scalar ? scalar : point;
  VALGRIND_MAKE_MEM_UNDEFINED(hidden, 32);
  curve25519(shared, scalar, point);
  // The result is what the caller hands on, so it is public: marking it
  // defined lets the comparison below branch on it. The secret input is
  // made defined again only once the library has returned.
  VALGRIND_MAKE_MEM_DEFINED(shared, sizeof shared);
  VALGRIND_MAKE_MEM_DEFINED(hidden, 32);

  if (memcmp(shared, c.shared, sizeof shared) != 0) {
    fprintf(stderr, "wrong X25519 result\n");
    hex_print("scalar  ", c.scalar);
    hex_print("point   ", c.point);
    hex_print("expected", c.shared);
    hex_print("actual  ", shared);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  secret_input secret;
  if (argc != 2 || !secret_parse(argv[1], &secret)) {
    fprintf(stderr, "usage: valgrind --error-exitcode=1 %s scalar|point\n",
            argv[0]);
    return 2;
  }
  // Outside valgrind the client requests do nothing and the check would
  // pass vacuously.
  if (!RUNNING_ON_VALGRIND) {
    fprintf(stderr, "%s must run under valgrind's memcheck\n", argv[0]);
    return 2;
  }

  uint32_t failures = 0;
  for (const probe_case &c : probe_cases) {
    failures += probe_run(c, secret) ? 0 : 1;
  }
  const uint32_t errors = VALGRIND_COUNT_ERRORS;
  printf("%s secret: %u X25519 computations, %u wrong, %u memcheck errors\n",
         argv[1], static_cast<uint32_t>(sizeof probe_cases / sizeof probe_cases[0]),
         failures, errors);
  return failures == 0 && errors == 0 ? 0 : 1;
}
