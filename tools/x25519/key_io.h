// SPDX-License-Identifier: MIT
// Reading keys from standard input or a file, and writing results to
// standard output.
#ifndef X25519_KEY_IO_H
#define X25519_KEY_IO_H

#include "codec.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Decodes one key of the given kind from text: a PEM block when text
// starts with its BEGIN line, whatever format says, and otherwise one key
// in format. Returns what is wrong, or nothing on success.
std::optional<std::string> key_io_decode(key_bytes &key, std::string_view text,
                                         key_format format, key_kind kind);

// Reads one key of the given kind from the file at path, or from standard
// input when path is empty, as key_io_decode reads it. Throws a failure
// that names the source and what is wrong.
void key_io_read(key_bytes &key, const std::optional<std::string> &path, key_format format,
                 key_kind kind);

// A decoder of key texts, as key_io_decode.
using key_io_decoder = std::optional<std::string> (*)(key_bytes &, std::string_view, key_format,
                                                      key_kind);

// Reads one key as key_io_read does, with the given decoder; what names the
// key in messages.
void key_io_read_with(key_bytes &key, const std::optional<std::string> &path, key_format format,
                      key_kind kind, key_io_decoder decoder, const std::string &what);

// Reads the file at path, whose contents what names in messages, into
// buffer, as key_io_read_all reads it: up to buffer.size() bytes, and
// beyond them only whitespace. Returns the bytes read; throws a failure.
size_t key_io_read_file(const std::string &path, std::span<char> buffer, const std::string &what);

// Reads all of standard input: the message that sign and verify take,
// which may be any number of bytes. Throws a failure.
std::vector<uint8_t> key_io_read_message();

// Writes text, which ends in its line end, to standard output. Throws a
// failure.
void key_io_write_stdout(std::string_view text);

// Writes a private key's text as key_io_write_stdout does, then warns on
// standard error when standard output is a regular file that other users
// can read: redirected under a umask such as 022.
void key_io_write_private_stdout(std::string_view text);

// Writes all of data to fd; returns 0, or the errno of the failed write.
int key_io_put(int fd, std::string_view data);

// Closes a descriptor that the tool opened when the scope ends.
struct key_io_fd {
  int fd;
  explicit key_io_fd(int fd) : fd(fd) {}
  key_io_fd(const key_io_fd &) = delete;
  key_io_fd &operator=(const key_io_fd &) = delete;
  ~key_io_fd();
};

#endif
