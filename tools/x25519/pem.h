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

// The DER a PEM block of a key holds: room for what pem_text_limit allows.
constexpr size_t pem_der_limit = pem_text_limit / 4 * 3;
using pem_der = secret_buffer<uint8_t, pem_der_limit>;

// Decodes one PEM block, the one reader of the tool's key blocks: labelled
// for a key of the given kind ("PRIVATE KEY" or "PUBLIC KEY"), read as
// `openssl pkey` reads it, followed by nothing but whitespace, into the DER
// of its body. Lines may end in LF or CR LF and the body may be wrapped at
// any width; one blank line (or a lone CR) may follow the BEGIN line, an
// empty header section to OpenSSL, which then takes a body of one line
// only, and any other blank line is refused, as OpenSSL refuses it. Returns what is wrong, or nothing on success; for a
// PRIVATE KEY where a public key belongs the message ends in
// public_hint, what gives the public key instead. The message never shows
// the body of the block.
std::optional<std::string> pem_decode_der(pem_der &der, std::string_view text, key_kind kind,
                                          std::string_view public_hint);

// Decodes one PEM block holding an X25519 key of the given kind (the
// structures of der.h) into key, as pem_decode_der reads it. Returns what
// is wrong, or nothing on success.
std::optional<std::string> pem_decode(key_bytes &key, std::string_view text, key_kind kind);

// Appends the PEM block of key, without its last line end: byte for byte
// what `openssl pkey` writes for the same key.
void pem_encode(secret_text &out, const key_bytes &key, key_kind kind);

#endif
