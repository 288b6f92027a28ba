// Unit test of the x25519 tool's key codec: known encodings both ways, and
// the exact message for each kind of malformed text.
#include "codec.h"

#include <setjmp.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

// cmocka 1.1 declares its functions without C linkage for C++.
extern "C" {
#include <cmocka.h>
}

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
  key_bytes got{};
  auto error = codec_decode(got, text, format);
  assert_false(error.has_value());
  assert_memory_equal(got.data(), want.data(), want.size());
}

void test_codec_round_trip(void **) {
  for (const codec_pair &pair : round_trip_cases) {
    key_bytes want = codec_test_bytes(pair.hex);
    codec_test_decodes_to(pair.hex, key_format::hex, want);
    codec_test_decodes_to(codec_test_upper(pair.hex), key_format::hex, want);
    codec_test_decodes_to(pair.base64, key_format::base64, want);
    assert_string_equal(codec_encode(want, key_format::hex).c_str(), std::string(pair.hex).c_str());
    assert_string_equal(codec_encode(want, key_format::base64).c_str(),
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
    auto error = codec_decode(key, ch + base64_rest + "=", key_format::base64);
    size_t at = base64_alphabet.find(ch);
    assert_int_equal(error.has_value(), at == std::string_view::npos);
    if (!error) assert_int_equal(key[0], at << 2);

    error = codec_decode(key, ch + hex_rest, key_format::hex);
    char lower = (ch >= 'A' && ch <= 'F') ? static_cast<char>(ch - 'A' + 'a') : ch;
    at = hex_alphabet.find(lower);
    assert_int_equal(error.has_value(), at == std::string_view::npos);
    if (!error) assert_int_equal(key[0], at << 4);
  }
}

struct codec_error_case {
  key_format format;
  std::string_view text;
  const char *message;
};

#define ZERO_KEY_BASE64 "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="
#define ZERO_KEY_HEX "0000000000000000000000000000000000000000000000000000000000000000"

const codec_error_case error_cases[] = {
    {key_format::base64, ""sv, "empty input"},
    {key_format::base64, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="sv,
     "wrong length: 43 base64 characters, expected 44"},
    {key_format::base64, ZERO_KEY_BASE64 "A"sv, "wrong length: 45 base64 characters, expected 44"},
    {key_format::base64, "AAAA!AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="sv,
     "not base64: unexpected character '!' at position 5"},
    {key_format::base64, " AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="sv,
     "not base64: unexpected byte 0x20 at position 1"},
    {key_format::base64, "AAAAAAAAAA\0AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="sv,
     "not base64: unexpected byte 0x00 at position 11"},
    {key_format::base64, "AAAA-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="sv,
     "not base64: unexpected character '-' at position 5"},
    {key_format::base64, ZERO_KEY_BASE64 "\n" ZERO_KEY_BASE64 ""sv,
     "trailing garbage after the key: byte 0x0a at position 45"},
    {key_format::base64, ZERO_KEY_BASE64 "\r"sv,
     "trailing garbage after the key: byte 0x0d at position 45"},
    {key_format::base64, ZERO_KEY_BASE64 " x"sv,
     "trailing garbage after the key: byte 0x20 at position 45"},
    {key_format::base64, "AAAA=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="sv,
     "not base64: padding '=' at position 5"},
    {key_format::base64, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"sv,
     "not base64: the 44th character must be the padding '='"},
    {key_format::base64, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB="sv,
     "not base64: the character before '=' has nonzero unused bits"},
    {key_format::base64, "//////////////////////////////////////////9="sv,
     "not base64: the character before '=' has nonzero unused bits"},
    {key_format::base64, ZERO_KEY_HEX ""sv,
     "wrong length: 64 base64 characters, expected 44 (a hexadecimal key needs --hex)"},
    {key_format::hex, ""sv, "empty input"},
    {key_format::hex, "000000000000000000000000000000000000000000000000000000000000000"sv,
     "wrong length: 63 hex digits, expected 64"},
    {key_format::hex, ZERO_KEY_HEX "00"sv, "wrong length: 66 hex digits, expected 64"},
    {key_format::hex, "00g0000000000000000000000000000000000000000000000000000000000000"sv,
     "not hex: unexpected character 'g' at position 3"},
    {key_format::hex, ZERO_KEY_HEX "\n"sv,
     "trailing garbage after the key: byte 0x0a at position 65"},
    {key_format::hex, ZERO_KEY_BASE64 ""sv, "not hex: unexpected character '=' at position 44"},
};

void test_codec_decode_errors(void **) {
  for (size_t i = 0; i < COUNT_OF(error_cases); ++i) {
    const codec_error_case &c = error_cases[i];
    key_bytes key{};
    auto error = codec_decode(key, c.text, c.format);
    assert_true(error.has_value());
    assert_string_equal(error->c_str(), c.message);
  }
}

}  // namespace

int main(void) {
  const struct CMUnitTest tests[] = {
      cmocka_unit_test(test_codec_round_trip),
      cmocka_unit_test(test_codec_every_byte),
      cmocka_unit_test(test_codec_decode_errors),
  };
  return cmocka_run_group_tests(tests, NULL, NULL);
}
