// SPDX-License-Identifier: MIT
#include "pem.h"

#include "der.h"

namespace {

constexpr std::string_view pem_begin = "-----BEGIN ";
constexpr std::string_view pem_end = "-----END ";
constexpr std::string_view pem_dashes = "-----";

// The DER of a key, at most 48 bytes, is 64 base64 characters: the one
// body line OpenSSL writes, which wraps lines at 64 characters.
static_assert((der_key_limit + 2) / 3 * 4 <= 64);

// The label of a "-----BEGIN label-----" or "-----END label-----" line, or
// nothing when line is not one.
std::optional<std::string_view> pem_label_of(std::string_view line, std::string_view start) {
  if (!line.starts_with(start) || !line.ends_with(pem_dashes) ||
      line.size() < start.size() + pem_dashes.size()) {
    return std::nullopt;
  }
  return line.substr(start.size(), line.size() - start.size() - pem_dashes.size());
}

// Whether a label can be shown: RFC 7468 labels are upper-case words, and
// nothing else that stands on a BEGIN line is echoed.
bool pem_label_is_plain(std::string_view label) {
  if (label.empty() || label.size() > 40) return false;
  for (char c : label) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')) return false;
  }
  return true;
}

// What is wrong with a block labelled `label` where a key of the given
// kind belongs, or nothing when the label is the one for that kind.
std::optional<std::string> pem_check_label(std::string_view label, key_kind kind,
                                           std::string_view public_hint) {
  std::string wanted(pem_label(kind));
  if (label == wanted) return std::nullopt;
  if (kind == key_kind::private_key && label == "PUBLIC KEY") {
    return "PEM: a PUBLIC KEY where a private key belongs";
  }
  if (kind == key_kind::public_key && label == "PRIVATE KEY") {
    return "PEM: a PRIVATE KEY where a public key belongs (" + std::string(public_hint) + ")";
  }
  if (label == "ENCRYPTED PRIVATE KEY") {
    return "PEM: an ENCRYPTED PRIVATE KEY; decrypt it first with 'openssl pkey'";
  }
  if (!pem_label_is_plain(label)) {
    return "PEM: a block with an unusual label, not '" + wanted + "'";
  }
  return "PEM: a block labelled '" + std::string(label) + "', not '" + wanted + "'";
}

// Collects the body lines up to the END line into body and takes them from
// text; returns what is wrong, or nothing. An empty line (or a lone CR)
// right after the BEGIN line is an empty header section, which OpenSSL
// reads as such, and after it OpenSSL takes a body of one line only; any
// other empty line OpenSSL refuses, and so does this.
std::optional<std::string> pem_take_body(secret_buffer<char, pem_text_limit> &body,
                                         std::string_view &text, std::string_view label) {
  bool headers = false;
  size_t lines = 0;
  for (size_t number = 2;; ++number) {
    if (text.empty()) return "PEM: no END line";
    std::string_view line = pem_take_line(text);
    if (line.starts_with(pem_end)) {
      if (pem_label_of(line, pem_end) != label) {
        return "PEM: the END line does not match the BEGIN line";
      }
      return std::nullopt;
    }
    if (line.empty() && number > 2) {
      return "PEM: line " + std::to_string(number) +
             " is blank; only the line right after BEGIN may be";
    }
    if (line.empty()) {
      headers = true;
      continue;
    }
    if (headers && ++lines > 1) {
      return "PEM: line " + std::to_string(number) +
             ": after the blank line that follows BEGIN the body must be one line";
    }
    body.append(line);
  }
}

}  // namespace

std::string_view pem_label(key_kind kind) {
  return kind == key_kind::private_key ? "PRIVATE KEY" : "PUBLIC KEY";
}

std::string_view pem_take_line(std::string_view &text) {
  size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool pem_is_pem(std::string_view text) { return text.starts_with("-----BEGIN"); }

std::optional<std::string> pem_decode_der(pem_der &der, std::string_view text, key_kind kind,
                                          std::string_view public_hint) {
  if (text.size() > pem_text_limit) {
    return "PEM: too long: more than " + std::to_string(pem_text_limit) + " bytes";
  }
  auto label = pem_label_of(pem_take_line(text), pem_begin);
  if (!label) return "PEM: malformed BEGIN line";
  if (auto wrong = pem_check_label(*label, kind, public_hint)) return wrong;
  secret_buffer<char, pem_text_limit> body;
  if (auto wrong = pem_take_body(body, text, *label)) return wrong;
  if (!codec_trim_end(text).empty()) return "PEM: trailing garbage after the END line";
  if (body.size() == 0) return "PEM: empty body";
  auto size = codec_base64_decode(der.storage(), std::string_view(body.data(), body.size()));
  if (!size) return "PEM: the body is not base64";
  der.resize(*size);
  return std::nullopt;
}

std::optional<std::string> pem_decode(key_bytes &key, std::string_view text, key_kind kind) {
  pem_der der;
  if (auto wrong = pem_decode_der(der, text, kind, "x25519 pubkey prints its public key")) {
    return wrong;
  }
  if (auto wrong = der_unwrap(key, der.items(), kind)) return "PEM: " + *wrong;
  return std::nullopt;
}

void pem_encode(secret_text &out, const key_bytes &key, key_kind kind) {
  der_key der;
  der_wrap(der, key, kind);
  out.append(pem_begin);
  out.append(pem_label(kind));
  out.append("-----\n");
  codec_base64_encode(out, der.items());
  out.append("\n");
  out.append(pem_end);
  out.append(pem_label(kind));
  out.append(pem_dashes);
}
