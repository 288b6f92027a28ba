// Reading keys from standard input or a file, and writing them to standard
// output or to a new private file.
#ifndef X25519_KEY_IO_H
#define X25519_KEY_IO_H

#include "codec.h"

#include <optional>
#include <string>

// Reads one key from the file at path, or from standard input when path is
// empty: one line in the given form, with or without its line end. Throws a
// failure naming what is wrong.
void key_io_read(key_bytes &key, const std::optional<std::string> &path, key_format format,
                 const std::string &what);

// Writes text and a line end to standard output. Throws a failure.
void key_io_write_stdout(const std::string &text);

// Writes text and a line end to a new file at path, created with mode 0600.
// An existing file is an error unless replace is set; then it is replaced
// whole by renaming a new file over it, so it never holds a partial key and
// never keeps looser permissions. Throws a failure.
void key_io_write_file(const std::string &path, const std::string &text, bool replace);

// Overwrites memory that held a key, in a way the compiler keeps.
void key_io_wipe(void *data, size_t size);

// The text of a secret key, wiped when it goes out of scope, also when an
// exception passes.
struct wiped_string {
  std::string text;
  ~wiped_string();
};

#endif
