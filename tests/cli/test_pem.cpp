// SPDX-License-Identifier: MIT
// Unit test of the x25519 tool's PEM blocks and the RFC 8410 structures in
// them: files that OpenSSL wrote, read and written byte for byte; the
// variants of a block a reader meets; the exact message for every block or
// structure that does not hold an X25519 key of the kind asked for.
#include "der.h"
#include "pem.h"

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
#include <vector>

using namespace std::literals;

namespace {

constexpr key_kind private_key = key_kind::private_key;
constexpr key_kind public_key = key_kind::public_key;

std::vector<uint8_t> pem_test_bytes(std::string_view hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

key_bytes pem_test_key(std::string_view hex) {
  std::vector<uint8_t> bytes = pem_test_bytes(hex);
  key_bytes key{};
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return key;
}

// A key and the PEM block that `openssl pkey` wrote for it (from the DER of
// RFC 8410's prefix and the key), without the block's last line end.
struct pem_openssl_case {
  key_kind kind;
  std::string_view hex;
  std::string_view pem;
};

// The RFC 7748 section 6.1 key pairs of Alice and Bob, and the extremes.
const pem_openssl_case openssl_cases[] = {
    {private_key, "77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a",
     "-----BEGIN PRIVATE KEY-----\n"
     "MC4CAQAwBQYDK2VuBCIEIHcHbQpzGKV9PBbBclGyZkXfTC+H68CZKrF3+6UduSwq\n"
     "-----END PRIVATE KEY-----"},
    {public_key, "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a",
     "-----BEGIN PUBLIC KEY-----\n"
     "MCowBQYDK2VuAyEAhSDwCYkwp1R0i33ctD73Wg2/Og0mOBr066SpjqqbTmo=\n"
     "-----END PUBLIC KEY-----"},
    {private_key, "5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb",
     "-----BEGIN PRIVATE KEY-----\n"
     "MC4CAQAwBQYDK2VuBCIEIF2rCH5iSopLeeF/i4OADuZvO7EpJhi2/Rwviyf/iODr\n"
     "-----END PRIVATE KEY-----"},
    {public_key, "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f",
     "-----BEGIN PUBLIC KEY-----\n"
     "MCowBQYDK2VuAyEA3p7bfXt9wbTTW2HC7OQ1Nz+DQ8hbeGdNrfx+FG+IK08=\n"
     "-----END PUBLIC KEY-----"},
    {private_key, "0000000000000000000000000000000000000000000000000000000000000000",
     "-----BEGIN PRIVATE KEY-----\n"
     "MC4CAQAwBQYDK2VuBCIEIAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"
     "-----END PRIVATE KEY-----"},
    {public_key, "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
     "-----BEGIN PUBLIC KEY-----\n"
     "MCowBQYDK2VuAyEA//////////////////////////////////////////8=\n"
     "-----END PUBLIC KEY-----"},
};

void pem_test_decodes_to(std::string_view text, key_kind kind, const key_bytes &want) {
  key_bytes got{};
  auto error = pem_decode(got, text, kind);
  if (error) fail_msg("%s", error->c_str());
  assert_memory_equal(got.data(), want.data(), want.size());
}

void test_pem_openssl_files(void **) {
  for (const pem_openssl_case &c : openssl_cases) {
    key_bytes key = pem_test_key(c.hex);
    secret_text text;
    pem_encode(text, key, c.kind);
    assert_string_equal(std::string(text.view()).c_str(), std::string(c.pem).c_str());
    pem_test_decodes_to(std::string(c.pem) + "\n", c.kind, key);
    assert_true(pem_is_pem(c.pem));
  }
}

// Alice's private key as other writers lay it out: CR LF line ends (a
// Windows editor), trailing blank lines, no last line end, the body
// wrapped at another width, and the one blank line (or lone CR) right after
// BEGIN that OpenSSL reads as an empty header section.
const std::string_view variant_cases[] = {
    "-----BEGIN PRIVATE KEY-----\n\n"
    "MC4CAQAwBQYDK2VuBCIEIHcHbQpzGKV9PBbBclGyZkXfTC+H68CZKrF3+6UduSwq\n"
    "-----END PRIVATE KEY-----\n"sv,
    "-----BEGIN PRIVATE KEY-----\r\n\r\n"
    "MC4CAQAwBQYDK2VuBCIEIHcHbQpzGKV9PBbBclGyZkXfTC+H68CZKrF3+6UduSwq\r\n"
    "-----END PRIVATE KEY-----\r\n"sv,
    "-----BEGIN PRIVATE KEY-----\n\r\n"
    "MC4CAQAwBQYDK2VuBCIEIHcHbQpzGKV9PBbBclGyZkXfTC+H68CZKrF3+6UduSwq\n"
    "-----END PRIVATE KEY-----\n"sv,
    "-----BEGIN PRIVATE KEY-----\r\n"
    "MC4CAQAwBQYDK2VuBCIEIHcHbQpzGKV9PBbBclGyZkXfTC+H68CZKrF3+6UduSwq\r\n"
    "-----END PRIVATE KEY-----\r\n"sv,
    "-----BEGIN PRIVATE KEY-----\n"
    "MC4CAQAwBQYDK2VuBCIEIHcHbQpzGKV9PBbBclGyZkXfTC+H68CZKrF3+6UduSwq\n"
    "-----END PRIVATE KEY-----\n\n \t\n"sv,
    "-----BEGIN PRIVATE KEY-----\n"
    "MC4CAQAwBQYDK2VuBCIEIHcHbQpzGKV9PBbBclGyZkXfTC+H68CZKrF3+6UduSwq\n"
    "-----END PRIVATE KEY-----"sv,
    "-----BEGIN PRIVATE KEY-----\n"
    "MC4CAQAwBQYDK2VuBCIEIHcHbQpz\n"
    "GKV9PBbBclGyZkXfTC+H68CZKrF3+6UduSwq\n"
    "-----END PRIVATE KEY-----\n"sv,
};

void test_pem_variants(void **) {
  key_bytes alice = pem_test_key(openssl_cases[0].hex);
  for (std::string_view text : variant_cases) pem_test_decodes_to(text, private_key, alice);
}

struct pem_error_case {
  key_kind kind;
  std::string_view text;
  const char *message;
};

#define ALICE_PRIVATE_BODY "MC4CAQAwBQYDK2VuBCIEIHcHbQpzGKV9PBbBclGyZkXfTC+H68CZKrF3+6UduSwq\n"
#define ALICE_PRIVATE                                     \
  "-----BEGIN PRIVATE KEY-----\n" ALICE_PRIVATE_BODY \
  "-----END PRIVATE KEY-----\n"
#define ALICE_PUBLIC                                                 \
  "-----BEGIN PUBLIC KEY-----\n"                                     \
  "MCowBQYDK2VuAyEAhSDwCYkwp1R0i33ctD73Wg2/Og0mOBr066SpjqqbTmo=\n" \
  "-----END PUBLIC KEY-----\n"

// Keys of other algorithms from `openssl genpkey` and `openssl pkey
// -pubout`, except the Ed25519 pair, which is the example of RFC 8410
// section 10; the other blocks as a user may meet them.
const pem_error_case error_cases[] = {
    {private_key, ALICE_PUBLIC, "PEM: a PUBLIC KEY where a private key belongs"},
    {public_key, ALICE_PRIVATE,
     "PEM: a PRIVATE KEY where a public key belongs (x25519 pubkey prints its public key)"},
    {private_key,
     "-----BEGIN PRIVATE KEY-----\n"
     "MC4CAQAwBQYDK2VwBCIEINTuctv5E1hK1bbY8fdp+K06/nwoy/HU++CXqI9EdVhC\n"
     "-----END PRIVATE KEY-----\n",
     "PEM: an Ed25519 private key, not X25519; 'x25519 convert' makes the X25519 key of it"},
    {public_key,
     "-----BEGIN PUBLIC KEY-----\n"
     "MCowBQYDK2VwAyEAGb9ECWmEzf6FQbrBZ9w7lshQhqowtrbLDFw4rXAxZuE=\n"
     "-----END PUBLIC KEY-----\n",
     "PEM: an Ed25519 public key, not X25519; 'x25519 convert --public' makes the X25519 key "
     "of it"},
    {private_key,
     "-----BEGIN PRIVATE KEY-----\n"
     "MEYCAQAwBQYDK2VvBDoEOER1l0ds3a/uOcafrMJh5ddZU6rJ3vWK8fBz9gD2aaPi\n"
     "0inopqJ1xntKD8Ta2IzT0G+zvznHasKw\n"
     "-----END PRIVATE KEY-----\n",
     "PEM: an X448 private key, not X25519"},
    {public_key,
     "-----BEGIN PUBLIC KEY-----\n"
     "MEIwBQYDK2VvAzkAIyYRADDrNIvnyb9RketJGpMwtUbfBDUtfwuTA9bzcX6ZH9jh\n"
     "YYufUI6MckQezJl943i5Vnc/SGA=\n"
     "-----END PUBLIC KEY-----\n",
     "PEM: an X448 public key, not X25519"},
    {private_key,
     "-----BEGIN PRIVATE KEY-----\n"
     "MEcCAQAwBQYDK2VxBDsEOdXLdUFWi0Xg32j0S9FJ3I5yBpSMrSA8B+WLuZ5hSaWc\n"
     "Dv/hPUqcWBl80llOatJ63QLqaGrXcLvoXQ==\n"
     "-----END PRIVATE KEY-----\n",
     "PEM: an Ed448 private key, not X25519"},
    {public_key,
     "-----BEGIN PUBLIC KEY-----\n"
     "MEMwBQYDK2VxAzoAPiIIrs19akBguUMD0oEODOlmxaX0nc9qe1D/UThXMJMDFEMp\n"
     "PGr9Fpy5EVVIjOYbaJGzDYX3NLuA\n"
     "-----END PUBLIC KEY-----\n",
     "PEM: an Ed448 public key, not X25519"},
    {private_key,
     "-----BEGIN PRIVATE KEY-----\n"
     "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgVSjToOZ7qIPhd7R2\n"
     "6njaeJHxFtzModcP2c2Fvqc1IyahRANCAATE1crg4EZgEUd8atd4fvKn6qkUqZPD\n"
     "RvTCsB1+vt9NhCb44dQitHx5/mmH1Yta7tis5NHMWzgTnoY6mHG9ts1I\n"
     "-----END PRIVATE KEY-----\n",
     "PEM: an EC private key on the curve P-256, not X25519"},
    {public_key,
     "-----BEGIN PUBLIC KEY-----\n"
     "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAExNXK4OBGYBFHfGrXeH7yp+qpFKmT\n"
     "w0b0wrAdfr7fTYQm+OHUIrR8ef5ph9WLWu7YrOTRzFs4E56GOphxvbbNSA==\n"
     "-----END PUBLIC KEY-----\n",
     "PEM: an EC public key on the curve P-256, not X25519"},
    {public_key,
     "-----BEGIN PUBLIC KEY-----\n"
     "MHYwEAYHKoZIzj0CAQYFK4EEACIDYgAEIeyXyavtDiP+03H25yO5UclTqp50tv6V\n"
     "OaMm7c6sj6kYHU2X6vEr8rby8mM8jmF2KCr7E8mKtOIOB8Kdi3BwH65UNbUzJNs6\n"
     "TQy6wLMA81+WkQmRvLDI9LoVYeP0eRUa\n"
     "-----END PUBLIC KEY-----\n",
     "PEM: an EC public key on the curve P-384, not X25519"},
    {public_key,
     "-----BEGIN PUBLIC KEY-----\n"
     "MFYwEAYHKoZIzj0CAQYFK4EEAAoDQgAEfRQqbL5fIH9iolzrV3qU7TSM/LXM0Qne\n"
     "jgz14kZCAK/LERnNj77SZq2kQeg5809gWZ/6/ne7kHwZ5NTPfqWJOw==\n"
     "-----END PUBLIC KEY-----\n",
     "PEM: an EC public key on another curve, not X25519"},
    {private_key,
     "-----BEGIN ENCRYPTED PRIVATE KEY-----\n"
     "MIGbMFcGCSqGSIb3DQEFDTBKMCkGCSqGSIb3DQEFDDAcBAhqdgcW/FzZBAICCAAw\n"
     "-----END ENCRYPTED PRIVATE KEY-----\n",
     "PEM: an ENCRYPTED PRIVATE KEY; decrypt it first with 'openssl pkey'"},
    // What `openssl ecparam -genkey` writes first.
    {private_key,
     "-----BEGIN EC PARAMETERS-----\nBggqhkjOPQMBBw==\n-----END EC PARAMETERS-----\n",
     "PEM: a block labelled 'EC PARAMETERS', not 'PRIVATE KEY'"},
    {public_key, "-----BEGIN CERTIFICATE-----\nMA==\n-----END CERTIFICATE-----\n",
     "PEM: a block labelled 'CERTIFICATE', not 'PUBLIC KEY'"},
    {private_key, "-----BEGIN private key-----\n" ALICE_PRIVATE_BODY "-----END private key-----\n",
     "PEM: a block with an unusual label, not 'PRIVATE KEY'"},
    {private_key, "-----BEGIN PRIVATE KEY\n" ALICE_PRIVATE_BODY "-----END PRIVATE KEY-----\n",
     "PEM: malformed BEGIN line"},
    {private_key, "-----BEGINPRIVATE KEY-----\n" ALICE_PRIVATE_BODY "-----END PRIVATE KEY-----\n",
     "PEM: malformed BEGIN line"},
    {private_key, "-----BEGIN-----\n", "PEM: malformed BEGIN line"},
    {private_key, "-----BEGIN PRIVATE KEY-----\n" ALICE_PRIVATE_BODY, "PEM: no END line"},
    {private_key, "-----BEGIN PRIVATE KEY-----\n" ALICE_PRIVATE_BODY "-----END PUBLIC KEY-----\n",
     "PEM: the END line does not match the BEGIN line"},
    {private_key, "-----BEGIN PRIVATE KEY-----\n-----END PRIVATE KEY-----\n", "PEM: empty body"},
    {private_key, "-----BEGIN PRIVATE KEY-----\n\n-----END PRIVATE KEY-----\n", "PEM: empty body"},
    // Blank lines that OpenSSL refuses ("unsupported", "not proc type").
    {private_key, "-----BEGIN PRIVATE KEY-----\n\n\n" ALICE_PRIVATE_BODY "-----END PRIVATE KEY-----\n",
     "PEM: line 3 is blank; only the line right after BEGIN may be"},
    {private_key, "-----BEGIN PRIVATE KEY-----\n" ALICE_PRIVATE_BODY "\n-----END PRIVATE KEY-----\n",
     "PEM: line 3 is blank; only the line right after BEGIN may be"},
    {private_key, "-----BEGIN PRIVATE KEY-----\n" ALICE_PRIVATE_BODY "\r\n-----END PRIVATE KEY-----\n",
     "PEM: line 3 is blank; only the line right after BEGIN may be"},
    {private_key,
     "-----BEGIN PRIVATE KEY-----\n\nMC4CAQAwBQYDK2VuBCIEIHcHbQpzGKV9PBbB\n\n"
     "clGyZkXfTC+H68CZKrF3+6UduSwq\n-----END PRIVATE KEY-----\n",
     "PEM: line 4 is blank; only the line right after BEGIN may be"},
    {private_key,
     "-----BEGIN PRIVATE KEY-----\n"
     "MC4CAQAwBQYDK2VuBCIEIHcHbQpzGKV9PBbBclGyZkXfTC!H68CZKrF3+6UduSwq\n"
     "-----END PRIVATE KEY-----\n",
     "PEM: the body is not base64"},
    {private_key,
     "-----BEGIN PRIVATE KEY-----\n"
     "MC4CAQAwBQYDK2VuBCIEIHcHbQpzGKV9PBbB clGyZkXfTC+H68CZKrF3+6UduSwq\n"
     "-----END PRIVATE KEY-----\n",
     "PEM: the body is not base64"},
    {public_key,
     "-----BEGIN PUBLIC KEY-----\n"
     "MCowBQYDK2VuAyEAhSDwCYkwp1R0i33ctD73Wg2/Og0mOBr066SpjqqbTmo\n"
     "-----END PUBLIC KEY-----\n",
     "PEM: the body is not base64"},
    {private_key, ALICE_PRIVATE "x\n", "PEM: trailing garbage after the END line"},
    {private_key, ALICE_PRIVATE ALICE_PRIVATE, "PEM: trailing garbage after the END line"},
    // An X25519 key in another form than RFC 8410's.
    {private_key,
     "-----BEGIN PRIVATE KEY-----\n"
     "MC4CAQAwBQYDK2VuBCIEIHcHbQpzGKV9PBbBclGyZkXfTC+H68CZKrF3+6UduSw=\n"
     "-----END PRIVATE KEY-----\n",
     "PEM: an X25519 private key cut short: 47 bytes, expected 48"},
};

void test_pem_errors(void **) {
  for (size_t i = 0; i < sizeof error_cases / sizeof error_cases[0]; ++i) {
    const pem_error_case &c = error_cases[i];
    key_bytes key{};
    auto error = pem_decode(key, c.text, c.kind);
    if (!error) fail_msg("case %zu was accepted", i);
    assert_string_equal(error->c_str(), c.message);
  }
  key_bytes key{};
  std::string huge = ALICE_PRIVATE + std::string(pem_text_limit, '\n');
  auto error = pem_decode(key, huge, private_key);
  assert_true(error.has_value());
  assert_string_equal(error->c_str(), "PEM: too long: more than 8192 bytes");
}

// Structures that hold an X25519 key, or almost, but not in RFC 8410's
// exact form, with the message for each.
struct der_case {
  key_kind kind;
  std::string_view hex;
  const char *message;
};

#define KEY "77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a"
#define PRIVATE_PREFIX "302e020100300506032b656e04220420"
#define PUBLIC_PREFIX "302a300506032b656e032100"

const der_case der_cases[] = {
    // OneAsymmetricKey of RFC 5958 with the public key in [1].
    {private_key, "3051020101300506032b656e04220420" KEY "812100" KEY,
     "an X25519 private key with its public key attached (PKCS #8 version 2); only version 1, "
     "as openssl writes it, is read"},
    {private_key, PRIVATE_PREFIX KEY "0500", "an X25519 private key followed by 2 more bytes"},
    {public_key, PUBLIC_PREFIX KEY "00", "an X25519 public key followed by 1 more byte"},
    {public_key, PUBLIC_PREFIX, "an X25519 public key cut short: 12 bytes, expected 44"},
    // Parameters, which RFC 8410 says must be absent: NULL.
    {private_key, "3030020100300706032b656e050004220420" KEY,
     "an X25519 private key, but not in the 48-byte form of RFC 8410"},
    // A BIT STRING with an unused bit.
    {public_key, "302a300506032b656e032101" KEY,
     "an X25519 public key, but not in the 44-byte form of RFC 8410"},
    // The private key's OCTET STRING without the inner one.
    {private_key, "302c020100300506032b656e0420" KEY,
     "an X25519 private key, but not in the 48-byte form of RFC 8410"},
    // An object identifier nobody assigned here: 1.3.101.109.
    {public_key, "302a300506032b656d032100" KEY, "a public key of an unknown algorithm, not X25519"},
    {private_key, "0420" KEY, "an unknown structure, not an X25519 private key"},
    {private_key, PUBLIC_PREFIX KEY, "an unknown structure, not an X25519 private key"},
    {public_key, PRIVATE_PREFIX KEY, "an unknown structure, not an X25519 public key"},
    {public_key, "", "an unknown structure, not an X25519 public key"},
    // A length of three bytes, which no key file here needs.
    {public_key, "30830000", "an unknown structure, not an X25519 public key"},
};

void test_der_forms(void **) {
  for (size_t i = 0; i < sizeof der_cases / sizeof der_cases[0]; ++i) {
    const der_case &c = der_cases[i];
    std::vector<uint8_t> der = pem_test_bytes(c.hex);
    key_bytes key{};
    auto error = der_unwrap(key, der, c.kind);
    if (!error) fail_msg("case %zu was accepted", i);
    assert_string_equal(error->c_str(), c.message);
  }
}

// DER files, told from text forms of keys: Alice's keys as `openssl pkey
// -outform DER` writes them, a long-form length, a DER file with a line end
// after it; and texts that are no DER file: the text forms themselves, a
// SEQUENCE cut short or followed by more, another tag, printable bytes that
// happen to form a SEQUENCE, nothing.
struct der_detect_case {
  std::string_view text;
  bool is_der;
};

const der_detect_case der_detect_cases[] = {
    {"\x30\x2e\x02\x01\x00\x30\x05\x06\x03\x2b\x65\x6e\x04\x22\x04\x20"
     "\x77\x07\x6d\x0a\x73\x18\xa5\x7d\x3c\x16\xc1\x72\x51\xb2\x66\x45"
     "\xdf\x4c\x2f\x87\xeb\xc0\x99\x2a\xb1\x77\xfb\xa5\x1d\xb9\x2c\x2a"sv,
     true},
    {"\x30\x2a\x30\x05\x06\x03\x2b\x65\x6e\x03\x21\x00"
     "\x85\x20\xf0\x09\x89\x30\xa7\x54\x74\x8b\x7d\xdc\xb4\x3e\xf7\x5a"
     "\x0d\xbf\x3a\x0d\x26\x38\x1a\xf4\xeb\xa4\xa9\x8e\xaa\x9b\x4e\x6a\n"sv,
     true},
    {"\x30\x81\x03\x02\x01\x00"sv, true},
    {"\x30\x03\x02\x01\x00\r\n"sv, true},
    {"MC4CAQAwBQYDK2VuBCIEIHcHbQpzGKV9PBbBclGyZkXfTC+H68CZKrF3+6UduSwq\n"sv, false},
    {"0000000000000000000000000000000000000000000000000000000000000000\n"sv, false},
    {"-----BEGIN PRIVATE KEY-----\n"sv, false},
    {"\x30\x05\x02\x01\x00"sv, false},
    {"\x30\x03\x02\x01\x00\x00"sv, false},
    {"\x31\x03\x02\x01\x00"sv, false},
    {"0!ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefg"sv, false},
    // Text keys framed as a SEQUENCE by their first two characters, with
    // the line end inside it: base64 ("0+", 43 bytes) and CRLF ("0,", 44).
    {"0+9UqZENnA5+nuBrRJ5ykVQHNE4v+wF8wQo0GRgj+Xw=\n"sv, false},
    {"0,9UqZENnA5+nuBrRJ5ykVQHNE4v+wF8wQo0GRgj+Xw=\r\n"sv, false},
    {""sv, false},
};

void test_der_detect(void **) {
  for (size_t i = 0; i < sizeof der_detect_cases / sizeof der_detect_cases[0]; ++i) {
    if (der_is_der(der_detect_cases[i].text) != der_detect_cases[i].is_der) {
      fail_msg("case %zu: der_is_der is %d", i, !der_detect_cases[i].is_der);
    }
  }
}

}  // namespace

int main(void) {
  const struct CMUnitTest tests[] = {
      cmocka_unit_test(test_pem_openssl_files),
      cmocka_unit_test(test_pem_variants),
      cmocka_unit_test(test_pem_errors),
      cmocka_unit_test(test_der_forms),
      cmocka_unit_test(test_der_detect),
  };
  return cmocka_run_group_tests(tests, NULL, NULL);
}
