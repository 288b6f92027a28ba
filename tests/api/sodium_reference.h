// SPDX-License-Identifier: MIT
// libsodium as a black box for the tests of the API: loaded with
// dlopen(RTLD_LOCAL) and its functions found with dlsym, never through the
// global symbol scope, where its crypto_scalarmult would meet this
// library's.
#ifndef X25519_SODIUM_REFERENCE_H
#define X25519_SODIUM_REFERENCE_H

#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

struct sodium_reference {
  int (*scalarmult)(uint8_t *, const uint8_t *, const uint8_t *);
  int (*sign_keypair)(uint8_t *, uint8_t *);
  int (*pk_to_curve25519)(uint8_t *, const uint8_t *);
  int (*sk_to_curve25519)(uint8_t *, const uint8_t *);
  int (*sign_seed_keypair)(uint8_t *, uint8_t *, const uint8_t *);
  int (*sign_detached)(uint8_t *, unsigned long long *, const uint8_t *, unsigned long long,
                       const uint8_t *);
  int (*verify_detached)(const uint8_t *, const uint8_t *, unsigned long long, const uint8_t *);
  const char *version;
};

// Loads the library named by path, or exits with a message.
inline sodium_reference sodium_load(const char *path) {
  void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    fprintf(stderr, "cannot load libsodium: %s\n", dlerror());
    exit(1);
  }
  auto find = [handle](const char *name) {
    void *symbol = dlsym(handle, name);
    if (symbol == nullptr) {
      fprintf(stderr, "libsodium lacks %s\n", name);
      exit(1);
    }
    return symbol;
  };
  auto init = reinterpret_cast<int (*)()>(find("sodium_init"));
  if (init() < 0) {
    fprintf(stderr, "sodium_init failed\n");
    exit(1);
  }
  sodium_reference s;
  s.scalarmult = reinterpret_cast<decltype(s.scalarmult)>(find("crypto_scalarmult"));
  s.sign_keypair =
      reinterpret_cast<decltype(s.sign_keypair)>(find("crypto_sign_keypair"));
  s.pk_to_curve25519 = reinterpret_cast<decltype(s.pk_to_curve25519)>(
      find("crypto_sign_ed25519_pk_to_curve25519"));
  s.sk_to_curve25519 = reinterpret_cast<decltype(s.sk_to_curve25519)>(
      find("crypto_sign_ed25519_sk_to_curve25519"));
  s.sign_seed_keypair = reinterpret_cast<decltype(s.sign_seed_keypair)>(
      find("crypto_sign_seed_keypair"));
  s.sign_detached = reinterpret_cast<decltype(s.sign_detached)>(find("crypto_sign_detached"));
  s.verify_detached =
      reinterpret_cast<decltype(s.verify_detached)>(find("crypto_sign_verify_detached"));
  s.version = reinterpret_cast<const char *(*)()>(find("sodium_version_string"))();
  return s;
}

#endif
