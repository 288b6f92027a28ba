// SPDX-License-Identifier: MIT
// Stack residue probe: what an entry point leaves behind on the stack, the
// first call in a process included.
//
// Each run is a process of its own, forked from a probe that has called
// nothing the library calls, so that the run's first call of the entry
// point is the process's first: every call the library makes through the
// dynamic linker's lazy binding (a C library routine, a routine of the
// sanitizer's runtime) then runs the linker's resolver, which saves
// registers on the stack. In that process the entry point runs three times
// on a private stack painted with a fixed pattern, with the run's secret
// and always the same public u-coordinate (crypto_scalarmult_base has its
// own, 9):
//   first call    the process's first, every lazy binding still to be made
//   later call    the second, all of them made
//   registers     the third, followed by the first call of a routine that
//                 is bound lazily (getppid), whose binding saves the
//                 registers the entry point's caller may find: what the
//                 entry point left in the registers it may clobber
// The snapshots of the runs are compared call by call: every word that
// differs between runs after the first or the later call depends on the
// secret, since the runs are one process image forked alike (the same
// addresses, the same bindings made, or not yet); where the inputs are
// public (curve25519_basic_public_from_ed25519) such a word is reported but
// is no residue. Any 8-byte fragment of a secret found in any snapshot (a window of its bytes, or one of its 8-byte
// words byte-reversed, as SHA-512 loads and stores them) is residue too.
// The probe fails on either; the registers' fragments fail it only where
// the library says it clears those registers (X25519_CLEARS_REGISTERS) and
// are reported otherwise.
//
// Built with the library's source included (the default), as a program
// that links the library statically does, it also measures how deep the
// entry point's work reaches and how deep its scrub clears, each a first
// call, and fails if the work outgrows the scrub. Built with
// X25519_RESIDUE_SHARED, it calls the library only through its header, for
// a program linked with the shared library (run with LD_BIND_NOW=1 for a
// program whose bindings are all made at load, as -z now makes them).
//
// Usage: residue_probe ENTRY_POINT, one of curve25519, crypto_scalarmult,
// crypto_scalarmult_base, curve25519_basic_shared_secret,
// curve25519_basic_keypair, curve25519_basic_secret_from_ed25519 (the
// secret is the seed: the fragments sought are its own, the second half of
// its SHA-512 and the output, the first half clamped) and
// curve25519_basic_public_from_ed25519 (four valid public keys in place of
// the scalars), curve25519_basic_ed25519_public_key (the secrets sought
// are the seed, the secret scalar and the prefix of its SHA-512),
// curve25519_basic_ed25519_sign (the seed secret, the message fixed: the
// seed, the scalar, the prefix and the nonce are sought) and
// curve25519_basic_ed25519_verify (public inputs: a valid signature of each
// run's key, made in a process of its own before the runs, so that the
// probe itself still has called nothing the library calls).

#if defined(X25519_RESIDUE_SHARED)
#include "curve25519_basic.h"
#include "curve25519_compiler.h"
#include "curve25519_sha512.h"
#else
#include "../../src/multiplication/karatsuba/curve25519_basic.cpp"
#include "../../src/multiplication/karatsuba/curve25519_random.cpp"
#endif

#include "rfc7748_vectors.h"
#include "residue_inputs.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define RESIDUE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RESIDUE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(RESIDUE_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Room for the deepest build: under AddressSanitizer the scrub alone clears
// 64 KiB.
constexpr size_t stack_size = 128 * 1024;
constexpr uint32_t runs = 4;
// The calls of a run: the first, a later one, and one whose registers a
// lazy binding saves.
constexpr uint32_t calls = 3;
constexpr uint32_t call_first = 0, call_later = 1, call_registers = 2;
// Any value that neither zero nor a pointer into the probe can take.
constexpr uint8_t paint = 0xa5;

alignas(64) uint8_t private_stack[stack_size];

// What the runs hand back to the probe, in memory shared with it.
struct run_result {
  uint8_t snapshot[calls][stack_size];
  uint8_t output[64];
  uint8_t keypair_secret[32];
  bool done;
};

// The probe's own copies and fills, byte by byte through volatile
// pointers: a compiler would make calls of memcpy and memset of plain
// loops, and a call made before a run would make the binding that the run's
// first call must make itself (the probe and a statically linked library
// share one table of bindings).
void bytes_fill(void *dst, uint8_t value, size_t size) {
  volatile uint8_t *d = static_cast<volatile uint8_t *>(dst);
  for (size_t i = 0; i < size; i++) {
    d[i] = value;
  }
}

void bytes_copy(void *dst, const void *src, size_t size) {
  volatile uint8_t *d = static_cast<volatile uint8_t *>(dst);
  const volatile uint8_t *s = static_cast<const volatile uint8_t *>(src);
  for (size_t i = 0; i < size; i++) {
    d[i] = s[i];
  }
}

// What the private stack runs: a call through an entry point, or a part of
// it on its own, on buffers outside the private stack; then, for the
// registers' call, the first call of a lazily bound routine.
struct probe_call {
  void (*fn)(uint8_t *dst, const uint8_t *n, const uint8_t *u);
  uint8_t *dst;
  const uint8_t *n;
  const uint8_t *u;
  bool spill;
};

probe_call current;
ucontext_t probe_context;
ucontext_t caller_context;
volatile pid_t spill_sink;

// The key pair's secret key, outside the private stack.
uint8_t keypair_secret[32];

void call_curve25519(uint8_t *dst, const uint8_t *n, const uint8_t *u) {
  curve25519(dst, const_cast<uint8_t *>(n), const_cast<uint8_t *>(u));
}

void call_crypto_scalarmult(uint8_t *dst, const uint8_t *n, const uint8_t *u) {
  crypto_scalarmult(dst, n, u);
}

// The fixed-base entry point takes no u-coordinate.
void call_crypto_scalarmult_base(uint8_t *dst, const uint8_t *n,
                                 const uint8_t *) {
  crypto_scalarmult_base(dst, n);
}

void call_shared_secret(uint8_t *dst, const uint8_t *n, const uint8_t *u) {
  curve25519_basic_shared_secret(dst, n, u);
}

void call_keypair(uint8_t *dst, const uint8_t *, const uint8_t *) {
  curve25519_basic_keypair(dst, keypair_secret);
}

void call_secret_from_ed25519(uint8_t *dst, const uint8_t *n, const uint8_t *) {
  curve25519_basic_secret_from_ed25519(dst, n);
}

void call_public_from_ed25519(uint8_t *dst, const uint8_t *n, const uint8_t *) {
  curve25519_basic_public_from_ed25519(dst, n);
}

// The message every signing run signs.
const uint8_t ed25519_message[] = "the message that each run signs with its own seed";
constexpr size_t ed25519_message_size = sizeof ed25519_message - 1;

void call_ed25519_public_key(uint8_t *dst, const uint8_t *n, const uint8_t *) {
  curve25519_basic_ed25519_public_key(dst, n);
}

void call_ed25519_sign(uint8_t *dst, const uint8_t *n, const uint8_t *) {
  curve25519_basic_ed25519_sign(dst, ed25519_message, ed25519_message_size, n);
}

// The key and signature that a verification run checks, outside the
// private stack, copied in by the run's process before its calls.
uint8_t verify_signature[64];
uint8_t verify_key[32];

void call_ed25519_verify(uint8_t *dst, const uint8_t *, const uint8_t *) {
  dst[0] = static_cast<uint8_t>(curve25519_basic_ed25519_verify(
      verify_signature, ed25519_message, ed25519_message_size, verify_key));
}

#if !defined(X25519_RESIDUE_SHARED)
void call_x25519_work(uint8_t *dst, const uint8_t *n, const uint8_t *u) {
  x25519_work(dst, n, u);
}

void call_shared_secret_work(uint8_t *dst, const uint8_t *n, const uint8_t *u) {
  shared_secret_work(dst, n, u);
}

void call_base_work(uint8_t *dst, const uint8_t *n, const uint8_t *) {
  base_work(dst, n);
}

void call_keypair_work(uint8_t *dst, const uint8_t *, const uint8_t *) {
  random_fill(keypair_secret, 32);
  base_work(dst, keypair_secret);
}

void call_ed25519_secret_work(uint8_t *dst, const uint8_t *n, const uint8_t *) {
  ed25519_secret_work(dst, n);
}

void call_ed25519_public_work(uint8_t *dst, const uint8_t *n, const uint8_t *) {
  ed25519_public_work(dst, n);
}

void call_ed25519_key_work(uint8_t *dst, const uint8_t *n, const uint8_t *) {
  ed25519_key_work(dst, n);
}

void call_ed25519_sign_work(uint8_t *dst, const uint8_t *n, const uint8_t *) {
  ed25519_sign_work(dst, ed25519_message, ed25519_message_size, n);
}

void call_ed25519_verify_work(uint8_t *dst, const uint8_t *, const uint8_t *) {
  dst[0] = static_cast<uint8_t>(
      ed25519_verify_work(verify_signature, ed25519_message, ed25519_message_size, verify_key));
}

void call_scrub(uint8_t *, const uint8_t *, const uint8_t *) { stack_scrub(); }
#define RESIDUE_WORK(work) work
#else
#define RESIDUE_WORK(work) nullptr
#endif

// The secrets a run's stack must not hold, 32 bytes each: at most four.
constexpr uint32_t secrets_most = 4;
struct secret_set {
  uint8_t secret[secrets_most][32];
  uint32_t count;
};

void secret_add(secret_set &set, const uint8_t secret[32]) {
  memcpy(set.secret[set.count++], secret, 32);
}

// RFC 7748's clamp, as the library applies it.
void secret_clamped(uint8_t secret[32], const uint8_t *n) {
  memcpy(secret, n, 32);
  secret[0] &= 248;
  secret[31] &= 127;
  secret[31] |= 64;
}

// The scalar as given, clamped, and the output.
void secrets_scalar(secret_set &set, const uint8_t *n, const run_result &r) {
  uint8_t clamped[32];
  secret_clamped(clamped, n);
  secret_add(set, n);
  secret_add(set, clamped);
  secret_add(set, r.output);
}

void secrets_keypair(secret_set &set, const uint8_t *, const run_result &r) {
  secret_add(set, r.keypair_secret);
  secret_add(set, r.output);
}

// The seed, both halves of its SHA-512 (the first clamped is the output).
void secrets_seed(secret_set &set, const uint8_t *seed, const run_result &r) {
  uint8_t digest[64];
  sha512_digest(digest, seed, 32);
  secret_add(set, seed);
  secret_add(set, digest);
  secret_add(set, digest + 32);
  secret_add(set, r.output);
}

// A public key is public: only the output is sought, as a check of the
// check.
void secrets_output(secret_set &set, const uint8_t *, const run_result &r) {
  secret_add(set, r.output);
}

// Verification's inputs are public and its output one bit: nothing to seek.
void secrets_none(secret_set &, const uint8_t *, const run_result &) {}

// The group order L, little-endian.
constexpr uint8_t group_order[32] = {
    0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
    0xa2, 0xde, 0xf9, 0xde, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};

// dst = x mod L of a 64-byte little-endian x, bit by bit from the top
// (acc = 2 acc + bit, less L when it reaches L): the probe's own reduction,
// independent of the library's.
void order_reduce(uint8_t dst[32], const uint8_t x[64]) {
  uint8_t acc[33] = {};
  for (int32_t bit = 511; bit >= 0; bit--) {
    uint32_t carry = (x[bit / 8] >> (bit % 8)) & 1;
    for (uint32_t i = 0; i < 33; i++) {
      const uint32_t v = (static_cast<uint32_t>(acc[i]) << 1) | carry;
      acc[i] = static_cast<uint8_t>(v);
      carry = v >> 8;
    }
    bool at_least = true;
    for (int32_t i = 32; i >= 0; i--) {
      const uint8_t l = i < 32 ? group_order[i] : 0;
      if (acc[i] != l) {
        at_least = acc[i] > l;
        break;
      }
    }
    if (at_least) {
      int32_t borrow = 0;
      for (uint32_t i = 0; i < 33; i++) {
        const int32_t v = acc[i] - (i < 32 ? group_order[i] : 0) - borrow;
        acc[i] = static_cast<uint8_t>(v);
        borrow = v < 0;
      }
    }
  }
  memcpy(dst, acc, 32);
}

// The seed, its secret scalar (the first half of its SHA-512, clamped) and
// its prefix (the second half).
void secrets_ed25519_key(secret_set &set, const uint8_t *seed, const run_result &) {
  uint8_t digest[64];
  sha512_digest(digest, seed, 32);
  uint8_t scalar[32];
  secret_clamped(scalar, digest);
  secret_add(set, seed);
  secret_add(set, scalar);
  secret_add(set, digest + 32);
}

// Those, and the nonce r = SHA-512(prefix || M) mod L of the run's message.
void secrets_ed25519_sign(secret_set &set, const uint8_t *seed, const run_result &r) {
  secrets_ed25519_key(set, seed, r);
  sha512_state hash;
  sha512_start(hash);
  sha512_add(hash, set.secret[2], 32);
  sha512_add(hash, ed25519_message, ed25519_message_size);
  uint8_t digest[64], nonce[32];
  sha512_finish(hash, digest);
  order_reduce(nonce, digest);
  secret_add(set, nonce);
}

// An entry point, the work it runs before its scrub, how each run's input
// is made, which secrets the stack must not hold, and whether its inputs
// are secret: where they are public (Ed25519 public keys), a word that
// differs between the runs is a public value, reported but no residue.
struct entry_point {
  const char *name;
  void (*fn)(uint8_t *, const uint8_t *, const uint8_t *);
  void (*work)(uint8_t *, const uint8_t *, const uint8_t *);
  void (*input)(uint8_t[32], uint32_t);
  void (*secrets)(secret_set &, const uint8_t *, const run_result &);
  bool secret_input = true;
};

const entry_point entry_points[] = {
    {"curve25519", call_curve25519, RESIDUE_WORK(call_x25519_work), scalar_make,
     secrets_scalar},
    {"crypto_scalarmult", call_crypto_scalarmult, RESIDUE_WORK(call_x25519_work),
     scalar_make, secrets_scalar},
    {"crypto_scalarmult_base", call_crypto_scalarmult_base,
     RESIDUE_WORK(call_base_work), scalar_make, secrets_scalar},
    {"curve25519_basic_shared_secret", call_shared_secret,
     RESIDUE_WORK(call_shared_secret_work), scalar_make, secrets_scalar},
    {"curve25519_basic_keypair", call_keypair, RESIDUE_WORK(call_keypair_work),
     scalar_make, secrets_keypair},
    {"curve25519_basic_secret_from_ed25519", call_secret_from_ed25519,
     RESIDUE_WORK(call_ed25519_secret_work), scalar_make, secrets_seed},
    {"curve25519_basic_public_from_ed25519", call_public_from_ed25519,
     RESIDUE_WORK(call_ed25519_public_work), ed25519_public_make, secrets_output, false},
    {"curve25519_basic_ed25519_public_key", call_ed25519_public_key,
     RESIDUE_WORK(call_ed25519_key_work), scalar_make, secrets_ed25519_key},
    {"curve25519_basic_ed25519_sign", call_ed25519_sign, RESIDUE_WORK(call_ed25519_sign_work),
     scalar_make, secrets_ed25519_sign},
    {"curve25519_basic_ed25519_verify", call_ed25519_verify,
     RESIDUE_WORK(call_ed25519_verify_work), scalar_make, secrets_none, false},
};

const entry_point *entry_find(const char *name) {
  for (const entry_point &e : entry_points) {
    if (strcmp(name, e.name) == 0) {
      return &e;
    }
  }
  return nullptr;
}

void trampoline() {
  current.fn(current.dst, current.n, current.u);
  if (current.spill) {
    spill_sink = getppid();
  }
}

// The context every call starts from, taken once before the runs fork: the
// registers that the call's first frames save on the private stack then
// hold the same values in every run, rather than whatever the run's code
// keeps in them.
ucontext_t context_template;

// In a function of its own, since getcontext returns twice for the compiler;
// the context is only ever started through makecontext, never resumed here.
[[gnu::noinline]] bool context_template_take() {
  if (getcontext(&context_template) != 0) {
    perror("getcontext");
    return false;
  }
  return true;
}

// Runs the call on the freshly painted private stack and keeps a copy of
// what it left there.
bool stack_run(const probe_call &call, uint8_t *snapshot) {
  bytes_fill(private_stack, paint, sizeof private_stack);
  current = call;
  bytes_copy(&probe_context, &context_template, sizeof probe_context);
  probe_context.uc_stack.ss_sp = private_stack;
  probe_context.uc_stack.ss_size = sizeof private_stack;
  probe_context.uc_link = &caller_context;
  makecontext(&probe_context, trampoline, 0);
  if (swapcontext(&caller_context, &probe_context) != 0) {
    return false;
  }
  bytes_copy(snapshot, private_stack, stack_size);
  return true;
}

// Runs fn in a process of its own, which reports into result; false if the
// process fails.
template <typename Run>
bool process_run(run_result &result, Run fn) {
  result.done = false;
  const pid_t child = fork();
  if (child < 0) {
    perror("fork");
    return false;
  }
  if (child == 0) {
    result.done = fn(result);
    _exit(0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0 || !result.done) {
    fprintf(stderr, "a run of the probe failed\n");
    return false;
  }
  return true;
}

// Bytes from the top of the stack down to the deepest byte that is no longer
// the paint.
size_t stack_depth(const uint8_t *snapshot) {
  for (size_t i = 0; i < stack_size; i++) {
    if (snapshot[i] != paint) {
      return stack_size - i;
    }
  }
  return 0;
}

// The number of 8-byte fragments of secret found anywhere in snapshot: its
// 25 windows, and its four words with their bytes reversed.
uint32_t fragments_found(const uint8_t *snapshot, const uint8_t secret[32]) {
  uint32_t found = 0;
  for (uint32_t start = 0; start + 8 <= 32; start++) {
    if (memmem(snapshot, stack_size, secret + start, 8) != nullptr) {
      found++;
    }
  }
  for (uint32_t word = 0; word < 32; word += 8) {
    uint8_t reversed[8];
    for (uint32_t i = 0; i < 8; i++) {
      reversed[i] = secret[word + 7 - i];
    }
    if (memmem(snapshot, stack_size, reversed, 8) != nullptr) {
      found++;
    }
  }
  return found;
}

// What the runs left after one of their calls.
struct call_residue {
  uint32_t fragments = 0;
  uint32_t differing = 0;
  size_t shallowest = stack_size;
  size_t deepest = 0;
};

call_residue residue_of(run_result *results, const secret_set *secrets,
                        uint32_t call) {
  call_residue c;
  for (size_t i = 0; i + 8 <= stack_size; i += 8) {
    for (uint32_t r = 1; r < runs; r++) {
      if (memcmp(results[0].snapshot[call] + i, results[r].snapshot[call] + i, 8) != 0) {
        c.differing++;
        c.deepest = stack_size - i > c.deepest ? stack_size - i : c.deepest;
        c.shallowest = stack_size - i;
        break;
      }
    }
  }
  for (uint32_t r = 0; r < runs; r++) {
    for (uint32_t k = 0; k < secrets[r].count; k++) {
      c.fragments += fragments_found(results[r].snapshot[call], secrets[r].secret[k]);
    }
  }
  return c;
}

void residue_print(const char *what, const call_residue &c) {
  printf("%s: %u fragments of secrets, %u words differ", what, c.fragments,
         c.differing);
  if (c.differing != 0) {
    printf(" (at depths %zu to %zu)", c.shallowest, c.deepest);
  }
  printf("\n");
}

// Why this build keeps the library's locals where the probe cannot see
// them, or null. Clang's SafeStack moves arrays to a second, unsafe stack
// and leaves the register spills on this one; AddressSanitizer's fake stack
// (use-after-return detection) moves whole frames to the heap. Either way
// the painted stack shows a small part of the work, and a pass there would
// mean nothing.
const char *stack_unmeasurable() {
#if defined(__has_feature)
#if __has_feature(safe_stack)
  return "SafeStack keeps arrays on a separate unsafe stack";
#endif
#endif
#if defined(RESIDUE_ADDRESS_SANITIZER)
  if (__asan_get_current_fake_stack() != nullptr) {
    return "AddressSanitizer's fake stack (use-after-return) holds the frames";
  }
#endif
  return nullptr;
}

// The exit status by which CTest reports the probe as not run.
constexpr int status_not_run = 77;

// How the library came in, as the report names it.
const char *linkage() {
#if defined(X25519_RESIDUE_SHARED)
  const char *now = getenv("LD_BIND_NOW");
  return now != nullptr && now[0] != '\0' ? "shared, bound at load" : "shared, bound lazily";
#else
  return "static";
#endif
}

#if defined(X25519_CLEARS_REGISTERS)
constexpr bool registers_cleared = true;
#else
constexpr bool registers_cleared = false;
#endif

}  // namespace

int main(int argc, char **argv) {
  const entry_point *const entry = argc == 2 ? entry_find(argv[1]) : nullptr;
  if (entry == nullptr) {
    fprintf(stderr, "usage: %s ENTRY_POINT, one of:", argv[0]);
    for (const entry_point &e : entry_points) {
      fprintf(stderr, " %s", e.name);
    }
    fprintf(stderr, "\n");
    return 2;
  }
  if (const char *why = stack_unmeasurable()) {
    printf("%s: not run: %s, out of the probe's sight\n", entry->name, why);
    return status_not_run;
  }
  if (!context_template_take()) {
    return 2;
  }
  void *shared = mmap(nullptr, sizeof(run_result) * runs, PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    perror("mmap");
    return 2;
  }
  run_result *const results = static_cast<run_result *>(shared);

  uint8_t u[32];
  rfc7748_bytes(u, rfc7748_vectors[0].u);
  uint8_t inputs[runs][32];
  for (uint32_t r = 0; r < runs; r++) {
    entry->input(inputs[r], r);
  }
  // Verification checks each run's key and a signature by it; both are made
  // in a process of their own, which leaves the probe's bindings unmade.
  const bool verifying = entry->fn == call_ed25519_verify;
  uint8_t keys[runs][32] = {}, signatures[runs][64] = {};
  for (uint32_t r = 0; verifying && r < runs; r++) {
    const bool made = process_run(results[r], [&](run_result &result) {
      curve25519_basic_ed25519_public_key(result.keypair_secret, inputs[r]);
      curve25519_basic_ed25519_sign(result.output, ed25519_message, ed25519_message_size,
                                    inputs[r]);
      return true;
    });
    if (!made) {
      return 2;
    }
    bytes_copy(keys[r], results[r].keypair_secret, 32);
    bytes_copy(signatures[r], results[r].output, 64);
  }
  // The same buffers in every run, so that the pointers the calls leave on
  // the stack are the same too.
  static uint8_t input[32], output[64];
  for (uint32_t r = 0; r < runs; r++) {
    const bool ran = process_run(results[r], [&](run_result &result) {
      bytes_copy(input, inputs[r], 32);
      bytes_copy(verify_key, keys[r], 32);
      bytes_copy(verify_signature, signatures[r], 64);
      for (uint32_t c = 0; c < calls; c++) {
        if (!stack_run({entry->fn, output, input, u, c == call_registers},
                       result.snapshot[c])) {
          return false;
        }
      }
      bytes_copy(result.output, output, 64);
      bytes_copy(result.keypair_secret, keypair_secret, 32);
      return true;
    });
    if (!ran) {
      return 2;
    }
  }

  secret_set secrets[runs] = {};
  for (uint32_t r = 0; r < runs; r++) {
    entry->secrets(secrets[r], inputs[r], results[r]);
  }
  const call_residue first = residue_of(results, secrets, call_first);
  const call_residue later = residue_of(results, secrets, call_later);
  const call_residue registers = residue_of(results, secrets, call_registers);
  size_t depth = 0;
  for (uint32_t r = 0; r < runs; r++) {
    for (uint32_t c = 0; c < calls; c++) {
      const size_t d = stack_depth(results[r].snapshot[c]);
      depth = d > depth ? d : depth;
    }
  }

  printf("%s (%s): stack used %zu bytes, %u runs\n", entry->name, linkage(), depth, runs);
  residue_print("  first call", first);
  residue_print("  later call", later);
  printf("  registers after return: %u fragments of secrets (%s)\n", registers.fragments,
         registers_cleared ? "this build clears them" : "this build does not clear them");
  const bool differing = entry->secret_input && (first.differing != 0 || later.differing != 0);
  bool pass = first.fragments == 0 && later.fragments == 0 && !differing &&
              (!registers_cleared || registers.fragments == 0);

#if !defined(X25519_RESIDUE_SHARED)
  // The entry point calls its work and then its scrub from one frame; here
  // each runs alone from the trampoline's frame, which stands in for it,
  // each as the first call of a process.
  size_t work_depth = 0, scrub_depth = 0;
  const bool measured =
      process_run(results[0],
                  [&](run_result &result) {
                    bytes_copy(input, inputs[0], 32);
                    bytes_copy(verify_key, keys[0], 32);
                    bytes_copy(verify_signature, signatures[0], 64);
                    return stack_run({entry->work, output, input, u, false},
                                     result.snapshot[0]);
                  }) &&
      process_run(results[1], [&](run_result &result) {
        return stack_run({call_scrub, output, input, u, false}, result.snapshot[0]);
      });
  if (!measured) {
    return 2;
  }
  work_depth = stack_depth(results[0].snapshot[0]);
  scrub_depth = stack_depth(results[1].snapshot[0]);
  printf("%s: work reaches %zu bytes deep, the scrub clears %zu\n", entry->name, work_depth,
         scrub_depth);
  if (work_depth > scrub_depth) {
    printf("the work outgrows the scrub: stack_scrub_size needs %zu more bytes\n",
           work_depth - scrub_depth);
    pass = false;
  }
#endif
  return pass ? 0 : 1;
}
