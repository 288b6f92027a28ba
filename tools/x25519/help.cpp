#include "help.h"

const char help_tool[] = R"(Usage: x25519 COMMAND [OPTIONS]

X25519 key agreement (RFC 7748) from the shell. Keys and shared secrets are
32 bytes, written as one line of base64 (44 characters), or of 64
hexadecimal digits with --hex.

Commands:
  genkey                 print a new private key
  pubkey                 print the public key of a private key
  shared PEER_PUBLIC     print the secret shared with the owner of PEER_PUBLIC

Options:
  -h, --help             print this help; after a command, that command's help
  --version              print the version

Private keys are read from standard input or from a file, never from the
command line, where other users of the machine can see them.

Exit status: 0 success, 1 bad input or refused result, 2 usage error.
)";

const char help_genkey[] = R"(Usage: x25519 genkey [--hex] [--out FILE [--force]]

Prints a new private key: 32 bytes from the kernel's random source
(getrandom), clamped as RFC 7748 section 5 decodes scalars.

Options:
  --hex                  write 64 hexadecimal digits instead of base64
  --out FILE             write the key to a new FILE, with mode 0600, instead
                         of standard output; an existing FILE is an error
  --force                with --out, replace an existing FILE
  -h, --help             print this help

Exit status: 0 success, 1 the key could not be made or written, 2 usage error.
)";

const char help_pubkey[] = R"(Usage: x25519 pubkey [--hex] [--key FILE] < PRIVATE_KEY

Reads a private key from standard input, or from FILE, and prints its public
key: the X25519 multiple of the base point 9.

Options:
  --hex                  read and write 64 hexadecimal digits instead of base64
  --key FILE             read the private key from FILE
  -h, --help             print this help

Exit status: 0 success, 1 bad or unreadable key, 2 usage error.
)";

const char help_shared[] = R"(Usage: x25519 shared [--hex] [--key FILE] PEER_PUBLIC < PRIVATE_KEY

Reads a private key from standard input, or from FILE, and prints the secret
it shares with the owner of the public key PEER_PUBLIC. A shared secret of all
zeros, which a peer public key of small order gives (RFC 7748 section 6.1), is
refused.

Options:
  --hex                  read and write 64 hexadecimal digits instead of base64
  --key FILE             read the private key from FILE
  -h, --help             print this help

Exit status: 0 success, 1 bad input or an all-zero secret, 2 usage error.
)";

const char help_version[] = "x25519 (curve25519_basic) " X25519_VERSION "\n";
