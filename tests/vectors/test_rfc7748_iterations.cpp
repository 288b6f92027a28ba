// SPDX-License-Identifier: MIT
// The iterated test of RFC 7748 section 5.2: k = u = 9, then repeatedly
// (k, u) = (X25519(k, u), k). Checks the result after 1, 1000 and, when
// that many iterations are asked for, 1,000,000 iterations.
//
// Usage: test_rfc7748_iterations [iterations], default 1000000.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "curve25519_basic.h"
#include "rfc7748_vectors.h"

namespace {

struct iteration_checkpoint {
  uint64_t iterations;
  const char *expected_hex;
};

const iteration_checkpoint iteration_checkpoints[] = {
    {1, rfc7748_after_1},
    {1000, rfc7748_after_1000},
    {1000000, rfc7748_after_1000000},
};

void iteration_hex(char text[65], const uint8_t bytes[32]) {
  for (uint32_t i = 0; i < 32; i++) {
    snprintf(text + 2 * i, 3, "%02x", bytes[i]);
  }
}

}  // namespace

int main(int argc, char **argv) {
  const uint64_t iterations =
      argc > 1 ? strtoull(argv[1], nullptr, 10) : 1000000;
  uint8_t k[32] = {9}, u[32] = {9}, result[32];
  uint32_t checked = 0;
  bool passed = true;

  for (uint64_t i = 1; i <= iterations; i++) {
    curve25519(result, k, u);
    memcpy(u, k, 32);
    memcpy(k, result, 32);
    for (const iteration_checkpoint &checkpoint : iteration_checkpoints) {
      if (checkpoint.iterations != i) {
        continue;
      }
      char actual[65];
      iteration_hex(actual, k);
      const bool match = strcmp(actual, checkpoint.expected_hex) == 0;
      printf("%s after %llu iterations: %s\n", match ? "ok  " : "FAIL",
             static_cast<unsigned long long>(i), actual);
      if (!match) {
        printf("     expected %s\n", checkpoint.expected_hex);
      }
      passed = passed && match;
      checked++;
    }
  }
  if (checked == 0) {
    printf("FAIL no checkpoint within %llu iterations\n",
           static_cast<unsigned long long>(iterations));
    return 1;
  }
  return passed ? 0 : 1;
}
