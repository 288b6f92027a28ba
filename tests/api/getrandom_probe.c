/* SPDX-License-Identifier: MIT */
/*
 * A getrandom preloaded in place of the C library's, for the key pair's
 * handling of its random source. X25519_GETRANDOM selects what it does:
 *   short   the first call fails with EINTR, every later one returns at
 *           most 5 bytes, the byte at offset i of the request being the
 *           count of bytes handed out so far, so a caller that fills its
 *           buffer gets 0, 1, ..., 31
 *   fail    every call fails with EIO
 *   zero    every call returns 0, no bytes and no error, as a seccomp
 *           filter answering with RET_ERRNO and 0 does
 * Any call with flags other than 0 (GRND_NONBLOCK, GRND_RANDOM) aborts.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

static unsigned calls;
static unsigned char handed_out;

ssize_t getrandom(void *buffer, size_t size, unsigned int flags) {
  const char *mode = getenv("X25519_GETRANDOM");
  if (flags != 0) {
    abort();
  }
  calls++;
  if (mode != NULL && strcmp(mode, "fail") == 0) {
    errno = EIO;
    return -1;
  }
  if (mode != NULL && strcmp(mode, "zero") == 0) {
    return 0;
  }
  if (calls == 1) {
    errno = EINTR;
    return -1;
  }
  size_t n = size < 5 ? size : 5;
  for (size_t i = 0; i < n; i++) {
    ((unsigned char *)buffer)[i] = handed_out++;
  }
  return (ssize_t)n;
}
