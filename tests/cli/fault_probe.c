/* SPDX-License-Identifier: MIT */
/* A preloaded library that gives the x25519 tool the faults its key file
 * code must survive, named in X25519_PROBE_FAULT (one or both):
 *   no-tmpfile     openat() with O_TMPFILE fails with EOPNOTSUPP, as on a
 *                  file system without unnamed files;
 *   kill-at-fsync  fsync() kills the process, as a crash or a kill would
 *                  while the key is being written;
 *   appear-at-fsync  fsync() first creates the file X25519_PROBE_APPEAR
 *                  holds the path of, as another program could while the
 *                  key is being written. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

static int probe_fault_is(const char *name) {
  const char *faults = getenv("X25519_PROBE_FAULT");
  return faults && strstr(faults, name) != NULL;
}

int openat(int directory, const char *path, int flags, ...) {
  mode_t mode = 0;
  int unnamed = (flags & O_TMPFILE) == O_TMPFILE;
  if ((flags & O_CREAT) || unnamed) {
    va_list rest;
    va_start(rest, flags);
    mode = (mode_t)va_arg(rest, int);
    va_end(rest);
  }
  if (unnamed && probe_fault_is("no-tmpfile")) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return (int)syscall(SYS_openat, directory, path, flags, mode);
}

/* The same function under the name that builds with 64-bit file offsets
 * on 32-bit systems call. */
int openat64(int directory, const char *path, int flags, ...) __attribute__((alias("openat")));

int fsync(int fd) {
  if (probe_fault_is("kill-at-fsync")) raise(SIGKILL);
  const char *appear = getenv("X25519_PROBE_APPEAR");
  if (probe_fault_is("appear-at-fsync") && appear) {
    int made = (int)syscall(SYS_openat, AT_FDCWD, appear, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (made >= 0) {
      (void)!write(made, "theirs\n", 7);
      close(made);
    }
  }
  return (int)syscall(SYS_fsync, fd);
}
