// SPDX-License-Identifier: MIT
// Benchmark of one X25519 for this library, OpenSSL's libcrypto and
// libsodium, side by side in one process; of one public key, X25519(k, 9),
// for this library's crypto_scalarmult_base and its ladder, libsodium's
// crypto_scalarmult_base and OpenSSL's raw private key to public key; of
// an Ed25519 signature and its verification for the three
// (signature_rows.cpp); plus the library's internal operations
// (field_rows.cpp).
//
// Before anything is timed, all implementations must give identical outputs
// on the RFC 7748 section 5.2 vectors and on random inputs, every row must
// be shown to call the implementation that it names, and the schoolbook
// multiplication must match field_mul limb for limb; otherwise the program
// stops with status 1. --check-only stops after these checks.
//
// Rows run in rounds: every round times each row once, the X25519 rows and
// the public-key rows each in an order that rotates from round to round, so
// that the ratio of two rows can be taken pair by pair within a round
// (--rounds=N, default 51).
//
// --count=N IMPL only makes N calls of one implementation (this_library,
// openssl, libsodium, this_library_native; public_key_this_library,
// public_key_ladder, public_key_libsodium, public_key_openssl; sign_ and
// verify_this_library, _libsodium, _openssl), for counting instructions.
//
// libsodium is loaded with dlopen(RTLD_LOCAL) and its function found with
// dlsym, never through the global symbol scope: libsodium also exports a
// function named crypto_scalarmult, which must not be confused with this
// library's.

#include "bench_rows.h"
#include "curve25519_basic.h"
#include "rfc7748_vectors.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

typedef int (*scalarmult_fn)(uint8_t *, const uint8_t *, const uint8_t *);
typedef int (*public_key_fn)(uint8_t *, const uint8_t *);

struct sodium_t {
  void *handle = nullptr;
  scalarmult_fn scalarmult = nullptr;  // crypto_scalarmult_curve25519
  scalarmult_fn generic = nullptr;     // libsodium's own crypto_scalarmult
  public_key_fn base = nullptr;        // libsodium's crypto_scalarmult_base
  const char *version = "";
};

sodium_t sodium;

[[noreturn]] void fail(const std::string &why) {
  fprintf(stderr, "bench: check failed: %s\n", why.c_str());
  exit(1);
}

void load_sodium() {
  sodium.handle = dlopen(X25519_SODIUM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (sodium.handle == nullptr) {
    fail(std::string("cannot load libsodium: ") + dlerror());
  }
  auto init = reinterpret_cast<int (*)()>(dlsym(sodium.handle, "sodium_init"));
  auto version = reinterpret_cast<const char *(*)()>(
      dlsym(sodium.handle, "sodium_version_string"));
  sodium.scalarmult = reinterpret_cast<scalarmult_fn>(
      dlsym(sodium.handle, "crypto_scalarmult_curve25519"));
  sodium.generic =
      reinterpret_cast<scalarmult_fn>(dlsym(sodium.handle, "crypto_scalarmult"));
  sodium.base = reinterpret_cast<public_key_fn>(
      dlsym(sodium.handle, "crypto_scalarmult_base"));
  if (init == nullptr || version == nullptr || sodium.scalarmult == nullptr ||
      sodium.generic == nullptr || sodium.base == nullptr || init() < 0) {
    fail("libsodium lacks sodium_init, sodium_version_string or "
         "crypto_scalarmult[_curve25519|_base]");
  }
  sodium.version = version();
}

// ---------------------------------------------------------------------------
// The implementations, on 32-byte strings

struct openssl_exchange_t {
  EVP_PKEY *key = nullptr;
  EVP_PKEY *peer = nullptr;
  EVP_PKEY_CTX *ctx = nullptr;
};

// Keys and derive context made beforehand, so that a derive is the scalar
// multiplication and little else.
openssl_exchange_t openssl_prepare(const uint8_t n[32], const uint8_t P[32]) {
  openssl_exchange_t x;
  x.key = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, n, 32);
  x.peer = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, P, 32);
  x.ctx = x.key ? EVP_PKEY_CTX_new(x.key, nullptr) : nullptr;
  if (x.ctx == nullptr || x.peer == nullptr || EVP_PKEY_derive_init(x.ctx) != 1 ||
      EVP_PKEY_derive_set_peer(x.ctx, x.peer) != 1) {
    fail("OpenSSL refused to set up an X25519 derive");
  }
  return x;
}

void openssl_release(openssl_exchange_t &x) {
  EVP_PKEY_CTX_free(x.ctx);
  EVP_PKEY_free(x.peer);
  EVP_PKEY_free(x.key);
}

bool openssl_derive(openssl_exchange_t &x, uint8_t out[32]) {
  size_t length = 32;
  return EVP_PKEY_derive(x.ctx, out, &length) == 1 && length == 32;
}

// The public key of a raw private key: OpenSSL computes it when the key is
// made, so one call is the key's creation, the read-out and the release.
bool openssl_public_key(uint8_t out[32], const uint8_t n[32]) {
  EVP_PKEY *key = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, n, 32);
  size_t length = 32;
  const bool ok = key != nullptr &&
                  EVP_PKEY_get_raw_public_key(key, out, &length) == 1 &&
                  length == 32;
  EVP_PKEY_free(key);
  return ok;
}

// ---------------------------------------------------------------------------
// Output check

std::string to_hex(const uint8_t *data, size_t size) {
  std::string text;
  char pair[3];
  for (size_t i = 0; i < size; i++) {
    snprintf(pair, sizeof(pair), "%02x", data[i]);
    text += pair;
  }
  return text;
}

struct implementation_t {
  const char *name;
  // Computes X25519(n, P); false when the implementation reports an error.
  bool (*compute)(uint8_t out[32], const uint8_t n[32], const uint8_t P[32]);
};

bool compute_this_library(uint8_t out[32], const uint8_t n[32],
                          const uint8_t P[32]) {
  return crypto_scalarmult(out, n, P) == 0;
}

bool compute_openssl(uint8_t out[32], const uint8_t n[32], const uint8_t P[32]) {
  openssl_exchange_t x = openssl_prepare(n, P);
  const bool ok = openssl_derive(x, out);
  openssl_release(x);
  return ok;
}

bool compute_libsodium(uint8_t out[32], const uint8_t n[32],
                       const uint8_t P[32]) {
  return sodium.scalarmult(out, n, P) == 0;
}

#ifdef X25519_BENCH_NATIVE
bool compute_native(uint8_t out[32], const uint8_t n[32], const uint8_t P[32]) {
  return native_crypto_scalarmult(out, n, P) == 0;
}
#endif

// The checked shared secret refuses only the all-zero result, which none of
// the checked inputs gives.
bool compute_checked(uint8_t out[32], const uint8_t n[32], const uint8_t P[32]) {
  return curve25519_basic_shared_secret(out, n, P) == 0;
}

const implementation_t implementations[] = {
    {"this library", compute_this_library},
    {"this library, checked shared secret", compute_checked},
    {"OpenSSL", compute_openssl},
    {"libsodium", compute_libsodium},
#ifdef X25519_BENCH_NATIVE
    {"this library -march=native", compute_native},
#endif
};

void expect_all(const uint8_t n[32], const uint8_t P[32],
                const uint8_t *expected, const char *what) {
  uint8_t first[32];
  for (const implementation_t &impl : implementations) {
    uint8_t out[32];
    if (!impl.compute(out, n, P)) {
      fail(std::string(impl.name) + " reported an error on " + what +
           ": n = " + to_hex(n, 32) + ", u = " + to_hex(P, 32));
    }
    const uint8_t *want = expected ? expected : first;
    if (&impl != implementations) {
      if (memcmp(out, want, 32) != 0) {
        fail(std::string(impl.name) + " differs on " + what + ": n = " +
             to_hex(n, 32) + ", u = " + to_hex(P, 32) + ", got " +
             to_hex(out, 32) + ", want " + to_hex(want, 32));
      }
    } else {
      memcpy(first, out, 32);
      if (expected && memcmp(out, expected, 32) != 0) {
        fail(std::string(impl.name) + " differs on " + what + ": got " +
             to_hex(out, 32) + ", want " + to_hex(expected, 32));
      }
    }
  }
}

// The four ways to a public key, X25519(n, 9), as rows and checks call them.
int public_key_this_library(uint8_t *out, const uint8_t *n) {
  return crypto_scalarmult_base(out, n);
}

int public_key_ladder(uint8_t *out, const uint8_t *n) {
  static const uint8_t nine[32] = {9};
  return crypto_scalarmult(out, n, nine);
}

int public_key_libsodium(uint8_t *out, const uint8_t *n) {
  return sodium.base(out, n);
}

int public_key_openssl(uint8_t *out, const uint8_t *n) {
  return openssl_public_key(out, n) ? 0 : -1;
}

struct public_key_row_t {
  const char *name;  // the row, and the implementation for --count
  public_key_fn fn;
};

const public_key_row_t public_key_rows[] = {
    {"public_key_this_library", public_key_this_library},
    {"public_key_ladder", public_key_ladder},
    {"public_key_libsodium", public_key_libsodium},
    {"public_key_openssl", public_key_openssl},
};

// All four give the same public key, and the published ones for the
// private keys of RFC 7748 section 6.1.
void expect_public_keys(const uint8_t n[32], const uint8_t *expected,
                        const char *what) {
  uint8_t first[32];
  for (const public_key_row_t &row : public_key_rows) {
    uint8_t out[32];
    if (row.fn(out, n) != 0) {
      fail(std::string(row.name) + " reported an error on " + what);
    }
    if (&row == public_key_rows) {
      memcpy(first, out, 32);
    }
    const uint8_t *want = expected ? expected : first;
    if (memcmp(out, want, 32) != 0) {
      fail(std::string(row.name) + " differs on " + what + ": n = " +
           to_hex(n, 32) + ", got " + to_hex(out, 32) + ", want " +
           to_hex(want, 32));
    }
  }
}

// Each row must call the code it names: this library's two functions live
// in the benchmark's own executable, libsodium's three in the loaded
// libsodium, and functions of the same name are distinct.
void check_bindings() {
  Dl_info ours, ours_base, theirs, theirs_generic, theirs_base;
  if (dladdr(reinterpret_cast<void *>(&crypto_scalarmult), &ours) == 0 ||
      dladdr(reinterpret_cast<void *>(&crypto_scalarmult_base), &ours_base) ==
          0 ||
      dladdr(reinterpret_cast<void *>(sodium.scalarmult), &theirs) == 0 ||
      dladdr(reinterpret_cast<void *>(sodium.generic), &theirs_generic) == 0 ||
      dladdr(reinterpret_cast<void *>(sodium.base), &theirs_base) == 0) {
    fail("dladdr cannot place a scalar multiplication");
  }
  if (strstr(ours.dli_fname, "sodium") != nullptr ||
      strstr(ours_base.dli_fname, "sodium") != nullptr ||
      strstr(theirs.dli_fname, "sodium") == nullptr ||
      strstr(theirs_generic.dli_fname, "sodium") == nullptr ||
      strstr(theirs_base.dli_fname, "sodium") == nullptr ||
      reinterpret_cast<void *>(sodium.generic) ==
          reinterpret_cast<void *>(&crypto_scalarmult) ||
      reinterpret_cast<void *>(sodium.base) ==
          reinterpret_cast<void *>(&crypto_scalarmult_base)) {
    fail(std::string("rows bound to the wrong code: this library's "
                     "crypto_scalarmult in ") + ours.dli_fname +
         ", libsodium's in " + theirs.dli_fname);
  }
}

uint64_t next_random(uint64_t &state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

void random_bytes(uint64_t &state, uint8_t out[32]) {
  for (uint32_t i = 0; i < 32; i += 8) {
    const uint64_t w = next_random(state);
    memcpy(out + i, &w, 8);
  }
}

void check_outputs(uint32_t random_cases) {
  check_bindings();
  for (const rfc7748_vector &v : rfc7748_vectors) {
    uint8_t n[32], u[32], want[32];
    rfc7748_bytes(n, v.scalar);
    rfc7748_bytes(u, v.u);
    rfc7748_bytes(want, v.result);
    expect_all(n, u, want, "an RFC 7748 vector");
  }
  // The iterated vector: k = 9, u = 9; then k, u = X25519(k, u), k.
  for (const implementation_t &impl : implementations) {
    uint8_t k[32] = {9}, u[32] = {9}, next[32], want[32];
    for (uint32_t i = 1; i <= 1000; i++) {
      impl.compute(next, k, u);
      memcpy(u, k, 32);
      memcpy(k, next, 32);
      if (i == 1 || i == 1000) {
        rfc7748_bytes(want, i == 1 ? rfc7748_after_1 : rfc7748_after_1000);
        if (memcmp(k, want, 32) != 0) {
          fail(std::string(impl.name) + " fails the iterated RFC 7748 vector");
        }
      }
    }
  }
  uint64_t seed = 0xc0ffee;
  for (uint32_t c = 0; c < random_cases; c++) {
    uint8_t n[32], u[32];
    random_bytes(seed, n);
    random_bytes(seed, u);
    expect_all(n, u, nullptr, "random input");
  }
  for (const rfc7748_key_pair &pair : rfc7748_key_pairs) {
    uint8_t n[32], want[32];
    rfc7748_bytes(n, pair.private_key);
    rfc7748_bytes(want, pair.public_key);
    expect_public_keys(n, want, "an RFC 7748 key pair");
  }
  for (uint32_t c = 0; c < random_cases; c++) {
    uint8_t n[32];
    random_bytes(seed, n);
    expect_public_keys(n, nullptr, "a random private key");
  }
  std::string failure;
  if (!check_schoolbook(0x5c001, 100000, failure)) {
    fail("schoolbook multiplication differs from field_mul, " + failure);
  }
  fprintf(stderr, "output check passed: RFC 7748 5.2 vectors (1 and 1000 iterations) "
         "and %u random inputs identical for %zu implementations; the 6.1 "
         "public keys and %u random ones identical for %zu; schoolbook "
         "equals field_mul limb for limb\n",
         random_cases, sizeof(implementations) / sizeof(implementations[0]),
         random_cases, sizeof(public_key_rows) / sizeof(public_key_rows[0]));
}

// ---------------------------------------------------------------------------
// X25519 rows

constexpr uint32_t pool_size = 16;

struct pool_t {
  uint8_t n[pool_size][32];
  uint8_t u[pool_size][32];
};

pool_t make_pool() {
  pool_t pool;
  uint64_t seed = 0xbe11c4;
  for (uint32_t i = 0; i < pool_size; i++) {
    random_bytes(seed, pool.n[i]);
    random_bytes(seed, pool.u[i]);
  }
  return pool;
}

template <scalarmult_fn fn>
void row_scalarmult(benchmark::State &state) {
  const pool_t pool = make_pool();
  uint8_t out[32];
  uint32_t i = 0;
  const uint64_t start = tsc_now();
  for (auto _ : state) {
    fn(out, pool.n[i], pool.u[i]);
    benchmark::DoNotOptimize(out);
    i = (i + 1) % pool_size;
  }
  record_cycles(state, start);
}

int call_this_library(uint8_t *out, const uint8_t *n, const uint8_t *P) {
  return crypto_scalarmult(out, n, P);
}

int call_libsodium(uint8_t *out, const uint8_t *n, const uint8_t *P) {
  return sodium.scalarmult(out, n, P);
}

// The checked shared secret: crypto_scalarmult's work and the zero test.
// The pool's points are random, so it returns 0 on every one.
int call_checked(uint8_t *out, const uint8_t *n, const uint8_t *P) {
  return curve25519_basic_shared_secret(out, n, P);
}

#ifdef X25519_BENCH_NATIVE
int call_native(uint8_t *out, const uint8_t *n, const uint8_t *P) {
  return native_crypto_scalarmult(out, n, P);
}
#endif

void row_openssl(benchmark::State &state) {
  const pool_t pool = make_pool();
  openssl_exchange_t exchanges[pool_size];
  for (uint32_t k = 0; k < pool_size; k++) {
    exchanges[k] = openssl_prepare(pool.n[k], pool.u[k]);
  }
  uint8_t out[32];
  uint32_t i = 0;
  const uint64_t start = tsc_now();
  for (auto _ : state) {
    if (!openssl_derive(exchanges[i], out)) {
      state.SkipWithError("EVP_PKEY_derive failed");
      break;
    }
    benchmark::DoNotOptimize(out);
    i = (i + 1) % pool_size;
  }
  record_cycles(state, start);
  for (openssl_exchange_t &x : exchanges) {
    openssl_release(x);
  }
}

void register_x25519_rows(uint32_t round) {
  struct row_t {
    const char *name;
    void (*fn)(benchmark::State &);
  };
  const row_t rows[] = {
      {"x25519_this_library", row_scalarmult<call_this_library>},
      {"x25519_openssl", row_openssl},
      {"x25519_libsodium", row_scalarmult<call_libsodium>},
      {"x25519_checked", row_scalarmult<call_checked>},
#ifdef X25519_BENCH_NATIVE
      {"x25519_this_library_native", row_scalarmult<call_native>},
#endif
  };
  constexpr uint32_t count = sizeof(rows) / sizeof(rows[0]);
  for (uint32_t k = 0; k < count; k++) {
    const row_t &row = rows[(k + round) % count];
    const std::string name =
        std::string(row.name) + "/round:" + std::to_string(round);
    benchmark::RegisterBenchmark(name.c_str(), row.fn)->MinTime(row_seconds);
  }
}

// One public key per iteration, from the pool's scalars.
void row_public_key(benchmark::State &state, public_key_fn fn) {
  const pool_t pool = make_pool();
  uint8_t out[32];
  uint32_t i = 0;
  const uint64_t start = tsc_now();
  for (auto _ : state) {
    if (fn(out, pool.n[i]) != 0) {
      state.SkipWithError("the public key failed");
      break;
    }
    benchmark::DoNotOptimize(out);
    i = (i + 1) % pool_size;
  }
  record_cycles(state, start);
}

// A new key pair from the system's random source: the random bytes and
// crypto_scalarmult_base. Its output is not that of the pool's scalar, so
// it is timed beside the public-key rows but not in their output check.
int public_key_keypair(uint8_t *out, const uint8_t *) {
  uint8_t secret[32];
  return curve25519_basic_keypair(out, secret);
}

// The public-key rows and the key pair's, rotating among themselves as the
// X25519 rows do.
void register_public_key_rows(uint32_t round) {
  constexpr uint32_t checked =
      sizeof(public_key_rows) / sizeof(public_key_rows[0]);
  public_key_row_t rows[checked + 1];
  for (uint32_t k = 0; k < checked; k++) {
    rows[k] = public_key_rows[k];
  }
  rows[checked] = {"public_key_keypair", public_key_keypair};
  constexpr uint32_t count = checked + 1;
  for (uint32_t k = 0; k < count; k++) {
    const public_key_row_t &row = rows[(k + round) % count];
    const std::string name =
        std::string(row.name) + "/round:" + std::to_string(round);
    benchmark::RegisterBenchmark(name.c_str(), row_public_key, row.fn)
        ->MinTime(row_seconds);
  }
}

// Counting mode for callgrind (scripts/bench-instructions): `calls` X25519
// computations of one implementation on the row's input pool. Keys and
// contexts are made first; the calls alone run inside count_calls, so that
// the tool can restrict collection to it.
[[gnu::noinline]] void count_calls(scalarmult_fn fn,
                                   openssl_exchange_t *exchanges,
                                   const pool_t &pool, uint32_t calls) {
  uint8_t out[32];
  for (uint32_t i = 0; i < calls; i++) {
    if (exchanges != nullptr) {
      openssl_derive(exchanges[i % pool_size], out);
    } else {
      fn(out, pool.n[i % pool_size], pool.u[i % pool_size]);
    }
    benchmark::DoNotOptimize(out);
  }
}

// The same for public keys, in a function whose name the tool also
// collects from.
[[gnu::noinline]] void count_calls_public_key(public_key_fn fn,
                                              const pool_t &pool,
                                              uint32_t calls) {
  uint8_t out[32];
  for (uint32_t i = 0; i < calls; i++) {
    fn(out, pool.n[i % pool_size]);
    benchmark::DoNotOptimize(out);
  }
}

void count_implementation(const char *which, uint32_t calls) {
  const pool_t pool = make_pool();
  for (const public_key_row_t &row : public_key_rows) {
    if (strcmp(which, row.name) == 0) {
      count_calls_public_key(row.fn, pool, calls);
      return;
    }
  }
  if (strcmp(which, "public_key_keypair") == 0) {
    count_calls_public_key(public_key_keypair, pool, calls);
    return;
  }
  if (strcmp(which, "openssl") == 0) {
    openssl_exchange_t exchanges[pool_size];
    for (uint32_t k = 0; k < pool_size; k++) {
      exchanges[k] = openssl_prepare(pool.n[k], pool.u[k]);
    }
    count_calls(nullptr, exchanges, pool, calls);
    for (openssl_exchange_t &x : exchanges) {
      openssl_release(x);
    }
    return;
  }
  scalarmult_fn fn = nullptr;
  if (strcmp(which, "this_library") == 0) {
    fn = call_this_library;
  } else if (strcmp(which, "checked") == 0) {
    fn = call_checked;
  } else if (strcmp(which, "libsodium") == 0) {
    fn = call_libsodium;
#ifdef X25519_BENCH_NATIVE
  } else if (strcmp(which, "this_library_native") == 0) {
    fn = call_native;
#endif
  } else {
    fail(std::string("unknown implementation ") + which);
  }
  count_calls(fn, nullptr, pool, calls);
}

}  // namespace

int main(int argc, char **argv) {
  bool check_only = false;
  uint32_t rounds = 51;
  const char *count_which = nullptr;
  uint32_t count = 0;
  std::vector<char *> rest;
  for (int i = 0; i < argc; i++) {
    if (strcmp(argv[i], "--check-only") == 0) {
      check_only = true;
    } else if (strncmp(argv[i], "--count=", 8) == 0 && i + 1 < argc) {
      count = static_cast<uint32_t>(strtoul(argv[i] + 8, nullptr, 10));
      count_which = argv[++i];
    } else if (strncmp(argv[i], "--rounds=", 9) == 0) {
      rounds = static_cast<uint32_t>(strtoul(argv[i] + 9, nullptr, 10));
    } else {
      rest.push_back(argv[i]);
    }
  }

  load_sodium();
  if (count_which != nullptr) {
    if (!count_signature(count_which, count)) {
      count_implementation(count_which, count);
    }
    return 0;
  }
  check_outputs(check_only ? 300 : 500);
  check_signatures(check_only ? 100 : 300);
  if (check_only) {
    return 0;
  }

  int rest_count = static_cast<int>(rest.size());
  benchmark::Initialize(&rest_count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data())) {
    return 2;
  }
  benchmark::AddCustomContext("compiler", X25519_BENCH_COMPILER);
  benchmark::AddCustomContext("library_flags", X25519_BENCH_LIBRARY_FLAGS);
  benchmark::AddCustomContext("openssl", OpenSSL_version(OPENSSL_VERSION));
  benchmark::AddCustomContext("libsodium", sodium.version);
  for (uint32_t r = 0; r < rounds; r++) {
    register_x25519_rows(r);
    register_public_key_rows(r);
    register_signature_rows(r);
    register_field_rows(r);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
