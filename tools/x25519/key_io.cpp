#include "key_io.h"

#include "failure.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A key is one line of at most 65 bytes; anything much longer is refused
// before it is read whole.
constexpr size_t input_limit = 1024;

// Reads fd to its end into buffer; returns the byte count, or input_limit
// + 1 when there is more than input_limit. Returns -1 with errno set on a
// read error.
ssize_t key_io_read_all(int fd, std::array<char, input_limit + 1> &buffer) {
  size_t held = 0;
  while (held < buffer.size()) {
    ssize_t got = read(fd, buffer.data() + held, buffer.size() - held);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    held += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(held);
}

// Closes a descriptor that key_io opened when the scope ends.
struct key_io_fd {
  int fd;
  ~key_io_fd() {
    if (fd >= 0) close(fd);
  }
};

// Writes all of data to fd; returns 0, or the errno of the failed write.
int key_io_put(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t put = write(fd, data.data(), data.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    data.remove_prefix(static_cast<size_t>(put));
  }
  return 0;
}

// Writes the line into fd, flushes it to the disk and closes fd; a failure
// removes the file at path and names the file the user asked for, shown.
void key_io_fill_file(int fd, const std::string &path, const std::string &line,
                      const std::string &shown) {
  int error = key_io_put(fd, line);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    unlink(path.c_str());
    throw failure{exit_bad_input, "cannot write '" + shown + "': " + failure_reason(error)};
  }
}

// A fresh file for the new key beside path, with mode 0600, so that the
// rename that replaces path stays within one file system.
std::string key_io_make_temporary(const std::string &path, int &fd) {
  std::string name = path + ".XXXXXX";
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    throw failure{exit_bad_input, "cannot create a file beside '" + path + "': " +
                                      failure_reason(error)};
  }
  return name;
}

}  // namespace

void key_io_wipe(void *data, size_t size) { explicit_bzero(data, size); }

wiped_string::~wiped_string() { key_io_wipe(text.data(), text.size()); }

void key_io_read(key_bytes &key, const std::optional<std::string> &path, key_format format,
                 const std::string &what) {
  std::string source = path ? what + " file '" + *path + "'" : what + " on standard input";
  key_io_fd file{path ? open(path->c_str(), O_RDONLY | O_CLOEXEC) : -1};
  if (path && file.fd < 0) {
    int error = errno;
    throw failure{exit_bad_input, "cannot open " + source + ": " + failure_reason(error)};
  }
  std::array<char, input_limit + 1> buffer;
  ssize_t held = key_io_read_all(path ? file.fd : STDIN_FILENO, buffer);
  if (held < 0) {
    int error = errno;
    throw failure{exit_bad_input, "cannot read " + source + ": " + failure_reason(error)};
  }
  std::string_view text(buffer.data(), static_cast<size_t>(held));
  std::optional<std::string> error;
  if (text.size() > input_limit) {
    error = "too long: more than " + std::to_string(input_limit) + " bytes";
  } else {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    error = codec_decode(key, text, format);
  }
  key_io_wipe(buffer.data(), buffer.size());
  if (error) throw failure{exit_bad_input, source + ": " + *error};
}

void key_io_write_stdout(const std::string &text) {
  wiped_string line{text + "\n"};
  int error = key_io_put(STDOUT_FILENO, line.text);
  if (error != 0) {
    throw failure{exit_bad_input, "cannot write to standard output: " + failure_reason(error)};
  }
}

void key_io_write_file(const std::string &path, const std::string &text, bool replace) {
  wiped_string line{text + "\n"};
  if (!replace) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    int error = errno;
    if (fd < 0 && error == EEXIST) {
      throw failure{exit_bad_input, "cannot create '" + path +
                                        "': File exists (use --force to replace it)"};
    }
    if (fd < 0) {
      throw failure{exit_bad_input, "cannot create '" + path + "': " + failure_reason(error)};
    }
    key_io_fill_file(fd, path, line.text, path);
  } else {
    int fd = -1;
    std::string temporary = key_io_make_temporary(path, fd);
    key_io_fill_file(fd, temporary, line.text, path);
    if (rename(temporary.c_str(), path.c_str()) != 0) {
      int error = errno;
      unlink(temporary.c_str());
      throw failure{exit_bad_input, "cannot replace '" + path + "': " + failure_reason(error)};
    }
  }
}
