// SPDX-License-Identifier: MIT
// Key pairs from the system's random source. The only source of the
// library that calls the operating system, kept apart from the arithmetic
// so that a build for a system without such a source leaves it out
// (X25519_KEYPAIR=OFF).
//
// Each system's own interface, and nothing weaker: Linux's getrandom, which
// blocks until the kernel's pool is initialised (never GRND_NONBLOCK), and
// returns fewer bytes or EINTR when a signal arrives, so it is called until
// the buffer is full, and a call that returns no bytes is a failure;
// getentropy on the BSDs and macOS, at most 256 bytes a
// call; BCryptGenRandom on Windows. A failure is reported, never papered
// over.

#include "curve25519_basic.h"

#include <stddef.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#include <bcrypt.h>
#elif defined(__linux__)
#include <errno.h>
#include <sys/random.h>
#else
#include <unistd.h>
#if defined(__APPLE__)
#include <sys/random.h>
#endif
#endif

// Fills size bytes at buffer from the system's source: true on success.
static bool random_fill(uint8_t *buffer, size_t size) {
#if defined(_WIN32)
  return BCryptGenRandom(nullptr, buffer, static_cast<ULONG>(size),
                         BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
#elif defined(__linux__)
  size_t done = 0;
  while (done < size) {
    const ssize_t got = getrandom(buffer + done, size - done, 0);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // A source that gives no bytes at all (a filter that answers every
    // call with 0, a faulty interposer) would be called forever.
    if (got <= 0) {
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
#else
  return getentropy(buffer, size) == 0;
#endif
}

extern "C" int curve25519_basic_keypair(byte32_t public_key,
                                        byte32_t secret_key) {
  if (!random_fill(secret_key, 32)) {
    memset(secret_key, 0, 32);
    memset(public_key, 0, 32);
    return -1;
  }
  return crypto_scalarmult_base(public_key, secret_key);
}
