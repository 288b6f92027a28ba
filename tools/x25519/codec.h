// SPDX-License-Identifier: MIT
// Text forms of 32-byte keys: base64 (44 characters, the last one '=') as
// the established X25519 key tools print them, and 64 hexadecimal digits;
// and base64 of any bytes, for the bodies of PEM blocks.
#ifndef X25519_CODEC_H
#define X25519_CODEC_H

#include "secret.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

using key_bytes = std::array<uint8_t, 32>;

enum class key_format { base64, hex };

// Whose key a text holds. A message about a private key names positions
// only, never a character of the text, which may be the key itself in
// another form.
enum class key_kind { private_key, public_key };

// Appends the text form of key, without a line end.
void codec_encode(secret_text &out, const key_bytes &key, key_format format);

// Decodes text, which holds exactly one key followed by nothing but
// whitespace (a key file's line ends, blank lines, a Windows editor's CR),
// into key. Returns what is wrong with text, or nothing on success; on
// failure key is left unspecified. Only the canonical form is accepted, so
// one key has one text form.
std::optional<std::string> codec_decode(key_bytes &key, std::string_view text,
                                        key_format format, key_kind kind);

// What text starts with when it starts with a byte-order mark (UTF-8, or
// UTF-16 in either byte order), as an error message; nothing otherwise.
// An editor may save a key file so, and the mark is then named rather than
// called an unexpected character.
std::optional<std::string> codec_byte_order_mark(std::string_view text);

// Whether c is whitespace that may follow a key: space, tab, CR, LF, and
// the vertical tab and form feed that `wg` accepts there as well.
bool codec_is_space(char c);

// text without the whitespace at its end.
std::string_view codec_trim_end(std::string_view text);

// Appends the base64 form of bytes with its padding, in one line.
void codec_base64_encode(secret_text &out, std::span<const uint8_t> bytes);

// Decodes padded, canonical base64 (whole groups of four characters, zero
// unused bits) into out. Returns the number of bytes, or nothing when text
// is not such base64 or does not fit into out.
std::optional<size_t> codec_base64_decode(std::span<uint8_t> out, std::string_view text);

#endif
