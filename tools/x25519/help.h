// SPDX-License-Identifier: MIT
// The texts of --help and --version.
#ifndef X25519_HELP_H
#define X25519_HELP_H

extern const char help_tool[];
extern const char help_genkey[];
extern const char help_pubkey[];
extern const char help_shared[];
extern const char help_convert[];
extern const char help_sign[];
extern const char help_verify[];
extern const char help_version[];

#endif
