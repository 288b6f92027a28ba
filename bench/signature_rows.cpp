// SPDX-License-Identifier: MIT
// The benchmark's Ed25519 rows: signing a 64-byte message and verifying
// its signature, for this library, libsodium (crypto_sign_detached and
// crypto_sign_verify_detached, loaded as the X25519 rows load it) and
// OpenSSL's EVP Ed25519 (keys made beforehand; a context made, initialised
// and freed per call, as a one-shot signature needs). Before anything is
// timed, all three must give the same public keys and signatures on random
// seeds and messages and verify each other's; otherwise the program stops.

#include "bench_rows.h"
#include "curve25519_basic.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <openssl/evp.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// Runs signing and verifying through two tables of function pointers, whose entries take an index
// into one shared pool of keys, messages and signatures. check_signatures must come first: it
// resolves the libsodium pointers, fills the pool, compares the implementations and leaves the
// pool ready for timing. Rows registered afterwards read that pool while they run, and
// count_signature runs the check itself before its counted calls.
struct sodium_signing {
  int (*seed_keypair)(uint8_t *, uint8_t *, const uint8_t *) = nullptr;
  int (*sign)(uint8_t *, unsigned long long *, const uint8_t *, unsigned long long,
              const uint8_t *) = nullptr;
  int (*verify)(const uint8_t *, const uint8_t *, unsigned long long, const uint8_t *) = nullptr;
};

sodium_signing sodium;

// Being noreturn, it lets callers use pointers and results after a failed test without a return of
// their own.
[[noreturn]] void fail(const std::string &why) {
  fprintf(stderr, "bench: check failed: %s\n", why.c_str());
  exit(1);
}

void load_sodium_signing() {
  // The handle is not kept or closed, so the library stays loaded and the pointers stored below
  // remain valid. sodium_init is not called here: main runs load_sodium, which calls it, before
  // any path that leads to this function.
  void *handle = dlopen(X25519_SODIUM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    fail(std::string("cannot load libsodium: ") + dlerror());
  }
  sodium.seed_keypair = reinterpret_cast<decltype(sodium.seed_keypair)>(
      dlsym(handle, "crypto_sign_seed_keypair"));
  sodium.sign = reinterpret_cast<decltype(sodium.sign)>(dlsym(handle, "crypto_sign_detached"));
  sodium.verify =
      reinterpret_cast<decltype(sodium.verify)>(dlsym(handle, "crypto_sign_verify_detached"));
  if (sodium.seed_keypair == nullptr || sodium.sign == nullptr || sodium.verify == nullptr) {
    fail("libsodium lacks crypto_sign_seed_keypair, crypto_sign_detached or "
         "crypto_sign_verify_detached");
  }
}

// Callers reduce their counters modulo this size, so index 15 is followed by 0.
constexpr uint32_t pool_size = 16;
constexpr size_t message_size = 64;

// Seeds, messages, and what each implementation holds of a key: libsodium
// its 64-byte secret key, OpenSSL its EVP_PKEYs.
struct signing_pool {
  uint8_t seed[pool_size][32];
  uint8_t public_key[pool_size][32];
  // Written by seed_keypair in make_pool; sign_libsodium needs it because crypto_sign_detached
  // takes this 64-byte form, not the 32-byte seed.
  uint8_t sodium_secret[pool_size][64];
  uint8_t message[pool_size][message_size];
  // signature[i] belongs to message[i] under key i. Code that changes a message must sign again
  // before a verify row uses the entry.
  uint8_t signature[pool_size][64];
  EVP_PKEY *openssl_private[pool_size];
  EVP_PKEY *openssl_public[pool_size];
};

signing_pool pool;

// The caller owns the state, so starting again from the same value replays the same sequence;
// check_signatures uses this to restore the messages.
uint64_t next_random(uint64_t &state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

// Takes one draw per byte and keeps its low 8 bits. A pool entry thus uses 32 + 64 = 96 draws, a
// count that any replay must match.
void random_fill(uint64_t &state, uint8_t *out, size_t size) {
  for (size_t i = 0; i < size; i++) {
    out[i] = static_cast<uint8_t>(next_random(state));
  }
}

// ---------------------------------------------------------------------------
// Signing and verifying, one call each; false on an error or a refusal.

bool sign_this_library(uint8_t sig[64], uint32_t i) {
  // The key argument is the 32-byte seed alone, whereas libsodium is handed a secret key that
  // already contains the public key.
  return curve25519_basic_ed25519_sign(sig, pool.message[i], message_size, pool.seed[i]) == 0;
}

bool sign_libsodium(uint8_t sig[64], uint32_t i) {
  unsigned long long size = 0;
  return sodium.sign(sig, &size, pool.message[i], message_size, pool.sodium_secret[i]) == 0 &&
         size == 64;
}

bool sign_openssl(uint8_t sig[64], uint32_t i) {
  EVP_MD_CTX *context = EVP_MD_CTX_new();
  // On entry to EVP_DigestSign this is the room in sig, on return the length written.
  size_t size = 64;
  // The && chain stops at the first failure, so a null context is not used. The digest type stays
  // null because Ed25519 does its own hashing.
  const bool ok = context != nullptr &&
                  EVP_DigestSignInit(context, nullptr, nullptr, nullptr,
                                     pool.openssl_private[i]) == 1 &&
                  EVP_DigestSign(context, sig, &size, pool.message[i], message_size) == 1 &&
                  size == 64;
  EVP_MD_CTX_free(context);
  return ok;
}

bool verify_this_library(const uint8_t sig[64], uint32_t i) {
  return curve25519_basic_ed25519_verify(sig, pool.message[i], message_size,
                                         pool.public_key[i]) == 0;
}

bool verify_libsodium(const uint8_t sig[64], uint32_t i) {
  return sodium.verify(sig, pool.message[i], message_size, pool.public_key[i]) == 0;
}

bool verify_openssl(const uint8_t sig[64], uint32_t i) {
  EVP_MD_CTX *context = EVP_MD_CTX_new();
  // Only a result of 1 counts as valid; 0 for a bad signature and negative values for errors both
  // become false.
  const bool ok = context != nullptr &&
                  EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr,
                                       pool.openssl_public[i]) == 1 &&
                  EVP_DigestVerify(context, sig, 64, pool.message[i], message_size) == 1;
  EVP_MD_CTX_free(context);
  return ok;
}

struct signer {
  const char *name;
  bool (*sign)(uint8_t *, uint32_t);
};

struct verifier {
  const char *name;
  bool (*verify)(const uint8_t *, uint32_t);
};

// The first entry is the reference that check_signatures compares the others with. The names are
// also what count_signature matches.
const signer signers[] = {
    {"sign_this_library", sign_this_library},
    {"sign_libsodium", sign_libsodium},
    {"sign_openssl", sign_openssl},
};

// Must have as many entries as signers, since register_signature_rows indexes both tables with one
// count.
const verifier verifiers[] = {
    {"verify_this_library", verify_this_library},
    {"verify_libsodium", verify_libsodium},
    {"verify_openssl", verify_openssl},
};

std::string to_hex(const uint8_t *data, size_t size) {
  std::string text;
  char pair[3];
  for (size_t i = 0; i < size; i++) {
    snprintf(pair, sizeof pair, "%02x", data[i]);
    text += pair;
  }
  return text;
}

// The pool's keys by all three, which must agree.
void make_pool() {
  uint64_t state = 0x5e19;
  for (uint32_t i = 0; i < pool_size; i++) {
    random_fill(state, pool.seed[i], 32);
    random_fill(state, pool.message[i], message_size);
    uint8_t theirs[32], openssl[32];
    size_t size = 32;
    // The public key has to be written before EVP_PKEY_new_raw_public_key reads it below.
    curve25519_basic_ed25519_public_key(pool.public_key[i], pool.seed[i]);
    sodium.seed_keypair(theirs, pool.sodium_secret[i], pool.seed[i]);
    pool.openssl_private[i] =
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, pool.seed[i], 32);
    pool.openssl_public[i] =
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, pool.public_key[i], 32);
    // The null tests precede the read-out, and the read-out precedes the memcmp on openssl, so
    // neither a null key nor an unfilled buffer is used.
    if (pool.openssl_private[i] == nullptr || pool.openssl_public[i] == nullptr ||
        EVP_PKEY_get_raw_public_key(pool.openssl_private[i], openssl, &size) != 1 ||
        memcmp(theirs, pool.public_key[i], 32) != 0 ||
        memcmp(openssl, pool.public_key[i], 32) != 0) {
      fail("the Ed25519 public keys of seed " + to_hex(pool.seed[i], 32) + " differ");
    }
    if (!sign_this_library(pool.signature[i], i)) {
      fail("signing failed");
    }
  }
}

}  // namespace

void check_signatures(uint32_t cases) {
  load_sodium_signing();
  make_pool();
  uint64_t state = 0xc4ec;
  for (uint32_t n = 0; n < cases; n++) {
    const uint32_t i = n % pool_size;
    // The first 16 cases use the messages from make_pool; later ones overwrite them. Case 16 puts
    // a new message in entry 0, whose stored signature then no longer fits.
    if (n >= pool_size) {
      random_fill(state, pool.message[i], message_size);
    }
    uint8_t first[64];
    for (const signer &s : signers) {
      uint8_t sig[64];
      if (!s.sign(sig, i)) {
        fail(std::string(s.name) + " reported an error");
      }
      // Comparing addresses picks out the first table entry. Byte equality is a fair test because
      // Ed25519 signatures are deterministic.
      if (&s == signers) {
        memcpy(first, sig, 64);
      } else if (memcmp(sig, first, 64) != 0) {
        fail(std::string(s.name) + " differs from " + signers[0].name + ": " + to_hex(sig, 64));
      }
    }
    for (const verifier &v : verifiers) {
      // Checking `first` alone covers all three signers, as their signatures were just found
      // equal.
      if (!v.verify(first, i)) {
        fail(std::string(v.name) + " refuses a signature");
      }
    }
  }
  // The pool's own messages again, and their signatures for the rows.
  uint64_t again = 0x5e19;
  for (uint32_t i = 0; i < pool_size; i++) {
    // The seed bytes are drawn and dropped to keep the sequence in step with make_pool, which
    // draws a seed before each message. Without this the messages would differ from the originals
    // and the rows' input would no longer match that of a 16-case run.
    uint8_t skip[32];
    random_fill(again, skip, 32);
    random_fill(again, pool.message[i], message_size);
    sign_this_library(pool.signature[i], i);
  }
  fprintf(stderr, "signature check passed: %u Ed25519 signatures of 64-byte messages "
          "identical for all three, each verified by all three\n", cases);
}

namespace {

void row_sign(benchmark::State &state, bool (*sign)(uint8_t *, uint32_t)) {
  uint8_t sig[64];
  uint32_t i = 0;
  const uint64_t start = tsc_now();
  for (auto _ : state) {
    // The test of the result is inside the timed loop, so a failure ends the row with an error
    // instead of giving a time for work not done.
    if (!sign(sig, i)) {
      state.SkipWithError("signing failed");
      break;
    }
    benchmark::DoNotOptimize(sig);
    i = (i + 1) % pool_size;
  }
  record_cycles(state, start);
}

void row_verify(benchmark::State &state, bool (*verify)(const uint8_t *, uint32_t)) {
  uint32_t i = 0;
  const uint64_t start = tsc_now();
  for (auto _ : state) {
    // Reads the signatures that check_signatures made last; a message changed without signing
    // again would end the row here.
    if (!verify(pool.signature[i], i)) {
      state.SkipWithError("a valid signature was refused");
      break;
    }
    i = (i + 1) % pool_size;
  }
  record_cycles(state, start);
}

}  // namespace

void register_signature_rows(uint32_t round) {
  constexpr uint32_t count = sizeof signers / sizeof signers[0];
  for (uint32_t k = 0; k < count; k++) {
    // With three entries, round 1 runs indices 1, 2, 0, so libsodium goes first and this library
    // last. Signing and verifying by the same implementation stay next to each other.
    const signer &s = signers[(k + round) % count];
    const verifier &v = verifiers[(k + round) % count];
    benchmark::RegisterBenchmark((std::string(s.name) + "/round:" + std::to_string(round)).c_str(),
                                 row_sign, s.sign)
        ->MinTime(row_seconds);
    benchmark::RegisterBenchmark((std::string(v.name) + "/round:" + std::to_string(round)).c_str(),
                                 row_verify, v.verify)
        ->MinTime(row_seconds);
  }
}

namespace {

// Counting mode for callgrind, as count_calls of x25519_bench.cpp: the
// calls alone run here, after the pool is made.
[[gnu::noinline]] void count_calls_signature(const signer *s, const verifier *v, uint32_t calls) {
  uint8_t sig[64];
  for (uint32_t n = 0; n < calls; n++) {
    // The caller passes exactly one non-null pointer, and s decides which operation runs.
    if (s != nullptr) {
      s->sign(sig, n % pool_size);
    } else {
      v->verify(pool.signature[n % pool_size], n % pool_size);
    }
    benchmark::DoNotOptimize(sig);
  }
}

}  // namespace

bool count_signature(const char *which, uint32_t calls) {
  for (const signer &s : signers) {
    if (strcmp(which, s.name) == 0) {
      // With 16 cases, the check covers every pool entry once and replaces no message.
      check_signatures(pool_size);
      count_calls_signature(&s, nullptr, calls);
      return true;
    }
  }
  for (const verifier &v : verifiers) {
    if (strcmp(which, v.name) == 0) {
      check_signatures(pool_size);
      count_calls_signature(nullptr, &v, calls);
      return true;
    }
  }
  // main takes false as the sign to try the name in count_implementation, so an unknown name is
  // not an error here.
  return false;
}
