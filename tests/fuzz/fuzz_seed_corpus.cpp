// Prepares the fuzzer's corpus: <directory>/seed receives one 64-byte file
// (scalar, then u-coordinate) per input of RFC 7748's test vectors and of
// every Project Wycheproof vector, so that the vectors stay outside the
// repository; <directory>/new is left empty for the inputs the fuzzer
// finds.
//
// Usage: fuzz_seed_corpus <x25519_test.json> <directory>. The directory is
// emptied first. Without the JSON file only the RFC inputs are written.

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

struct seed_pair {
  const char *name;
  const char *scalar_hex;
  const char *u_hex;
};

// RFC 7748, besides the two vectors of section 5.2: the start of its
// iteration (k = u = 9), and the key pairs of section 6.1, public and
// shared.
const seed_pair rfc_seeds[] = {
    {"rfc7748-5.2-iteration",
     "0900000000000000000000000000000000000000000000000000000000000000",
     "0900000000000000000000000000000000000000000000000000000000000000"},
    {"rfc7748-6.1-alice-public",
     "77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a",
     "0900000000000000000000000000000000000000000000000000000000000000"},
    {"rfc7748-6.1-bob-public",
     "5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb",
     "0900000000000000000000000000000000000000000000000000000000000000"},
    {"rfc7748-6.1-alice-shared",
     "77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a",
     "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f"},
    {"rfc7748-6.1-bob-shared",
     "5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb",
     "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a"},
};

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
    for (const seed_pair &seed : rfc_seeds) {
      seed_write(directory / seed.name, seed_from_hex(seed.scalar_hex),
                 seed_from_hex(seed.u_hex));
    }
    size_t vectors = 0;
    if (std::filesystem::exists(argv[1])) {
      for (const wycheproof_case &c : wycheproof_read(argv[1]).cases) {
        seed_write(directory / ("wycheproof-" + std::to_string(c.tc_id)),
                   c.private_key, c.public_key);
        vectors++;
      }
    } else {
      printf("note: %s not found; seeding from the RFC 7748 inputs only\n",
             argv[1]);
    }
    printf("seed corpus: %zu RFC 7748 inputs, %zu Wycheproof inputs in %s\n",
           sizeof rfc_seeds / sizeof rfc_seeds[0], vectors,
           directory.c_str());
  } catch (const std::exception &error) {
    fprintf(stderr, "FAIL: %s\n", error.what());
    return 1;
  }
  return 0;
}
