// SPDX-License-Identifier: MIT
// SHA-512 (FIPS 180-4), for the conversion of an Ed25519 seed into an
// X25519 secret key: the seed's hash is the secret scalar's source. A
// private header of the library, included by its source and by the tests;
// nothing here has external linkage, so nothing of it is exported.
//
// Constant time: the message enters only through additions, rotations and
// bitwise operations (modulo 2^64, X25519_MODULAR), and the loop bounds and indices depend on its length
// alone, which is public (32 bytes for a seed). The schedule, the working
// variables and the padded final blocks are wiped before return.
#ifndef CURVE25519_SHA512_H
#define CURVE25519_SHA512_H

#include "curve25519_wipe.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

// The first 64 bits of the fractional parts of the cube roots of the first
// 80 primes (FIPS 180-4 section 4.2.3).
static constexpr uint64_t sha512_round_constants[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd,
    0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc,
    0x3956c25bf348b538, 0x59f111f1b605d019,
    0x923f82a4af194f9b, 0xab1c5ed5da6d8118,
    0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2,
    0x72be5d74f27b896f, 0x80deb1fe3b1696b1,
    0x9bdc06a725c71235, 0xc19bf174cf692694,
    0xe49b69c19ef14ad2, 0xefbe4786384f25e3,
    0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483,
    0x5cb0a9dcbd41fbd4, 0x76f988da831153b5,
    0x983e5152ee66dfab, 0xa831c66d2db43210,
    0xb00327c898fb213f, 0xbf597fc7beef0ee4,
    0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70,
    0x27b70a8546d22ffc, 0x2e1b21385c26c926,
    0x4d2c6dfc5ac42aed, 0x53380d139d95b3df,
    0x650a73548baf63de, 0x766a0abb3c77b2a8,
    0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001,
    0xc24b8b70d0f89791, 0xc76c51a30654be30,
    0xd192e819d6ef5218, 0xd69906245565a910,
    0xf40e35855771202a, 0x106aa07032bbd1b8,
    0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8,
    0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb,
    0x5b9cca4f7763e373, 0x682e6ff3d6b2b8a3,
    0x748f82ee5defb2fc, 0x78a5636f43172f60,
    0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9,
    0xbef9a3f7b2c67915, 0xc67178f2e372532b,
    0xca273eceea26619c, 0xd186b8c721c0c207,
    0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178,
    0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b,
    0x28db77f523047d84, 0x32caab7b40c72493,
    0x3c9ebe0a15c9bebc, 0x431d67c49c100d4c,
    0x4cc5d4becb3e42b6, 0x597f299cfc657e2a,
    0x5fcb6fab3ad6faec, 0x6c44198c4a475817,
};

// The first 64 bits of the fractional parts of the square roots of the
// first 8 primes (FIPS 180-4 section 5.3.5).
static constexpr uint64_t sha512_initial_hash[8] = {
    0x6a09e667f3bcc908, 0xbb67ae8584caa73b,
    0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
    0x510e527fade682d1, 0x9b05688c2b3e6c1f,
    0x1f83d9abfb41bd6b, 0x5be0cd19137e2179,
};

// 128 bytes a block; whole blocks are counted by shift and mask, since a
// compiler that does not optimise makes a division instruction of size / 128
// on some targets.
static constexpr uint32_t sha512_block_bits = 7;
static constexpr size_t sha512_block_size = size_t{1} << sha512_block_bits;
static constexpr size_t sha512_digest_size = 64;

X25519_MODULAR static inline uint64_t sha512_rotr(uint64_t x, uint32_t n) {
  return (x >> n) | (x << (64 - n));
}

static inline uint64_t sha512_load_be(const uint8_t *p) {
  uint64_t v = 0;
  for (uint32_t i = 0; i < 8; i++) {
    v = v << 8 | p[i];
  }
  return v;
}

static inline void sha512_store_be(uint8_t *p, uint64_t v) {
  for (uint32_t i = 0; i < 8; i++) {
    p[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
  }
}

// Folds one 128-byte block into the hash value h (FIPS 180-4 section
// 6.4.2).
X25519_MODULAR static void sha512_block(uint64_t h[8], const uint8_t block[128]) {
  uint64_t w[80];
  for (uint32_t t = 0; t < 16; t++) {
    w[t] = sha512_load_be(block + 8 * t);
  }
  for (uint32_t t = 16; t < 80; t++) {
    const uint64_t s0 = sha512_rotr(w[t - 15], 1) ^ sha512_rotr(w[t - 15], 8) ^
                        (w[t - 15] >> 7);
    const uint64_t s1 = sha512_rotr(w[t - 2], 19) ^ sha512_rotr(w[t - 2], 61) ^
                        (w[t - 2] >> 6);
    w[t] = s1 + w[t - 7] + s0 + w[t - 16];
  }

  uint64_t v[8];
  memcpy(v, h, sizeof v);
  for (uint32_t t = 0; t < 80; t++) {
    const uint64_t a = v[0];
    const uint64_t e = v[4];
    const uint64_t sigma1 =
        sha512_rotr(e, 14) ^ sha512_rotr(e, 18) ^ sha512_rotr(e, 41);
    const uint64_t choose = (e & v[5]) ^ (~e & v[6]);
    const uint64_t t1 =
        v[7] + sigma1 + choose + sha512_round_constants[t] + w[t];
    const uint64_t sigma0 =
        sha512_rotr(a, 28) ^ sha512_rotr(a, 34) ^ sha512_rotr(a, 39);
    const uint64_t majority = (a & v[1]) ^ (a & v[2]) ^ (v[1] & v[2]);
    v[7] = v[6];
    v[6] = v[5];
    v[5] = v[4];
    v[4] = v[3] + t1;
    v[3] = v[2];
    v[2] = v[1];
    v[1] = v[0];
    v[0] = t1 + sigma0 + majority;
  }
  for (uint32_t i = 0; i < 8; i++) {
    h[i] += v[i];
  }
  secret_wipe(w, v);
}

// digest = SHA-512 of the size bytes at message. Whole blocks are read in
// place; the rest of the message, the bit 1 that follows it and the 128-bit
// bit length are padded into one or two final blocks (FIPS 180-4 section
// 5.1.2).
static void sha512_digest(uint8_t digest[64], const uint8_t *message,
                          size_t size) {
  uint64_t h[8];
  memcpy(h, sha512_initial_hash, sizeof h);

  const size_t whole = size >> sha512_block_bits;
  for (size_t i = 0; i < whole; i++) {
    sha512_block(h, message + i * sha512_block_size);
  }

  // The rest, 0x80 and the length fit one block when the rest is at most
  // 111 bytes, and take two otherwise.
  uint8_t tail[2 * sha512_block_size] = {};
  const size_t rest = size & (sha512_block_size - 1);
  if (rest != 0) {
    memcpy(tail, message + whole * sha512_block_size, rest);
  }
  tail[rest] = 0x80;
  const size_t tail_size =
      rest < sha512_block_size - 16 ? sha512_block_size : 2 * sha512_block_size;
  // The length in bits: the upper half of the 128-bit field holds only the
  // bits of the byte count that the multiplication by 8 shifts out.
  const uint64_t bytes = static_cast<uint64_t>(size);
  sha512_store_be(tail + tail_size - 16, bytes >> 61);
  sha512_store_be(tail + tail_size - 8, bytes << 3);
  for (size_t offset = 0; offset < tail_size; offset += sha512_block_size) {
    sha512_block(h, tail + offset);
  }

  for (uint32_t i = 0; i < 8; i++) {
    sha512_store_be(digest + 8 * i, h[i]);
  }
  secret_wipe(tail, h);
}

// The same hash over input given in pieces, for a message with something
// before it (RFC 8032 hashes prefix || M and R || A || M): the state of
// FIPS 180-4 section 6.4 between blocks, and the bytes of a block not yet
// complete. Only the lengths of the pieces steer the control flow.
struct sha512_state {
  uint64_t h[8];
  uint8_t buffer[sha512_block_size];
  size_t buffered;
  uint64_t bytes;
};

static void sha512_start(sha512_state &s) {
  memcpy(s.h, sha512_initial_hash, sizeof s.h);
  s.buffered = 0;
  s.bytes = 0;
}

// Appends size bytes at data (which may be null when size is 0).
static void sha512_add(sha512_state &s, const uint8_t *data, size_t size) {
  if (size == 0) {
    return;
  }
  s.bytes += static_cast<uint64_t>(size);
  if (s.buffered != 0) {
    const size_t room = sha512_block_size - s.buffered;
    const size_t taken = size < room ? size : room;
    memcpy(s.buffer + s.buffered, data, taken);
    s.buffered += taken;
    data += taken;
    size -= taken;
    if (s.buffered < sha512_block_size) {
      return;
    }
    sha512_block(s.h, s.buffer);
    s.buffered = 0;
  }
  for (; size >= sha512_block_size; size -= sha512_block_size) {
    sha512_block(s.h, data);
    data += sha512_block_size;
  }
  if (size != 0) {
    memcpy(s.buffer, data, size);
    s.buffered = size;
  }
}

// digest = the hash of everything added, padded as sha512_digest pads it;
// the state is wiped.
static void sha512_finish(sha512_state &s, uint8_t digest[64]) {
  uint8_t tail[2 * sha512_block_size] = {};
  memcpy(tail, s.buffer, s.buffered);
  tail[s.buffered] = 0x80;
  const size_t tail_size = s.buffered < sha512_block_size - 16
                               ? sha512_block_size
                               : 2 * sha512_block_size;
  sha512_store_be(tail + tail_size - 16, s.bytes >> 61);
  sha512_store_be(tail + tail_size - 8, s.bytes << 3);
  for (size_t offset = 0; offset < tail_size; offset += sha512_block_size) {
    sha512_block(s.h, tail + offset);
  }
  for (uint32_t i = 0; i < 8; i++) {
    sha512_store_be(digest + 8 * i, s.h[i]);
  }
  secret_wipe(tail, s.h, s.buffer, s.buffered, s.bytes);
}

#endif
