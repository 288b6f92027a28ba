// SPDX-License-Identifier: MIT
// The C++ interface of curve25519_basic, over the C functions of
// curve25519_basic.h; C++17 or later.
//
//   key            32 bytes, little-endian: a public key, an Ed25519 public key
//   secret_key     32 secret bytes, wiped when destroyed and when moved from
//   key_pair       a public key and its secret key
//
//   public_key(secret)                   X25519(secret, 9)
//   shared_secret(secret, peer)          X25519(secret, peer), empty when all zero
//   make_key_pair()                      from the system's random source
//   public_from_ed25519(ed25519_public)  empty for a key that is refused
//   secret_from_ed25519(ed25519_seed)
//
//   signature                              64 bytes: an Ed25519 signature R || S
//   ed25519_public_key(seed)               the Ed25519 public key of a seed
//   ed25519_sign(message, size, seed)      the signature of a message
//   ed25519_verify(sig, message, size, pk) whether sig is pk's of the message
// (sign and verify also take any contiguous container of bytes, with data()
// and size(), in place of the pointer and the size).
//
// Every result that reports a refusal or a failure is [[nodiscard]]: an
// ignored empty optional is a key that was never checked.
#ifndef CURVE25519_BASIC_HPP
#define CURVE25519_BASIC_HPP

#if __cplusplus < 201703L
#error "curve25519_basic.hpp needs C++17 or later"
#endif

#include "curve25519_basic.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace curve25519_basic {

using key = std::array<uint8_t, 32>;
using signature = std::array<uint8_t, 64>;

// 32 secret bytes, wiped when destroyed; a copy is wiped in turn, and a
// move leaves its source all zero. The wipe writes through a volatile pointer, which no optimiser
// may drop.
class secret_key {
 public:
  secret_key() noexcept : bytes_{} {}
  explicit secret_key(const key &bytes) noexcept : bytes_(bytes) {}
  secret_key(const secret_key &other) noexcept = default;
  secret_key(secret_key &&other) noexcept : bytes_(other.bytes_) { other.wipe(); }
  secret_key &operator=(const secret_key &other) noexcept = default;
  secret_key &operator=(secret_key &&other) noexcept {
    if (this != &other) {
      bytes_ = other.bytes_;
      other.wipe();
    }
    return *this;
  }
  ~secret_key() { wipe(); }

  uint8_t *data() noexcept { return bytes_.data(); }
  const uint8_t *data() const noexcept { return bytes_.data(); }
  static constexpr std::size_t size() noexcept { return 32; }
  const key &bytes() const noexcept { return bytes_; }

  // Sets every byte to zero.
  void wipe() noexcept {
    volatile uint8_t *p = bytes_.data();
    for (std::size_t i = 0; i < bytes_.size(); i++) {
      p[i] = 0;
    }
  }

 private:
  key bytes_;
};

struct key_pair {
  key public_key;
  secret_key secret;
};

// The public key of a secret key.
[[nodiscard]] inline key public_key(const secret_key &secret) noexcept {
  key out;
  crypto_scalarmult_base(out.data(), secret.data());
  return out;
}

// The secret shared with the owner of peer, or nothing when it is all zero
// (peer is of small order).
[[nodiscard]] inline std::optional<secret_key> shared_secret(
    const secret_key &secret, const key &peer) noexcept {
  secret_key out;
  if (curve25519_basic_shared_secret(out.data(), secret.data(), peer.data()) != 0) {
    return std::nullopt;
  }
  return out;
}

// A new key pair, or nothing when the system's random source fails.
[[nodiscard]] inline std::optional<key_pair> make_key_pair() noexcept {
  key_pair pair;
  if (curve25519_basic_keypair(pair.public_key.data(), pair.secret.data()) != 0) {
    return std::nullopt;
  }
  return pair;
}

// The X25519 public key of an Ed25519 public key, or nothing for an
// encoding that is refused (see curve25519_basic_public_from_ed25519).
[[nodiscard]] inline std::optional<key> public_from_ed25519(
    const key &ed25519_public) noexcept {
  key out;
  if (curve25519_basic_public_from_ed25519(out.data(), ed25519_public.data()) != 0) {
    return std::nullopt;
  }
  return out;
}

// The X25519 secret key of an Ed25519 seed.
[[nodiscard]] inline secret_key secret_from_ed25519(
    const secret_key &ed25519_seed) noexcept {
  secret_key out;
  (void)curve25519_basic_secret_from_ed25519(out.data(), ed25519_seed.data());
  return out;
}

// The Ed25519 public key of a seed (RFC 8032 section 5.1.5).
[[nodiscard]] inline key ed25519_public_key(const secret_key &seed) noexcept {
  key out;
  (void)curve25519_basic_ed25519_public_key(out.data(), seed.data());
  return out;
}

// The Ed25519 signature of the size bytes at message by the key of seed.
[[nodiscard]] inline signature ed25519_sign(const uint8_t *message, std::size_t size,
                                            const secret_key &seed) noexcept {
  signature out;
  (void)curve25519_basic_ed25519_sign(out.data(), message, size, seed.data());
  return out;
}

// Whether sig is a valid signature of the message by public_key; see
// curve25519_basic_ed25519_verify for what is refused.
[[nodiscard]] inline bool ed25519_verify(const signature &sig, const uint8_t *message,
                                         std::size_t size, const key &public_key) noexcept {
  return curve25519_basic_ed25519_verify(sig.data(), message, size, public_key.data()) == 0;
}

// The same two for a contiguous container of bytes (std::vector<uint8_t>,
// std::string, std::array, ...).
template <class Bytes>
[[nodiscard]] inline signature ed25519_sign(const Bytes &message, const secret_key &seed) noexcept {
  static_assert(sizeof *message.data() == 1, "a message is a sequence of bytes");
  return ed25519_sign(reinterpret_cast<const uint8_t *>(message.data()), message.size(), seed);
}

template <class Bytes>
[[nodiscard]] inline bool ed25519_verify(const signature &sig, const Bytes &message,
                                         const key &public_key) noexcept {
  static_assert(sizeof *message.data() == 1, "a message is a sequence of bytes");
  return ed25519_verify(sig, reinterpret_cast<const uint8_t *>(message.data()), message.size(),
                        public_key);
}

}  // namespace curve25519_basic

#endif
