// SPDX-License-Identifier: MIT
// Stack residue probe: what an entry point leaves behind on the stack.
//
// The entry point runs on a private stack painted with a fixed pattern,
// once for each of several secret scalars and always with the same public
// u-coordinate (crypto_scalarmult_base has its own, 9). Every word of that stack that differs between the runs
// after they return depends on the secret; so does any 8-byte fragment of
// the clamped scalar or of the output found on it. The probe reports both
// and fails on either. It also measures how deep the entry point's work
// reaches and how deep its scrub clears, and fails if the work ever
// outgrows the scrub.
//
// Usage: residue_probe ENTRY_POINT, one of curve25519, crypto_scalarmult,
// crypto_scalarmult_base, curve25519_basic_shared_secret,
// curve25519_basic_keypair, curve25519_basic_secret_from_ed25519 (the
// secret is the seed: the fragments sought are those of the second half of
// its SHA-512, the first half being the output) and
// curve25519_basic_public_from_ed25519 (four valid public keys in place of
// the scalars), curve25519_basic_ed25519_public_key (the secrets sought are
// both halves of the seed's SHA-512: the secret scalar and the prefix),
// curve25519_basic_ed25519_sign (the seed secret, the message fixed: the
// scalar, the prefix and the nonce are sought, and the whole signature)
// and curve25519_basic_ed25519_verify (a valid signature of each run's key,
// made before the run).
//
// The probe includes the library source, as the unit tests do, so that it
// can also run the work and the scrub on their own.

#include "../../src/multiplication/karatsuba/curve25519_basic.cpp"
#include "../../src/multiplication/karatsuba/curve25519_random.cpp"

#include "rfc7748_vectors.h"

#include <stdio.h>
#include <string.h>
#include <ucontext.h>

#if defined(X25519_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Room for the deepest build: under AddressSanitizer the scrub alone clears
// 64 KiB.
constexpr size_t stack_size = 128 * 1024;
constexpr uint32_t runs = 4;
// Any value that neither zero nor a pointer into the probe can take.
constexpr uint8_t paint = 0xa5;

alignas(64) uint8_t private_stack[stack_size];
uint8_t snapshots[runs][stack_size];

// What the private stack runs: a call through an entry point, or a part of
// it on its own, on buffers outside the private stack.
struct probe_call {
  void (*fn)(uint8_t *dst, const uint8_t *n, const uint8_t *u);
  uint8_t *dst;
  const uint8_t *n;
  const uint8_t *u;
};

probe_call current;
ucontext_t probe_context;
ucontext_t caller_context;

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

// The key pair's secret key, outside the private stack.
uint8_t keypair_secret[32];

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

// The signature and key that a verification run checks, made by the
// input function outside the private stack.
uint8_t verify_signature[64];
uint8_t verify_key[32];

void call_ed25519_verify(uint8_t *dst, const uint8_t *, const uint8_t *) {
  dst[0] = static_cast<uint8_t>(curve25519_basic_ed25519_verify(
      verify_signature, ed25519_message, ed25519_message_size, verify_key));
}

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

// Seeded scalars, distinct in every byte.
void scalar_make(uint8_t scalar[32], uint32_t run) {
  uint64_t x = 0x9e3779b97f4a7c15u * (run + 1);
  for (uint32_t i = 0; i < 32; i++) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    scalar[i] = static_cast<uint8_t>(x);
  }
}

// RFC 8032 section 7.1, the public keys of tests 1, 2, 3 and 1024.
const char *const ed25519_public_keys[] = {
    "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a",
    "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c",
    "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025",
    "278117fc144c72340f67d0f2316e8386ceffbf2b2428c9c51fef7c597f1d426e",
};

void ed25519_public_make(uint8_t key[32], uint32_t run) {
  rfc7748_bytes(key, ed25519_public_keys[run % 4]);
}

// A seed for the run, and the key and signature that its verification
// checks.
void ed25519_signed_make(uint8_t seed[32], uint32_t run) {
  scalar_make(seed, run);
  curve25519_basic_ed25519_public_key(verify_key, seed);
  curve25519_basic_ed25519_sign(verify_signature, ed25519_message, ed25519_message_size, seed);
}

// The secrets sought besides the output, from the input of a run: up to
// three of 32 bytes each; returns how many.
constexpr uint32_t secrets_most = 3;

uint32_t secret_clamped(uint8_t secret[32 * secrets_most], const uint8_t *n) {
  decode_scalar(secret, n);
  return 1;
}

uint32_t secret_keypair(uint8_t secret[32 * secrets_most], const uint8_t *) {
  memcpy(secret, keypair_secret, 32);
  return 1;
}

uint32_t secret_digest_half(uint8_t secret[32 * secrets_most], const uint8_t *seed) {
  uint8_t digest[64];
  sha512_digest(digest, seed, 32);
  memcpy(secret, digest + 32, 32);
  return 1;
}

// The secret scalar and the prefix of the seed's expansion.
uint32_t secret_expanded(uint8_t secret[32 * secrets_most], const uint8_t *seed) {
  ed25519_expanded e;
  ed25519_expand(e, seed);
  memcpy(secret, e.digest, 64);
  return 2;
}

// Both, and the nonce of the signature of the run's message.
uint32_t secret_signing(uint8_t secret[32 * secrets_most], const uint8_t *seed) {
  secret_expanded(secret, seed);
  uint8_t digest[64];
  ed25519_hash(digest, secret + 32, 32, ed25519_message, ed25519_message_size);
  scalar_from_digest(secret + 64, digest);
  return 3;
}

// An entry point, the work it runs before its scrub, how each run's input
// is made and which secret the stack must not hold.
struct entry_point {
  const char *name;
  void (*fn)(uint8_t *, const uint8_t *, const uint8_t *);
  void (*work)(uint8_t *, const uint8_t *, const uint8_t *);
  void (*input)(uint8_t[32], uint32_t);
  uint32_t (*secret)(uint8_t[32 * secrets_most], const uint8_t *);
  uint32_t output_size = 32;
};

const entry_point entry_points[] = {
    {"curve25519", call_curve25519, call_x25519_work, scalar_make, secret_clamped},
    {"crypto_scalarmult", call_crypto_scalarmult, call_x25519_work, scalar_make,
     secret_clamped},
    {"crypto_scalarmult_base", call_crypto_scalarmult_base, call_base_work, scalar_make,
     secret_clamped},
    {"curve25519_basic_shared_secret", call_shared_secret, call_shared_secret_work,
     scalar_make,
     secret_clamped},
    {"curve25519_basic_keypair", call_keypair, call_keypair_work, scalar_make,
     secret_keypair},
    {"curve25519_basic_secret_from_ed25519", call_secret_from_ed25519,
     call_ed25519_secret_work, scalar_make, secret_digest_half},
    {"curve25519_basic_public_from_ed25519", call_public_from_ed25519,
     call_ed25519_public_work, ed25519_public_make, secret_clamped},
    {"curve25519_basic_ed25519_public_key", call_ed25519_public_key, call_ed25519_key_work,
     scalar_make, secret_expanded},
    {"curve25519_basic_ed25519_sign", call_ed25519_sign, call_ed25519_sign_work, scalar_make,
     secret_signing, 64},
    {"curve25519_basic_ed25519_verify", call_ed25519_verify, call_ed25519_verify_work,
     ed25519_signed_make, secret_clamped, 1},
};

void call_scrub(uint8_t *, const uint8_t *, const uint8_t *) { stack_scrub(); }

const entry_point *entry_find(const char *name) {
  for (const entry_point &e : entry_points) {
    if (strcmp(name, e.name) == 0) {
      return &e;
    }
  }
  return nullptr;
}

void trampoline() { current.fn(current.dst, current.n, current.u); }

// The context every run starts from, taken once: the registers that the
// call's first frames save on the private stack then hold the same values in
// every run, rather than whatever the probe's loop keeps in them.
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
  memset(private_stack, paint, sizeof private_stack);
  current = call;
  probe_context = context_template;
  probe_context.uc_stack.ss_sp = private_stack;
  probe_context.uc_stack.ss_size = sizeof private_stack;
  probe_context.uc_link = &caller_context;
  makecontext(&probe_context, trampoline, 0);
  if (swapcontext(&caller_context, &probe_context) != 0) {
    perror("swapcontext");
    return false;
  }
  memcpy(snapshot, private_stack, stack_size);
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

// The number of 8-byte fragments of the size bytes of secret found anywhere
// in snapshot.
uint32_t fragments_found(const uint8_t *snapshot, const uint8_t *secret, uint32_t size) {
  uint32_t found = 0;
  for (uint32_t start = 0; start + 8 <= size; start++) {
    if (memmem(snapshot, stack_size, secret + start, 8) != nullptr) {
      found++;
    }
  }
  return found;
}

}  // namespace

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
#if defined(X25519_ADDRESS_SANITIZER)
  if (__asan_get_current_fake_stack() != nullptr) {
    return "AddressSanitizer's fake stack (use-after-return) holds the frames";
  }
#endif
  return nullptr;
}

// The exit status by which CTest reports the probe as not run.
constexpr int status_not_run = 77;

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

  uint8_t u[32];
  rfc7748_bytes(u, rfc7748_vectors[0].u);
  uint8_t scalars[runs][32];
  uint8_t clamped[runs][32 * secrets_most];
  uint32_t secret_count[runs];
  uint8_t outputs[runs][64];
  uint8_t input[32];
  uint8_t output[64];
  // One call before the measured runs, its stack discarded. The first call
  // of a shared library's function (getrandom in the key pair) goes through
  // the dynamic linker's lazy binding, which leaves words on the stack that
  // depend on the call being the first, not on the secret: on s390x the PLT
  // stores the relocation's offset and the link map in the register save
  // area of the calling frame, the entry point's own, above the scrub. After
  // this call every measured run starts with the same bindings.
  entry->input(input, 0);
  if (!stack_run({entry->fn, output, input, u}, snapshots[0])) {
    return 2;
  }
  for (uint32_t r = 0; r < runs; r++) {
    entry->input(scalars[r], r);
    // The same buffers every run, so that the pointers the call leaves on
    // the stack are the same too.
    memcpy(input, scalars[r], 32);
    if (!stack_run({entry->fn, output, input, u}, snapshots[r])) {
      return 2;
    }
    memcpy(outputs[r], output, 64);
    secret_count[r] = entry->secret(clamped[r], scalars[r]);
  }

  size_t depth = 0;
  uint32_t differing = 0;
  size_t deepest_differing = 0;
  size_t shallowest_differing = stack_size;
  for (size_t i = 0; i + 8 <= stack_size; i += 8) {
    for (uint32_t r = 1; r < runs; r++) {
      if (memcmp(snapshots[0] + i, snapshots[r] + i, 8) != 0) {
        differing++;
        if (stack_size - i > deepest_differing) {
          deepest_differing = stack_size - i;
        }
        shallowest_differing = stack_size - i;
        break;
      }
    }
  }
  uint32_t scalar_fragments = 0;
  uint32_t output_fragments = 0;
  for (uint32_t r = 0; r < runs; r++) {
    const size_t d = stack_depth(snapshots[r]);
    depth = d > depth ? d : depth;
    for (uint32_t k = 0; k < secret_count[r]; k++) {
      scalar_fragments += fragments_found(snapshots[r], clamped[r] + 32 * k, 32);
    }
    output_fragments += fragments_found(snapshots[r], outputs[r], entry->output_size);
  }

  // The entry point calls its work and then its scrub from one frame; here
  // both run alone from the trampoline's frame, which stands in for it.
  if (!stack_run({entry->work, output, input, u}, snapshots[0])) {
    return 2;
  }
  const size_t work_depth = stack_depth(snapshots[0]);
  if (!stack_run({call_scrub, output, input, u}, snapshots[0])) {
    return 2;
  }
  const size_t scrub_depth = stack_depth(snapshots[0]);

  printf("%s: work reaches %zu bytes deep, the scrub clears %zu\n",
         entry->name, work_depth, scrub_depth);
  printf("%s: stack used %zu bytes; %u words differ between %u scalars",
         entry->name, depth, differing, runs);
  if (differing != 0) {
    printf(" (at depths %zu to %zu)", shallowest_differing, deepest_differing);
  }
  printf("; fragments left: %u of the clamped scalar, %u of the output\n",
         scalar_fragments, output_fragments);
  if (work_depth > scrub_depth) {
    printf("the work outgrows the scrub: stack_scrub_size needs %zu more bytes\n",
           work_depth - scrub_depth);
  }
  return differing == 0 && scalar_fragments == 0 && output_fragments == 0 &&
                 work_depth <= scrub_depth
             ? 0
             : 1;
}
