// SPDX-License-Identifier: MIT
// Prepares the seed corpora of the Ed25519 fuzzers: <directory>/ed25519
// gets one input per Wycheproof verification test and per speccheck case
// (the mode byte 0, the signature, the key and the message) and RFC 8032's
// seeds with their messages (mode 1); <directory>/signature_text the texts
// and the bytes of a signature, and a PEM key, for the tool's readers.
// Each directory's "new" beside it is left empty for what the fuzzer finds.
//
// Usage: fuzz_ed25519_corpus <ed25519_test.json> <cases.json> <directory>.
// The directory is emptied first; missing vectors are an error.

#include <stdio.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ed25519_vectors.h"

namespace {

void corpus_write(const std::filesystem::path &file, const std::vector<uint8_t> &bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

std::vector<uint8_t> corpus_text(uint8_t mode, const std::string &text) {
  std::vector<uint8_t> bytes = {mode};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s <ed25519_test.json> <cases.json> <directory>\n", argv[0]);
    return 2;
  }
  try {
    const std::filesystem::path root(argv[3]);
    std::filesystem::remove_all(root);
    for (const char *name : {"ed25519", "signature_text"}) {
      std::filesystem::create_directories(root / name / "seed");
      std::filesystem::create_directories(root / name / "new");
    }
    const std::filesystem::path verify = root / "ed25519" / "seed";
    size_t inputs = 0;
    for (const ed25519_test &t : ed25519_wycheproof_read(argv[1]).tests) {
      std::vector<uint8_t> bytes = {0};
      bytes.insert(bytes.end(), t.signature.begin(), t.signature.end());
      bytes.resize(65, 0);
      bytes.insert(bytes.end(), t.public_key.begin(), t.public_key.end());
      bytes.insert(bytes.end(), t.message.begin(), t.message.end());
      corpus_write(verify / ("wycheproof-" + std::to_string(t.tc_id)), bytes);
      inputs++;
    }
    const std::vector<speccheck_case> cases = speccheck_read(argv[2]);
    for (size_t i = 0; i < cases.size(); i++) {
      std::vector<uint8_t> bytes = {0};
      bytes.insert(bytes.end(), cases[i].signature.begin(), cases[i].signature.end());
      bytes.insert(bytes.end(), cases[i].public_key.begin(), cases[i].public_key.end());
      bytes.insert(bytes.end(), cases[i].message.begin(), cases[i].message.end());
      corpus_write(verify / ("speccheck-" + std::to_string(i)), bytes);
      inputs++;
    }
    // RFC 8032 section 7.1, tests 1 and 2: the seeds and their messages.
    corpus_write(verify / "rfc8032-1",
                 {1, 0x9d, 0x61, 0xb1, 0x9d, 0xef, 0xfd, 0x5a, 0x60, 0xba, 0x84, 0x4a,
                  0xf4, 0x92, 0xec, 0x2c, 0xc4, 0x44, 0x49, 0xc5, 0x69, 0x7b, 0x32,
                  0x69, 0x19, 0x70, 0x3b, 0xac, 0x03, 0x1c, 0xae, 0x7f, 0x60});
    corpus_write(verify / "rfc8032-2",
                 {1, 0x4c, 0xcd, 0x08, 0x9b, 0x28, 0xff, 0x96, 0xda, 0x9d, 0xb6, 0xc3,
                  0x46, 0xec, 0x11, 0x4e, 0x0f, 0x5b, 0x8a, 0x31, 0x9f, 0x35, 0xab,
                  0xa6, 0x24, 0xda, 0x8c, 0xf6, 0xed, 0x4f, 0xb8, 0xa6, 0xfb, 0x72});
    inputs += 2;
    if (inputs < 160) {
      fprintf(stderr, "FAIL: too few vectors read\n");
      return 1;
    }
    // The tool's readers: a signature in base64 (mode 0) and in hex (mode 1),
    // its 64 bytes, a seed and a PEM public key (modes 2 and 5).
    const std::filesystem::path text = root / "signature_text" / "seed";
    const std::string sig64 =
        "5VZDAMNgrHKQhuLMgG6CioSHfx645dl02HPgZSJJAVVfuIIVkKM7rMYeOXAc+bRr0lv18Flbv"
        "iRlUUFDjnoQCw==\n";
    const std::string sig_hex =
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33b"
        "acc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b\n";
    corpus_write(text / "base64", corpus_text(0, sig64));
    corpus_write(text / "hex", corpus_text(1, sig_hex));
    corpus_write(text / "raw", corpus_text(0, std::string(64, '\x5a')));
    corpus_write(text / "seed", corpus_text(2, "nWGxne/9WmC6hEr0kuwsxERJxWl7MmkZcDusAxyuf2A=\n"));
    corpus_write(text / "pem",
                 corpus_text(4, "-----BEGIN PUBLIC KEY-----\n"
                                "MCowBQYDK2VwAyEA11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n"
                                "-----END PUBLIC KEY-----\n"));
    printf("seed corpora: %zu Ed25519 inputs, 5 texts for the tool's readers in %s\n", inputs,
           root.c_str());
  } catch (const std::exception &error) {
    fprintf(stderr, "FAIL: %s\n", error.what());
    return 1;
  }
  return 0;
}
