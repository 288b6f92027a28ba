/* SPDX-License-Identifier: MIT */
/*
 * The library's C entry points against RFC 7748, in plain C with nothing
 * but the C library, for targets where the C++ self-tests cannot be built
 * (no cmocka, no C++ standard library): the two single computations and
 * 1000 steps of the iteration of section 5.2, the key pairs and the shared
 * secret of section 6.1, crypto_scalarmult_base against the ladder on the
 * base point, every permitted aliasing of output and input, the refusal of
 * a small-order peer, the Ed25519 conversions on RFC 8032's keys, (where
 * the build generates their table) Project Wycheproof's vectors, (where
 * the build has it) a key pair from the system's random source, and
 * Ed25519 signatures: RFC 8032 section 7.1's keys and signatures of tests
 * 1 to 3, their verification, and the refusal of a changed message, a
 * changed signature and S + L.
 * Linked with the static library, and where there is one with the shared
 * library or DLL; exits 0 when every check passes and names each one that
 * fails.
 */
#include <stdio.h>
#include <string.h>

#include "curve25519_basic.h"
#include "rfc7748_vectors.h"

/* Scalars of the base-point comparison: enough to reach every window of the
   fixed-base table with varied digits, few enough for an emulator. */
enum { base_scalars = 256 };

static int failures;

static void expect(int ok, const char *what) {
  if (!ok) {
    fprintf(stderr, "FAIL: %s\n", what);
    failures++;
  }
}

static int same(const byte32_t a, const byte32_t b) {
  return memcmp(a, b, 32) == 0;
}

static int equals_hex(const byte32_t got, const char *hex) {
  byte32_t want;
  rfc7748_bytes(want, hex);
  return same(got, want);
}

static void check_single_vectors(void) {
  for (size_t i = 0; i < sizeof rfc7748_vectors / sizeof rfc7748_vectors[0]; i++) {
    byte32_t n, u, out;
    rfc7748_bytes(n, rfc7748_vectors[i].scalar);
    rfc7748_bytes(u, rfc7748_vectors[i].u);
    curve25519(out, n, u);
    expect(equals_hex(out, rfc7748_vectors[i].result), "curve25519, section 5.2 vector");
    memset(out, 0, sizeof out);
    expect(crypto_scalarmult(out, n, u) == 0 && equals_hex(out, rfc7748_vectors[i].result),
           "crypto_scalarmult, section 5.2 vector");
  }
}

static void check_iterations(void) {
  byte32_t k = {9}, u = {9}, out;
  for (int i = 1; i <= 1000; i++) {
    crypto_scalarmult(out, k, u);
    memcpy(u, k, sizeof k);
    memcpy(k, out, sizeof out);
    if (i == 1) expect(equals_hex(k, rfc7748_after_1), "section 5.2, 1 iteration");
  }
  expect(equals_hex(k, rfc7748_after_1000), "section 5.2, 1000 iterations");
}

static void check_key_exchange(void) {
  byte32_t secret[2], public_key[2], shared[2];
  for (int i = 0; i < 2; i++) {
    rfc7748_bytes(secret[i], rfc7748_key_pairs[i].private_key);
    expect(crypto_scalarmult_base(public_key[i], secret[i]) == 0 &&
               equals_hex(public_key[i], rfc7748_key_pairs[i].public_key),
           "section 6.1 public key");
  }
  for (int i = 0; i < 2; i++) {
    expect(curve25519_basic_shared_secret(shared[i], secret[i], public_key[1 - i]) == 0 &&
               equals_hex(shared[i], rfc7748_shared_secret),
           "section 6.1 shared secret");
  }
}

/* Scalars from a fixed linear congruential sequence: reproducible, and
   every byte value occurs. */
static void check_base_against_ladder(void) {
  static const byte32_t base_point = {9};
  uint32_t state = 0x2545f491u;
  int mismatches = 0;
  for (int i = 0; i < base_scalars; i++) {
    byte32_t n, by_table, by_ladder;
    for (int j = 0; j < 32; j++) {
      state = state * 1664525u + 1013904223u;
      n[j] = (uint8_t)(state >> 24);
    }
    crypto_scalarmult_base(by_table, n);
    crypto_scalarmult(by_ladder, n, base_point);
    mismatches += !same(by_table, by_ladder);
  }
  expect(mismatches == 0, "crypto_scalarmult_base against the ladder on 9");
}

/* The output may be the scalar's or the u-coordinate's buffer. */
static void check_aliasing(void) {
  const struct rfc7748_vector *v = &rfc7748_vectors[0];
  byte32_t n, u;

  rfc7748_bytes(n, v->scalar);
  rfc7748_bytes(u, v->u);
  curve25519(n, n, u);
  expect(equals_hex(n, v->result), "curve25519 into its scalar");

  rfc7748_bytes(n, v->scalar);
  curve25519(u, n, u);
  expect(equals_hex(u, v->result), "curve25519 into its u-coordinate");

  rfc7748_bytes(n, v->scalar);
  rfc7748_bytes(u, v->u);
  crypto_scalarmult(u, n, u);
  expect(equals_hex(u, v->result), "crypto_scalarmult into its u-coordinate");

  rfc7748_bytes(n, rfc7748_key_pairs[0].private_key);
  crypto_scalarmult_base(n, n);
  expect(equals_hex(n, rfc7748_key_pairs[0].public_key), "crypto_scalarmult_base into its scalar");

  rfc7748_bytes(n, rfc7748_key_pairs[0].private_key);
  rfc7748_bytes(u, rfc7748_key_pairs[1].public_key);
  curve25519_basic_shared_secret(u, n, u);
  expect(equals_hex(u, rfc7748_shared_secret), "shared secret into the peer's key");
}

/* u = 0 has small order: the secret is all zero and refused. */
static void check_small_order_refused(void) {
  byte32_t secret, zero = {0}, shared;
  rfc7748_bytes(secret, rfc7748_key_pairs[0].private_key);
  memset(shared, 0xff, sizeof shared);
  expect(curve25519_basic_shared_secret(shared, secret, zero) == -1 && same(shared, zero),
         "shared secret with a small-order peer refused");
}

/* RFC 8032 section 7.1, test 1: the seed and the public key of one Ed25519
   key pair convert to one X25519 key pair; the neutral point is refused. */
static void check_ed25519(void) {
  byte32_t seed, ed_public, secret, public_key, from_secret, neutral = {1};
  rfc7748_bytes(seed, "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
  rfc7748_bytes(ed_public, "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
  expect(curve25519_basic_public_from_ed25519(public_key, ed_public) == 0,
         "RFC 8032 public key converted");
  expect(curve25519_basic_secret_from_ed25519(secret, seed) == 0, "RFC 8032 seed converted");
  crypto_scalarmult_base(from_secret, secret);
  expect(same(from_secret, public_key), "converted keys form a pair");
  expect((secret[0] & 7) == 0 && (secret[31] & 0xc0) == 0x40, "converted secret key clamped");
  expect(curve25519_basic_public_from_ed25519(public_key, neutral) == -1,
         "neutral point refused");
}

#ifdef TEST_WYCHEPROOF_TABLE
#include "wycheproof_table.h"

/* Every vector, valid and acceptable alike, gives its shared secret. */
static void check_wycheproof(void) {
  const size_t count = sizeof wycheproof_vectors / sizeof wycheproof_vectors[0];
  for (size_t i = 0; i < count; i++) {
    byte32_t n, u, out;
    rfc7748_bytes(n, wycheproof_vectors[i].private_key);
    rfc7748_bytes(u, wycheproof_vectors[i].public_key);
    crypto_scalarmult(out, n, u);
    if (!equals_hex(out, wycheproof_vectors[i].shared)) {
      fprintf(stderr, "Wycheproof test %d: ", wycheproof_vectors[i].id);
      expect(0, "Wycheproof shared secret");
    }
  }
  printf("Wycheproof: %u vectors\n", (unsigned)count);
}
#endif

/* RFC 8032 section 7.1, tests 1 to 3: seed, public key, message, and the
   signature's two halves. */
static const struct {
  const char *seed, *public_key, *message, *r, *s;
} rfc8032_vectors[] = {
    {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155",
     "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
    {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da",
     "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
     "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac",
     "18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
};

/* L, the order of the base point, little-endian. */
static const byte32_t order_l = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                 0xa2, 0xde, 0xf9, 0xde, 0x14, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};

static void check_ed25519_signatures(void) {
  for (size_t i = 0; i < sizeof rfc8032_vectors / sizeof rfc8032_vectors[0]; i++) {
    byte32_t seed, public_key;
    uint8_t message[2] = {0}, signature[64], want[64];
    const size_t size = strlen(rfc8032_vectors[i].message) / 2;
    rfc7748_bytes(seed, rfc8032_vectors[i].seed);
    for (size_t j = 0; j < size; j++) {
      unsigned byte = 0;
      sscanf(rfc8032_vectors[i].message + 2 * j, "%2x", &byte);
      message[j] = (uint8_t)byte;
    }
    rfc7748_bytes(want, rfc8032_vectors[i].r);
    rfc7748_bytes(want + 32, rfc8032_vectors[i].s);
    expect(curve25519_basic_ed25519_public_key(public_key, seed) == 0 &&
               equals_hex(public_key, rfc8032_vectors[i].public_key),
           "RFC 8032 public key");
    expect(curve25519_basic_ed25519_sign(signature, message, size, seed) == 0 &&
               memcmp(signature, want, 64) == 0,
           "RFC 8032 signature");
    expect(curve25519_basic_ed25519_verify(signature, message, size, public_key) == 0,
           "RFC 8032 signature verified");
    message[0] ^= 1;
    expect(curve25519_basic_ed25519_verify(signature, message, size == 0 ? 1 : size,
                                           public_key) == -1,
           "a changed message refused");
    message[0] ^= 1;
    signature[5] ^= 1;
    expect(curve25519_basic_ed25519_verify(signature, message, size, public_key) == -1,
           "a changed signature refused");
    signature[5] ^= 1;
    /* S + L: the sum of two numbers below 2^253 fits 32 bytes. */
    unsigned carry = 0;
    for (int j = 0; j < 32; j++) {
      carry += (unsigned)signature[32 + j] + order_l[j];
      signature[32 + j] = (uint8_t)carry;
      carry >>= 8;
    }
    expect(curve25519_basic_ed25519_verify(signature, message, size, public_key) == -1,
           "S + L refused");
  }
}

#ifdef TEST_KEYPAIR
static void check_keypair(void) {
  byte32_t public_key, secret, again, zero = {0};
  expect(curve25519_basic_keypair(public_key, secret) == 0, "key pair from the random source");
  crypto_scalarmult_base(again, secret);
  expect(same(public_key, again) && !same(secret, zero), "key pair's public key");
}
#endif

int main(void) {
  check_single_vectors();
  check_iterations();
  check_key_exchange();
  check_base_against_ladder();
  check_aliasing();
  check_small_order_refused();
  check_ed25519();
  check_ed25519_signatures();
#ifdef TEST_WYCHEPROOF_TABLE
  check_wycheproof();
#endif
#ifdef TEST_KEYPAIR
  check_keypair();
#endif
  printf("%s: %d failures\n", failures ? "FAILED" : "passed", failures);
  return failures ? 1 : 0;
}
