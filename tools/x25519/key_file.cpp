// SPDX-License-Identifier: MIT
#include "key_file.h"

#include "failure.h"
#include "key_io.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A temporary name beside FILE is FILE's own name, the marker, the number
// of the process that made it and, after the first try, the try's number:
// alice.key.x25519-tmp.4242, alice.key.x25519-tmp.4242-1. It says what it
// is and where it came from, and a later run that writes FILE recognises
// it. A name taken (a file left by an earlier process of the same number)
// moves on to the next try; a hundred of them in a row means something
// else is wrong.
constexpr std::string_view temporary_marker = ".x25519-tmp.";
constexpr int temporary_attempts = 100;
// Room for the marker, a process number and "-99".
constexpr size_t temporary_room = temporary_marker.size() + 10 + 3;

// Callers read errno into error first: building the strings may change it.
[[noreturn]] void key_file_fail(const char *what, const std::string &path, int error) {
  throw failure{exit_bad_input, what + (" '" + path + "': ") + failure_reason(error)};
}

// The directory that is to hold the file, open for the *at calls, and the
// file's name in it. Working relative to the directory lets every path
// that the system accepts work, however long the temporary name.
struct key_file_place {
  key_io_fd directory{-1};
  std::string name;
  explicit key_file_place(const std::string &path);
};

key_file_place::key_file_place(const std::string &path) {
  size_t slash = path.rfind('/');
  // The parent of "/name" is "/", not "".
  std::string parent =
      slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) key_file_fail("cannot create", path, EISDIR);
  directory.fd = open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  int error = errno;
  if (directory.fd < 0) key_file_fail("cannot create", path, error);
}

// What stands at the place, in words, when it is neither a regular file
// nor a symbolic link; nothing when it is one of those or nothing is there.
std::optional<std::string_view> key_file_unreplaceable(const key_file_place &place,
                                                       const std::string &path) {
  struct stat status;
  if (fstatat(place.directory.fd, place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    int error = errno;
    if (error == ENOENT) return std::nullopt;
    key_file_fail("cannot create", path, error);
  }
  mode_t type = status.st_mode & S_IFMT;
  if (type == S_IFREG || type == S_IFLNK) return std::nullopt;
  if (type == S_IFDIR) return "a directory";
  if (type == S_IFCHR) return "a character device";
  if (type == S_IFBLK) return "a block device";
  if (type == S_IFIFO) return "a FIFO";
  if (type == S_IFSOCK) return "a socket";
  return "not a regular file";
}

// A new file of mode 0600 in the directory, without a name, or -1 when the
// kernel or the file system cannot make one.
int key_file_open_unnamed(const key_file_place &place, const std::string &path) {
  int fd = openat(place.directory.fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  int error = errno;
  if (fd >= 0) return fd;
  if (error == EOPNOTSUPP || error == EISDIR) return -1;
  key_file_fail("cannot create", path, error);
}

// Writes text into fd and syncs it to the disk; returns 0 or an errno.
int key_file_fill(int fd, std::string_view text) {
  int error = key_io_put(fd, text);
  if (error == 0 && fsync(fd) != 0) error = errno;
  return error;
}

// Gives the unnamed file fd the name `name` in the directory; returns 0 or
// an errno. Older kernels allow AT_EMPTY_PATH only with CAP_DAC_READ_SEARCH;
// the file's link in /proc/self/fd needs none.
int key_file_link(int fd, const key_file_place &place, const std::string &name) {
  if (linkat(fd, "", place.directory.fd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, self, place.directory.fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

// The start of every temporary name beside the place: the file's own name,
// shortened to leave room within the file system's longest name, and the
// marker.
std::string key_file_temporary_stem(const key_file_place &place) {
  long name_max = fpathconf(place.directory.fd, _PC_NAME_MAX);
  size_t longest = name_max > 0 ? static_cast<size_t>(name_max) : NAME_MAX;
  size_t kept = longest > temporary_room ? longest - temporary_room : 0;
  return place.name.substr(0, kept) + std::string(temporary_marker);
}

// The temporary name of this process's try number attempt.
std::string key_file_temporary_name(const key_file_place &place, int attempt) {
  std::string name = key_file_temporary_stem(place) + std::to_string(getpid());
  if (attempt > 0) {
    name += '-';
    name += std::to_string(attempt);
  }
  return name;
}

// Tries temporary names until claim(name), which makes a file of that name
// and returns 0 or an errno, succeeds on one that no file had; returns it.
template <typename claim_function>
std::string key_file_claim_temporary(const key_file_place &place, const std::string &path,
                                     claim_function claim) {
  int error = EEXIST;
  for (int attempt = 0; attempt < temporary_attempts && error == EEXIST; ++attempt) {
    std::string name = key_file_temporary_name(place, attempt);
    error = claim(name);
    if (error == 0) return name;
  }
  key_file_fail("cannot create a file beside", path, error);
}

// Names, on standard error, each temporary file of an earlier run beside
// the place: a run killed while it wrote leaves one behind, empty, partial
// or holding a whole private key, and nothing else removes it. A directory
// that cannot be listed is passed over.
void key_file_warn_leftovers(const key_file_place &place, const std::string &path) {
  int fd = openat(place.directory.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR *directory = fdopendir(fd);
  if (directory == nullptr) {
    close(fd);
    return;
  }
  const std::string stem = key_file_temporary_stem(place);
  const size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  while (const dirent *entry = readdir(directory)) {
    std::string_view name = entry->d_name;
    if (!name.starts_with(stem)) continue;
    std::string process(name.substr(stem.size()));
    process = process.substr(0, process.find('-'));
    std::fprintf(stderr,
                 "x25519: warning: '%s%s' is what an x25519 run (process %s) left while it "
                 "wrote '%s': it may hold a private key; remove it\n",
                 parent.c_str(), std::string(name).c_str(), process.c_str(), path.c_str());
  }
  closedir(directory);
}

// Renames the temporary file over the place; removes it if that fails.
void key_file_rename(const key_file_place &place, const std::string &temporary,
                     const std::string &path) {
  int fd = place.directory.fd;
  if (renameat(fd, temporary.c_str(), fd, place.name.c_str()) != 0) {
    int error = errno;
    unlinkat(fd, temporary.c_str(), 0);
    key_file_fail("cannot replace", path, error);
  }
}

// Refuses a place that holds what --force would not replace either, naming
// what it is, so that the hint never suggests --force in vain.
void key_file_refuse_unreplaceable(const key_file_place &place, const std::string &path,
                                   bool replace) {
  auto kind = key_file_unreplaceable(place, path);
  if (!kind) return;
  if (replace) {
    throw failure{exit_bad_input, "cannot replace '" + path + "': it is " + std::string(*kind) +
                                      "; --force replaces only a regular file or a symbolic link"};
  }
  throw failure{exit_bad_input, "cannot create '" + path + "': it is " + std::string(*kind) +
                                    "; --out needs the name of a new file"};
}

[[noreturn]] void key_file_fail_create(const key_file_place &place, const std::string &path,
                                       int error) {
  if (error == EEXIST) {
    key_file_refuse_unreplaceable(place, path, false);
    throw failure{exit_bad_input,
                  "cannot create '" + path + "': File exists (use --force to replace it)"};
  }
  key_file_fail("cannot create", path, error);
}

// Writes text into the unnamed file fd, then names it: as the place itself
// when replace is off, which fails when the place is taken, and otherwise
// under a temporary name that is at once renamed over the place.
void key_file_write_unnamed(const key_file_place &place, int fd, std::string_view text,
                            bool replace, const std::string &path) {
  if (int error = key_file_fill(fd, text)) key_file_fail("cannot write", path, error);
  if (!replace) {
    if (int error = key_file_link(fd, place, place.name)) key_file_fail_create(place, path, error);
    return;
  }
  std::string temporary = key_file_claim_temporary(
      place, path, [&](const std::string &name) { return key_file_link(fd, place, name); });
  key_file_rename(place, temporary, path);
}

// Creates a file of mode 0600 under name in the directory; returns 0 or
// an errno, and the descriptor in file.
int key_file_create(const key_file_place &place, const std::string &name, key_io_fd &file) {
  file.fd = openat(place.directory.fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                   0600);
  return file.fd < 0 ? errno : 0;
}

// Gives the complete temporary file its final name only where that name is
// still free; returns 0 or an errno (EEXIST when the name appeared). A file
// system without RENAME_NOREPLACE gets a hard link, which fails the same
// way, and the temporary name is removed.
int key_file_rename_new(const key_file_place &place, const std::string &temporary) {
  int fd = place.directory.fd;
  if (renameat2(fd, temporary.c_str(), fd, place.name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int error = errno;
  if (error == EINVAL || error == ENOSYS) {
    error = linkat(fd, temporary.c_str(), fd, place.name.c_str(), 0) == 0 ? 0 : errno;
  }
  unlinkat(fd, temporary.c_str(), 0);
  return error;
}

// Without O_TMPFILE: writes and syncs the file under a temporary name
// beside the place, so that a kill never leaves a partial key under the
// final name, then renames it over the place (replace) or to the place
// only if the place is still free. A failed write removes the file.
void key_file_write_named(const key_file_place &place, std::string_view text, bool replace,
                          const std::string &path) {
  key_io_fd file(-1);
  std::string name = key_file_claim_temporary(place, path, [&](const std::string &candidate) {
    return key_file_create(place, candidate, file);
  });
  if (int error = key_file_fill(file.fd, text)) {
    unlinkat(place.directory.fd, name.c_str(), 0);
    key_file_fail("cannot write", path, error);
  }
  if (replace) {
    key_file_rename(place, name, path);
  } else if (int error = key_file_rename_new(place, name)) {
    key_file_fail_create(place, path, error);
  }
}

}  // namespace

void key_file_write(const std::string &path, std::string_view text, bool replace) {
  key_file_place place(path);
  key_file_refuse_unreplaceable(place, path, replace);
  key_file_warn_leftovers(place, path);
  key_io_fd unnamed(key_file_open_unnamed(place, path));
  if (unnamed.fd >= 0) {
    key_file_write_unnamed(place, unnamed.fd, text, replace, path);
  } else {
    key_file_write_named(place, text, replace, path);
  }
}
