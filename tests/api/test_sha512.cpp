// SPDX-License-Identifier: MIT
// The library's SHA-512 (a private header) against the FIPS 180-4 examples
// and against OpenSSL's SHA-512 as a black box, on seeded random messages
// of every length from 0 to 300 bytes: one block, the boundary at 111 and
// 112 bytes where the padding takes a second block, two and three blocks;
// and the same hash over input given in pieces.
#include "curve25519_sha512.h"
#include "hex.h"

#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include <setjmp.h>
#include <stdarg.h>
#include <stddef.h>
// cmocka 1.1 declares its functions without C linkage for C++.
extern "C" {
#include <cmocka.h>
}

namespace {

struct example {
  std::string message;
  const char *digest;
};

// The examples of FIPS 180-4 (the one-block "abc" and the two-block
// 896-bit message), the empty message, and one million times "a".
const example examples[] = {
    {"abc",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
     "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
     "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
     "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
    {"",
     "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
     "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
    {std::string(1000000, 'a'),
     "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973eb"
     "de0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
};

void test_sha512_examples(void **) {
  for (const example &e : examples) {
    uint8_t digest[64];
    sha512_digest(digest, reinterpret_cast<const uint8_t *>(e.message.data()),
                  e.message.size());
    assert_string_equal(to_hex(digest, 64).c_str(), e.digest);
  }
}

void openssl_sha512(uint8_t digest[64], const uint8_t *message, size_t size) {
  unsigned int length = 0;
  assert_int_equal(EVP_Digest(message, size, digest, &length, EVP_sha512(), nullptr), 1);
  assert_int_equal(length, 64);
}

void test_sha512_against_openssl(void **) {
  std::mt19937_64 generator(0x5a512);
  const size_t per_length = 20;
  size_t compared = 0;
  for (size_t size = 0; size <= 300; size++) {
    for (size_t trial = 0; trial < per_length; trial++) {
      std::vector<uint8_t> message(size + 1);
      for (uint8_t &b : message) b = static_cast<uint8_t>(generator());
      uint8_t ours[64], theirs[64];
      sha512_digest(ours, message.data(), size);
      openssl_sha512(theirs, message.data(), size);
      if (memcmp(ours, theirs, 64) != 0) {
        fail_msg("length %zu, message %s", size, to_hex(message.data(), size).c_str());
      }
      compared++;
    }
  }
  printf("SHA-512 against OpenSSL: %zu messages of 0 to 300 bytes, all equal\n", compared);
}

// The hash of input given in pieces, as signing gives it (a prefix of 32
// or 64 bytes, then the message), equals the hash of the whole: every
// split of OpenSSL's messages of 0 to 300 bytes at the block's edges and
// around them, and in three pieces.
void test_sha512_in_pieces(void **) {
  std::mt19937_64 generator(0x5a513);
  const size_t cuts[] = {0, 1, 31, 32, 63, 64, 111, 112, 127, 128, 129, 255, 256};
  size_t compared = 0;
  for (size_t size = 0; size <= 300; size++) {
    std::vector<uint8_t> message(size + 1);
    for (uint8_t &b : message) b = static_cast<uint8_t>(generator());
    uint8_t whole[64];
    openssl_sha512(whole, message.data(), size);
    for (size_t first : cuts) {
      for (size_t second : cuts) {
        if (first > size || first + second > size) continue;
        sha512_state s;
        sha512_start(s);
        sha512_add(s, message.data(), first);
        sha512_add(s, message.data() + first, second);
        sha512_add(s, message.data() + first + second, size - first - second);
        uint8_t pieces[64];
        sha512_finish(s, pieces);
        if (memcmp(pieces, whole, 64) != 0) {
          fail_msg("length %zu cut at %zu and %zu", size, first, first + second);
        }
        compared++;
      }
    }
  }
  // Nothing added at all, and a null pointer with no bytes.
  sha512_state s;
  sha512_start(s);
  sha512_add(s, nullptr, 0);
  uint8_t empty[64];
  sha512_finish(s, empty);
  assert_string_equal(to_hex(empty, 64).c_str(), examples[2].digest);
  printf("SHA-512 in pieces: %zu splits of messages of 0 to 300 bytes, all equal to OpenSSL's\n",
         compared);
}

}  // namespace

int main() {
  const struct CMUnitTest tests[] = {
      cmocka_unit_test(test_sha512_examples),
      cmocka_unit_test(test_sha512_against_openssl),
      cmocka_unit_test(test_sha512_in_pieces),
  };
  return cmocka_run_group_tests_name("sha512", tests, nullptr, nullptr);
}
