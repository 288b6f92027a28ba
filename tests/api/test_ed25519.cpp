// SPDX-License-Identifier: MIT
// Ed25519 through the shared library, against libsodium (loaded as the API
// test loads it, never linked) and OpenSSL's EVP Ed25519, both as black
// boxes: the same public keys and signatures for seeded random seeds and
// messages of every length from 0 to 300 bytes and some long ones, each
// signature verified by all three; mutated signatures, keys and messages
// refused by all three alike; and the verdicts of all three on the
// ed25519-speccheck cases, each difference with its reason.
//
// Random inputs come from a generator seeded by X25519_ED25519_SEED
// (printed), so that a failure can be reproduced.
#include "curve25519_basic.h"
#include "ed25519_vectors.h"
#include "hex.h"
#include "sodium_reference.h"

#include <openssl/evp.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include <setjmp.h>
#include <stdarg.h>
#include <stddef.h>
#include <string.h>
// cmocka 1.1 declares its functions without C linkage for C++.
extern "C" {
#include <cmocka.h>
}

namespace {

// The sanitizer builds compare a tenth of the messages and mutate fewer
// signatures: instrumented, the three libraries take minutes at full count.
#ifdef X25519_API_SANITIZED
constexpr size_t ed25519_divisor = 10;
#else
constexpr size_t ed25519_divisor = 1;
#endif

typedef std::array<uint8_t, 32> key;
typedef std::array<uint8_t, 64> signature;

sodium_reference sodium;
std::mt19937_64 generator;

std::vector<uint8_t> random_bytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (uint8_t &b : bytes) b = static_cast<uint8_t>(generator());
  return bytes;
}

key random_key() {
  key k;
  for (uint8_t &b : k) b = static_cast<uint8_t>(generator());
  return k;
}

// ---------------------------------------------------------------------------
// The three implementations, each as a public key, a signature and a
// verdict (0 valid, -1 refused).

struct implementation {
  const char *name;
  key (*public_key)(const key &seed);
  signature (*sign)(const std::vector<uint8_t> &message, const key &seed);
  int (*verify)(const uint8_t *sig, const std::vector<uint8_t> &message, const key &public_key);
};

key ours_public_key(const key &seed) {
  key out;
  assert_int_equal(curve25519_basic_ed25519_public_key(out.data(), seed.data()), 0);
  return out;
}

signature ours_sign(const std::vector<uint8_t> &message, const key &seed) {
  signature out;
  assert_int_equal(
      curve25519_basic_ed25519_sign(out.data(), message.data(), message.size(), seed.data()), 0);
  return out;
}

int ours_verify(const uint8_t *sig, const std::vector<uint8_t> &message, const key &public_key) {
  return curve25519_basic_ed25519_verify(sig, message.data(), message.size(), public_key.data());
}

key sodium_public_key(const key &seed) {
  key out;
  uint8_t secret[64];
  assert_int_equal(sodium.sign_seed_keypair(out.data(), secret, seed.data()), 0);
  return out;
}

// libsodium signs with its 64-byte secret key, the seed and the public key.
signature sodium_sign(const std::vector<uint8_t> &message, const key &seed) {
  key public_key;
  uint8_t secret[64];
  assert_int_equal(sodium.sign_seed_keypair(public_key.data(), secret, seed.data()), 0);
  signature out;
  unsigned long long size = 0;
  assert_int_equal(sodium.sign_detached(out.data(), &size, message.data(), message.size(), secret),
                   0);
  assert_int_equal(size, 64);
  return out;
}

int sodium_verify(const uint8_t *sig, const std::vector<uint8_t> &message, const key &public_key) {
  return sodium.verify_detached(sig, message.data(), message.size(), public_key.data()) == 0 ? 0
                                                                                             : -1;
}

key openssl_public_key(const key &seed) {
  EVP_PKEY *pkey = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), 32);
  assert_non_null(pkey);
  key out;
  size_t size = 32;
  assert_int_equal(EVP_PKEY_get_raw_public_key(pkey, out.data(), &size), 1);
  EVP_PKEY_free(pkey);
  return out;
}

signature openssl_sign(const std::vector<uint8_t> &message, const key &seed) {
  EVP_PKEY *pkey = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), 32);
  EVP_MD_CTX *context = EVP_MD_CTX_new();
  assert_non_null(pkey);
  assert_non_null(context);
  assert_int_equal(EVP_DigestSignInit(context, nullptr, nullptr, nullptr, pkey), 1);
  signature out;
  size_t size = 64;
  assert_int_equal(EVP_DigestSign(context, out.data(), &size, message.data(), message.size()), 1);
  assert_int_equal(size, 64);
  EVP_MD_CTX_free(context);
  EVP_PKEY_free(pkey);
  return out;
}

// A key OpenSSL will not even load is a refusal too.
int openssl_verify_bytes(const uint8_t *sig, size_t sig_size, const uint8_t *message, size_t size,
                         const uint8_t *public_key) {
  EVP_PKEY *pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key, 32);
  if (pkey == nullptr) return -1;
  EVP_MD_CTX *context = EVP_MD_CTX_new();
  assert_non_null(context);
  int verdict = -1;
  if (EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, pkey) == 1) {
    verdict = EVP_DigestVerify(context, sig, sig_size, message, size) == 1 ? 0 : -1;
  }
  EVP_MD_CTX_free(context);
  EVP_PKEY_free(pkey);
  return verdict;
}

int openssl_verify(const uint8_t *sig, const std::vector<uint8_t> &message, const key &public_key) {
  return openssl_verify_bytes(sig, 64, message.data(), message.size(), public_key.data());
}

const implementation implementations[] = {
    {"this library", ours_public_key, ours_sign, ours_verify},
    {"libsodium", sodium_public_key, sodium_sign, sodium_verify},
    {"OpenSSL", openssl_public_key, openssl_sign, openssl_verify},
};

// ---------------------------------------------------------------------------
// Agreement

// One seed and message: all three public keys and signatures identical,
// and every signature verified by every implementation.
void agree(const key &seed, const std::vector<uint8_t> &message) {
  const key public_key = ours_public_key(seed);
  const signature expected = ours_sign(message, seed);
  for (const implementation &impl : implementations) {
    if (impl.public_key(seed) != public_key) {
      fail_msg("%s: another public key for seed %s", impl.name, to_hex(seed.data(), 32).c_str());
    }
    const signature sig = impl.sign(message, seed);
    if (sig != expected) {
      fail_msg("%s: another signature for seed %s and a message of %zu bytes", impl.name,
               to_hex(seed.data(), 32).c_str(), message.size());
    }
    for (const implementation &verifier : implementations) {
      if (verifier.verify(sig.data(), message, public_key) != 0) {
        fail_msg("%s refuses %s's signature, seed %s, message of %zu bytes", verifier.name,
                 impl.name, to_hex(seed.data(), 32).c_str(), message.size());
      }
    }
  }
}

void test_ed25519_agree(void **) {
  const size_t per_length = 3;
  size_t compared = 0;
  for (size_t size = 0; size <= 300; size += ed25519_divisor) {
    for (size_t trial = 0; trial < per_length; trial++) {
      agree(random_key(), random_bytes(size));
      compared++;
    }
  }
  // Long messages: many blocks, and a length whose bit count needs more
  // than 16 bits.
  for (size_t size : {1000, 4096, 65536, 1000003}) {
    agree(random_key(), random_bytes(size));
    compared++;
  }
  printf("ed25519: %zu seeds and messages (0 to 300 bytes, and 1000 to 1000003): public keys "
         "and signatures identical for all three, each signature verified by all three\n",
         compared);
}

// ---------------------------------------------------------------------------
// Mutations: each bit of R, of S and of A flipped, S + L, the message cut
// short by a byte and lengthened by one. Every implementation must refuse
// each, and so all three agree; a difference would fail with its case.

// a + b for 32-byte little-endian numbers, modulo 2^256.
key add_bytes(const uint8_t *a, const uint8_t *b) {
  key sum;
  uint32_t carry = 0;
  for (size_t i = 0; i < 32; i++) {
    carry += static_cast<uint32_t>(a[i]) + b[i];
    sum[i] = static_cast<uint8_t>(carry);
    carry >>= 8;
  }
  return sum;
}

const key order_l = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                     0xa2, 0xde, 0xf9, 0xde, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};

size_t refuse_all(const char *what, const signature &sig, const std::vector<uint8_t> &message,
                  const key &public_key) {
  for (const implementation &verifier : implementations) {
    if (verifier.verify(sig.data(), message, public_key) != -1) {
      fail_msg("%s accepts %s: signature %s, key %s, message of %zu bytes", verifier.name, what,
               to_hex(sig.data(), 64).c_str(), to_hex(public_key.data(), 32).c_str(),
               message.size());
    }
  }
  return 1;
}

void test_ed25519_mutations(void **) {
  const size_t pairs = 16 / (ed25519_divisor == 1 ? 1 : 8);
  size_t refused = 0;
  for (size_t p = 0; p < pairs; p++) {
    const key seed = random_key();
    const std::vector<uint8_t> message = random_bytes(1 + generator() % 100);
    const key public_key = ours_public_key(seed);
    const signature sig = ours_sign(message, seed);
    for (size_t bit = 0; bit < 512; bit++) {
      signature mutated = sig;
      mutated[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
      refused += refuse_all(bit < 256 ? "a bit of R flipped" : "a bit of S flipped", mutated,
                            message, public_key);
    }
    for (size_t bit = 0; bit < 256; bit++) {
      key mutated = public_key;
      mutated[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
      refused += refuse_all("a bit of A flipped", sig, message, mutated);
    }
    signature malleable = sig;
    const key s_plus_l = add_bytes(sig.data() + 32, order_l.data());
    memcpy(malleable.data() + 32, s_plus_l.data(), 32);
    refused += refuse_all("S + L", malleable, message, public_key);
    std::vector<uint8_t> shorter(message.begin(), message.end() - 1);
    refused += refuse_all("the message cut short", sig, shorter, public_key);
    std::vector<uint8_t> longer = message;
    longer.push_back(static_cast<uint8_t>(generator()));
    refused += refuse_all("the message lengthened", sig, longer, public_key);
  }
  printf("ed25519 mutations: %zu signatures, %zu mutated signatures, keys and messages, "
         "each refused by all three\n",
         pairs, refused);
}

// ---------------------------------------------------------------------------
// The speccheck cases: the verdict of each implementation, 0 or -1, and
// why the others differ from this library where they do.

struct speccheck_row {
  int ours, sodium, openssl;
  const char *why;
};

const speccheck_row speccheck_table[] = {
    {-1, -1, 0, "OpenSSL checks neither A nor R for small order"},
    {-1, -1, 0, "OpenSSL checks neither A nor R for small order"},
    {-1, -1, 0, "OpenSSL checks neither A nor R for small order"},
    {0, 0, 0, ""},
    {0, -1, -1, "libsodium and OpenSSL check the cofactorless equation"},
    {0, -1, -1, "libsodium and OpenSSL check the cofactorless equation"},
    {-1, -1, -1, ""},
    {-1, -1, -1, ""},
    {-1, -1, -1, ""},
    {-1, -1, -1, ""},
    {-1, -1, -1, ""},
    {-1, -1, 0,
     "OpenSSL decodes the non-canonical A (x = 0 with the sign bit) and hashes it as given"},
};

void test_ed25519_speccheck(void **) {
  const std::vector<speccheck_case> cases = speccheck_read(X25519_SPECCHECK_JSON);
  assert_int_equal(cases.size(), sizeof speccheck_table / sizeof speccheck_table[0]);
  size_t differences = 0;
  for (size_t i = 0; i < cases.size(); i++) {
    const speccheck_case &c = cases[i];
    const speccheck_row &row = speccheck_table[i];
    const int ours = curve25519_basic_ed25519_verify(c.signature.data(), c.message.data(),
                                                     c.message.size(), c.public_key.data());
    const int theirs = sodium.verify_detached(c.signature.data(), c.message.data(),
                                              c.message.size(), c.public_key.data()) == 0
                           ? 0
                           : -1;
    const int openssl = openssl_verify_bytes(c.signature.data(), 64, c.message.data(),
                                             c.message.size(), c.public_key.data());
    printf("speccheck case %2zu: this library %2d, libsodium %2d, OpenSSL %2d%s%s\n", i, ours,
           theirs, openssl, *row.why ? ": " : "", row.why);
    if (ours != row.ours || theirs != row.sodium || openssl != row.openssl) {
      fail_msg("case %zu: verdicts %d, %d, %d; the table says %d, %d, %d", i, ours, theirs,
               openssl, row.ours, row.sodium, row.openssl);
    }
    differences += ours != theirs || ours != openssl ? 1 : 0;
  }
  printf("speccheck: %zu cases, %zu where the three do not all agree\n", cases.size(),
         differences);
}

// Wycheproof's verification tests by the other two: both give every test's
// stated result, as this library does (tests/vectors).
void test_ed25519_wycheproof_peers(void **) {
  const ed25519_test_file file = ed25519_wycheproof_read(X25519_ED25519_WYCHEPROOF_JSON);
  size_t checked = 0;
  for (const ed25519_test &t : file.tests) {
    const int want = t.result == "valid" ? 0 : -1;
    const int theirs =
        t.signature.size() == 64
            ? (sodium.verify_detached(t.signature.data(), t.message.data(), t.message.size(),
                                      t.public_key.data()) == 0
                   ? 0
                   : -1)
            : -1;
    const int openssl = openssl_verify_bytes(t.signature.data(), t.signature.size(),
                                             t.message.data(), t.message.size(),
                                             t.public_key.data());
    if (theirs != want || openssl != want) {
      fail_msg("tcId %lld (%s): libsodium %d, OpenSSL %d, expected %d",
               static_cast<long long>(t.tc_id), t.comment.c_str(), theirs, openssl, want);
    }
    checked++;
  }
  printf("wycheproof ed25519 by libsodium and OpenSSL: %zu tests, every result as stated\n",
         checked);
}

}  // namespace

int main() {
  sodium = sodium_load(X25519_SODIUM_LIBRARY);
  const char *seed_text = getenv("X25519_ED25519_SEED");
  const uint64_t seed = seed_text ? strtoull(seed_text, nullptr, 0) : 0x5eed25519;
  generator.seed(seed);
  printf("X25519_ED25519_SEED=0x%llx, libsodium %s\n", static_cast<unsigned long long>(seed),
         sodium.version);
  const struct CMUnitTest tests[] = {
      cmocka_unit_test(test_ed25519_agree),
      cmocka_unit_test(test_ed25519_mutations),
      cmocka_unit_test(test_ed25519_speccheck),
      cmocka_unit_test(test_ed25519_wycheproof_peers),
  };
  return cmocka_run_group_tests_name("ed25519", tests, nullptr, nullptr);
}
