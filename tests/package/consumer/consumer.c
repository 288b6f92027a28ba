/* SPDX-License-Identifier: MIT */
/*
 * A C program that uses the installed curve25519_basic package: it checks
 * the RFC 7748 section 5.2 vectors through curve25519 and crypto_scalarmult,
 * the public keys of section 6.1 through crypto_scalarmult_base, and that the
 * header's version macros agree with each other and with the version that
 * the package reports (CONSUMER_PACKAGE_VERSION, from CMake or pkg-config),
 * and exits 0 when all of them match.
 */
#include <curve25519_basic.h>

#include <stdio.h>
#include <string.h>

#include "rfc7748_vectors.h"

static int check(const char *name, const byte32_t got, const char *want_hex) {
  byte32_t want;
  rfc7748_bytes(want, want_hex);
  if (memcmp(got, want, sizeof want) == 0) return 1;
  fprintf(stderr, "C consumer: %s does not match RFC 7748\n", name);
  return 0;
}

#ifndef CONSUMER_PACKAGE_VERSION
#error "CONSUMER_PACKAGE_VERSION must be the version that the package reports"
#endif

static int check_version(void) {
  char joined[32];
  snprintf(joined, sizeof joined, "%d.%d.%d", CURVE25519_BASIC_VERSION_MAJOR,
           CURVE25519_BASIC_VERSION_MINOR, CURVE25519_BASIC_VERSION_PATCH);
  if (strcmp(joined, CURVE25519_BASIC_VERSION_STRING) == 0 &&
      strcmp(joined, CONSUMER_PACKAGE_VERSION) == 0)
    return 1;
  fprintf(stderr, "C consumer: header version %s (string \"%s\"), package version %s\n",
          joined, CURVE25519_BASIC_VERSION_STRING, CONSUMER_PACKAGE_VERSION);
  return 0;
}

static int check_vectors(void) {
  int ok = 1;
  for (size_t i = 0; i < sizeof rfc7748_vectors / sizeof rfc7748_vectors[0]; i++) {
    byte32_t scalar, u, out;
    rfc7748_bytes(scalar, rfc7748_vectors[i].scalar);
    rfc7748_bytes(u, rfc7748_vectors[i].u);
    curve25519(out, scalar, u);
    ok &= check("curve25519", out, rfc7748_vectors[i].result);
    memset(out, 0, sizeof out);
    ok &= crypto_scalarmult(out, scalar, u) == 0;
    ok &= check("crypto_scalarmult", out, rfc7748_vectors[i].result);
  }
  return ok;
}

static int check_iterations(void) {
  byte32_t k = {9}, u = {9}, out;
  int ok = 1;
  for (int i = 1; i <= 1000; i++) {
    crypto_scalarmult(out, k, u);
    memcpy(u, k, sizeof k);
    memcpy(k, out, sizeof out);
    if (i == 1) ok &= check("1 iteration", k, rfc7748_after_1);
  }
  ok &= check("1000 iterations", k, rfc7748_after_1000);
  return ok;
}

static int check_public_keys(void) {
  int ok = 1;
  for (size_t i = 0; i < sizeof rfc7748_key_pairs / sizeof rfc7748_key_pairs[0]; i++) {
    byte32_t private_key, out;
    rfc7748_bytes(private_key, rfc7748_key_pairs[i].private_key);
    ok &= crypto_scalarmult_base(out, private_key) == 0;
    ok &= check("crypto_scalarmult_base", out, rfc7748_key_pairs[i].public_key);
  }
  return ok;
}

int main(void) {
  int version_ok = check_version();
  int vectors_ok = check_vectors();
  int iterations_ok = check_iterations();
  int public_keys_ok = check_public_keys();
  int ok = version_ok && vectors_ok && iterations_ok && public_keys_ok;
  puts(ok ? "C consumer: RFC 7748 vectors match" : "C consumer: FAILED");
  return ok ? 0 : 1;
}
