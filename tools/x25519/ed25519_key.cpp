// SPDX-License-Identifier: MIT
#include "ed25519_key.h"

#include "pem.h"
#include "secret.h"

#include <algorithm>
#include <array>

namespace {

// RFC 8410: the X25519 structures of der.cpp with the OID 1.3.101.112 of
// Ed25519. PrivateKeyInfo ::= SEQUENCE (46) { INTEGER 0, SEQUENCE (5)
// { OID }, OCTET STRING (34) { OCTET STRING (32) { the seed } } }, as
// 'openssl genpkey -algorithm ED25519' writes it, and SubjectPublicKeyInfo
// ::= SEQUENCE (42) { SEQUENCE (5) { OID }, BIT STRING (33) { the key } }.
constexpr std::array<uint8_t, 16> ed25519_private_prefix = {
    0x30, 0x2e, 0x02, 0x01, 0x00, 0x30, 0x05, 0x06, 0x03, 0x2b, 0x65, 0x70, 0x04, 0x22, 0x04, 0x20};
constexpr std::array<uint8_t, 12> ed25519_public_prefix = {0x30, 0x2a, 0x30, 0x05, 0x06, 0x03,
                                                           0x2b, 0x65, 0x70, 0x03, 0x21, 0x00};
// Where the OID's last byte sits in both: 0x6e there would be X25519.
constexpr size_t ed25519_private_oid_end = 11;
constexpr size_t ed25519_public_oid_end = 8;

// The DER of a PEM block, read by the tool's one PEM reader (pem.cpp), then
// matched against the structure of the given kind.
std::optional<std::string> ed25519_pem_decode(key_bytes &key, std::string_view text,
                                              key_kind kind) {
  pem_der der;
  if (auto wrong = pem_decode_der(der, text, kind, "openssl pkey -pubout prints its public key")) {
    return wrong;
  }

  const bool is_private = kind == key_kind::private_key;
  std::span<const uint8_t> prefix = is_private ? std::span<const uint8_t>(ed25519_private_prefix)
                                               : std::span<const uint8_t>(ed25519_public_prefix);
  std::span<const uint8_t> held = der.items();
  if (held.size() == prefix.size() + key.size() &&
      std::ranges::equal(held.first(prefix.size()), prefix)) {
    std::ranges::copy(held.subspan(prefix.size()), key.begin());
    return std::nullopt;
  }
  const size_t oid_end = is_private ? ed25519_private_oid_end : ed25519_public_oid_end;
  if (held.size() > oid_end && held[oid_end] == 0x6e &&
      std::ranges::equal(held.first(oid_end), prefix.first(oid_end))) {
    return "PEM: an X25519 key, not Ed25519: it needs no conversion";
  }
  return std::string("PEM: not an Ed25519 ") + (is_private ? "private key in the 48-byte PKCS #8 form 'openssl genpkey -algorithm ED25519' writes"
                                                           : "public key (SubjectPublicKeyInfo)");
}

}  // namespace

std::optional<std::string> ed25519_key_decode(key_bytes &key, std::string_view text,
                                              key_format format, key_kind kind) {
  if (pem_is_pem(text)) return ed25519_pem_decode(key, text, kind);
  return codec_decode(key, text, format, kind);
}

void ed25519_pem_encode_public(secret_text &out, const key_bytes &key) {
  std::array<uint8_t, ed25519_public_prefix.size() + 32> der;
  std::ranges::copy(ed25519_public_prefix, der.begin());
  std::ranges::copy(key, der.begin() + ed25519_public_prefix.size());
  const std::string label(pem_label(key_kind::public_key));
  out.append("-----BEGIN " + label + "-----\n");
  codec_base64_encode(out, der);
  out.append("\n-----END " + label + "-----");
}
