// SPDX-License-Identifier: MIT
// libFuzzer target: Ed25519 against the GMP model. The first byte chooses
// what the rest is:
//   even: a signature (64 bytes), a public key (32) and a message (the
//     rest), shorter inputs padded with zeros; curve25519_basic_ed25519_
//     verify must give the model's verdict under the library's policy;
//   odd: a seed (32 bytes) and a message; the public key and the signature
//     must be the model's byte for byte and verify, and the signature or
//     the key with one bit flipped (the bit chosen by the first byte) must
//     get the model's verdict.
// A mismatch prints the inputs and aborts, and libFuzzer keeps the input.
// The library source is included so that it carries the coverage
// instrumentation too.

#include "../../src/multiplication/karatsuba/curve25519_basic.cpp"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "ed25519_model.h"

namespace {

void fuzz_print_hex(const char *label, const uint8_t *bytes, size_t size) {
  fprintf(stderr, "  %-12s", label);
  for (size_t i = 0; i < size; i++) {
    fprintf(stderr, "%02x", bytes[i]);
  }
  fprintf(stderr, "\n");
}

void fuzz_verdicts(const uint8_t sig[64], const std::vector<uint8_t> &message,
                   const uint8_t pk[32], const char *what) {
  const int ours = curve25519_basic_ed25519_verify(sig, message.data(), message.size(), pk);
  const int model = model_ed25519_verify(sig, message.data(), message.size(), pk);
  if (ours != model) {
    fprintf(stderr, "curve25519_basic_ed25519_verify (%s): %d, the model %d\n", what, ours, model);
    fuzz_print_hex("signature", sig, 64);
    fuzz_print_hex("public key", pk, 32);
    fuzz_print_hex("message", message.data(), message.size());
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const uint8_t mode = data[0];
  std::vector<uint8_t> rest(data + 1, data + size);
  if ((mode & 1) == 0) {
    uint8_t sig[64] = {}, pk[32] = {};
    memcpy(sig, rest.data(), rest.size() < 64 ? rest.size() : 64);
    if (rest.size() > 64) {
      memcpy(pk, rest.data() + 64, rest.size() - 64 < 32 ? rest.size() - 64 : 32);
    }
    const std::vector<uint8_t> message(rest.size() > 96 ? rest.begin() + 96 : rest.end(),
                                       rest.end());
    fuzz_verdicts(sig, message, pk, "arbitrary input");
    return 0;
  }
  uint8_t seed[32] = {};
  memcpy(seed, rest.data(), rest.size() < 32 ? rest.size() : 32);
  const std::vector<uint8_t> message(rest.size() > 32 ? rest.begin() + 32 : rest.end(),
                                     rest.end());
  uint8_t pk[32], model_pk[32], sig[64], model_sig[64];
  curve25519_basic_ed25519_public_key(pk, seed);
  model_ed25519_public_key(model_pk, seed);
  curve25519_basic_ed25519_sign(sig, message.data(), message.size(), seed);
  model_ed25519_sign(model_sig, message.data(), message.size(), seed);
  if (memcmp(pk, model_pk, 32) != 0 || memcmp(sig, model_sig, 64) != 0) {
    fprintf(stderr, "Ed25519 public key or signature differs from the model's\n");
    fuzz_print_hex("seed", seed, 32);
    fuzz_print_hex("message", message.data(), message.size());
    fuzz_print_hex("public key", pk, 32);
    fuzz_print_hex("model's", model_pk, 32);
    fuzz_print_hex("signature", sig, 64);
    fuzz_print_hex("model's", model_sig, 64);
    abort();
  }
  fuzz_verdicts(sig, message, pk, "a signature of the library");
  // One bit of R, S or A flipped: bits 0 to 511 of the signature, 512 to
  // 767 of the key, chosen by the mode byte and the seed's first byte.
  const uint32_t bit = ((uint32_t{mode} >> 1) << 3 | (seed[0] & 7)) % 768;
  if (bit < 512) {
    sig[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
  } else {
    pk[(bit - 512) / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
  }
  fuzz_verdicts(sig, message, pk, "one bit flipped");
  return 0;
}
