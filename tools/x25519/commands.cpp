// SPDX-License-Identifier: MIT
#include "commands.h"

#include "curve25519_basic.h"
#include "ed25519_key.h"
#include "failure.h"
#include "key_file.h"
#include "key_io.h"
#include "pem.h"
#include "signature.h"

#include <cerrno>

#include <sys/stat.h>

namespace {

// Clamps a scalar as RFC 7748 section 5 decodes it, so the stored key is the
// scalar that is used: the low three bits cleared, bit 255 cleared, bit 254
// set.
void command_clamp(key_bytes &scalar) {
  scalar[0] &= 248;
  scalar[31] &= 127;
  scalar[31] |= 64;
}

// Whether every byte is zero, looking at all of them whatever they hold.
bool command_is_all_zero(const key_bytes &bytes) {
  uint8_t seen = 0;
  for (uint8_t byte : bytes) seen |= byte;
  return seen == 0;
}

// The public key of a private key: its X25519 multiple of the base point 9.
void command_public_key(key_bytes &public_key, const key_bytes &private_key) {
  crypto_scalarmult_base(public_key.data(), private_key.data());
}

// Appends the output of a key with its line end: a PEM block with --pem,
// otherwise its text form.
void command_encode(secret_text &out, const key_bytes &key, key_kind kind,
                    const command_options &options) {
  if (options.pem) {
    pem_encode(out, key, kind);
  } else {
    codec_encode(out, key, options.format);
  }
  out.push_back('\n');
}

// A PEER_PUBLIC that is not a key but names a file is most likely the
// peer's key file: the hint points to --peer.
std::string command_peer_file_hint(const std::string &operand) {
  struct stat status;
  if (operand.empty() || stat(operand.c_str(), &status) != 0) return "";
  return " ('" + operand + "' is a file: read the key from it with --peer " + operand + ")";
}

// Writes a private key's output to --out FILE or to standard output.
void command_write_private(const key_bytes &key, const command_options &options) {
  secret_text text;
  command_encode(text, key, key_kind::private_key, options);
  if (options.out_file) {
    key_file_write(*options.out_file, text.view(), options.force);
  } else {
    key_io_write_private_stdout(text.view());
  }
}

// Reads an Ed25519 key for convert. --public chooses which kind is read, so
// a PEM block of the other kind is named with the command line that reads
// it.
std::optional<std::string> command_convert_decode(key_bytes &key, std::string_view text,
                                                  key_format format, key_kind kind) {
  auto error = ed25519_key_decode(key, text, format, kind);
  if (!error) return std::nullopt;
  key_kind other = kind == key_kind::private_key ? key_kind::public_key : key_kind::private_key;
  if (pem_take_line(text) != "-----BEGIN " + std::string(pem_label(other)) + "-----") return error;
  return kind == key_kind::private_key
             ? "PEM: a PUBLIC KEY where a private key belongs; 'x25519 convert --public' reads a "
               "public key"
             : "PEM: a PRIVATE KEY where a public key belongs; 'x25519 convert' without "
               "'--public' reads a private key";
}

}  // namespace

void command_genkey(const command_options &options) {
  secret_key key;
  key_bytes public_key;
  // The library's random source, the tool's only one. It leaves errno as
  // the failed call set it, and unset when the call returned no bytes.
  errno = 0;
  if (curve25519_basic_keypair(public_key.data(), key.bytes.data()) != 0) {
    int error = errno;
    throw failure{exit_bad_input,
                  "cannot read random bytes: " +
                      (error != 0 ? failure_reason(error)
                                  : std::string("the system's random source gave none"))};
  }
  command_clamp(key.bytes);
  command_write_private(key.bytes, options);
}

// An Ed25519 private key (its seed) becomes the X25519 private key of the
// same secret, clamped as genkey's keys are; an Ed25519 public key becomes
// the X25519 public key of the same point, and keys that the library
// refuses (not canonical, not on the curve, not of the prime order) are
// refused here.
void command_convert(const command_options &options) {
  if (options.ed25519_public) {
    key_bytes ed25519_public;
    key_io_read_with(ed25519_public, options.key_file, options.format, key_kind::public_key,
                     command_convert_decode, "Ed25519 public key");
    key_bytes public_key;
    if (curve25519_basic_public_from_ed25519(public_key.data(), ed25519_public.data()) != 0) {
      throw failure{exit_bad_input,
                    "refused: the Ed25519 public key is not canonical, not a point of the "
                    "curve, or not of the prime order of its base point"};
    }
    secret_text text;
    command_encode(text, public_key, key_kind::public_key, options);
    key_io_write_stdout(text.view());
    return;
  }
  secret_key seed;
  key_io_read_with(seed.bytes, options.key_file, options.format, key_kind::private_key,
                   command_convert_decode, "Ed25519 private key");
  secret_key key;
  (void)curve25519_basic_secret_from_ed25519(key.bytes.data(), seed.bytes.data());
  command_write_private(key.bytes, options);
}

void command_pubkey(const command_options &options) {
  if (options.ed25519) {
    // The Ed25519 public key of an Ed25519 private key (its seed).
    secret_key seed;
    key_io_read_with(seed.bytes, options.key_file, options.format, key_kind::private_key,
                     ed25519_key_decode, "Ed25519 private key");
    key_bytes public_key;
    (void)curve25519_basic_ed25519_public_key(public_key.data(), seed.bytes.data());
    secret_text text;
    if (options.pem) {
      ed25519_pem_encode_public(text, public_key);
    } else {
      codec_encode(text, public_key, options.format);
    }
    text.push_back('\n');
    key_io_write_stdout(text.view());
    return;
  }
  secret_key key;
  key_io_read(key.bytes, options.key_file, options.format, key_kind::private_key);
  key_bytes public_key;
  command_public_key(public_key, key.bytes);
  secret_text text;
  command_encode(text, public_key, key_kind::public_key, options);
  key_io_write_stdout(text.view());
}

void command_shared(const command_options &options) {
  key_bytes peer;
  if (options.peer_file) {
    key_io_read(peer, options.peer_file, options.format, key_kind::public_key);
  } else if (auto error = key_io_decode(peer, options.peer, options.format, key_kind::public_key)) {
    throw failure{exit_bad_input, "peer public key: " + *error + command_peer_file_hint(options.peer)};
  }
  secret_key key;
  key_io_read(key.bytes, options.key_file, options.format, key_kind::private_key);
  secret_key shared;
  crypto_scalarmult(shared.bytes.data(), key.bytes.data(), peer.data());
  if (command_is_all_zero(shared.bytes)) {
    throw failure{exit_bad_input,
                  "refused: the shared secret is all zeros, so the peer public key has small "
                  "order (RFC 7748 section 6.1)"};
  }
  secret_text text;
  codec_encode(text, shared.bytes, options.format);
  text.push_back('\n');
  key_io_write_stdout(text.view());
}

// The signature of standard input by an Ed25519 private key: a PEM block as
// 'openssl genpkey -algorithm ED25519' writes it, or the 32-byte seed in
// base64 or hex. Written as text, or as the 64 bytes that 'openssl pkeyutl
// -sign' writes.
void command_sign(const command_options &options) {
  secret_key seed;
  key_io_read_with(seed.bytes, options.key_file, options.format, key_kind::private_key,
                   ed25519_key_decode, "Ed25519 private key");
  const std::vector<uint8_t> message = key_io_read_message();
  signature_bytes sig;
  (void)curve25519_basic_ed25519_sign(sig.data(), message.data(), message.size(),
                                      seed.bytes.data());
  secret_text text;
  if (options.raw) {
    text.append(std::string_view(reinterpret_cast<const char *>(sig.data()), sig.size()));
  } else {
    signature_encode(text, sig, options.format);
    text.push_back('\n');
  }
  key_io_write_stdout(text.view());
}

// Whether the signature in its file is the Ed25519 public key's signature
// of standard input (see curve25519_basic_ed25519_verify for what is
// refused).
void command_verify(const command_options &options) {
  key_bytes public_key;
  if (options.peer_file) {
    key_io_read_with(public_key, options.peer_file, options.format, key_kind::public_key,
                     ed25519_key_decode, "Ed25519 public key");
  } else if (auto error = ed25519_key_decode(public_key, options.peer, options.format,
                                             key_kind::public_key)) {
    throw failure{exit_bad_input,
                  "Ed25519 public key: " + *error + command_peer_file_hint(options.peer)};
  }
  std::array<char, 512> contents;
  const size_t size = key_io_read_file(*options.signature_file, contents, "signature");
  signature_bytes sig;
  if (auto error = signature_decode(sig, std::string_view(contents.data(), size), options.format)) {
    throw failure{exit_bad_input, "signature file '" + *options.signature_file + "': " + *error};
  }
  const std::vector<uint8_t> message = key_io_read_message();
  if (curve25519_basic_ed25519_verify(sig.data(), message.data(), message.size(),
                                      public_key.data()) != 0) {
    throw failure{exit_bad_input,
                  "refused: the signature is not valid for this message and public key"};
  }
  key_io_write_stdout("valid\n");
}
