// SPDX-License-Identifier: MIT
// Writing a private key to a file of its own, with mode 0600.
#ifndef X25519_KEY_FILE_H
#define X25519_KEY_FILE_H

#include <string>
#include <string_view>

// Writes text to a new file at path. An existing path is an error unless
// replace is set; then a regular file or a symbolic link (the link itself)
// at path is replaced by renaming the new file over it, so that path never
// holds a partial key and never keeps looser permissions, and anything else
// at path (a device, a FIFO, a socket, a directory) is refused.
//
// The file is written and synced before it has a name (O_TMPFILE), so that
// a kill leaves no file behind while the key is written; it is named only
// just before the rename. Where the file system has no O_TMPFILE, the file
// is written under a temporary name beside path. Throws a failure.
void key_file_write(const std::string &path, std::string_view text, bool replace);

#endif
