// SPDX-License-Identifier: MIT
#include "signature.h"

#include <algorithm>
#include <cstdio>

namespace {

// Converts a signature between its 64 bytes and one line of base64 or hexadecimal text. Encoding
// appends to the caller's buffer. Decoding tries the raw form first, then trims the end, rejects
// unprintable bytes, checks the length and only then converts. Failures come back as message text,
// and an empty optional means success.
constexpr size_t signature_size = 64;
constexpr size_t base64_length = 88;
constexpr size_t hex_length = 128;

int signature_hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A character of a signature's text, for a message: it is public.
std::string signature_describe(std::string_view text, size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  // The longest result fits: 26 characters of text, at most 20 digits for a 64-bit position and
  // the terminating null make 47.
  char what[48];
  if (c >= 0x21 && c <= 0x7e) {
    std::snprintf(what, sizeof what, "character '%c' at position %zu", c, at + 1);
  } else {
    std::snprintf(what, sizeof what, "byte 0x%02x at position %zu", c, at + 1);
  }
  return what;
}

}  // namespace

void signature_encode(secret_text &out, const signature_bytes &sig, key_format format) {
  if (format == key_format::hex) {
    static constexpr char digits[] = "0123456789abcdef";
    for (uint8_t b : sig) {
      out.push_back(digits[b >> 4]);
      out.push_back(digits[b & 15]);
    }
    return;
  }
  codec_base64_encode(out, sig);
}

std::optional<std::string> signature_decode(signature_bytes &sig, std::string_view contents,
                                            key_format format) {
  // This must precede trimming, since a raw signature may end in a byte that looks like
  // whitespace.
  if (contents.size() == signature_size) {
    std::copy(contents.begin(), contents.end(), sig.begin());
    return std::nullopt;
  }
  const std::string_view text = codec_trim_end(contents);
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7e) {
      return "not a signature: " + std::to_string(contents.size()) +
             " bytes, neither the 64 of one nor one line of its text";
    }
  }
  if (format == key_format::hex) {
    if (text.size() != hex_length) {
      return "wrong length: " + std::to_string(text.size()) +
             " hexadecimal digits, expected 128 (or the 64 bytes themselves)";
    }
    for (size_t i = 0; i < signature_size; i++) {
      const int high = signature_hex_value(text[2 * i]);
      const int low = signature_hex_value(text[2 * i + 1]);
      if (high < 0 || low < 0) {
        // Earlier pairs are already stored in sig, so its contents count only on success. With i =
        // 3 and a bad low digit, the index is 7, reported as position 8.
        return "not hexadecimal: " + signature_describe(text, 2 * i + (high < 0 ? 0 : 1));
      }
      sig[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return std::nullopt;
  }
  if (text.size() != base64_length) {
    return "wrong length: " + std::to_string(text.size()) +
           " base64 characters, expected 88 (or the 64 bytes themselves)";
  }
  auto size = codec_base64_decode(sig, text);
  // 88 characters are 22 groups of four, room for up to 66 bytes, so the decoded size is checked
  // too.
  if (!size || *size != signature_size) {
    return "not the canonical base64 of 64 bytes";
  }
  return std::nullopt;
}
