// SPDX-License-Identifier: MIT
// Differential test of curve25519 and crypto_scalarmult against the GMP
// model: seeded random scalars and u-coordinates, then every special
// u-coordinate (0, 1, p - 1, p, p + 1, 2^255 - 1, the points of order 8,
// each also with bit 255 set) with special and random scalars; and
// crypto_scalarmult_base against the model's X25519 with the base point 9,
// on the special and on seeded random scalars.

#include <stdio.h>
#include <string.h>

#include <string>

#include "curve25519_basic.h"
#include "model_check.h"
#include "x25519_model.h"

namespace {

// Big-endian hexadecimal, as the numbers are usually written; stored
// little-endian as RFC 7748 encodes them.
struct special_u {
  const char *name;
  // At most 64 lowercase digits without a 0x prefix, because bytes_from_big_endian has room for 32
  // bytes. Shorter strings stand for numbers with leading zeros.
  const char *big_endian_hex;
};

// Each value is below 2^255, so run_special_cases finds bit 255 clear and can set it itself. The
// values from p upwards are not reduced: p stands for 0, p + 1 for 1 and 2^255 - 1 for 18, which
// tests that both sides reduce them alike.
const special_u special_points[] = {
    {"0", "0"},
    {"1", "1"},
    {"9 (base point)", "9"},
    {"p - 1", "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffec"},
    {"p", "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffed"},
    {"p + 1", "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffee"},
    {"2^255 - 1", "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"},
    {"order 8, first", "b8495f16056286fdb1329ceb8d09da6ac49ff1fae35616aeb8413b7c7aebe0"},
    {"order 8, second", "57119fd0dd4e22d8868e1c58c45c44045bef839c55b1d0b1248c50a3bc959c5f"},
};

// Clamping turns these into two values only: 0 and 2^254 both become 2^254, the smallest clamped
// scalar, while all ones and 2^255 - 8 both become 2^255 - 8, the largest. The unclamped one of
// each pair fails if a clamping step is lost.
const special_u special_scalars[] = {
    {"0", "0"},
    {"all ones",
     "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"},
    {"2^254", "4000000000000000000000000000000000000000000000000000000000000000"},
    {"2^255 - 8", "7ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff8"},
};

// Reads the digits from the last to the first, so digit i lands in byte i / 2, with even i in the
// low half. For a string ending in "ec", 'c' gives 0x0c and 'e' adds 0xe0, so dst[0] is 0xec.
void bytes_from_big_endian(uint8_t dst[32], const char *hex) {
  memset(dst, 0, 32);
  const size_t digits = strlen(hex);
  for (size_t i = 0; i < digits; i++) {
    const char c = hex[digits - 1 - i];
    // Decimal digits come before letters in ASCII, so one comparison separates them: 'c' gives 2 +
    // 10 = 12. Uppercase letters would give wrong values.
    const uint8_t nibble = static_cast<uint8_t>(
        c <= '9' ? c - '0' : c - 'a' + 10);
    dst[i / 2] |= static_cast<uint8_t>(nibble << (4 * (i % 2)));
  }
}

// Both entry points must give the model's bytes; the NaCl form returns 0.
bool check_x25519(const uint8_t scalar[32], const uint8_t u[32],
                  const std::string &label, uint64_t seed) {
  uint8_t expected[32], actual[32], nacl[32];
  uint8_t n[32], P[32];
  // curve25519 works on copies, so whatever it does to its arguments cannot reach
  // crypto_scalarmult or the failure report.
  memcpy(n, scalar, 32);
  memcpy(P, u, 32);
  model_x25519(expected, scalar, u);
  curve25519(actual, n, P);
  const int status = crypto_scalarmult(nacl, scalar, u);
  // The status must be 0 even for the points of order 8, where a clamped scalar, being a multiple
  // of 8, gives an all-zero result.
  if (memcmp(actual, expected, 32) == 0 && memcmp(nacl, expected, 32) == 0 &&
      status == 0) {
    return true;
  }
  printf("FAIL %s, seed 0x%llx\n  scalar   %s\n  u        %s\n"
         "  model    %s\n  curve25519 %s\n  crypto_scalarmult %s, returned "
         "%d\n",
         label.c_str(), static_cast<unsigned long long>(seed),
         model_hex_bytes(scalar, 32).c_str(), model_hex_bytes(u, 32).c_str(),
         model_hex_bytes(expected, 32).c_str(),
         model_hex_bytes(actual, 32).c_str(),
         model_hex_bytes(nacl, 32).c_str(), status);
  return false;
}

bool run_random_cases(const model_settings &settings) {
  model_random random = {settings.seed};
  uint8_t scalar[32], u[32];
  for (uint64_t i = 0; i < settings.cases; i++) {
    // The bytes are used raw, so clamping and the dropping of bit 255 are tested as well. Scalar
    // before u is part of the stream: swapping the two draws changes the cases that a seed stands
    // for.
    random.fill(scalar, 32);
    random.fill(u, 32);
    if (!check_x25519(scalar, u, "random case " + std::to_string(i + 1),
                      settings.seed)) {
      return false;
    }
  }
  printf("ok   random scalars and u-coordinates: %llu cases\n",
         static_cast<unsigned long long>(settings.cases));
  return true;
}

// Every special u, as given and with bit 255 set, against every special
// scalar and two random ones.
bool run_special_cases(const model_settings &settings) {
  // A changed seed gives this group other scalars than run_random_cases draws.
  model_random random = {settings.seed ^ 0x5ec1a1};
  uint64_t cases = 0;
  for (const special_u &point : special_points) {
    for (uint32_t top_bit = 0; top_bit < 2; top_bit++) {
      uint8_t u[32], scalar[32];
      bytes_from_big_endian(u, point.big_endian_hex);
      // For p this turns byte 31 from 0x7f into 0xff. The model drops the bit, so the expected
      // result is the same as without it.
      u[31] |= static_cast<uint8_t>(top_bit << 7);
      const std::string label =
          std::string("u = ") + point.name + (top_bit ? " + 2^255" : "");
      for (const special_u &k : special_scalars) {
        bytes_from_big_endian(scalar, k.big_endian_hex);
        if (!check_x25519(scalar, u, label + ", scalar " + k.name,
                          settings.seed)) {
          return false;
        }
        // A full run counts 9 points * 2 forms * (4 special + 2 random scalars) = 108 cases,
        // whatever the settings say.
        cases++;
      }
      for (uint32_t r = 0; r < 2; r++) {
        random.fill(scalar, 32);
        if (!check_x25519(scalar, u, label + ", random scalar",
                          settings.seed)) {
          return false;
        }
        cases++;
      }
    }
  }
  printf("ok   special u-coordinates: %llu cases\n",
         static_cast<unsigned long long>(cases));
  return true;
}

// crypto_scalarmult_base must give the model's X25519(scalar, 9).
bool check_base(const uint8_t scalar[32], const std::string &label,
                uint64_t seed) {
  // Only byte 0 is set and the rest are zero, which is 9 in little-endian order.
  const uint8_t nine[32] = {9};
  uint8_t expected[32], actual[32];
  model_x25519(expected, scalar, nine);
  const int status = crypto_scalarmult_base(actual, scalar);
  if (memcmp(actual, expected, 32) == 0 && status == 0) {
    return true;
  }
  printf("FAIL %s, seed 0x%llx\n  scalar   %s\n  model    %s\n"
         "  crypto_scalarmult_base %s, returned %d\n",
         label.c_str(), static_cast<unsigned long long>(seed),
         model_hex_bytes(scalar, 32).c_str(),
         model_hex_bytes(expected, 32).c_str(),
         model_hex_bytes(actual, 32).c_str(), status);
  return false;
}

bool run_base_cases(const model_settings &settings) {
  uint8_t scalar[32];
  for (const special_u &k : special_scalars) {
    bytes_from_big_endian(scalar, k.big_endian_hex);
    if (!check_base(scalar, std::string("base, scalar ") + k.name,
                    settings.seed)) {
      return false;
    }
  }
  // The special scalars need no random numbers, so this stream starts with the first random case.
  model_random random = {settings.seed ^ 0xba5e};
  for (uint64_t i = 0; i < settings.cases; i++) {
    random.fill(scalar, 32);
    if (!check_base(scalar, "base, random case " + std::to_string(i + 1),
                    settings.seed)) {
      return false;
    }
  }
  printf("ok   crypto_scalarmult_base: %zu special and %llu random scalars\n",
         sizeof special_scalars / sizeof special_scalars[0],
         static_cast<unsigned long long>(settings.cases));
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  model_settings settings;
  // Status 2 means that the settings could not be read; a mismatch gives 1.
  if (!model_read_settings(argc, argv, 100, &settings)) {
    return 2;
  }
  printf("curve25519 against the GMP model, seed 0x%llx, %llu random cases "
         "(X25519_MODEL_SEED, X25519_MODEL_CASES or --seed, --cases)\n",
         static_cast<unsigned long long>(settings.seed),
         static_cast<unsigned long long>(settings.cases));
  // Each group runs before the results are combined, so a failure in one does not hide the outcome
  // of the others.
  const bool random_passed = run_random_cases(settings);
  const bool special_passed = run_special_cases(settings);
  const bool base_passed = run_base_cases(settings);
  return random_passed && special_passed && base_passed ? 0 : 1;
}
