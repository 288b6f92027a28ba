// SPDX-License-Identifier: MIT
// JSON parsing by nlohmann::json; keys must be exactly 32 bytes and the
// speccheck signatures 64, so that a truncated or edited file fails
// loudly. Wycheproof's signatures keep whatever length they have: some
// tests are about that length.

#include "ed25519_vectors.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

// Accepts both letter cases and throws on any other character, so a bad digit is never decoded as
// a value. For example, 'f' gives 'f' - 'a' + 10 = 15.
uint8_t vector_nibble(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  throw std::runtime_error(std::string("not a hex digit: ") + c);
}

// Decodes one hex field, high digit first: "af82" becomes 0xaf, 0x82. at() throws when the field
// is missing and get() when it is not a string. An empty string gives an empty vector.
std::vector<uint8_t> vector_bytes(const nlohmann::json &object, const char *field) {
  const std::string hex = object.at(field).get<std::string>();
  // The halved size below rounds down, so without this test a last unpaired digit would be dropped
  // unnoticed.
  if (hex.size() % 2 != 0) {
    throw std::runtime_error(std::string(field) + " has an odd number of hex digits");
  }
  std::vector<uint8_t> bytes(hex.size() / 2);
  for (size_t i = 0; i < bytes.size(); i++) {
    bytes[i] = static_cast<uint8_t>(vector_nibble(hex[2 * i]) << 4 |
                                    vector_nibble(hex[2 * i + 1]));
  }
  return bytes;
}

template <size_t size>
std::array<uint8_t, size> vector_fixed(const nlohmann::json &object, const char *field) {
  const std::vector<uint8_t> bytes = vector_bytes(object, field);
  // Checked before the copy, since std::copy writes as many bytes as the source holds and a longer
  // field would run past the array.
  if (bytes.size() != size) {
    throw std::runtime_error(std::string(field) + " is not " + std::to_string(size) +
                             " bytes");
  }
  std::array<uint8_t, size> fixed;
  std::copy(bytes.begin(), bytes.end(), fixed.begin());
  return fixed;
}

nlohmann::json vector_json(const std::string &path) {
  std::ifstream in(path);
  if (!in) {
    throw std::runtime_error("cannot open " + path);
  }
  return nlohmann::json::parse(in);
}

}  // namespace

ed25519_test_file ed25519_wycheproof_read(const std::string &path) {
  const nlohmann::json root = vector_json(path);
  ed25519_test_file file;
  // Only stored here; comparing it with the number of tests read is left to the caller.
  file.number_of_tests = root.at("numberOfTests").get<int64_t>();
  for (const nlohmann::json &group : root.at("testGroups")) {
    // The key belongs to the group, so it is decoded once and copied into each of the group's
    // tests.
    const std::array<uint8_t, 32> key = vector_fixed<32>(group.at("publicKey"), "pk");
    for (const nlohmann::json &test : group.at("tests")) {
      ed25519_test t;
      // Read ahead of the try block so that the handler can name the test.
      t.tc_id = test.at("tcId").get<int64_t>();
      try {
        t.comment = test.value("comment", "");
        t.result = test.at("result").get<std::string>();
        t.flags = test.value("flags", std::vector<std::string>{});
        t.public_key = key;
        t.message = vector_bytes(test, "msg");
        t.signature = vector_bytes(test, "sig");
      } catch (const std::exception &error) {
        throw std::runtime_error("tcId " + std::to_string(t.tc_id) + ": " + error.what());
      }
      file.tests.push_back(t);
    }
  }
  return file;
}

std::vector<speccheck_case> speccheck_read(const std::string &path) {
  const nlohmann::json root = vector_json(path);
  std::vector<speccheck_case> cases;
  for (const nlohmann::json &object : root) {
    try {
      cases.push_back({vector_bytes(object, "message"), vector_fixed<32>(object, "pub_key"),
                       vector_fixed<64>(object, "signature")});
    } catch (const std::exception &error) {
      // A case is appended only once its fields have decoded, so size() is the zero-based index of
      // the failing one: 3 when cases 0 to 2 were read.
      throw std::runtime_error("case " + std::to_string(cases.size()) + ": " + error.what());
    }
  }
  return cases;
}
