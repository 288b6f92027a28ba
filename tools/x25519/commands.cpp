#include "commands.h"

#include "curve25519_basic.h"
#include "failure.h"
#include "key_io.h"
#include "random.h"

namespace {

// Key material that is wiped when it goes out of scope.
struct secret {
  key_bytes bytes{};
  secret() = default;
  secret(const secret &) = delete;
  secret &operator=(const secret &) = delete;
  ~secret() { key_io_wipe(bytes.data(), bytes.size()); }
};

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

}  // namespace

void command_genkey(const command_options &options) {
  secret key;
  random_fill(key.bytes.data(), key.bytes.size());
  command_clamp(key.bytes);
  wiped_string text{codec_encode(key.bytes, options.format)};
  if (options.out_file) {
    key_io_write_file(*options.out_file, text.text, options.force);
  } else {
    key_io_write_stdout(text.text);
  }
}

void command_pubkey(const command_options &options) {
  secret key;
  key_io_read(key.bytes, options.key_file, options.format, "private key");
  key_bytes public_key;
  crypto_scalarmult_base(public_key.data(), key.bytes.data());
  key_io_write_stdout(codec_encode(public_key, options.format));
}

void command_shared(const command_options &options) {
  key_bytes peer;
  if (auto error = codec_decode(peer, options.peer, options.format)) {
    throw failure{exit_bad_input, "peer public key: " + *error};
  }
  secret key;
  key_io_read(key.bytes, options.key_file, options.format, "private key");
  secret shared;
  curve25519(shared.bytes.data(), key.bytes.data(), peer.data());
  if (command_is_all_zero(shared.bytes)) {
    throw failure{exit_bad_input,
                  "refused: the shared secret is all zeros, so the peer public key has small "
                  "order (RFC 7748 section 6.1)"};
  }
  wiped_string text{codec_encode(shared.bytes, options.format)};
  key_io_write_stdout(text.text);
}
