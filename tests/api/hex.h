// SPDX-License-Identifier: MIT
// Bytes as lower-case hex, for the messages of the API tests.
#ifndef X25519_TESTS_API_HEX_H
#define X25519_TESTS_API_HEX_H

#include <stddef.h>
#include <stdint.h>

#include <string>

inline std::string to_hex(const uint8_t *b, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; i++) {
    s += digits[b[i] >> 4];
    s += digits[b[i] & 15];
  }
  return s;
}

#endif
