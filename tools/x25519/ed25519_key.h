// SPDX-License-Identifier: MIT
// Ed25519 keys as the convert command reads them: an OpenSSL PEM block
// (PRIVATE KEY, PKCS #8, of the 32-byte seed; PUBLIC KEY,
// SubjectPublicKeyInfo, of the 32-byte encoded point), or the 32 bytes
// themselves in base64 or hex.
#ifndef X25519_ED25519_KEY_H
#define X25519_ED25519_KEY_H

#include "codec.h"

#include <optional>
#include <string>
#include <string_view>

// Decodes one Ed25519 key of the given kind from text, a PEM block when
// text starts with its BEGIN line and otherwise one key in format. Returns
// what is wrong, or nothing on success. As for X25519 keys, a message about
// a private key names no character of it.
std::optional<std::string> ed25519_key_decode(key_bytes &key, std::string_view text,
                                              key_format format, key_kind kind);

// Appends the PEM block (PUBLIC KEY, SubjectPublicKeyInfo) of an Ed25519
// public key, without its last line end: what 'openssl pkey -pubout' writes.
void ed25519_pem_encode_public(secret_text &out, const key_bytes &key);

#endif
