// SPDX-License-Identifier: MIT
// Prepares the fuzzer's corpus: <directory>/seed receives one 64-byte file
// (scalar, then u-coordinate) per input of RFC 7748's test vectors and of
// every Project Wycheproof vector, so that the vectors themselves stay
// out of the fuzzer's sources; <directory>/new is left empty for the inputs
// the fuzzer finds.
//
// Usage: fuzz_seed_corpus <x25519_test.json> <directory>. The directory is
// emptied first. A missing or empty JSON file is an error: the corpus is
// never silently seeded from the RFC inputs alone.

#include <stdio.h>
#include <string.h>

#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "rfc7748_vectors.h"
#include "wycheproof_reader.h"

namespace {

typedef std::array<uint8_t, 32> seed_bytes;

seed_bytes seed_from_hex(const char *hex) {
  seed_bytes bytes{};
  rfc7748_bytes(bytes.data(), hex);
  return bytes;
}

void seed_write(const std::filesystem::path &file, const seed_bytes &scalar,
                const seed_bytes &u) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char *>(scalar.data()), 32);
  out.write(reinterpret_cast<const char *>(u.data()), 32);
  if (!out) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s <x25519_test.json> <directory>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path directory = std::filesystem::path(argv[2]) / "seed";
  try {
    std::filesystem::remove_all(argv[2]);
    std::filesystem::create_directories(directory);
    std::filesystem::create_directories(std::filesystem::path(argv[2]) / "new");
    for (size_t i = 0; i < sizeof rfc7748_vectors / sizeof rfc7748_vectors[0]; i++) {
      seed_write(directory / ("rfc7748-5.2-" + std::to_string(i + 1)),
                 seed_from_hex(rfc7748_vectors[i].scalar),
                 seed_from_hex(rfc7748_vectors[i].u));
    }
    // Besides the vectors of section 5.2: the start of its iteration
    // (k = u = 9), and each key pair of section 6.1, its private key with
    // the base point and with the other's public key.
    const seed_bytes base_point = {9};
    seed_write(directory / "rfc7748-5.2-iteration", base_point, base_point);
    size_t rfc_inputs = 1;
    const char *const names[2] = {"alice", "bob"};
    for (uint32_t k = 0; k < 2; k++) {
      const rfc7748_key_pair &own = rfc7748_key_pairs[k];
      const rfc7748_key_pair &peer = rfc7748_key_pairs[1 - k];
      const std::string name = std::string("rfc7748-6.1-") + names[k];
      seed_write(directory / (name + "-public"),
                 seed_from_hex(own.private_key), base_point);
      seed_write(directory / (name + "-shared"),
                 seed_from_hex(own.private_key),
                 seed_from_hex(peer.public_key));
      rfc_inputs += 2;
    }
    size_t vectors = 0;
    if (!std::filesystem::exists(argv[1])) {
      fprintf(stderr, "FAIL: Wycheproof vectors not found at %s\n", argv[1]);
      return 1;
    }
    for (const wycheproof_case &c : wycheproof_read(argv[1]).cases) {
      seed_write(directory / ("wycheproof-" + std::to_string(c.tc_id)),
                 c.private_key, c.public_key);
      vectors++;
    }
    if (vectors == 0) {
      fprintf(stderr, "FAIL: no Wycheproof vectors in %s\n", argv[1]);
      return 1;
    }
    printf("seed corpus: %zu RFC 7748 inputs, %zu Wycheproof inputs in %s\n",
           rfc_inputs, vectors, directory.c_str());
  } catch (const std::exception &error) {
    fprintf(stderr, "FAIL: %s\n", error.what());
    return 1;
  }
  return 0;
}
