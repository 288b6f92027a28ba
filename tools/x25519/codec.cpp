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
// position counted from 1.
std::string codec_describe_byte(std::string_view text, size_t at) {
  unsigned char c = static_cast<unsigned char>(text[at]);
  char line[64];
  if (c >= 0x21 && c <= 0x7e) {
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

// The checks in the order a reader would look: nothing at all, a foreign
// byte inside the key, something after a complete key, then the length.
// Returns nothing when text is exactly form.length bytes of the alphabet.
std::optional<std::string> codec_check_shape(std::string_view text, const codec_form &form) {
  if (text.empty()) return "empty input";
  size_t run = 0;
  while (run < text.size() && form.in_alphabet(text[run])) ++run;
  if (run < text.size()) {
    if (run >= form.length && form.is_key(text.substr(0, form.length))) {
      return "trailing garbage after the key: " + codec_describe_byte(text, form.length);
    }
    return "not " + std::string(form.name) + ": unexpected " + codec_describe_byte(text, run);
  }
  if (text.size() != form.length) {
    return codec_wrong_length(text.size(), form.unit, form.length);
  }
  return std::nullopt;
}

std::optional<std::string> codec_decode_base64_exact(key_bytes &key, std::string_view text) {
  for (size_t i = 0; i + 1 < base64_length; ++i) {
    if (text[i] == '=') return "not base64: padding '=' at position " + std::to_string(i + 1);
  }
  if (text[base64_length - 1] != '=') return "not base64: the 44th character must be the padding '='";
  uint32_t bits = 0;
  int held = 0;
  size_t out = 0;
  for (size_t i = 0; i + 1 < base64_length; ++i) {
    bits = (bits << 6) | static_cast<uint32_t>(codec_base64_value(text[i]));
    held += 6;
    if (held >= 8) {
      held -= 8;
      key[out++] = static_cast<uint8_t>(bits >> held);
      bits &= (1u << held) - 1;
    }
  }
  // Two bits are left over; a canonical encoding leaves them zero.
  if (bits != 0) return "not base64: the character before '=' has nonzero unused bits";
  return std::nullopt;
}

bool codec_is_base64_key(std::string_view prefix) {
  key_bytes scratch;
  return !codec_decode_base64_exact(scratch, prefix).has_value();
}

// Any 64 hexadecimal digits are a key.
bool codec_is_hex_key(std::string_view) { return true; }

constexpr codec_form base64_form = {base64_length, codec_is_base64_text, codec_is_base64_key,
                                    "base64", "base64 characters"};
constexpr codec_form hex_form = {hex_length, codec_is_hex_text, codec_is_hex_key, "hex",
                                 "hex digits"};

std::optional<std::string> codec_decode_base64(key_bytes &key, std::string_view text) {
  auto shape = codec_check_shape(text, base64_form);
  if (shape) {
    if (text.size() == hex_length && text.find_first_not_of("0123456789abcdefABCDEF") ==
                                         std::string_view::npos) {
      *shape += " (a hexadecimal key needs --hex)";
    }
    return shape;
  }
  return codec_decode_base64_exact(key, text);
}

std::optional<std::string> codec_decode_hex(key_bytes &key, std::string_view text) {
  auto shape = codec_check_shape(text, hex_form);
  if (shape) return shape;
  for (size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<uint8_t>(codec_hex_value(text[2 * i]) << 4 |
                                  codec_hex_value(text[2 * i + 1]));
  }
  return std::nullopt;
}

std::string codec_encode_base64(const key_bytes &key) {
  std::string text;
  uint32_t bits = 0;
  int held = 0;
  for (uint8_t byte : key) {
    bits = (bits << 8) | byte;
    held += 8;
    while (held >= 6) {
      held -= 6;
      text += codec_base64_char(bits >> held);
    }
  }
  text += codec_base64_char(bits << (6 - held));
  text += '=';
  return text;
}

std::string codec_encode_hex(const key_bytes &key) {
  std::string text;
  for (uint8_t byte : key) {
    text += codec_hex_char(byte >> 4u);
    text += codec_hex_char(byte);
  }
  return text;
}

}  // namespace

std::string codec_encode(const key_bytes &key, key_format format) {
  return format == key_format::hex ? codec_encode_hex(key) : codec_encode_base64(key);
}

std::optional<std::string> codec_decode(key_bytes &key, std::string_view text,
                                        key_format format) {
  return format == key_format::hex ? codec_decode_hex(key, text)
                                   : codec_decode_base64(key, text);
}
