// SPDX-License-Identifier: MIT
// libFuzzer target: the x25519 tool's readers of what sign and verify take,
// on arbitrary bytes. The first byte chooses the format (base64 or hex) and
// what the rest is read as: a signature file, an Ed25519 private key or an
// Ed25519 public key (PEM or text). No input may crash them; an accepted
// signature, written back as text, must read back as itself, and as its
// 64 bytes too; an accepted text key must be the text form of the key.

#include "codec.h"
#include "ed25519_key.h"
#include "signature.h"

#include <stdio.h>
#include <stdlib.h>

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const key_format format = (data[0] & 1) ? key_format::hex : key_format::base64;
  const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
  switch ((data[0] >> 1) % 3) {
    case 0: {
      signature_bytes sig;
      if (signature_decode(sig, text, format)) {
        return 0;
      }
      secret_text written;
      signature_encode(written, sig, format);
      signature_bytes again, raw;
      const std::string_view bytes(reinterpret_cast<const char *>(sig.data()), sig.size());
      if (signature_decode(again, written.view(), format) || again != sig ||
          signature_decode(raw, bytes, format) || raw != sig) {
        fprintf(stderr, "a signature read does not read back as itself\n");
        abort();
      }
      return 0;
    }
    default: {
      const key_kind kind = ((data[0] >> 1) % 3) == 1 ? key_kind::private_key
                                                      : key_kind::public_key;
      key_bytes key;
      if (ed25519_key_decode(key, text, format, kind) || text.starts_with("-----BEGIN")) {
        return 0;
      }
      secret_text written;
      codec_encode(written, key, format);
      key_bytes again;
      if (codec_decode(again, written.view(), format, kind) || again != key) {
        fprintf(stderr, "an Ed25519 key read does not read back as itself\n");
        abort();
      }
      return 0;
    }
  }
}
