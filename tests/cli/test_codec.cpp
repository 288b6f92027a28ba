// SPDX-License-Identifier: MIT
// Unit test of the x25519 tool's key codec: known encodings both ways, the
// whitespace a key may be followed by, the exact message for each kind of
// malformed text, and base64 of any length.
#include "codec.h"

#include <setjmp.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

// cmocka 1.1 declares its functions without C linkage for C++.
extern "C" {
#include <cmocka.h>
}

#include <array>
#include <span>
#include <string>
#include <string_view>

using namespace std::literals;

#define COUNT_OF(x) (sizeof(x) / sizeof((x)[0]))

namespace {

// One key in both text forms; the base64 column was made by an independent
// base64 encoder.
struct codec_pair {
  std::string_view hex;
  std::string_view base64;
};

const codec_pair round_trip_cases[] = {
    {"0000000000000000000000000000000000000000000000000000000000000000",
     "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="},
    {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
     "//////////////////////////////////////////8="},
    // Bytes 0 to 255 in order: their base64 forms hold all 64 characters.
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="},
    {"202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f",
     "ICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pj8="},
    {"404142434445464748494a4b4c4d4e4f505152535455565758595a5b5c5d5e5f",
     "QEFCQ0RFRkdISUpLTE1OT1BRUlNUVVZXWFlaW1xdXl8="},
    {"606162636465666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f",
     "YGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn8="},
    {"808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f",
     "gIGCg4SFhoeIiYqLjI2Oj5CRkpOUlZaXmJmam5ydnp8="},
    {"a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebf",
     "oKGio6SlpqeoqaqrrK2ur7CxsrO0tba3uLm6u7y9vr8="},
    {"c0c1c2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedf",
     "wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t8="},
    {"e0e1e2e3e4e5e6e7e8e9eaebecedeeeff0f1f2f3f4f5f6f7f8f9fafbfcfdfeff",
     "4OHi4+Tl5ufo6err7O3u7/Dx8vP09fb3+Pn6+/z9/v8="},
    // Alice's private key of RFC 7748 section 6.1.
    {"77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a",
     "dwdtCnMYpX08FsFyUbJmRd9ML4frwJkqsXf7pR25LCo="},
};

// The bytes of a lower-case hex string, decoded here without the codec.
key_bytes codec_test_bytes(std::string_view hex) {
  key_bytes bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
  }
  return bytes;
}

std::string codec_test_upper(std::string_view text) {
  std::string upper(text);
  for (char &c : upper) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void codec_test_decodes_to(std::string_view text, key_format format, const key_bytes &want) {
  for (key_kind kind : {key_kind::private_key, key_kind::public_key}) {
    key_bytes got{};
    auto error = codec_decode(got, text, format, kind);
    if (error) fail_msg("'%s': %s", std::string(text).c_str(), error->c_str());
    assert_memory_equal(got.data(), want.data(), want.size());
  }
}

std::string codec_test_encode(const key_bytes &key, key_format format) {
  secret_text text;
  codec_encode(text, key, format);
  return std::string(text.view());
}

void test_codec_round_trip(void **) {
  for (const codec_pair &pair : round_trip_cases) {
    key_bytes want = codec_test_bytes(pair.hex);
    codec_test_decodes_to(pair.hex, key_format::hex, want);
    codec_test_decodes_to(codec_test_upper(pair.hex), key_format::hex, want);
    codec_test_decodes_to(pair.base64, key_format::base64, want);
    assert_string_equal(codec_test_encode(want, key_format::hex).c_str(),
                        std::string(pair.hex).c_str());
    assert_string_equal(codec_test_encode(want, key_format::base64).c_str(),
                        std::string(pair.base64).c_str());
  }
}

// Every byte value as the first character of a key: accepted exactly when
// it is in the alphabet, and then read as its place in the alphabet. The
// first character of either form holds the top bits of byte 0.
void test_codec_every_byte(void **) {
  const std::string_view base64_alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string_view hex_alphabet = "0123456789abcdef";
  const std::string base64_rest(42, 'A');
  const std::string hex_rest(63, '0');
  for (int c = 0; c < 256; ++c) {
    char ch = static_cast<char>(c);
    key_bytes key{};
    auto error =
        codec_decode(key, ch + base64_rest + "=", key_format::base64, key_kind::public_key);
    size_t at = base64_alphabet.find(ch);
    assert_int_equal(error.has_value(), at == std::string_view::npos);
    if (!error) assert_int_equal(key[0], at << 2);

    error = codec_decode(key, ch + hex_rest, key_format::hex, key_kind::public_key);
    char lower = (ch >= 'A' && ch <= 'F') ? static_cast<char>(ch - 'A' + 'a') : ch;
    at = hex_alphabet.find(lower);
    assert_int_equal(error.has_value(), at == std::string_view::npos);
    if (!error) assert_int_equal(key[0], at << 4);
  }
}

// What `wg pubkey` accepts after a key, and so does the codec: any run of
// whitespace. wg also takes a NUL there, which ends its C string; the
// codec refuses it below.
const std::string_view trailing_whitespace[] = {
    " "sv, "\t"sv, "\n"sv, "\r\n"sv, "\n\n\n"sv, " \r\n\n"sv, "\v"sv, "\f"sv, "\n \n\t\r\n"sv,
};

void test_codec_trailing_whitespace(void **) {
  for (const codec_pair &pair : round_trip_cases) {
    key_bytes want = codec_test_bytes(pair.hex);
    for (std::string_view space : trailing_whitespace) {
      std::string base64_text = std::string(pair.base64) + std::string(space);
      codec_test_decodes_to(base64_text, key_format::base64, want);
      codec_test_decodes_to(std::string(pair.hex) + std::string(space), key_format::hex, want);
    }
  }
}

struct codec_error_case {
  key_format format;
  key_kind kind;
  std::string_view text;
  const char *message;
};

#define ZERO_KEY_BASE64 "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="
#define ZERO_KEY_HEX "0000000000000000000000000000000000000000000000000000000000000000"

constexpr key_format base64 = key_format::base64;
constexpr key_format hex = key_format::hex;
constexpr key_kind public_key = key_kind::public_key;
constexpr key_kind private_key = key_kind::private_key;

// Public keys: the message shows the byte at fault. Private keys: only
// its position, since the byte may be part of the key in another form.
const codec_error_case error_cases[] = {
    {base64, public_key, ""sv, "empty input"},
    {base64, public_key, " \n\r\n"sv, "empty input"},
    {base64, public_key, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="sv,
     "wrong length: 43 base64 characters, expected 44"},
    {base64, public_key, ZERO_KEY_BASE64 "A"sv, "wrong length: 45 base64 characters, expected 44"},
    {base64, public_key, ZERO_KEY_BASE64 "A\n"sv,
     "wrong length: 45 base64 characters, expected 44"},
    {base64, public_key, "AAAA!AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="sv,
     "not base64: unexpected character '!' at position 5"},
    {base64, public_key, " AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="sv,
     "not base64: unexpected byte 0x20 at position 1"},
    {base64, public_key, "\n" ZERO_KEY_BASE64 ""sv,
     "not base64: unexpected byte 0x0a at position 1"},
    {base64, public_key, "AAAAAAAAAA\0AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="sv,
     "not base64: unexpected byte 0x00 at position 11"},
    {base64, public_key, "AAAA-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="sv,
     "not base64: unexpected character '-' at position 5"},
    {base64, public_key, ZERO_KEY_BASE64 "\n" ZERO_KEY_BASE64 ""sv,
     "trailing garbage after the key: character 'A' at position 46"},
    {base64, public_key, ZERO_KEY_BASE64 " x"sv,
     "trailing garbage after the key: character 'x' at position 46"},
    {base64, public_key, ZERO_KEY_BASE64 "\r\n\r\n#\n"sv,
     "trailing garbage after the key: character '#' at position 49"},
    {base64, public_key, ZERO_KEY_BASE64 "\0"sv,
     "trailing garbage after the key: byte 0x00 at position 45"},
    {base64, public_key, ZERO_KEY_BASE64 "\n\0"sv,
     "trailing garbage after the key: byte 0x00 at position 46"},
    {base64, public_key, "AAAA=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="sv,
     "not base64: padding '=' at position 5"},
    {base64, public_key, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"sv,
     "not base64: the 44th character must be the padding '='"},
    {base64, public_key, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB="sv,
     "not base64: the character before '=' has nonzero unused bits"},
    {base64, public_key, "//////////////////////////////////////////9="sv,
     "not base64: the character before '=' has nonzero unused bits"},
    {base64, public_key, ZERO_KEY_HEX ""sv,
     "wrong length: 64 base64 characters, expected 44 (a hexadecimal key needs --hex)"},
    {base64, public_key, ZERO_KEY_HEX "\r\n"sv,
     "wrong length: 64 base64 characters, expected 44 (a hexadecimal key needs --hex)"},
    {hex, public_key, ""sv, "empty input"},
    {hex, public_key, "000000000000000000000000000000000000000000000000000000000000000"sv,
     "wrong length: 63 hex digits, expected 64"},
    {hex, public_key, ZERO_KEY_HEX "00"sv, "wrong length: 66 hex digits, expected 64"},
    {hex, public_key, "00g0000000000000000000000000000000000000000000000000000000000000"sv,
     "not hex: unexpected character 'g' at position 3"},
    {hex, public_key, ZERO_KEY_HEX " 00"sv,
     "trailing garbage after the key: character '0' at position 66"},
    // A whole canonical base64 key read as hex names --hex as the fault;
    // base64 characters that are no such key get the plain message.
    {hex, public_key, ZERO_KEY_BASE64 ""sv,
     "not hex: unexpected character '=' at position 44 (a base64 key is read without --hex)"},
    {hex, public_key, "dwdtCnMYpX08FsFyUbJmRd9ML4frwJkqsXf7pR25LCo="sv,
     "not hex: unexpected character 'w' at position 2 (a base64 key is read without --hex)"},
    {hex, public_key, "dwdtCnMYpX08FsFyUbJmRd9ML4frwJkqsXf7pR25LCo=\r\n"sv,
     "not hex: unexpected character 'w' at position 2 (a base64 key is read without --hex)"},
    {hex, public_key, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB="sv,
     "not hex: unexpected character '=' at position 44"},
    {hex, public_key, "dwdtCnMYpX08FsFyUbJmRd9ML4frwJkqsXf7pR25LC="sv,
     "not hex: unexpected character 'w' at position 2"},
    {hex, public_key, "dwdtCnMYpX08FsFyUbJmRd9ML4frwJkqsXf7pR25LCo= x"sv,
     "not hex: unexpected character 'w' at position 2"},
    // The same faults in private keys.
    {hex, private_key, "dwdtCnMYpX08FsFyUbJmRd9ML4frwJkqsXf7pR25LCo="sv,
     "not hex: unexpected character at position 2 (a base64 key is read without --hex)"},
    {hex, private_key, "00g0000000000000000000000000000000000000000000000000000000000000"sv,
     "not hex: unexpected character at position 3"},
    {hex, private_key, ZERO_KEY_HEX " 00"sv,
     "trailing garbage after the key: character at position 66"},
    {base64, private_key, "AAAA!AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="sv,
     "not base64: unexpected character at position 5"},
    {base64, private_key, " AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="sv,
     "not base64: unexpected character at position 1"},
    {base64, private_key, ZERO_KEY_BASE64 "\n" ZERO_KEY_BASE64 ""sv,
     "trailing garbage after the key: character at position 46"},
    {base64, private_key, ZERO_KEY_BASE64 "\0"sv,
     "trailing garbage after the key: character at position 45"},
    {base64, private_key, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB="sv,
     "not base64: the character before '=' has nonzero unused bits"},
};

void test_codec_decode_errors(void **) {
  for (size_t i = 0; i < COUNT_OF(error_cases); ++i) {
    const codec_error_case &c = error_cases[i];
    key_bytes key{};
    auto error = codec_decode(key, c.text, c.format, c.kind);
    if (!error) fail_msg("case %zu was accepted", i);
    assert_string_equal(error->c_str(), c.message);
  }
}

// RFC 4648 section 10, the base64 of PEM bodies.
struct codec_base64_case {
  std::string_view bytes;
  std::string_view text;
};

const codec_base64_case base64_cases[] = {
    {""sv, ""sv},         {"f"sv, "Zg=="sv},         {"fo"sv, "Zm8="sv},
    {"foo"sv, "Zm9v"sv},  {"foob"sv, "Zm9vYg=="sv},  {"fooba"sv, "Zm9vYmE="sv},
    {"foobar"sv, "Zm9vYmFy"sv},
};

// Not canonical padded base64: a length that is no multiple of four, too
// much or misplaced padding, nonzero unused bits, a foreign character.
const std::string_view base64_rejected[] = {
    "Zg"sv, "Zg="sv, "Zm9vY"sv, "Z==="sv, "===="sv, "Zh=="sv, "Zm9="sv, "Zg==Zg=="sv,
    "Zm9v Zg=="sv, "Zm9\nv"sv, "Zm!v"sv,
};

void test_codec_base64_any_length(void **) {
  for (const codec_base64_case &c : base64_cases) {
    auto bytes = std::span(reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size());
    secret_text text;
    codec_base64_encode(text, bytes);
    assert_string_equal(std::string(text.view()).c_str(), std::string(c.text).c_str());
    std::array<uint8_t, 8> out{};
    auto count = codec_base64_decode(out, c.text);
    assert_true(count.has_value());
    assert_int_equal(*count, c.bytes.size());
    assert_memory_equal(out.data(), c.bytes.data(), c.bytes.size());
    // Exactly the room the bytes need is enough, and one byte less is not.
    if (!c.bytes.empty()) {
      assert_true(codec_base64_decode(std::span(out).first(c.bytes.size()), c.text).has_value());
      auto short_by_one = std::span(out).first(c.bytes.size() - 1);
      assert_false(codec_base64_decode(short_by_one, c.text).has_value());
    }
  }
  for (std::string_view text : base64_rejected) {
    std::array<uint8_t, 8> out{};
    if (codec_base64_decode(out, text)) fail_msg("'%s' was accepted", std::string(text).c_str());
  }
}

// Byte-order marks an editor may put before a key, and texts that merely
// hold the same bytes later on or in part.
struct codec_mark_case {
  std::string_view text;
  const char *message;  // null: no mark
};

const codec_mark_case mark_cases[] = {
    {"\xEF\xBB\xBF" ZERO_KEY_BASE64 "\n"sv,
     "the text starts with a UTF-8 byte-order mark; save the file without it"},
    {"\xEF\xBB\xBF-----BEGIN PRIVATE KEY-----\n"sv,
     "the text starts with a UTF-8 byte-order mark; save the file without it"},
    {"\xFF\xFE" "A\0A\0"sv,
     "the text is UTF-16 (it starts with a byte-order mark); save the file as ASCII"},
    {"\xFE\xFF" "\0A\0A"sv,
     "the text is UTF-16 (it starts with a byte-order mark); save the file as ASCII"},
    {ZERO_KEY_BASE64 "\xEF\xBB\xBF"sv, nullptr},
    {"\xEF\xBB"sv, nullptr},
    {"\xFF"sv, nullptr},
    {""sv, nullptr},
};

void test_codec_byte_order_mark(void **) {
  for (size_t i = 0; i < COUNT_OF(mark_cases); ++i) {
    const codec_mark_case &c = mark_cases[i];
    auto found = codec_byte_order_mark(c.text);
    if (c.message == nullptr) {
      if (found) fail_msg("case %zu: a mark was found: %s", i, found->c_str());
    } else {
      if (!found) fail_msg("case %zu: no mark was found", i);
      assert_string_equal(found->c_str(), c.message);
    }
  }
}

}  // namespace

int main(void) {
  const struct CMUnitTest tests[] = {
      cmocka_unit_test(test_codec_round_trip),
      cmocka_unit_test(test_codec_every_byte),
      cmocka_unit_test(test_codec_trailing_whitespace),
      cmocka_unit_test(test_codec_decode_errors),
      cmocka_unit_test(test_codec_base64_any_length),
      cmocka_unit_test(test_codec_byte_order_mark),
  };
  return cmocka_run_group_tests(tests, NULL, NULL);
}
