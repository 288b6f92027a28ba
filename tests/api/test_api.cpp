// SPDX-License-Identifier: MIT
// The curve25519_basic_* functions through the shared library, against
// crypto_scalarmult and crypto_scalarmult_base, and against libsodium as a
// black box: the checked shared secret, the key pair, and both Ed25519
// conversions on random key pairs, on random strings and on a table of
// invalid public keys.
//
// Random inputs come from a generator seeded by X25519_API_SEED (printed),
// so that a failure can be reproduced; libsodium's own key pairs come from
// its crypto_sign_keypair.
#include "curve25519_basic.h"
#include "hex.h"
#include "sodium_reference.h"

#include <array>
#include <cmath>
#include <random>
#include <string>

#include <setjmp.h>
#include <stdarg.h>
#include <stddef.h>
#include <string.h>
// cmocka 1.1 declares its functions without C linkage for C++.
extern "C" {
#include <cmocka.h>
}

namespace {

// The sanitizer builds run the random comparisons on a tenth of the cases:
// instrumented, the conversions' double-and-add takes minutes at full
// count, and the optimised builds run every case.
#ifdef X25519_API_SANITIZED
constexpr int api_sanitizer_divisor = 10;
#else
constexpr int api_sanitizer_divisor = 1;
#endif


typedef std::array<uint8_t, 32> key;

sodium_reference sodium;
std::mt19937_64 generator;

key from_hex(const char *hex) {
  key k{};
  for (size_t i = 0; i < 32; i++) {
    unsigned byte = 0;
    sscanf(hex + 2 * i, "%2x", &byte);
    k[i] = static_cast<uint8_t>(byte);
  }
  return k;
}

key random_key() {
  key k;
  for (size_t i = 0; i < 32; i += 8) {
    const uint64_t v = generator();
    memcpy(k.data() + i, &v, 8);
  }
  return k;
}

bool all_zero(const key &k) {
  for (uint8_t b : k) {
    if (b != 0) return false;
  }
  return true;
}

// u-coordinates whose X25519 is all zero for every scalar: 0, 1, the two
// points of order 8, p - 1 (order 2), and the non-canonical p and p + 1,
// also with bit 255 set.
const char *const small_order_u[] = {
    "0000000000000000000000000000000000000000000000000000000000000000",
    "0100000000000000000000000000000000000000000000000000000000000000",
    "e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800",
    "5f9c95bca3508c24b1d0b1559c83ef5b04445cc4581c8e86d8224eddd09f1157",
    "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
    "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
    "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
    "0000000000000000000000000000000000000000000000000000000000000080",
    "e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b880",
    "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
};

void test_shared_secret_refuses_zero(void **) {
  for (const char *hex : small_order_u) {
    const key u = from_hex(hex);
    for (int trial = 0; trial < 4; trial++) {
      const key n = random_key();
      key out;
      out.fill(0xa5);
      assert_int_equal(curve25519_basic_shared_secret(out.data(), n.data(), u.data()), -1);
      assert_true(all_zero(out));
      key theirs;
      assert_int_equal(sodium.scalarmult(theirs.data(), n.data(), u.data()), -1);
    }
  }
}

// Accepted results are crypto_scalarmult's, byte for byte, and libsodium's.
void test_shared_secret_matches(void **) {
  for (int trial = 0; trial < 1000; trial++) {
    const key n = random_key();
    const key u = random_key();
    key ours, plain, theirs;
    assert_int_equal(curve25519_basic_shared_secret(ours.data(), n.data(), u.data()), 0);
    crypto_scalarmult(plain.data(), n.data(), u.data());
    assert_int_equal(sodium.scalarmult(theirs.data(), n.data(), u.data()), 0);
    assert_memory_equal(ours.data(), plain.data(), 32);
    assert_memory_equal(ours.data(), theirs.data(), 32);
  }
}

// The output may be either input's buffer.
void test_shared_secret_aliasing(void **) {
  const key n = random_key();
  const key u = random_key();
  key expected;
  crypto_scalarmult(expected.data(), n.data(), u.data());
  key a = n;
  assert_int_equal(curve25519_basic_shared_secret(a.data(), a.data(), u.data()), 0);
  assert_memory_equal(a.data(), expected.data(), 32);
  key b = u;
  assert_int_equal(curve25519_basic_shared_secret(b.data(), n.data(), b.data()), 0);
  assert_memory_equal(b.data(), expected.data(), 32);
}

// Each pair is consistent, and no two of 64 share a secret key.
void test_keypair(void **) {
  std::array<key, 64> seen;
  for (size_t i = 0; i < seen.size(); i++) {
    key pk, sk, expected;
    assert_int_equal(curve25519_basic_keypair(pk.data(), sk.data()), 0);
    crypto_scalarmult_base(expected.data(), sk.data());
    assert_memory_equal(pk.data(), expected.data(), 32);
    for (size_t j = 0; j < i; j++) {
      assert_memory_not_equal(seen[j].data(), sk.data(), 32);
    }
    seen[i] = sk;
  }
}

// Ed25519 key pairs from libsodium: both conversions agree with its own,
// and the converted secret key's public key is the converted public key.
void test_ed25519_key_pairs(void **) {
  const int pairs = 1000 / api_sanitizer_divisor;
  for (int i = 0; i < pairs; i++) {
    uint8_t ed_pk[32], ed_sk[64];
    assert_int_equal(sodium.sign_keypair(ed_pk, ed_sk), 0);
    key x_pk, x_sk, their_pk, their_sk, derived;
    assert_int_equal(curve25519_basic_public_from_ed25519(x_pk.data(), ed_pk), 0);
    assert_int_equal(curve25519_basic_secret_from_ed25519(x_sk.data(), ed_sk), 0);
    assert_int_equal(sodium.pk_to_curve25519(their_pk.data(), ed_pk), 0);
    assert_int_equal(sodium.sk_to_curve25519(their_sk.data(), ed_sk), 0);
    assert_memory_equal(x_pk.data(), their_pk.data(), 32);
    assert_memory_equal(x_sk.data(), their_sk.data(), 32);
    crypto_scalarmult_base(derived.data(), x_sk.data());
    assert_memory_equal(derived.data(), x_pk.data(), 32);
  }
  printf("ed25519 key pairs: %d, both conversions identical to libsodium's\n", pairs);
}

// Random 32-byte strings as Ed25519 public keys: about 1 in 16 is a point
// of the prime-order subgroup, and both libraries accept exactly those,
// with the same result.
void test_ed25519_random_strings(void **) {
  const int strings = 20000 / api_sanitizer_divisor;
  int accepted = 0;
  for (int i = 0; i < strings; i++) {
    const key ed = random_key();
    key ours, theirs;
    ours.fill(0xa5);
    const int our_answer = curve25519_basic_public_from_ed25519(ours.data(), ed.data());
    const int their_answer = sodium.pk_to_curve25519(theirs.data(), ed.data());
    if (our_answer != their_answer) {
      fail_msg("%s: ours %d, libsodium's %d", to_hex(ed.data(), 32).c_str(),
               our_answer, their_answer);
    }
    if (our_answer == 0) {
      accepted++;
      assert_memory_equal(ours.data(), theirs.data(), 32);
    } else {
      assert_true(all_zero(ours));
    }
  }
  printf("random strings: %d, accepted by both: %d, refused by both: %d\n",
         strings, accepted, strings - accepted);
  // 1/16 of them, within six standard deviations (34 for 20000 strings).
  const double mean = strings / 16.0;
  const double spread = 6 * std::sqrt(strings * (1 / 16.0) * (15 / 16.0));
  assert_in_range(accepted, static_cast<int>(mean - spread),
                  static_cast<int>(mean + spread));
}

struct invalid_key {
  const char *what;
  const char *hex;
};

// Ed25519 public keys that this library refuses; libsodium's answer to
// each is printed and must be the same.
const invalid_key invalid_keys[] = {
    {"identity (0, 1)", "0100000000000000000000000000000000000000000000000000000000000000"},
    {"identity, x = 0 with sign bit", "0100000000000000000000000000000000000000000000000000000000000080"},
    {"order 2 (0, -1)", "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"},
    {"order 2, x = 0 with sign bit", "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"},
    {"order 4 (+sqrt(-1), 0)", "0000000000000000000000000000000000000000000000000000000000000000"},
    {"order 4 (-sqrt(-1), 0)", "0000000000000000000000000000000000000000000000000000000000000080"},
    {"order 8", "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05"},
    {"order 8", "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc85"},
    {"order 8", "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a"},
    {"order 8", "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac03fa"},
    {"non-canonical y = p (order 4)", "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"},
    {"non-canonical y = p + 1 (identity)", "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"},
    {"non-canonical y = p + 3", "f0ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"},
    {"non-canonical y = 2^255 - 1", "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"},
    {"off the curve, y = 2", "0200000000000000000000000000000000000000000000000000000000000000"},
    {"off the curve, y = 7", "0700000000000000000000000000000000000000000000000000000000000000"},
    {"outside the subgroup, y = 3", "0300000000000000000000000000000000000000000000000000000000000000"},
    {"outside the subgroup, y = 4", "0400000000000000000000000000000000000000000000000000000000000000"},
};

void test_ed25519_invalid_keys(void **) {
  printf("%-36s %-6s %s\n", "Ed25519 public key", "ours", "libsodium");
  for (const invalid_key &k : invalid_keys) {
    const key ed = from_hex(k.hex);
    key ours, theirs;
    ours.fill(0xa5);
    const int our_answer = curve25519_basic_public_from_ed25519(ours.data(), ed.data());
    const int their_answer = sodium.pk_to_curve25519(theirs.data(), ed.data());
    printf("%-36s %-6d %d\n", k.what, our_answer, their_answer);
    assert_int_equal(our_answer, -1);
    assert_true(all_zero(ours));
    assert_int_equal(their_answer, -1);
  }
}

// Every non-canonical encoding: y from p to 2^255 - 1, with either sign.
void test_ed25519_non_canonical(void **) {
  for (uint32_t low = 0xed; low <= 0xff; low++) {
    for (uint32_t sign = 0; sign < 2; sign++) {
      key ed;
      ed.fill(0xff);
      ed[0] = static_cast<uint8_t>(low);
      ed[31] = static_cast<uint8_t>(0x7f | sign << 7);
      key ours, theirs;
      assert_int_equal(curve25519_basic_public_from_ed25519(ours.data(), ed.data()), -1);
      assert_true(all_zero(ours));
      assert_int_equal(sodium.pk_to_curve25519(theirs.data(), ed.data()), -1);
    }
  }
}

// The output may be the input's buffer, for both conversions.
void test_ed25519_aliasing(void **) {
  uint8_t ed_pk[32], ed_sk[64];
  assert_int_equal(sodium.sign_keypair(ed_pk, ed_sk), 0);
  key expected_pk, expected_sk, buffer;
  assert_int_equal(curve25519_basic_public_from_ed25519(expected_pk.data(), ed_pk), 0);
  curve25519_basic_secret_from_ed25519(expected_sk.data(), ed_sk);
  memcpy(buffer.data(), ed_pk, 32);
  assert_int_equal(curve25519_basic_public_from_ed25519(buffer.data(), buffer.data()), 0);
  assert_memory_equal(buffer.data(), expected_pk.data(), 32);
  memcpy(buffer.data(), ed_sk, 32);
  assert_int_equal(curve25519_basic_secret_from_ed25519(buffer.data(), buffer.data()), 0);
  assert_memory_equal(buffer.data(), expected_sk.data(), 32);
}

}  // namespace

int main() {
  sodium = sodium_load(X25519_SODIUM_LIBRARY);
  uint64_t seed = std::random_device{}();
  if (const char *given = getenv("X25519_API_SEED")) {
    seed = strtoull(given, nullptr, 0);
  }
  printf("X25519_API_SEED=%llu, libsodium %s\n",
         static_cast<unsigned long long>(seed), sodium.version);
  generator.seed(seed);

  const struct CMUnitTest tests[] = {
      cmocka_unit_test(test_shared_secret_refuses_zero),
      cmocka_unit_test(test_shared_secret_matches),
      cmocka_unit_test(test_shared_secret_aliasing),
      cmocka_unit_test(test_keypair),
      cmocka_unit_test(test_ed25519_key_pairs),
      cmocka_unit_test(test_ed25519_random_strings),
      cmocka_unit_test(test_ed25519_invalid_keys),
      cmocka_unit_test(test_ed25519_non_canonical),
      cmocka_unit_test(test_ed25519_aliasing),
  };
  return cmocka_run_group_tests_name("api", tests, nullptr, nullptr);
}
