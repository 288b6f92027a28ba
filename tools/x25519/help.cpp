// SPDX-License-Identifier: MIT
#include "help.h"

const char help_tool[] = R"(Usage: x25519 COMMAND [OPTIONS]

X25519 key agreement (RFC 7748) and Ed25519 signatures (RFC 8032) from the
shell. Keys and shared secrets are 32 bytes, written as one line of base64
(44 characters), or of 64 hexadecimal digits with --hex. Keys may also be
PEM blocks as OpenSSL writes them: PRIVATE KEY (PKCS #8) and PUBLIC KEY
(SubjectPublicKeyInfo). Signatures are 64 bytes: one line of base64 (88
characters), of 128 hexadecimal digits with --hex, or the bytes themselves.

Commands:
  genkey                 print a new private key
  pubkey                 print the public key of a private key
  shared PEER_PUBLIC     print the secret shared with the owner of PEER_PUBLIC
  convert                print the X25519 key of an Ed25519 private or public key
  sign                   print the Ed25519 signature of standard input
  verify PEER_PUBLIC     check an Ed25519 signature of standard input
  help [COMMAND]         print this help, or the help of COMMAND

Options:
  -h, --help             print this help; after a command, that command's help
  --version              print the version

Private keys are read from standard input or from a file, never from the
command line, where other users of the machine can see them. A key may be
followed by whitespace (line ends, blank lines), and a key that starts with
-----BEGIN is read as a PEM block, with or without --hex.

Exit status: 0 success, 1 bad input or refused result, 2 usage error.
)";

const char help_genkey[] = R"(Usage: x25519 genkey [--hex | --pem] [--out FILE [--force]]

Prints a new private key: 32 bytes from the system's random source
(getrandom), clamped as RFC 7748 section 5 decodes scalars.

Options:
  --hex                  write 64 hexadecimal digits instead of base64
  --pem                  write a PEM block (PRIVATE KEY, PKCS #8), as
                         'openssl genpkey -algorithm X25519' does
  --out FILE             write the key to a new FILE, with mode 0600, instead
                         of standard output; an existing FILE is an error
  --force                with --out, replace FILE if it is a regular file or
                         a symbolic link (the link itself); anything else is
                         refused
  -h, --help             print this help

Written to standard output that is a file other users can read, the key
comes with a warning on standard error; use umask 077 or --out.

Exit status: 0 success, 1 the key could not be made or written, 2 usage error.
)";

const char help_pubkey[] = R"(Usage: x25519 pubkey [--hex] [--pem] [--key FILE] < PRIVATE_KEY
       x25519 pubkey --ed25519 [--hex] [--pem] [--key FILE] < ED25519_PRIVATE_KEY

Reads a private key from standard input, or from FILE, and prints its public
key: the X25519 multiple of the base point 9. The private key may be a PEM
block, as 'openssl genpkey -algorithm X25519' writes it. With --ed25519,
reads an Ed25519 private key (the PEM block of 'openssl genpkey -algorithm
ED25519', or the 32-byte seed) and prints its Ed25519 public key, the key
that 'x25519 verify' takes.

Options:
  --ed25519              read an Ed25519 private key, print its Ed25519 public key
  --hex                  read and write 64 hexadecimal digits instead of base64
  --pem                  write a PEM block (PUBLIC KEY), as 'openssl pkey
                         -pubout' does; --hex then applies to the private
                         key only
  --key FILE             read the private key from FILE
  -h, --help             print this help

Exit status: 0 success, 1 bad or unreadable key, 2 usage error.
)";

const char help_shared[] = R"(Usage: x25519 shared [--hex] [--key FILE] PEER_PUBLIC < PRIVATE_KEY
       x25519 shared [--hex] [--key FILE] --peer PEER_FILE < PRIVATE_KEY

Reads a private key from standard input, or from FILE, and prints the secret
it shares with the owner of the public key PEER_PUBLIC, or of the public key
in PEER_FILE. Either key may be a PEM block, as OpenSSL writes it. A shared
secret of all zeros, which a peer public key of small order gives (RFC 7748
section 6.1), is refused.

Options:
  --hex                  read and write 64 hexadecimal digits instead of base64
  --key FILE             read the private key from FILE
  --peer PEER_FILE       read the peer's public key from PEER_FILE
  -h, --help             print this help

Exit status: 0 success, 1 bad input or an all-zero secret, 2 usage error.
)";

const char help_convert[] = R"(Usage: x25519 convert [--hex] [--pem] [--key FILE] [--out FILE [--force]] < ED25519_PRIVATE_KEY
       x25519 convert --public [--hex] [--pem] [--key FILE] < ED25519_PUBLIC_KEY

Reads an Ed25519 private key from standard input, or from FILE, and prints
the X25519 private key of the same secret: the first half of SHA-512 of its
32-byte seed, clamped (RFC 8032 section 5.1.5). 'x25519 pubkey' of the
result is what 'x25519 convert --public' gives for the Ed25519 public key.
With --public, reads an Ed25519 public key and prints the X25519 public key
of the same point, u = (1 + y) / (1 - y); a key that is not canonical, not a
point of the curve, or not of the prime order of the base point (small
order, or outside its subgroup) is refused.

Either key may be a PEM block as OpenSSL writes it ('openssl genpkey
-algorithm ED25519', 'openssl pkey -pubout'), or its 32 bytes (the seed, or
the encoded point) in base64 or, with --hex, in hexadecimal.

Options:
  --public               read an Ed25519 public key, print an X25519 public key
  --hex                  read and write 64 hexadecimal digits instead of base64
  --pem                  write a PEM block (PRIVATE KEY, or PUBLIC KEY with
                         --public), as OpenSSL writes X25519 keys
  --key FILE             read the Ed25519 key from FILE
  --out FILE             write the private key to a new FILE, with mode 0600,
                         as genkey does
  --force                with --out, replace FILE as genkey does
  -h, --help             print this help

Exit status: 0 success, 1 bad, unreadable or refused key, 2 usage error.
)";

const char help_sign[] = R"(Usage: x25519 sign [--hex] [--raw] --key ED25519_PRIVATE_KEY_FILE < MESSAGE

Reads the message from standard input, all of it, and prints its Ed25519
signature (RFC 8032 section 5.1.6) by the private key in the file: a PEM
block as 'openssl genpkey -algorithm ED25519' writes it, or the 32-byte
seed in base64 or, with --hex, in hexadecimal. The signature is
deterministic, byte for byte what 'openssl pkeyutl -sign -rawin' makes.

Options:
  --key FILE             read the Ed25519 private key from FILE (required:
                         standard input is the message)
  --hex                  read a seed of 64 hexadecimal digits, and write the
                         signature as 128 of them instead of base64
  --raw                  write the 64 bytes of the signature, without a line
                         end, as 'openssl pkeyutl -sign' writes them
  -h, --help             print this help

Exit status: 0 success, 1 bad or unreadable key or message, 2 usage error.
)";

const char help_verify[] = R"(Usage: x25519 verify [--hex] PEER_PUBLIC --signature FILE < MESSAGE
       x25519 verify [--hex] --peer PEER_FILE --signature FILE < MESSAGE

Reads the message from standard input, all of it, and checks the Ed25519
signature in FILE (RFC 8032 section 5.1.7) against the Ed25519 public key
PEER_PUBLIC, or the one in PEER_FILE: a PEM block (PUBLIC KEY) as 'openssl
pkey -pubout' writes it, or the 32 bytes in base64 or hexadecimal. FILE
holds the 64 bytes of the signature, as 'openssl pkeyutl -sign' writes
them, or one line of base64, or of hexadecimal with --hex. Prints "valid"
for a valid signature; refuses every other, among them a signature whose S
is not below the group order L, and a key or R that is not canonical or is
of small order; the equation checked is the cofactored one.

Options:
  --signature FILE       read the signature from FILE (required)
  --peer PEER_FILE       read the public key from PEER_FILE
  --hex                  read the key and a text signature as hexadecimal
  -h, --help             print this help

Exit status: 0 valid signature, 1 refused signature or bad input, 2 usage error.
)";

const char help_version[] = "x25519 (curve25519_basic) " X25519_VERSION "\n";
