// SPDX-License-Identifier: MIT
// JSON parsing by nlohmann::json; hex strings are decoded here and must be
// exactly 32 bytes, so a truncated or edited file fails loudly.

#include "wycheproof_reader.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

// Accepts either letter case, so 'b' and 'B' both give 11. Any other character throws, so the
// result is always 0 to 15.
uint8_t wycheproof_nibble(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  throw std::runtime_error(std::string("not a hex digit: ") + c);
}

std::array<uint8_t, 32> wycheproof_bytes(const nlohmann::json &test,
                                         const char *field) {
  const std::string hex = test.at(field).get<std::string>();
  // Checked before the loop, which indexes up to hex[63]; a longer string is refused too, not cut
  // short.
  if (hex.size() != 64) {
    throw std::runtime_error(std::string(field) + " is not 32 bytes");
  }
  std::array<uint8_t, 32> bytes;
  for (size_t i = 0; i < 32; i++) {
    // The first digit is the high half: "a5" gives 10 << 4 | 5 = 165. Byte order stays as in the
    // string.
    bytes[i] = static_cast<uint8_t>(wycheproof_nibble(hex[2 * i]) << 4 |
                                    wycheproof_nibble(hex[2 * i + 1]));
  }
  return bytes;
}

wycheproof_case wycheproof_case_from(const nlohmann::json &test) {
  wycheproof_case c;
  // Read outside the try block because the handler needs the number for its message; a failure
  // here therefore propagates without the tcId prefix.
  c.tc_id = test.at("tcId").get<int64_t>();
  try {
    // A missing comment or flags falls back to empty, whereas a field fetched with at() must be
    // present.
    c.comment = test.value("comment", "");
    c.result = test.at("result").get<std::string>();
    c.flags = test.value("flags", std::vector<std::string>{});
    c.private_key = wycheproof_bytes(test, "private");
    c.public_key = wycheproof_bytes(test, "public");
    c.shared = wycheproof_bytes(test, "shared");
  } catch (const std::exception &error) {
    throw std::runtime_error("tcId " + std::to_string(c.tc_id) + ": " +
                             error.what());
  }
  return c;
}

}  // namespace

wycheproof_file wycheproof_read(const std::string &path) {
  std::ifstream stream(path);
  if (!stream) {
    throw std::runtime_error("cannot open " + path);
  }
  const nlohmann::json document = nlohmann::json::parse(stream);
  wycheproof_file file;
  // Stored as announced, not compared here; the test's main checks it against cases.size().
  file.number_of_tests = document.at("numberOfTests").get<int64_t>();
  for (const nlohmann::json &group : document.at("testGroups")) {
    for (const nlohmann::json &test : group.at("tests")) {
      // Groups are flattened in file order, and one malformed test aborts the whole read.
      file.cases.push_back(wycheproof_case_from(test));
    }
  }
  return file;
}
