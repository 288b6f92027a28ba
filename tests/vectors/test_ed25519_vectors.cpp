// SPDX-License-Identifier: MIT
// Ed25519 against outside vectors: RFC 8032 section 7.1's key pairs and
// signatures (signing byte for byte, and verification), every Project
// Wycheproof verification test, which must give its stated result, and
// the twelve cases of ed25519-speccheck, each against the verdict that
// this library's policy gives it, with the reason.
//
// A Wycheproof signature that is not 64 bytes long is refused without a
// call: the verifier takes exactly 64 bytes, as the format has.
//
// Usage: test_ed25519_vectors <ed25519_test.json> <cases.json>. A missing
// file, or one that does not hold the committed copy's number of tests or
// cases, fails.

#include <stdio.h>
#include <string.h>

#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include "curve25519_basic.h"
#include "ed25519_vectors.h"
#include "rfc7748_vectors.h"

namespace {

// main holds both files to these counts before it runs a check, so a vector file with more or
// fewer entries needs a change here too.
constexpr size_t wycheproof_test_count = 151;
constexpr size_t speccheck_case_count = 12;

// Writes two lower-case digits per byte, high half first, for the failure messages: 0xaf gives
// index 10, 'a', then index 15, 'f'. A size of zero gives an empty string.
std::string vector_hex(const uint8_t *bytes, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; i++) {
    text += "0123456789abcdef"[bytes[i] >> 4];
    text += "0123456789abcdef"[bytes[i] & 15];
  }
  return text;
}

// RFC 8032 section 7.1, tests 1 to 3: seed, public key, message, signature.
struct rfc8032_vector {
  const char *seed;
  const char *public_key;
  const char *message;
  const char *signature;
};

const rfc8032_vector rfc8032_vectors[] = {
    {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
     "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
    {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
     "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
     "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac"
     "18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
};

// Checks three things per vector: the public key derived from the seed, the signature made from
// the seed, and the verdict on the published signature. A mismatch is printed and the loop goes
// on, so one run shows all the failing vectors.
bool rfc8032_check() {
  bool ok = true;
  for (const rfc8032_vector &v : rfc8032_vectors) {
    // message has room for two bytes, which is the longest message in the table ("af82"). A vector
    // with a longer message needs a larger array, as the decoding loop below goes by the length of
    // the string.
    uint8_t seed[32], expected_key[32], key[32], expected[64], signature[64], message[2];
    rfc7748_bytes(seed, v.seed);
    rfc7748_bytes(expected_key, v.public_key);
    const size_t size = strlen(v.message) / 2;
    for (size_t i = 0; i < size; i++) {
      unsigned byte = 0;
      sscanf(v.message + 2 * i, "%2x", &byte);
      message[i] = static_cast<uint8_t>(byte);
    }
    for (size_t half = 0; half < 2; half++) {
      // rfc7748_bytes decodes exactly 32 bytes, so the 128 digits of a signature are read in two
      // halves: for half = 1, digits 64 to 127 go to bytes 32 to 63. The temporary string lives
      // until the call returns.
      rfc7748_bytes(expected + 32 * half, std::string(v.signature).substr(64 * half, 64).c_str());
    }
    curve25519_basic_ed25519_public_key(key, seed);
    // The first vector's message is empty, so this also covers signing with a null pointer and
    // size 0.
    curve25519_basic_ed25519_sign(signature, size != 0 ? message : nullptr, size, seed);
    // Verifies the published signature and key, not the ones just computed, so a fault in signing
    // cannot hide one in verification or be mistaken for it.
    const int verified = curve25519_basic_ed25519_verify(expected, message, size, expected_key);
    if (memcmp(key, expected_key, 32) != 0 || memcmp(signature, expected, 64) != 0 ||
        verified != 0) {
      printf("FAIL RFC 8032 seed %s\n  public key %s\n  signature  %s\n  verify returned %d\n",
             v.seed, vector_hex(key, 32).c_str(), vector_hex(signature, 64).c_str(), verified);
      ok = false;
    }
  }
  return ok;
}

// Returns true when the verdict equals the file's stated result, and otherwise prints the whole
// test so that it can be reproduced from the output.
bool wycheproof_check(const ed25519_test &t) {
  // The verify call passes no signature length, so the size has to be settled before data() is
  // handed over. Any other length takes the refusal value -1, which passes if the test is stated
  // to be invalid.
  const bool well_formed = t.signature.size() == 64;
  const int verdict =
      well_formed ? curve25519_basic_ed25519_verify(t.signature.data(), t.message.data(),
                                                    t.message.size(), t.public_key.data())
                  : -1;
  // Any result other than "valid" counts as an expected refusal. The comparison is exact, so a
  // return value other than 0 or -1 fails either way.
  const int expected = t.result == "valid" ? 0 : -1;
  if (verdict == expected) {
    return true;
  }
  std::string flags;
  for (const std::string &flag : t.flags) {
    flags += " " + flag;
  }
  printf("FAIL tcId %lld (%s; %s;%s): verify gave %d\n  public key %s\n  message    %s\n"
         "  signature  %s\n",
         static_cast<long long>(t.tc_id), t.comment.c_str(), t.result.c_str(), flags.c_str(),
         verdict, vector_hex(t.public_key.data(), 32).c_str(),
         vector_hex(t.message.data(), t.message.size()).c_str(),
         vector_hex(t.signature.data(), t.signature.size()).c_str());
  return false;
}

// The speccheck cases as this library's policy decides them: S below L,
// canonical encodings of A and R, neither of small order, and the
// cofactored equation.
struct speccheck_verdict {
  int result;
  const char *why;
};

// Matched to the cases by position alone, so the rows must keep the order of cases.json. Raising
// the count without adding a row would still compile, leaving a last row with result 0 and a null
// reason.
const speccheck_verdict speccheck_verdicts[speccheck_case_count] = {
    {-1, "A and R of small order (S = 0)"},
    {-1, "A of small order"},
    {-1, "R of small order"},
    {0, "mixed-order A and R: both equations hold"},
    {0, "mixed-order A and R: the cofactored equation holds, the cofactorless one does not"},
    {0, "mixed-order A, R of order L: the cofactored equation holds (8k must not be reduced modulo L first)"},
    {-1, "S of L or more"},
    {-1, "S of L or more"},
    {-1, "R not canonical (x = 0 with the sign bit set)"},
    {-1, "R not canonical (x = 0 with the sign bit set)"},
    {-1, "A not canonical (x = 0 with the sign bit set)"},
    {-1, "A not canonical (x = 0 with the sign bit set)"},
};

// Prints a line for passing cases too, so the log shows how the policy decides each one. index
// must be below speccheck_case_count, which main ensures by comparing the number of cases first.
bool speccheck_check(const speccheck_case &c, size_t index) {
  const int verdict = curve25519_basic_ed25519_verify(c.signature.data(), c.message.data(),
                                                     c.message.size(), c.public_key.data());
  const speccheck_verdict &want = speccheck_verdicts[index];
  printf("speccheck case %2zu: %s (%s)\n", index, verdict == 0 ? "accepted" : "refused",
         want.why);
  if (verdict == want.result) {
    return true;
  }
  printf("FAIL speccheck case %zu: verify gave %d, the policy %d\n", index, verdict,
         want.result);
  return false;
}

// Counts what the file holds, not what the verifier answered; only the failures argument carries
// the outcome. std::map keeps the names sorted, so the line has the same order from run to run.
void wycheproof_print_tally(const ed25519_test_file &file, size_t failures) {
  std::map<std::string, size_t> results, flags;
  for (const ed25519_test &t : file.tests) {
    results[t.result]++;
    // A test with several flags is counted under each of them, and one without flags under none,
    // so these counts need not add up to the number of tests.
    for (const std::string &flag : t.flags) {
      flags[flag]++;
    }
  }
  printf("wycheproof ed25519: %zu tests, %zu passed, %zu failed; by result:", file.tests.size(),
         file.tests.size() - failures, failures);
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

// Returns 2 for wrong usage, 1 for unusable files or a failed check, and 0 only when all the
// checks pass.
int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s <ed25519_test.json> <cases.json>\n", argv[0]);
    return 2;
  }
  for (int i = 1; i < 3; i++) {
    if (!std::filesystem::exists(argv[i])) {
      printf("FAIL: %s not found (the tree holds it in tests/vectors/)\n", argv[i]);
      return 1;
    }
  }
  ed25519_test_file file;
  std::vector<speccheck_case> cases;
  try {
    file = ed25519_wycheproof_read(argv[1]);
    cases = speccheck_read(argv[2]);
  } catch (const std::exception &error) {
    printf("FAIL reading the vectors: %s\n", error.what());
    return 1;
  }
  // Both comparisons are needed: a file shortened to 150 tests with its header changed to match
  // agrees with itself, but not with the constant.
  if (file.tests.size() != wycheproof_test_count ||
      static_cast<int64_t>(file.tests.size()) != file.number_of_tests) {
    printf("FAIL %s: %zu tests read, the header announces %lld, %zu expected\n", argv[1],
           file.tests.size(), static_cast<long long>(file.number_of_tests),
           wycheproof_test_count);
    return 1;
  }
  // This also keeps the index into speccheck_verdicts within the table in the loop below.
  if (cases.size() != speccheck_case_count) {
    printf("FAIL %s: %zu cases read, %zu expected\n", argv[2], cases.size(),
           speccheck_case_count);
    return 1;
  }

  // The result is kept instead of returned at once, so the Wycheproof and speccheck vectors still
  // run and report after a failure here.
  const bool rfc8032 = rfc8032_check();
  size_t failures = 0;
  for (const ed25519_test &t : file.tests) {
    failures += wycheproof_check(t) ? 0 : 1;
  }
  wycheproof_print_tally(file, failures);
  size_t speccheck_failures = 0;
  for (size_t i = 0; i < cases.size(); i++) {
    speccheck_failures += speccheck_check(cases[i], i) ? 0 : 1;
  }
  printf("RFC 8032 section 7.1: %s\n", rfc8032 ? "3 key pairs and signatures identical" : "FAILED");
  return rfc8032 && failures == 0 && speccheck_failures == 0 ? 0 : 1;
}
