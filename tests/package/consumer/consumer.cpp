// SPDX-License-Identifier: MIT
// A C++ program that uses the installed curve25519_basic package: it checks
// the RFC 7748 section 5.2 vectors through curve25519 and crypto_scalarmult,
// and the public keys of section 6.1 through crypto_scalarmult_base, and
// exits 0 when all of them match.
#include <curve25519_basic.h>

#include <array>
#include <cstdint>
#include <cstdio>

#include "rfc7748_vectors.h"

namespace {

using bytes = std::array<uint8_t, 32>;

bytes bytes_from_hex(const char *hex) {
  bytes out{};
  rfc7748_bytes(out.data(), hex);
  return out;
}

bool check(const char *name, const bytes &got, const char *want_hex) {
  if (got == bytes_from_hex(want_hex)) return true;
  std::fprintf(stderr, "C++ consumer: %s does not match RFC 7748\n", name);
  return false;
}

bool check_vectors() {
  bool ok = true;
  for (const rfc7748_vector &vector : rfc7748_vectors) {
    bytes scalar = bytes_from_hex(vector.scalar);
    bytes u = bytes_from_hex(vector.u);
    bytes out{};
    curve25519(out.data(), scalar.data(), u.data());
    // The &= on bool does not short-circuit, so a mismatch is recorded and the remaining calls and
    // vectors still run and report their own failures.
    ok &= check("curve25519", out, vector.result);
    // Cleared so that the correct bytes left by curve25519 cannot make crypto_scalarmult pass if
    // it writes nothing.
    out = {};
    ok &= crypto_scalarmult(out.data(), scalar.data(), u.data()) == 0;
    ok &= check("crypto_scalarmult", out, vector.result);
  }
  return ok;
}

bool check_iterations() {
  // The braces set byte 0 to 9 and zero the other 31, which is the number 9 in the little-endian
  // encoding of RFC 7748.
  bytes k{9}, u{9}, out{};
  bool ok = true;
  for (int i = 1; i <= 1000; ++i) {
    curve25519(out.data(), k.data(), u.data());
    // u must take the old k before k is overwritten; swapping these two lines would feed the new
    // result back as both inputs.
    u = k;
    k = out;
    if (i == 1) ok &= check("1 iteration", k, rfc7748_after_1);
  }
  ok &= check("1000 iterations", k, rfc7748_after_1000);
  return ok;
}

bool check_public_keys() {
  bool ok = true;
  for (const rfc7748_key_pair &pair : rfc7748_key_pairs) {
    bytes private_key = bytes_from_hex(pair.private_key);
    bytes out{};
    ok &= crypto_scalarmult_base(out.data(), private_key.data()) == 0;
    ok &= check("crypto_scalarmult_base", out, pair.public_key);
  }
  return ok;
}

}  // namespace

int main() {
  // Each group runs and stores its result before the && below, so a failure in one does not hide
  // the messages of the next.
  bool vectors_ok = check_vectors();
  bool iterations_ok = check_iterations();
  bool public_keys_ok = check_public_keys();
  bool ok = vectors_ok && iterations_ok && public_keys_ok;
  std::puts(ok ? "C++ consumer: RFC 7748 vectors match" : "C++ consumer: FAILED");
  return ok ? 0 : 1;
}
