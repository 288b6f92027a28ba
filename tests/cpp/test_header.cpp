// SPDX-License-Identifier: MIT
// The C++ header curve25519_basic.hpp, compiled as C++17, C++20 and C++23
// by GCC and by Clang: its results against the C functions and the
// RFC 7748 and RFC 8032 vectors (keys, conversions and a signature), the
// empty optionals, and the wiping of a secret key when it is moved from and
// when it is destroyed.
#include "curve25519_basic.hpp"

#include "rfc7748_vectors.h"

#include <cstdio>
#include <array>
#include <cstring>
#include <new>
#include <utility>

namespace x = curve25519_basic;

namespace {

int failures = 0;

void check(bool ok, const char *what) {
  if (!ok) {
    std::printf("FAIL: %s\n", what);
    failures++;
  }
}

x::key from_hex(const char *hex) {
  x::key k;
  rfc7748_bytes(k.data(), hex);
  return k;
}

bool all_zero(const uint8_t *b) {
  uint8_t any = 0;
  for (int i = 0; i < 32; i++) any |= b[i];
  return any == 0;
}

void test_x25519() {
  const x::secret_key alice(from_hex(rfc7748_key_pairs[0].private_key));
  const x::secret_key bob(from_hex(rfc7748_key_pairs[1].private_key));
  const x::key alice_public = x::public_key(alice);
  const x::key bob_public = x::public_key(bob);
  check(alice_public == from_hex(rfc7748_key_pairs[0].public_key), "Alice's public key");
  check(bob_public == from_hex(rfc7748_key_pairs[1].public_key), "Bob's public key");
  const std::optional<x::secret_key> one = x::shared_secret(alice, bob_public);
  const std::optional<x::secret_key> two = x::shared_secret(bob, alice_public);
  check(one && two, "shared secrets given");
  check(one && one->bytes() == from_hex(rfc7748_shared_secret), "the RFC 7748 shared secret");
  check(one && two && one->bytes() == two->bytes(), "both sides agree");
  const x::key order_eight =
      from_hex("e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800");
  check(!x::shared_secret(alice, order_eight), "no secret with a point of order 8");
  check(!x::shared_secret(alice, x::key{}), "no secret with u = 0");
}

void test_key_pair() {
  const std::optional<x::key_pair> pair = x::make_key_pair();
  check(pair.has_value(), "a key pair");
  check(pair && x::public_key(pair->secret) == pair->public_key, "the pair is consistent");
  const std::optional<x::key_pair> other = x::make_key_pair();
  check(pair && other && pair->secret.bytes() != other->secret.bytes(), "two pairs differ");
}

// RFC 8032 section 7.1, test 1: the seed and its Ed25519 public key. Both
// conversions give one X25519 key pair.
void test_ed25519() {
  const x::secret_key seed(
      from_hex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60"));
  const x::key ed_public =
      from_hex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
  const std::optional<x::key> converted = x::public_from_ed25519(ed_public);
  check(converted.has_value(), "the RFC 8032 public key is accepted");
  const x::secret_key secret = x::secret_from_ed25519(seed);
  check(converted && x::public_key(secret) == *converted, "the converted keys form a pair");
  check((secret.data()[0] & 7) == 0 && (secret.data()[31] & 0xc0) == 0x40,
        "the converted secret key is clamped");
  const x::key identity = from_hex("0100000000000000000000000000000000000000000000000000000000000000");
  check(!x::public_from_ed25519(identity), "the identity is refused");
}

// RFC 8032 section 7.1, test 2: the public key, the signature of the
// one-byte message 0x72, through the pointer and the container forms, and
// a signature of another message refused.
void test_ed25519_signature() {
  const x::secret_key seed(
      from_hex("4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb"));
  const x::key expected_key =
      from_hex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
  x::signature expected;
  rfc7748_bytes(expected.data(),
                "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da");
  rfc7748_bytes(expected.data() + 32,
                "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
  const x::key public_key = x::ed25519_public_key(seed);
  check(public_key == expected_key, "the RFC 8032 public key");
  const uint8_t message[1] = {0x72};
  const x::signature sig = x::ed25519_sign(message, 1, seed);
  check(sig == expected, "the RFC 8032 signature");
  const std::array<uint8_t, 1> container = {0x72};
  check(x::ed25519_sign(container, seed) == expected, "the same signature from a container");
  check(x::ed25519_verify(sig, message, 1, public_key), "the signature verifies");
  check(x::ed25519_verify(sig, container, public_key), "and through the container form");
  const std::array<uint8_t, 1> other = {0x73};
  check(!x::ed25519_verify(sig, other, public_key), "another message is refused");
}

void test_wiping() {
  const x::key bytes = from_hex(rfc7748_key_pairs[0].private_key);
  x::secret_key a(bytes);
  x::secret_key b(std::move(a));
  check(all_zero(a.data()), "moved-from by construction is zero");
  check(b.bytes() == bytes, "move construction keeps the bytes");
  x::secret_key c;
  c = std::move(b);
  check(all_zero(b.data()), "moved-from by assignment is zero");
  check(c.bytes() == bytes, "move assignment keeps the bytes");

  // The storage of a destroyed key holds zeros. It is read through a
  // volatile pointer: for the compiler, the object's bytes end with its
  // lifetime, and only loads it must perform see what the destructor wrote.
  alignas(x::secret_key) unsigned char storage[sizeof(x::secret_key)] = {};
  x::secret_key *held = new (storage) x::secret_key(bytes);
  check(std::memcmp(storage, bytes.data(), 32) == 0, "the key is in its storage");
  held->~secret_key();
  const volatile unsigned char *after = storage;
  unsigned char any = 0;
  for (std::size_t i = 0; i < sizeof storage; i++) any |= after[i];
  check(any == 0, "the destructor wipes");
}

}  // namespace

int main() {
  test_x25519();
  test_key_pair();
  test_ed25519();
  test_ed25519_signature();
  test_wiping();
  std::printf("C++ header (C++ %ld): %s\n", static_cast<long>(__cplusplus),
              failures == 0 ? "all checks pass" : "FAILED");
  return failures == 0 ? 0 : 1;
}
