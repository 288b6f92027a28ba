// SPDX-License-Identifier: MIT
// PEM blocks (RFC 7468) of X25519 keys, as OpenSSL writes them: "PRIVATE
// KEY" around the PKCS #8 structure of a private key (`openssl genpkey`),
// "PUBLIC KEY" around the SubjectPublicKeyInfo of a public key (`openssl
// pkey -pubout`).
#ifndef X25519_PEM_H
#define X25519_PEM_H

#include "codec.h"

#include <optional>
#include <string>
#include <string_view>

// The longest PEM text read: room for the PEM block of a 4096-bit RSA key,
// so that one is named rather than called too long.
constexpr size_t pem_text_limit = 8192;

// The label of the block that holds a key of the given kind: "PRIVATE KEY"
// or "PUBLIC KEY", whatever the key's algorithm.
std::string_view pem_label(key_kind kind);

// Takes the first line from text, without its LF or CR LF.
std::string_view pem_take_line(std::string_view &text);

// Whether text is meant as a PEM block: it starts with "-----BEGIN".
bool pem_is_pem(std::string_view text);

// Decodes one PEM block holding an X25519 key of the given kind, followed
// by nothing but whitespace, into key; its lines may end in LF or CR LF.
// Returns what is wrong, or nothing on success. The message never shows the
// body of the block.
std::optional<std::string> pem_decode(key_bytes &key, std::string_view text, key_kind kind);

// Appends the PEM block of key, without its last line end: byte for byte
// what `openssl pkey` writes for the same key.
void pem_encode(secret_text &out, const key_bytes &key, key_kind kind);

#endif
