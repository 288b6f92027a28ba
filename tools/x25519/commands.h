// SPDX-License-Identifier: MIT
// The tool's six commands, on options the command line has already
// checked. Each writes its one result only after every check passed, and
// throws a failure otherwise.
#ifndef X25519_COMMANDS_H
#define X25519_COMMANDS_H

#include "codec.h"

#include <optional>
#include <string>

struct command_options {
  key_format format = key_format::base64;
  bool pem = false;                      // write a key as a PEM block
  std::optional<std::string> key_file;   // private key source; standard input if empty
  std::optional<std::string> out_file;   // genkey's destination; standard output if empty
  bool force = false;                    // genkey may replace out_file
  std::string peer;                      // shared's PEER_PUBLIC
  std::optional<std::string> peer_file;  // or the file that holds it
  bool ed25519_public = false;           // convert reads an Ed25519 public key
  bool ed25519 = false;                  // pubkey reads an Ed25519 private key
  bool raw = false;                      // sign writes the signature's 64 bytes
  std::optional<std::string> signature_file;  // verify's signature
};

void command_genkey(const command_options &options);
void command_pubkey(const command_options &options);
void command_shared(const command_options &options);
void command_convert(const command_options &options);
void command_sign(const command_options &options);
void command_verify(const command_options &options);

#endif
