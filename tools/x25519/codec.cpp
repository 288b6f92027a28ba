// SPDX-License-Identifier: MIT
#include "codec.h"

#include <cstdio>

namespace {

// 32 bytes are 256 bits: 43 base64 characters of 6 bits (258 bits, the
// last 2 unused) and one '='.
constexpr size_t base64_length = 44;
constexpr size_t hex_length = 64;

// The characters of private keys and shared secrets are secret, so they are
// mapped to and from their values with arithmetic alone: no branch and no
// table index depends on them. codec_mask_in(c, low, high) is all ones when
// low <= c <= high and zero otherwise, for c, low and high in 0..255 (a
// negative difference shifts to all ones; C++20 defines that shift).
int codec_mask_in(int c, int low, int high) { return ((low - 1 - c) & (c - high - 1)) >> 8; }

// The value of one base64 character, or -1 for any other byte: each range
// adds its value plus one where c falls inside it.
int codec_base64_value(char ch) {
  int c = static_cast<unsigned char>(ch);
  int value = -1;
  value += codec_mask_in(c, 'A', 'Z') & (c - 'A' + 1);
  value += codec_mask_in(c, 'a', 'z') & (c - 'a' + 26 + 1);
  value += codec_mask_in(c, '0', '9') & (c - '0' + 52 + 1);
  value += codec_mask_in(c, '+', '+') & (62 + 1);
  value += codec_mask_in(c, '/', '/') & (63 + 1);
  return value;
}

int codec_hex_value(char ch) {
  int c = static_cast<unsigned char>(ch);
  int value = -1;
  value += codec_mask_in(c, '0', '9') & (c - '0' + 1);
  value += codec_mask_in(c, 'a', 'f') & (c - 'a' + 10 + 1);
  value += codec_mask_in(c, 'A', 'F') & (c - 'A' + 10 + 1);
  return value;
}

// The base64 character of a value in 0..63: the offset from the value to its
// character grows by one step at each range boundary it passes.
char codec_base64_char(uint32_t bits) {
  int value = static_cast<int>(bits & 63);
  int offset = 'A';
  offset += ((25 - value) >> 8) & ('a' - 26 - 'A');
  offset += ((51 - value) >> 8) & ('0' - 52 - ('a' - 26));
  offset += ((61 - value) >> 8) & ('+' - 62 - ('0' - 52));
  offset += ((62 - value) >> 8) & ('/' - 63 - ('+' - 62));
  return static_cast<char>(value + offset);
}

// The lower-case hex digit of a value in 0..15.
char codec_hex_char(uint32_t bits) {
  int value = static_cast<int>(bits & 15);
  return static_cast<char>(value + '0' + (((9 - value) >> 8) & ('a' - 10 - '0')));
}

bool codec_is_base64_text(char c) { return c == '=' || codec_base64_value(c) >= 0; }
bool codec_is_hex_text(char c) { return codec_hex_value(c) >= 0; }

// Names the byte at index `at` of the input for an error message, with a
// position counted from 1; of a private key, only the position.
std::string codec_describe_byte(std::string_view text, size_t at, key_kind kind) {
  unsigned char c = static_cast<unsigned char>(text[at]);
  char line[64];
  if (kind == key_kind::private_key) {
    std::snprintf(line, sizeof line, "character at position %zu", at + 1);
  } else if (c >= 0x21 && c <= 0x7e) {
    std::snprintf(line, sizeof line, "character '%c' at position %zu", c, at + 1);
  } else {
    std::snprintf(line, sizeof line, "byte 0x%02x at position %zu", c, at + 1);
  }
  return line;
}

std::string codec_wrong_length(size_t found, std::string_view what, size_t expected) {
  return "wrong length: " + std::to_string(found) + " " + std::string(what) +
         ", expected " + std::to_string(expected);
}

// What one text form looks like, for the checks that both forms share.
struct codec_form {
  size_t length;              // characters of one key
  bool (*in_alphabet)(char);  // whether a byte may appear in the text at all
  bool (*is_key)(std::string_view prefix);  // whether `length` bytes are a key
  std::string_view name;      // "base64"
  std::string_view unit;      // "base64 characters"
};

// The checks in the order a reader would look, on text without its
// trailing whitespace: nothing at all, a foreign byte inside the key,
// something after a complete key, then the length. Returns nothing when
// text is exactly form.length bytes of the alphabet.
std::optional<std::string> codec_check_shape(std::string_view text, const codec_form &form,
                                             key_kind kind) {
  if (text.empty()) return "empty input";
  size_t run = 0;
  while (run < text.size() && form.in_alphabet(text[run])) ++run;
  if (run < text.size()) {
    if (run >= form.length && form.is_key(text.substr(0, form.length))) {
      // text ends in a byte that is not whitespace, so this stops inside it.
      size_t at = form.length;
      while (codec_is_space(text[at])) ++at;
      return "trailing garbage after the key: " + codec_describe_byte(text, at, kind);
    }
    return "not " + std::string(form.name) + ": unexpected " + codec_describe_byte(text, run, kind);
  }
  if (text.size() != form.length) {
    return codec_wrong_length(text.size(), form.unit, form.length);
  }
  return std::nullopt;
}

// Decodes base64 characters into out, most significant bits first, and
// returns the bits left over (fewer than 8), which a canonical encoding
// leaves zero; or -1 when a character is outside the alphabet. The
// characters of a private key pass through here, so the loop treats every
// one alike and looks at the collected sign bits only at the end.
int32_t codec_base64_bits(uint8_t *out, std::string_view text) {
  uint32_t bits = 0;
  int held = 0;
  int invalid = 0;
  for (char c : text) {
    int value = codec_base64_value(c);
    invalid |= value;
    bits = (bits << 6) | static_cast<uint32_t>(value & 63);
    held += 6;
    if (held >= 8) {
      held -= 8;
      *out++ = static_cast<uint8_t>(bits >> held);
      bits &= (1u << held) - 1;
    }
  }
  return invalid < 0 ? -1 : static_cast<int32_t>(bits);
}

std::optional<std::string> codec_decode_base64_exact(key_bytes &key, std::string_view text) {
  for (size_t i = 0; i + 1 < base64_length; ++i) {
    if (text[i] == '=') return "not base64: padding '=' at position " + std::to_string(i + 1);
  }
  if (text[base64_length - 1] != '=') return "not base64: the 44th character must be the padding '='";
  // 43 characters are 32 bytes and two bits.
  if (codec_base64_bits(key.data(), text.substr(0, base64_length - 1)) != 0) {
    return "not base64: the character before '=' has nonzero unused bits";
  }
  return std::nullopt;
}

bool codec_is_base64_key(std::string_view prefix) {
  key_bytes scratch;
  bool is_key = !codec_decode_base64_exact(scratch, prefix).has_value();
  secret_wipe(scratch.data(), scratch.size());
  return is_key;
}

// Any 64 hexadecimal digits are a key.
bool codec_is_hex_key(std::string_view) { return true; }

constexpr codec_form base64_form = {base64_length, codec_is_base64_text, codec_is_base64_key,
                                    "base64", "base64 characters"};
constexpr codec_form hex_form = {hex_length, codec_is_hex_text, codec_is_hex_key, "hex",
                                 "hex digits"};

std::optional<std::string> codec_decode_base64(key_bytes &key, std::string_view text,
                                               key_kind kind) {
  auto shape = codec_check_shape(text, base64_form, kind);
  if (shape) {
    if (text.size() == hex_length && text.find_first_not_of("0123456789abcdefABCDEF") ==
                                         std::string_view::npos) {
      *shape += " (a hexadecimal key needs --hex)";
    }
    return shape;
  }
  return codec_decode_base64_exact(key, text);
}

std::optional<std::string> codec_decode_hex(key_bytes &key, std::string_view text,
                                            key_kind kind) {
  auto shape = codec_check_shape(text, hex_form, kind);
  if (shape) {
    // Only a whole canonical base64 key gets the hint, not any text that
    // happens to hold base64 characters.
    if (text.size() == base64_length && codec_is_base64_key(text)) {
      *shape += " (a base64 key is read without --hex)";
    }
    return shape;
  }
  for (size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<uint8_t>(codec_hex_value(text[2 * i]) << 4 |
                                  codec_hex_value(text[2 * i + 1]));
  }
  return std::nullopt;
}

void codec_encode_hex(secret_text &out, const key_bytes &key) {
  for (uint8_t byte : key) {
    out.push_back(codec_hex_char(byte >> 4u));
    out.push_back(codec_hex_char(byte));
  }
}

}  // namespace

void codec_encode(secret_text &out, const key_bytes &key, key_format format) {
  if (format == key_format::hex) {
    codec_encode_hex(out, key);
  } else {
    codec_base64_encode(out, key);
  }
}

std::optional<std::string> codec_decode(key_bytes &key, std::string_view text,
                                        key_format format, key_kind kind) {
  text = codec_trim_end(text);
  return format == key_format::hex ? codec_decode_hex(key, text, kind)
                                   : codec_decode_base64(key, text, kind);
}

std::optional<std::string> codec_byte_order_mark(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) {
    return "the text starts with a UTF-8 byte-order mark; save the file without it";
  }
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    return "the text is UTF-16 (it starts with a byte-order mark); save the file as ASCII";
  }
  return std::nullopt;
}

bool codec_is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view codec_trim_end(std::string_view text) {
  while (!text.empty() && codec_is_space(text.back())) text.remove_suffix(1);
  return text;
}

void codec_base64_encode(secret_text &out, std::span<const uint8_t> bytes) {
  uint32_t bits = 0;
  int held = 0;
  for (uint8_t byte : bytes) {
    bits = (bits << 8) | byte;
    held += 8;
    while (held >= 6) {
      held -= 6;
      out.push_back(codec_base64_char(bits >> held));
    }
  }
  // The last one or two bytes of a group of three: one more character from
  // the bits left over, and a '=' for each missing byte.
  if (held > 0) out.push_back(codec_base64_char(bits << (6 - held)));
  for (size_t missing = (3 - bytes.size() % 3) % 3; missing > 0; --missing) out.push_back('=');
}

std::optional<size_t> codec_base64_decode(std::span<uint8_t> out, std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
    ++padding;
  }
  std::string_view data = text.substr(0, text.size() - padding);
  size_t count = data.size() * 6 / 8;
  if (count > out.size()) return std::nullopt;
  if (codec_base64_bits(out.data(), data) != 0) return std::nullopt;
  return count;
}
