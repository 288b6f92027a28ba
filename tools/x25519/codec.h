// Text forms of 32-byte keys: base64 (44 characters, the last one '=') as
// the established X25519 key tools print them, and 64 hexadecimal digits.
#ifndef X25519_CODEC_H
#define X25519_CODEC_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using key_bytes = std::array<uint8_t, 32>;

enum class key_format { base64, hex };

// The text form of key, without a line end.
std::string codec_encode(const key_bytes &key, key_format format);

// Decodes text, which holds exactly one key and nothing else, into key.
// Returns what is wrong with text, or nothing on success; on failure key is
// left unspecified. Only the canonical form is accepted, so one key has one
// text form.
std::optional<std::string> codec_decode(key_bytes &key, std::string_view text,
                                        key_format format);

#endif
