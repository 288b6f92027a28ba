// SPDX-License-Identifier: MIT
// libFuzzer target: the x25519 tool's PEM readers against OpenSSL's, as
// `openssl pkey` reads a key file. An input is the text of a key file; each
// of the four readers (X25519 and Ed25519 keys, private and public) reads
// it, and whatever one accepts, OpenSSL must read as a key of the same
// algorithm and kind with the same 32 bytes. The tool's readers are the
// stricter (nothing before the block, no second block, canonical base64),
// so the comparison runs that way: a key the tool takes that OpenSSL
// refuses, or reads otherwise, prints the input and aborts, and libFuzzer
// keeps it.
// The readers' sources are compiled into this target, so that they carry
// the coverage instrumentation too.

#include "ed25519_key.h"
#include "pem.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

typedef std::optional<std::string> (*reader_fn)(key_bytes &, std::string_view, key_kind);

std::optional<std::string> read_x25519(key_bytes &key, std::string_view text, key_kind kind) {
  return pem_decode(key, text, kind);
}

// The Ed25519 reader's PEM path: its other paths read the raw 32 bytes in
// base64 or hex, which OpenSSL has no reader of.
std::optional<std::string> read_ed25519(key_bytes &key, std::string_view text, key_kind kind) {
  if (!pem_is_pem(text)) return "not a PEM block";
  return ed25519_key_decode(key, text, key_format::base64, kind);
}

struct reader {
  const char *name;
  reader_fn fn;
  key_kind kind;
  int openssl_type;
};

const reader readers[] = {
    {"X25519 private key", read_x25519, key_kind::private_key, EVP_PKEY_X25519},
    {"X25519 public key", read_x25519, key_kind::public_key, EVP_PKEY_X25519},
    {"Ed25519 private key", read_ed25519, key_kind::private_key, EVP_PKEY_ED25519},
    {"Ed25519 public key", read_ed25519, key_kind::public_key, EVP_PKEY_ED25519},
};

// No password: an encrypted key is not read.
int no_password(char *, int, int, void *) { return 0; }

// The key OpenSSL reads from text as `openssl pkey` (-pubin for a public
// key) reads a file: true with its 32 bytes when it is of the given type.
bool openssl_read(key_bytes &key, std::string_view text, const reader &r) {
  BIO *bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
  EVP_PKEY *pkey = r.kind == key_kind::private_key
                       ? PEM_read_bio_PrivateKey(bio, nullptr, no_password, nullptr)
                       : PEM_read_bio_PUBKEY(bio, nullptr, no_password, nullptr);
  BIO_free(bio);
  bool read = false;
  if (pkey != nullptr && EVP_PKEY_get_id(pkey) == r.openssl_type) {
    size_t size = key.size();
    read = (r.kind == key_kind::private_key
                ? EVP_PKEY_get_raw_private_key(pkey, key.data(), &size)
                : EVP_PKEY_get_raw_public_key(pkey, key.data(), &size)) == 1 &&
           size == key.size();
  }
  EVP_PKEY_free(pkey);
  ERR_clear_error();
  return read;
}

[[noreturn]] void fuzz_fail(const reader &r, const char *what, std::string_view text) {
  fprintf(stderr, "%s: %s; the input, %zu bytes:\n", r.name, what, text.size());
  fwrite(text.data(), 1, text.size(), stderr);
  fprintf(stderr, "\n");
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  for (const reader &r : readers) {
    key_bytes ours{};
    if (r.fn(ours, text, r.kind)) {
      continue;
    }
    key_bytes theirs{};
    if (!openssl_read(theirs, text, r)) {
      fuzz_fail(r, "the tool reads a key that openssl pkey refuses", text);
    }
    if (ours != theirs) {
      fuzz_fail(r, "the tool reads another key than openssl pkey", text);
    }
  }
  return 0;
}
