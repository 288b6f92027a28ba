// SPDX-License-Identifier: MIT
// Shared by the differential tests: the seeded generator, the run settings
// (seed and case count from the command line or the environment), limb
// ranges and hexadecimal printing of failing inputs.

#ifndef MODEL_CHECK_H
#define MODEL_CHECK_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

__extension__ typedef __int128 model_wide_t;
__extension__ typedef unsigned __int128 model_uwide_t;

// ---------------------------------------------------------------------------
// Random numbers
//
// splitmix64: tiny, and the same sequence on every compiler and standard
// library, so that a seed printed by one build reproduces in any other.

struct model_random {
  uint64_t state;

  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }

  // Uniform in [lo, hi] (lo <= hi), up to a bias below 2^-64 per draw.
  model_wide_t between(model_wide_t lo, model_wide_t hi) {
    const model_uwide_t span = static_cast<model_uwide_t>(hi - lo) + 1;
    const model_uwide_t draw = (static_cast<model_uwide_t>(next()) << 64) |
                               next();
    return lo + static_cast<model_wide_t>(draw % span);
  }

  void fill(uint8_t *bytes, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
      bytes[i] = static_cast<uint8_t>(next() >> 56);
    }
  }
};

// ---------------------------------------------------------------------------
// Run settings: --seed=N and --cases=N, else X25519_MODEL_SEED and
// X25519_MODEL_CASES, else the defaults. Numbers in decimal or 0x-hex.

struct model_settings {
  uint64_t seed;
  uint64_t cases;
};

inline bool model_parse_number(const char *text, uint64_t *value) {
  char *end = nullptr;
  *value = strtoull(text, &end, 0);
  return end != text && *end == '\0';
}

inline bool model_read_settings(int argc, char **argv, uint64_t default_cases,
                                model_settings *settings) {
  settings->seed = 0x7748;
  settings->cases = default_cases;
  const char *seed = getenv("X25519_MODEL_SEED");
  const char *cases = getenv("X25519_MODEL_CASES");
  for (int i = 1; i < argc; i++) {
    if (strncmp(argv[i], "--seed=", 7) == 0) {
      seed = argv[i] + 7;
    } else if (strncmp(argv[i], "--cases=", 8) == 0) {
      cases = argv[i] + 8;
    } else {
      fprintf(stderr, "usage: %s [--seed=N] [--cases=N]\n", argv[0]);
      return false;
    }
  }
  if ((seed && !model_parse_number(seed, &settings->seed)) ||
      (cases && !model_parse_number(cases, &settings->cases))) {
    fprintf(stderr, "seed and case count must be numbers\n");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Limb ranges: limb i of a vector lies in [lo[i], hi[i]].

struct limb_range {
  const char *name;
  model_wide_t lo[9];
  model_wide_t hi[9];
};

// A limb drawn from its range: five draws in 24 take an end point, a
// neighbour of one, or zero, where rounding and overflow go wrong; the
// rest are uniform.
inline model_wide_t model_draw_limb(model_random &random, model_wide_t lo,
                                    model_wide_t hi) {
  const uint64_t pick = random.next() % 24;
  switch (pick) {
    case 0:
      return lo;
    case 1:
      return hi;
    case 2:
      return lo + 1;
    case 3:
      return hi - 1;
    case 4:
      return lo <= 0 && 0 <= hi ? 0 : lo;
    default:
      return random.between(lo, hi);
  }
}

template <typename limb_t>
void model_draw_limbs(model_random &random, const limb_range &range,
                      limb_t *limbs, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) {
    limbs[i] = static_cast<limb_t>(
        model_draw_limb(random, range.lo[i], range.hi[i]));
  }
}

// Index of the first limb outside the range, or -1.
template <typename limb_t>
int32_t model_first_out_of_range(const limb_range &range, const limb_t *limbs,
                                 uint32_t count) {
  for (uint32_t i = 0; i < count; i++) {
    if (limbs[i] < range.lo[i] || limbs[i] > range.hi[i]) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Printing

inline std::string model_hex(model_wide_t value) {
  const bool negative = value < 0;
  model_uwide_t magnitude = negative ? -static_cast<model_uwide_t>(value)
                                     : static_cast<model_uwide_t>(value);
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789abcdef"[magnitude & 15]);
    magnitude >>= 4;
  } while (magnitude != 0);
  return (negative ? "-0x" : "0x") + digits;
}

template <typename limb_t>
std::string model_hex_limbs(const limb_t *limbs, uint32_t count) {
  std::string text = "{";
  for (uint32_t i = 0; i < count; i++) {
    text += (i ? ", " : "") + model_hex(limbs[i]);
  }
  return text + "}";
}

inline std::string model_hex_bytes(const uint8_t *bytes, uint32_t count) {
  std::string text;
  for (uint32_t i = 0; i < count; i++) {
    text += "0123456789abcdef"[bytes[i] >> 4];
    text += "0123456789abcdef"[bytes[i] & 15];
  }
  return text;
}

#endif
