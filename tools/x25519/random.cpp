// SPDX-License-Identifier: MIT
#include "random.h"

#include "failure.h"

#include <cerrno>
#include <sys/random.h>

// Asks getrandom for the remaining bytes until size are held, as one call may return fewer.
void random_fill(void *data, size_t size) {
  auto *bytes = static_cast<unsigned char *>(data);
  size_t held = 0;
  while (held < size) {
    ssize_t got = getrandom(bytes + held, size - held, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Saved first, since building the message may change errno.
      int error = errno;
      throw failure{exit_bad_input, "cannot read random bytes: " + failure_reason(error)};
    }
    held += static_cast<size_t>(got);
  }
}
