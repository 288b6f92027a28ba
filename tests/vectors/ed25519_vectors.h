// SPDX-License-Identifier: MIT
// Reads the outside Ed25519 vectors: Project Wycheproof's verification
// tests (ed25519_test.json, schema eddsa_verify_schema_v1.json) and the
// cases of ed25519-speccheck (cases.json), with every hex field decoded.

#ifndef ED25519_VECTORS_H
#define ED25519_VECTORS_H

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

struct ed25519_test {
  int64_t tc_id;
  std::string comment;
  std::string result;  // "valid" or "invalid"
  std::vector<std::string> flags;
  std::array<uint8_t, 32> public_key;  // the test's group's
  std::vector<uint8_t> message;
  std::vector<uint8_t> signature;  // of any length, 64 when well formed
};

struct ed25519_test_file {
  int64_t number_of_tests;  // as the file's header states it
  std::vector<ed25519_test> tests;
};

struct speccheck_case {
  std::vector<uint8_t> message;
  std::array<uint8_t, 32> public_key;
  std::array<uint8_t, 64> signature;
};

// Each throws std::runtime_error (with the tcId or the case where one is
// known) when the file cannot be read or a field is missing or malformed.
ed25519_test_file ed25519_wycheproof_read(const std::string &path);
std::vector<speccheck_case> speccheck_read(const std::string &path);

#endif
