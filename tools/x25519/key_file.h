// SPDX-License-Identifier: MIT
// Writing a private key to a file of its own, with mode 0600.
#ifndef X25519_KEY_FILE_H
#define X25519_KEY_FILE_H

#include <string>
#include <string_view>

// Writes text to a new file at path. An existing path is an error unless
// replace is set; then a regular file or a symbolic link (the link itself)
// at path is replaced by renaming the new file over it, so that path never
// holds a partial key and never keeps looser permissions. Anything else at
// path (a device, a FIFO, a socket, a directory) is refused at once, with
// or without replace, by naming what it is.
//
// The file is written and synced before it has a name (O_TMPFILE), so that
// a kill leaves no file behind while the key is written; it is named only
// once complete. Where the file system has no O_TMPFILE, the file is
// written and synced under a temporary name beside path (path's name,
// ".x25519-tmp." and the process's number), and takes path's name only
// then: by a rename over it with replace, and otherwise by a rename that
// fails if path appeared meanwhile; a kill meanwhile leaves it there. Each
// such file beside path, which an earlier run left, is named in a warning
// on standard error. Throws a failure.
void key_file_write(const std::string &path, std::string_view text, bool replace);

#endif
