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
// 120; the limit leaves room to name other keys a user may give instead.
constexpr size_t input_limit = pem_text_limit;

// Reads fd to its end: up to buffer.size() bytes into buffer, and beyond
// them only whitespace, which is dropped, so that a key followed by any
// number of blank lines is read as `wg` reads it. Returns the bytes kept,
// buffer.size() + 1 when anything but whitespace lies beyond, or -1 with
// errno set on a read error.
ssize_t key_io_read_all(int fd, std::span<char> buffer) {
  size_t held = 0;
  while (held < buffer.size()) {
    ssize_t got = read(fd, buffer.data() + held, buffer.size() - held);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) return static_cast<ssize_t>(held);
    held += static_cast<size_t>(got);
  }
  secret_buffer<char, 512> rest;
  for (;;) {
    ssize_t got = read(fd, rest.storage().data(), rest.storage().size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) return static_cast<ssize_t>(held);
    for (char c : rest.storage().first(static_cast<size_t>(got))) {
      if (!codec_is_space(c)) return static_cast<ssize_t>(buffer.size() + 1);
    }
  }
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
