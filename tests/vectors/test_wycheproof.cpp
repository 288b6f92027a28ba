// SPDX-License-Identifier: MIT
// Runs every Project Wycheproof X25519 vector through curve25519 and
// crypto_scalarmult. The library rejects nothing, so the vectors marked
// acceptable (twist points, low-order points, non-canonical encodings)
// must give their stated shared value exactly, like the valid ones.
//
// Usage: test_wycheproof <path of x25519_test.json>. A missing file, or one
// that does not hold exactly the 518 vectors of the committed copy, fails.

#include <stdio.h>

#include <array>
#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include "curve25519_basic.h"
#include "wycheproof_reader.h"

namespace {

// The number of vectors in the committed file (tcId 1 to 518): a file cut
// short, replaced by another version or read only in part must not pass.
constexpr size_t wycheproof_vector_count = 518;

std::string wycheproof_hex(const std::array<uint8_t, 32> &bytes) {
  std::string text;
  for (uint8_t b : bytes) {
    text += "0123456789abcdef"[b >> 4];
    text += "0123456789abcdef"[b & 15];
  }
  return text;
}

// Both entry points, on copies of the inputs (curve25519 takes writable
// pointers); a failure prints the whole vector.
bool wycheproof_check(const wycheproof_case &c) {
  std::array<uint8_t, 32> n = c.private_key, P = c.public_key;
  std::array<uint8_t, 32> actual, nacl;
  curve25519(actual.data(), n.data(), P.data());
  const int status =
      crypto_scalarmult(nacl.data(), c.private_key.data(), c.public_key.data());
  if (c.result != "invalid" && actual == c.shared && nacl == c.shared &&
      status == 0) {
    return true;
  }
  std::string flags;
  for (const std::string &flag : c.flags) {
    flags += " " + flag;
  }
  printf("FAIL tcId %lld (%s; %s;%s)\n  private %s\n  public  %s\n"
         "  shared  %s\n  curve25519        %s\n  crypto_scalarmult %s, "
         "returned %d\n",
         static_cast<long long>(c.tc_id), c.comment.c_str(), c.result.c_str(),
         flags.c_str(), wycheproof_hex(c.private_key).c_str(),
         wycheproof_hex(c.public_key).c_str(), wycheproof_hex(c.shared).c_str(),
         wycheproof_hex(actual).c_str(), wycheproof_hex(nacl).c_str(), status);
  if (c.result == "invalid") {
    printf("  this vector must be rejected, which this library never does\n");
  }
  return false;
}

void wycheproof_print_tally(const wycheproof_file &file, size_t failures) {
  std::map<std::string, size_t> results, flags;
  for (const wycheproof_case &c : file.cases) {
    results[c.result]++;
    for (const std::string &flag : c.flags) {
      flags[flag]++;
    }
  }
  printf("wycheproof x25519: %zu vectors, %zu passed, %zu failed; by result:",
         file.cases.size(), file.cases.size() - failures, failures);
  for (const auto &[name, count] : results) {
    printf(" %s %zu", name.c_str(), count);
  }
  printf("; by flag:");
  for (const auto &[name, count] : flags) {
    printf(" %s %zu", name.c_str(), count);
  }
  printf("\n");
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <x25519_test.json>\n", argv[0]);
    return 2;
  }
  if (!std::filesystem::exists(argv[1])) {
    printf("FAIL: Wycheproof vectors not found at %s (the tree holds them "
           "in tests/vectors/wycheproof/)\n",
           argv[1]);
    return 1;
  }

  wycheproof_file file;
  try {
    file = wycheproof_read(argv[1]);
  } catch (const std::exception &error) {
    printf("FAIL reading %s: %s\n", argv[1], error.what());
    return 1;
  }
  if (file.cases.size() != wycheproof_vector_count ||
      static_cast<int64_t>(file.cases.size()) != file.number_of_tests) {
    printf("FAIL %s: %zu tests read, the header announces %lld, %zu "
           "expected\n",
           argv[1], file.cases.size(),
           static_cast<long long>(file.number_of_tests),
           wycheproof_vector_count);
    return 1;
  }

  size_t failures = 0;
  for (const wycheproof_case &c : file.cases) {
    failures += wycheproof_check(c) ? 0 : 1;
  }
  wycheproof_print_tally(file, failures);
  return failures == 0 ? 0 : 1;
}
