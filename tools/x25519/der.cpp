// SPDX-License-Identifier: MIT
#include "der.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// RFC 8410 section 7: PrivateKeyInfo ::= SEQUENCE (46 bytes) { INTEGER 0
// (version 1), AlgorithmIdentifier ::= SEQUENCE (5) { OID 1.3.101.110 },
// OCTET STRING (34) { OCTET STRING (32) { the key } } }.
constexpr std::array<uint8_t, 16> der_private_prefix = {
    0x30, 0x2e, 0x02, 0x01, 0x00, 0x30, 0x05, 0x06, 0x03, 0x2b, 0x65, 0x6e, 0x04, 0x22, 0x04, 0x20};

// RFC 8410 section 4: SubjectPublicKeyInfo ::= SEQUENCE (42) {
// AlgorithmIdentifier ::= SEQUENCE (5) { OID 1.3.101.110 }, BIT STRING (33)
// { no unused bits, the key } }.
constexpr std::array<uint8_t, 12> der_public_prefix = {0x30, 0x2a, 0x30, 0x05, 0x06, 0x03,
                                                       0x2b, 0x65, 0x6e, 0x03, 0x21, 0x00};

constexpr uint8_t der_integer = 0x02;
constexpr uint8_t der_object_identifier = 0x06;
constexpr uint8_t der_sequence = 0x30;

std::span<const uint8_t> der_prefix(key_kind kind) {
  if (kind == key_kind::private_key) return der_private_prefix;
  return der_public_prefix;
}

// The size of the structure: its prefix and the key.
size_t der_exact_size(key_kind kind) { return der_prefix(kind).size() + key_bytes().size(); }

// An object identifier, by the contents of its DER encoding, and its name.
struct der_name {
  std::span<const uint8_t> oid;
  std::string_view name;
};

constexpr uint8_t oid_x25519[] = {0x2b, 0x65, 0x6e};   // 1.3.101.110, RFC 8410
constexpr uint8_t oid_x448[] = {0x2b, 0x65, 0x6f};     // 1.3.101.111
constexpr uint8_t oid_ed25519[] = {0x2b, 0x65, 0x70};  // 1.3.101.112
constexpr uint8_t oid_ed448[] = {0x2b, 0x65, 0x71};    // 1.3.101.113
constexpr uint8_t oid_ec[] = {0x2a, 0x86, 0x48, 0xce, 0x3d, 0x02, 0x01};  // 1.2.840.10045.2.1
constexpr uint8_t oid_rsa[] = {0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d, 0x01, 0x01, 0x01};  // PKCS #1
constexpr uint8_t oid_p256[] = {0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01, 0x07};  // ...3.1.7
constexpr uint8_t oid_p384[] = {0x2b, 0x81, 0x04, 0x00, 0x22};  // 1.3.132.0.34
constexpr uint8_t oid_p521[] = {0x2b, 0x81, 0x04, 0x00, 0x23};  // 1.3.132.0.35

constexpr der_name der_algorithms[] = {
    {oid_x25519, "X25519"}, {oid_x448, "X448"}, {oid_ed25519, "Ed25519"},
    {oid_ed448, "Ed448"},   {oid_ec, "EC"},     {oid_rsa, "RSA"},
};
constexpr der_name der_curves[] = {{oid_p256, "P-256"}, {oid_p384, "P-384"}, {oid_p521, "P-521"}};

// The name of oid in names, or an empty view.
template <size_t count>
std::string_view der_lookup(std::span<const uint8_t> oid, const der_name (&names)[count]) {
  for (const der_name &known : names) {
    if (std::ranges::equal(oid, known.oid)) return known.name;
  }
  return {};
}

// One DER item: its tag and its contents.
struct der_item {
  uint8_t tag;
  std::span<const uint8_t> contents;
};

// Takes the item at the front of der; nothing when der does not start with
// a whole item whose length has at most two bytes (64 KiB, far beyond any
// key file the tool reads).
std::optional<der_item> der_take(std::span<const uint8_t> &der) {
  if (der.size() < 2) return std::nullopt;
  size_t header = 2;
  size_t length = der[1];
  if (length == 0x81 || length == 0x82) {
    size_t length_bytes = length & 0x7f;
    if (der.size() < header + length_bytes) return std::nullopt;
    length = 0;
    for (size_t i = 0; i < length_bytes; ++i) length = length << 8 | der[header + i];
    header += length_bytes;
  } else if (length >= 0x80) {
    return std::nullopt;
  }
  if (der.size() - header < length) return std::nullopt;
  der_item item{der[0], der.subspan(header, length)};
  der = der.subspan(header + length);
  return item;
}

// The parts of a PrivateKeyInfo (which starts with its version) or a
// SubjectPublicKeyInfo that name its key.
struct der_algorithm {
  std::span<const uint8_t> version;    // a private key's
  std::span<const uint8_t> oid;        // the algorithm
  std::span<const uint8_t> parameter;  // the curve of an EC key
};

std::optional<der_algorithm> der_algorithm_of(std::span<const uint8_t> der, key_kind kind) {
  auto outer = der_take(der);
  if (!outer || outer->tag != der_sequence) return std::nullopt;
  std::span<const uint8_t> fields = outer->contents;
  der_algorithm found{};
  if (kind == key_kind::private_key) {
    auto version = der_take(fields);
    if (!version || version->tag != der_integer) return std::nullopt;
    found.version = version->contents;
  }
  auto identifier = der_take(fields);
  if (!identifier || identifier->tag != der_sequence) return std::nullopt;
  std::span<const uint8_t> parts = identifier->contents;
  auto oid = der_take(parts);
  if (!oid || oid->tag != der_object_identifier) return std::nullopt;
  found.oid = oid->contents;
  auto parameter = der_take(parts);
  if (parameter && parameter->tag == der_object_identifier) found.parameter = parameter->contents;
  return found;
}

std::string der_x25519_name(key_kind kind) {
  return kind == key_kind::private_key ? "an X25519 private key" : "an X25519 public key";
}

// What an X25519 key structure with RFC 8410's prefix but another length
// holds.
std::string der_describe_length(key_kind kind, size_t size) {
  size_t exact = der_exact_size(kind);
  if (size < exact) {
    return der_x25519_name(kind) + " cut short: " + std::to_string(size) + " bytes, expected " +
           std::to_string(exact);
  }
  size_t more = size - exact;
  return der_x25519_name(kind) + " followed by " + std::to_string(more) +
         (more == 1 ? " more byte" : " more bytes");
}

// What an X25519 key structure without RFC 8410's prefix holds.
std::string der_describe_x25519(key_kind kind, const der_algorithm &algorithm) {
  constexpr uint8_t version_2[] = {0x01};
  if (kind == key_kind::private_key && std::ranges::equal(algorithm.version, version_2)) {
    return der_x25519_name(kind) +
           " with its public key attached (PKCS #8 version 2); only version 1, as openssl "
           "writes it, is read";
  }
  return der_x25519_name(kind) + ", but not in the " + std::to_string(der_exact_size(kind)) +
         "-byte form of RFC 8410";
}

std::string der_describe(std::span<const uint8_t> der, key_kind kind) {
  std::string what = kind == key_kind::private_key ? "private key" : "public key";
  auto algorithm = der_algorithm_of(der, kind);
  if (!algorithm) return "an unknown structure, not an X25519 " + what;
  std::string_view name = der_lookup(algorithm->oid, der_algorithms);
  if (name.empty()) return "a " + what + " of an unknown algorithm, not X25519";
  if (name == "X25519") return der_describe_x25519(kind, *algorithm);
  // Every name in the table is read with a leading vowel sound.
  std::string text = "an " + std::string(name) + " " + what;
  if (name == "EC") {
    std::string_view curve = der_lookup(algorithm->parameter, der_curves);
    text += curve.empty() ? " on another curve" : " on the curve " + std::string(curve);
  }
  text += ", not X25519";
  // An Ed25519 key has an X25519 key of the same secret or point, which the
  // tool's convert command prints.
  if (name == "Ed25519") {
    text += kind == key_kind::private_key
                ? "; 'x25519 convert' makes the X25519 key of it"
                : "; 'x25519 convert --public' makes the X25519 key of it";
  }
  return text;
}

}  // namespace

void der_wrap(der_key &out, const key_bytes &key, key_kind kind) {
  out.append(der_prefix(kind));
  out.append(key);
}

std::optional<std::string> der_unwrap(key_bytes &key, std::span<const uint8_t> der,
                                      key_kind kind) {
  std::span<const uint8_t> prefix = der_prefix(kind);
  bool has_prefix =
      der.size() >= prefix.size() && std::ranges::equal(der.first(prefix.size()), prefix);
  if (!has_prefix) return der_describe(der, kind);
  if (der.size() != der_exact_size(kind)) return der_describe_length(kind, der.size());
  // The length is the key's own, so that GCC 12 sees the copy fits (on some
  // targets it otherwise warns of an overflow that cannot happen).
  std::ranges::copy(der.subspan(prefix.size(), key.size()), key.begin());
  return std::nullopt;
}

bool der_is_der(std::string_view text) {
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t *>(text.data()), text.size());
  std::span<const uint8_t> rest = bytes;
  auto item = der_take(rest);
  if (!item || item->tag != der_sequence) return false;
  for (uint8_t byte : rest) {
    if (!codec_is_space(static_cast<char>(byte))) return false;
  }
  // White space does not count: a base64 key whose first two characters
  // read as a SEQUENCE of the right length ("0+", 43 bytes) ends in its
  // newline inside that SEQUENCE.
  return std::ranges::any_of(bytes.first(bytes.size() - rest.size()), [](uint8_t byte) {
    return (byte < 0x20 || byte > 0x7e) && !codec_is_space(static_cast<char>(byte));
  });
}
