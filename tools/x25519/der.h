// SPDX-License-Identifier: MIT
// The two DER structures of RFC 8410 that hold an X25519 key: PKCS #8
// PrivateKeyInfo (version 1) for a private key, SubjectPublicKeyInfo for a
// public key. DER gives each key exactly one encoding, a fixed prefix
// followed by the 32 key bytes, so a key is read by comparing bytes, not by
// parsing; any other structure is only looked into far enough to name it.
#ifndef X25519_DER_H
#define X25519_DER_H

#include "codec.h"

#include <optional>
#include <span>
#include <string>

// The longer of the two structures: 16 bytes of prefix and the key.
constexpr size_t der_key_limit = 48;
using der_key = secret_buffer<uint8_t, der_key_limit>;

// Appends the structure of the given kind that holds key.
void der_wrap(der_key &out, const key_bytes &key, key_kind kind);

// Reads key out of der, which must be exactly the structure of the given
// kind. Returns what der holds instead (another algorithm, another form of
// an X25519 key, bytes after it, an unknown structure), or nothing on
// success. The message never shows a byte of der.
std::optional<std::string> der_unwrap(key_bytes &key, std::span<const uint8_t> der,
                                      key_kind kind);

// Whether text is a DER file rather than a text form of a key: one whole
// SEQUENCE, followed by nothing but whitespace, with at least one byte that
// is neither printable ASCII nor whitespace. No text form of a key passes:
// base64 and hex are printable, and a PEM block starts with '-'.
bool der_is_der(std::string_view text);

#endif
