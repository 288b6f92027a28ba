// SPDX-License-Identifier: MIT
// The stack residue check on the board itself: each entry point runs below
// a painted stretch of the board's own stack, four times with different
// secrets, and afterwards no word of that stretch may differ between the
// runs, no 8-byte fragment of the clamped scalar (or the derived secret)
// or of the output may remain, and the scrub must reach at least as deep
// as the work did. The figures it prints (how deep each work reaches,
// and how deep the scrub clears) are the stack figures of
// docs/microcontrollers.md. Ed25519 verification, whose data are all
// public, has its depth printed alone. It includes the library source, as
// the host's probe (tests/residue/) does, to run the work and the scrub on
// their own.

#include "../../src/multiplication/karatsuba/curve25519_basic.cpp"

#include "board.h"
#include "rfc7748_vectors.h"
#include "residue/residue_inputs.h"

#include <stdio.h>
#include <string.h>

namespace {

constexpr uint32_t runs = 4;
constexpr uint8_t paint = 0xa5;
// The stretch kept of the first run, to compare the others with: as deep
// as the scrub, with room to spare.
constexpr size_t window = stack_scrub_size + 512;
uint8_t first_run[window];

typedef void (*entry_call)(uint8_t *dst, const uint8_t *n);

uint8_t u_point[32];
uint8_t output[64];  // a signature's 64 bytes; 32 for the others
uint8_t input[32];

// The stretch of stack below the caller's frame: from top down to the
// lowest address the stack may take.
struct stretch {
  uint8_t *low;
  uint8_t *top;
};

// Paints the stack below this frame, right up to the stack pointer, calls
// fn and returns the stretch painted. The paint is stored by this
// function's own loop, since a call to memset would put its frame where fn
// is about to put its own. Never inlined, so that every call starts from
// the same frame.
[[gnu::noinline]] stretch stack_run(entry_call fn) {
  stretch s;
  s.top = reinterpret_cast<uint8_t *>(board_stack_pointer());
  s.low = __stack_limit;
  for (volatile uint8_t *p = s.low; p < s.top; p++) {
    *p = paint;
  }
  BOARD_CLEAR_SAVED_REGISTERS();
  fn(output, input);
  return s;
}

// Bytes from the top of the stretch down to the deepest byte not paint.
size_t stack_depth(const stretch &s) {
  for (uint8_t *p = s.low; p < s.top; p++) {
    if (*p != paint) {
      return static_cast<size_t>(s.top - p);
    }
  }
  return 0;
}

uint32_t fragments_found(const stretch &s, const uint8_t secret[32]) {
  uint32_t found = 0;
  for (uint32_t start = 0; start + 8 <= 32; start++) {
    for (uint8_t *p = s.low; p + 8 <= s.top; p++) {
      if (memcmp(p, secret + start, 8) == 0) {
        found++;
        break;
      }
    }
  }
  return found;
}

void call_curve25519(uint8_t *dst, const uint8_t *n) {
  curve25519(dst, const_cast<uint8_t *>(n), u_point);
}
void call_crypto_scalarmult(uint8_t *dst, const uint8_t *n) {
  crypto_scalarmult(dst, n, u_point);
}
void call_base(uint8_t *dst, const uint8_t *n) { crypto_scalarmult_base(dst, n); }
void call_shared_secret(uint8_t *dst, const uint8_t *n) {
  curve25519_basic_shared_secret(dst, n, u_point);
}
void call_secret_from_ed25519(uint8_t *dst, const uint8_t *n) {
  curve25519_basic_secret_from_ed25519(dst, n);
}
void call_public_from_ed25519(uint8_t *dst, const uint8_t *n) {
  curve25519_basic_public_from_ed25519(dst, n);
}
void work_x25519(uint8_t *dst, const uint8_t *n) { x25519_work(dst, n, u_point); }
void work_base(uint8_t *dst, const uint8_t *n) { base_work(dst, n); }
void work_shared_secret(uint8_t *dst, const uint8_t *n) {
  shared_secret_work(dst, n, u_point);
}
void work_secret_from_ed25519(uint8_t *dst, const uint8_t *n) {
  ed25519_secret_work(dst, n);
}
void work_public_from_ed25519(uint8_t *dst, const uint8_t *n) {
  ed25519_public_work(dst, n);
}
// Ed25519: the public key and the signature of a fixed message by each
// run's seed, and the verification of a signature made before the run
// (whose depth alone is printed).
const uint8_t message[] = "the message that each run signs with its own seed";
constexpr size_t message_size = sizeof message - 1;
uint8_t verify_signature[64];
uint8_t verify_key[32];

void call_ed25519_public_key(uint8_t *dst, const uint8_t *n) {
  curve25519_basic_ed25519_public_key(dst, n);
}
void call_ed25519_sign(uint8_t *dst, const uint8_t *n) {
  curve25519_basic_ed25519_sign(dst, message, message_size, n);
}
void call_ed25519_verify(uint8_t *dst, const uint8_t *) {
  dst[0] = static_cast<uint8_t>(
      curve25519_basic_ed25519_verify(verify_signature, message, message_size, verify_key));
}
void work_ed25519_public_key(uint8_t *dst, const uint8_t *n) { ed25519_key_work(dst, n); }
void work_ed25519_sign(uint8_t *dst, const uint8_t *n) {
  ed25519_sign_work(dst, message, message_size, n);
}
void work_ed25519_verify(uint8_t *dst, const uint8_t *) {
  dst[0] = static_cast<uint8_t>(
      ed25519_verify_work(verify_signature, message, message_size, verify_key));
}
void call_scrub(uint8_t *, const uint8_t *) { stack_scrub(); }

// A seed for the run, and the key and signature its verification checks.
void ed25519_signed_make(uint8_t seed[32], uint32_t run) {
  scalar_make(seed, run);
  curve25519_basic_ed25519_public_key(verify_key, seed);
  curve25519_basic_ed25519_sign(verify_signature, message, message_size, seed);
}

void secret_clamped(uint8_t secret[32], const uint8_t *n) { decode_scalar(secret, n); }
void secret_digest_half(uint8_t secret[32], const uint8_t *seed) {
  uint8_t digest[64];
  sha512_digest(digest, seed, 32);
  memcpy(secret, digest + 32, 32);
}
// The secret scalar of a seed's expansion, and the nonce of its signature
// of the message.
void secret_ed25519_scalar(uint8_t secret[32], const uint8_t *seed) {
  ed25519_expanded e;
  ed25519_expand(e, seed);
  memcpy(secret, e.digest, 32);
}
void secret_ed25519_nonce(uint8_t secret[32], const uint8_t *seed) {
  ed25519_expanded e;
  uint8_t digest[64];
  ed25519_expand(e, seed);
  ed25519_hash(digest, e.digest + 32, 32, message, message_size);
  scalar_from_digest(secret, digest);
}

struct entry_point {
  const char *name;
  entry_call fn;
  entry_call work;
  void (*make)(uint8_t[32], uint32_t);
  void (*secret)(uint8_t[32], const uint8_t *);
  // Public data only, in and out: the depth is printed and nothing is
  // checked. Verification is one: about 6.5 KB deep, beyond the 3 KiB
  // scrub, with no secret to leave behind.
  bool public_only;
};

const entry_point entry_points[] = {
    {"curve25519", call_curve25519, work_x25519, scalar_make, secret_clamped, false},
    {"crypto_scalarmult", call_crypto_scalarmult, work_x25519, scalar_make, secret_clamped, false},
    {"crypto_scalarmult_base", call_base, work_base, scalar_make, secret_clamped, false},
    {"curve25519_basic_shared_secret", call_shared_secret, work_shared_secret, scalar_make,
     secret_clamped, false},
    {"curve25519_basic_secret_from_ed25519", call_secret_from_ed25519,
     work_secret_from_ed25519, scalar_make, secret_digest_half, false},
    {"curve25519_basic_public_from_ed25519", call_public_from_ed25519,
     work_public_from_ed25519, ed25519_public_make, secret_clamped, false},
    {"curve25519_basic_ed25519_public_key", call_ed25519_public_key, work_ed25519_public_key,
     scalar_make, secret_ed25519_scalar, false},
    {"curve25519_basic_ed25519_sign", call_ed25519_sign, work_ed25519_sign, scalar_make,
     secret_ed25519_nonce, false},
    {"curve25519_basic_ed25519_verify", call_ed25519_verify, work_ed25519_verify,
     ed25519_signed_make, secret_clamped, true},
};

// One entry point: true when it leaves nothing behind.
bool entry_check(const entry_point &e) {
  if (e.public_only) {
    e.make(input, 0);
    printf("%s: work reaches %u bytes deep; public data only, not checked\n", e.name,
           static_cast<unsigned>(stack_depth(stack_run(e.work))));
    return true;
  }
  uint32_t differing = 0, scalar_fragments = 0, output_fragments = 0;
  size_t depth = 0;
  for (uint32_t r = 0; r < runs; r++) {
    uint8_t secret[32];
    e.make(input, r);
    e.secret(secret, input);
    const stretch s = stack_run(e.fn);
    const size_t d = stack_depth(s);
    depth = d > depth ? d : depth;
    scalar_fragments += fragments_found(s, secret);
    output_fragments += fragments_found(s, output);
    // The stretch just below the painting frame, as deep as the window.
    const size_t span = static_cast<size_t>(s.top - s.low) < window
                            ? static_cast<size_t>(s.top - s.low)
                            : window;
    const uint8_t *near = s.top - span;
    if (r == 0) {
      memcpy(first_run + window - span, near, span);
    } else {
      for (size_t i = 0; i + 4 <= span; i += 4) {
        if (memcmp(first_run + window - span + i, near + i, 4) != 0) {
          if (differing++ < 4) {
            uint32_t was, is;
            memcpy(&was, first_run + window - span + i, 4);
            memcpy(&is, near + i, 4);
            printf("%s: at depth %u, %08x in the first run, %08x in run %u\n", e.name,
                   static_cast<unsigned>(span - i), static_cast<unsigned>(was),
                   static_cast<unsigned>(is), static_cast<unsigned>(r));
          }
        }
      }
    }
  }
  const size_t work_depth = stack_depth(stack_run(e.work));
  const size_t scrub_depth = stack_depth(stack_run(call_scrub));
  printf("%s: work reaches %u bytes deep, the scrub clears %u; stack used %u bytes; "
         "%u words differ between %u scalars; fragments left: %u of the secret, %u of "
         "the output\n",
         e.name, static_cast<unsigned>(work_depth), static_cast<unsigned>(scrub_depth),
         static_cast<unsigned>(depth), static_cast<unsigned>(differing),
         static_cast<unsigned>(runs), static_cast<unsigned>(scalar_fragments),
         static_cast<unsigned>(output_fragments));
  if (work_depth > scrub_depth) {
    printf("%s: the work outgrows the scrub by %u bytes\n", e.name,
           static_cast<unsigned>(work_depth - scrub_depth));
  }
  return differing == 0 && scalar_fragments == 0 && output_fragments == 0 &&
         work_depth <= scrub_depth && depth < window;
}

}  // namespace

int main() {
  rfc7748_bytes(u_point, rfc7748_vectors[0].u);
  uint32_t failed = 0;
  for (const entry_point &e : entry_points) {
    failed += entry_check(e) ? 0 : 1;
  }
  printf("%s: %u entry points leave a residue\n", failed ? "FAILED" : "passed",
         static_cast<unsigned>(failed));
  return failed ? 1 : 0;
}
