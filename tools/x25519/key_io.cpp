// SPDX-License-Identifier: MIT
#include "key_io.h"

#include "der.h"
#include "failure.h"
#include "pem.h"
#include "terminal.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A raw key is one line of at most 65 bytes and a PEM block of a key some
// 120; the limit leaves room to name other keys a user may give instead,
// and for the whitespace that may follow a key. Whatever the input holds,
// no more than this and one byte is read, so that an endless input (white
// space from `yes ''`, a device) ends as too long.
constexpr size_t input_limit = pem_text_limit;

// Reads fd to its end: up to buffer.size() bytes into buffer. Returns the
// bytes read, buffer.size() + 1 when more lie beyond, or -1 with errno set
// on a read error.
ssize_t key_io_read_all(int fd, std::span<char> buffer) {
  size_t held = 0;
  while (held < buffer.size()) {
    ssize_t got = read(fd, buffer.data() + held, buffer.size() - held);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) return static_cast<ssize_t>(held);
    held += static_cast<size_t>(got);
  }
  char beyond;
  for (;;) {
    ssize_t got = read(fd, &beyond, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    return static_cast<ssize_t>(got == 0 ? held : buffer.size() + 1);
  }
}

// Warns on standard error when the private key comes from a regular file
// that users other than its owner can read, as a key file should not be
// (ssh refuses such a file; the key is still used here).
void key_io_warn_readable(int fd, const std::string &source, bool named) {
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
  if ((status.st_mode & (S_IRGRP | S_IROTH)) == 0) return;
  std::fprintf(stderr, "x25519: warning: %s %s (mode %04o); chmod 600 it\n", source.c_str(),
               named ? "can be read by other users" : "comes from a file other users can read",
               static_cast<unsigned>(status.st_mode & 07777));
}

}  // namespace

key_io_fd::~key_io_fd() {
  if (fd >= 0) close(fd);
}

std::optional<std::string> key_io_decode(key_bytes &key, std::string_view text,
                                         key_format format, key_kind kind) {
  if (auto mark = codec_byte_order_mark(text)) return mark;
  if (der_is_der(text)) {
    return kind == key_kind::private_key
               ? "DER, not PEM or text; make it PEM with 'openssl pkey -inform DER'"
               : "DER, not PEM or text; make it PEM with 'openssl pkey -pubin -inform DER'";
  }
  if (pem_is_pem(text)) return pem_decode(key, text, kind);
  return codec_decode(key, text, format, kind);
}

void key_io_read(key_bytes &key, const std::optional<std::string> &path, key_format format,
                 key_kind kind) {
  key_io_read_with(key, path, format, kind, key_io_decode,
                   kind == key_kind::private_key ? "private key" : "peer public key");
}

void key_io_read_with(key_bytes &key, const std::optional<std::string> &path, key_format format,
                      key_kind kind, key_io_decoder decoder, const std::string &what) {
  std::string source = path ? what + " file '" + *path + "'" : what + " on standard input";
  key_io_fd file{path ? open(path->c_str(), O_RDONLY | O_CLOEXEC) : -1};
  if (path && file.fd < 0) {
    int error = errno;
    throw failure{exit_bad_input, "cannot open " + source + ": " + failure_reason(error)};
  }
  secret_buffer<char, input_limit> input;
  ssize_t held;
  int read_error;  // taken before the terminal's settings are restored
  const int fd = path ? file.fd : STDIN_FILENO;
  if (kind == key_kind::private_key) key_io_warn_readable(fd, source, path.has_value());
  if (path) {
    held = key_io_read_all(file.fd, input.storage());
    read_error = errno;
  } else {
    terminal_quiet quiet;
    held = key_io_read_all(STDIN_FILENO, input.storage());
    read_error = errno;
  }
  if (held < 0) {
    throw failure{exit_bad_input, "cannot read " + source + ": " + failure_reason(read_error)};
  }
  if (static_cast<size_t>(held) > input_limit) {
    throw failure{exit_bad_input,
                  source + ": too long: more than " + std::to_string(input_limit) + " bytes"};
  }
  input.resize(static_cast<size_t>(held));
  auto error = decoder(key, std::string_view(input.data(), input.size()), format, kind);
  if (error) throw failure{exit_bad_input, source + ": " + *error};
}

size_t key_io_read_file(const std::string &path, std::span<char> buffer, const std::string &what) {
  const std::string source = what + " file '" + path + "'";
  key_io_fd file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    int error = errno;
    throw failure{exit_bad_input, "cannot open " + source + ": " + failure_reason(error)};
  }
  const ssize_t held = key_io_read_all(file.fd, buffer);
  if (held < 0) {
    int error = errno;
    throw failure{exit_bad_input, "cannot read " + source + ": " + failure_reason(error)};
  }
  if (static_cast<size_t>(held) > buffer.size()) {
    throw failure{exit_bad_input,
                  source + ": too long: more than " + std::to_string(buffer.size()) + " bytes"};
  }
  return static_cast<size_t>(held);
}

std::vector<uint8_t> key_io_read_message() {
  std::vector<uint8_t> message;
  std::array<uint8_t, 65536> chunk;
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int error = errno;
      throw failure{exit_bad_input,
                    "cannot read the message on standard input: " + failure_reason(error)};
    }
    if (got == 0) return message;
    message.insert(message.end(), chunk.begin(), chunk.begin() + got);
  }
}

int key_io_put(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t put = write(fd, data.data(), data.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    data.remove_prefix(static_cast<size_t>(put));
  }
  return 0;
}

void key_io_write_stdout(std::string_view text) {
  int error = key_io_put(STDOUT_FILENO, text);
  if (error != 0) {
    throw failure{exit_bad_input, "cannot write to standard output: " + failure_reason(error)};
  }
}

void key_io_write_private_stdout(std::string_view text) {
  key_io_write_stdout(text);
  struct stat status;
  if (fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return;
  if ((status.st_mode & (S_IRGRP | S_IROTH)) == 0) return;
  std::fprintf(stderr,
               "x25519: warning: the private key went to a file that other users can read "
               "(mode %04o); use umask 077 or --out FILE\n",
               static_cast<unsigned>(status.st_mode & 07777));
}
