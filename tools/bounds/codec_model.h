// SPDX-License-Identifier: MIT
// Interval model of decode_point and encode_point of curve25519_basic.cpp:
// the byte unpacking and the encoding; decoding's carry chain is the
// generic field_carry (field_ops.h).
#ifndef X25519_BOUNDS_CODEC_MODEL_H
#define X25519_BOUNDS_CODEC_MODEL_H

#include "field_ops.h"
#include "interval.h"

namespace bounds {

// One piece of a limb in decode_point: a byte shifted left (shift > 0) or
// right (shift < 0), then masked when mask is not 0. Limbs with fewer than
// eight pieces fill the rest with the mask decode_piece_unused.
struct decode_piece {
  uint32_t byte;
  int32_t shift;
  int64_t mask;
};

constexpr int64_t decode_piece_unused = -1;

// The unpacking table of decode_point, limb by limb.
constexpr decode_piece decode_pieces[5][8] = {
    {{0, 0, 0}, {1, 8, 0}, {2, 16, 0}, {3, 24, 0}, {4, 32, 0}, {5, 40, 0},
     {6, 48, 0x7000000000000}, {0, 0, -1}},
    {{6, -3, 0}, {7, 5, 0}, {8, 13, 0}, {9, 21, 0}, {10, 29, 0}, {11, 37, 0},
     {12, 45, 0x7e00000000000}, {0, 0, -1}},
    {{12, -6, 0}, {13, 2, 0}, {14, 10, 0}, {15, 18, 0}, {16, 26, 0},
     {17, 34, 0}, {18, 42, 0}, {19, 50, 0x4000000000000}},
    {{19, -1, 0}, {20, 7, 0}, {21, 15, 0}, {22, 23, 0}, {23, 31, 0},
     {24, 39, 0}, {25, 47, 0x7800000000000}, {0, 0, -1}},
    {{25, -4, 0}, {26, 4, 0}, {27, 12, 0}, {28, 20, 0}, {29, 28, 0},
     {30, 36, 0}, {31, 44, 0x7f00000000000}, {0, 0, -1}},
};
// The pieces are non-negative, so their OR is at most their sum; a masked
// piece is at most its mask.
constexpr range decode_limb(ledger &log, const decode_piece (&pieces)[8]) {
  range limb = exactly(0);
  for (const decode_piece &piece : pieces) {
    if (piece.mask == decode_piece_unused) {
      continue;
    }
    const range byte = {0, 255};
    range part = piece.shift >= 0
                     ? log.see(range_shift_left(log, byte, piece.shift),
                               width::bits64)
                     : range_shift_right(byte, -piece.shift);
    if (piece.mask != 0) {
      part.hi = part.hi < piece.mask ? part.hi : piece.mask;
    }
    limb.hi = log.see(range_add(log, limb, part), width::bits64).hi;
  }
  return limb;
}

// Any 32 bytes: five unpacked limbs, then the chain of field_carry.
constexpr field_range decode_point(ledger &log) {
  const scope in(log, op::decode_point);
  range h[5] = {};
  for (uint32_t i = 0; i < 5; i++) {
    h[i] = decode_limb(log, decode_pieces[i]);
    log.require(check::decode_output, h[i], {0, pow2(51) - 1});
  }
  const field_range dst = field_carry(log, h, chain_last_carry_limit_decode,
                                      log.last_carry_widest_decode);
  for (uint32_t i = 0; i < 5; i++) {
    const range window = i == 1 ? range{-pow2(50), pow2(50)}
                                : range{-pow2(50), pow2(50) - 1};
    log.require(check::decode_output, dst.limb[i], window);
  }
  return dst;
}

// The quotient estimate, its fold, five truncating carries and the
// shifts of the packing, all in 64-bit arithmetic. The ledger accounts for
// it under the row given.
constexpr void encode_point(ledger &log, const field_range &src, op row) {
  const scope in(log, row);
  const width w = width::bits64;
  range s[5] = {};
  for (uint32_t i = 0; i < 5; i++) {
    log.require(check::encode_input, src.limb[i], below(pow2(58)));
    s[i] = log.see(src.limb[i], w);
  }

  range q = log.see(range_scale(log, s[4], 19), w);
  q = log.see(range_add(log, q, exactly(pow2(50))), w);
  q = log.see(range_shift_right(q, 51), w);
  for (uint32_t i = 0; i < 5; i++) {
    q = log.see(range_shift_right(log.see(range_add(log, s[i], q), w), 51), w);
  }
  s[0] = log.see(range_add(log, s[0], log.see(range_scale(log, q, 19), w)), w);

  for (uint32_t i = 0; i < 5; i++) {
    const range c = log.see(range_shift_right(s[i], 51), w);
    if (i < 4) {
      s[i + 1] = log.see(range_add(log, s[i + 1], c), w);
    }
    log.see(range_shift_left(log, c, 51), w);
    s[i] = log.see(range_carry_remainder(log, s[i], c, 0), w);
  }
  for (uint32_t i = 0; i < 5; i++) {
    log.require(check::encode_output, s[i], {0, pow2(51) - 1});
  }
  // s1 << 3, s2 << 6, s3 << 1, s4 << 4 share a byte with the limb below.
  const uint32_t pack_shift[5] = {0, 3, 6, 1, 4};
  for (uint32_t i = 1; i < 5; i++) {
    log.see(range_shift_left(log, s[i], pack_shift[i]), w);
  }
}

}  // namespace bounds

#endif
