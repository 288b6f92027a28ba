// SPDX-License-Identifier: MIT
// Reads Project Wycheproof's X25519 test vectors (x25519_test.json): every
// test of every group, with its inputs decoded from hex.

#ifndef WYCHEPROOF_READER_H
#define WYCHEPROOF_READER_H

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

struct wycheproof_case {
  int64_t tc_id;
  std::string comment;
  std::string result;  // "valid", "acceptable" or "invalid"
  std::vector<std::string> flags;
  std::array<uint8_t, 32> private_key;
  std::array<uint8_t, 32> public_key;
  std::array<uint8_t, 32> shared;
};

struct wycheproof_file {
  int64_t number_of_tests;  // as the file's header states it
  std::vector<wycheproof_case> cases;
};

// Throws std::runtime_error (with the tcId where one is known) when the
// file cannot be read or a field is missing or malformed.
wycheproof_file wycheproof_read(const std::string &path);

#endif
