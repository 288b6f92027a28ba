/* SPDX-License-Identifier: MIT */
/* A preloaded library that searches the x25519 tool's heap for key
 * material. Every block is searched when it is freed or reallocated, and
 * the blocks still held are searched when the program ends, for any
 * PROBE_WINDOW consecutive bytes of the texts listed in X25519_PROBE_SECRETS
 * (each in hex, separated by commas). getrandom() returns the 32 bytes of
 * X25519_PROBE_RANDOM (hex), so that the key genkey makes is known in
 * advance. At the end one line is appended to the file X25519_PROBE_REPORT:
 *   blocks B secrets S
 * B blocks were searched and S of them held key material; "overflow"
 * follows when more blocks were alive at once than the probe can track.
 *
 * The probe allocates nothing itself: its tables are static, and it
 * reaches glibc's allocator through the __libc_* entry points. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <unistd.h>

void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);

/* 12 bytes of a base64 text are 72 bits: no block holds them by chance,
 * and a copy cut short by a string's growth (15 or 30 characters) still
 * shows. */
enum { PROBE_WINDOW = 12, PROBE_SECRETS = 16, PROBE_SECRET_BYTES = 128, PROBE_LIVE = 1 << 14 };

static unsigned char probe_secrets[PROBE_SECRETS][PROBE_SECRET_BYTES];
static size_t probe_secret_sizes[PROBE_SECRETS];
static size_t probe_secret_count;
static unsigned char probe_random[32];
static int probe_ready;

static void *probe_live[PROBE_LIVE];
static size_t probe_live_count;
static int probe_overflow;
static unsigned long probe_blocks;
static unsigned long probe_hits;

static int probe_hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/* Reads hex digits from text up to a comma or the end into out; returns
 * the byte count, and moves text past the comma. */
static size_t probe_parse_hex(const char **text, unsigned char *out, size_t room) {
  size_t size = 0;
  const char *at = *text;
  while (at[0] && at[0] != ',' && at[1] && size < room) {
    out[size++] = (unsigned char)(probe_hex_value(at[0]) << 4 | probe_hex_value(at[1]));
    at += 2;
  }
  while (*at && *at != ',') ++at;
  *text = *at == ',' ? at + 1 : at;
  return size;
}

static void probe_setup(void) {
  if (probe_ready) return;
  probe_ready = 1;
  const char *secrets = getenv("X25519_PROBE_SECRETS");
  while (secrets && *secrets && probe_secret_count < PROBE_SECRETS) {
    size_t size = probe_parse_hex(&secrets, probe_secrets[probe_secret_count], PROBE_SECRET_BYTES);
    if (size >= PROBE_WINDOW) probe_secret_sizes[probe_secret_count++] = size;
  }
  const char *random = getenv("X25519_PROBE_RANDOM");
  if (random) probe_parse_hex(&random, probe_random, sizeof probe_random);
}

/* Counts the block and whether it holds a window of any secret. */
static void probe_search(const void *block) {
  size_t size = malloc_usable_size((void *)block);
  probe_setup();
  ++probe_blocks;
  for (size_t s = 0; s < probe_secret_count; ++s) {
    for (size_t at = 0; at + PROBE_WINDOW <= probe_secret_sizes[s]; ++at) {
      if (memmem(block, size, probe_secrets[s] + at, PROBE_WINDOW)) {
        ++probe_hits;
        return;
      }
    }
  }
}

static void probe_track(void *block) {
  if (!block) return;
  if (probe_live_count == PROBE_LIVE) {
    probe_overflow = 1;
    return;
  }
  probe_live[probe_live_count++] = block;
}

/* Searches a block that is about to leave the program and stops tracking
 * it; the most recent blocks are freed first, so the search runs from the
 * end. */
static void probe_release(void *block) {
  if (!block) return;
  probe_search(block);
  for (size_t i = probe_live_count; i-- > 0;) {
    if (probe_live[i] == block) {
      probe_live[i] = probe_live[--probe_live_count];
      return;
    }
  }
}

void *malloc(size_t size) {
  void *block = __libc_malloc(size);
  probe_track(block);
  return block;
}

void *calloc(size_t count, size_t size) {
  void *block = __libc_calloc(count, size);
  probe_track(block);
  return block;
}

void *realloc(void *block, size_t size) {
  probe_release(block);
  void *moved = __libc_realloc(block, size);
  probe_track(moved);
  return moved;
}

void *memalign(size_t alignment, size_t size) {
  void *block = __libc_memalign(alignment, size);
  probe_track(block);
  return block;
}

void *aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void **out, size_t alignment, size_t size) {
  void *block = memalign(alignment, size);
  if (!block) return ENOMEM;
  *out = block;
  return 0;
}

void free(void *block) {
  probe_release(block);
  __libc_free(block);
}

ssize_t getrandom(void *buffer, size_t size, unsigned int flags) {
  (void)flags;
  probe_setup();
  for (size_t i = 0; i < size; ++i) ((unsigned char *)buffer)[i] = probe_random[i % 32];
  return (ssize_t)size;
}

__attribute__((destructor)) static void probe_report(void) {
  for (size_t i = 0; i < probe_live_count; ++i) probe_search(probe_live[i]);
  const char *path = getenv("X25519_PROBE_REPORT");
  if (!path) return;
  char line[96];
  int length = snprintf(line, sizeof line, "blocks %lu secrets %lu%s\n", probe_blocks, probe_hits,
                        probe_overflow ? " overflow" : "");
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ssize_t written = write(fd, line, (size_t)length);
  (void)written;
  close(fd);
}
