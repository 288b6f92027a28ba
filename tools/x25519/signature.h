// SPDX-License-Identifier: MIT
// Ed25519 signatures as the tool reads and writes them: the 64 bytes
// themselves, as 'openssl pkeyutl -sign' writes them to a file, or one line
// of text, 88 characters of base64 (the padding '==' last) or with --hex
// 128 hexadecimal digits, followed by nothing but whitespace.
#ifndef X25519_SIGNATURE_H
#define X25519_SIGNATURE_H

#include "codec.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using signature_bytes = std::array<uint8_t, 64>;

// Appends the text form of sig, base64 or hex, without a line end.
void signature_encode(secret_text &out, const signature_bytes &sig, key_format format);

// Decodes the contents of a signature file: exactly 64 bytes are the
// signature itself; anything else is read as text, base64 in its
// canonical form or, with format hex, hexadecimal digits in either case.
// Returns what is wrong, or nothing on success.
std::optional<std::string> signature_decode(signature_bytes &sig, std::string_view contents,
                                            key_format format);

#endif
