#!/usr/bin/env bash
# Interoperation of the x25519 tool with programs written elsewhere:
#   wg:      for keys that `wg genkey` makes, and for keys that x25519 genkey
#            and the random source make, `x25519 pubkey` prints what
#            `wg pubkey` prints.
#   openssl: for key pairs that `openssl genpkey -algorithm X25519` makes,
#            `x25519 pubkey` gives OpenSSL's public key and `x25519 shared`
#            gives what `openssl pkeyutl -derive` gives; and the other way
#            round, OpenSSL derives the same secret from keys of x25519.
# Raw keys go to and from OpenSSL's DER key files through their fixed
# prefixes (RFC 8410): PKCS #8 for a private key, SubjectPublicKeyInfo for
# a public key, each followed by the 32 key bytes.
# Usage: test_interop.sh wg|openssl X25519 WORK_DIR
set -euo pipefail
peer_program=$1 x25519=$(realpath "$2") work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work"

rounds=16
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

command -v "$peer_program" >/dev/null || {
  echo "FAIL: $peer_program is not installed (scripts/check installs it)" >&2
  exit 1
}

# wg: both programs derive the same public key from the same private key.
compare_with_wg() {
  local name=$1 private=$2 ours theirs
  ours=$("$x25519" pubkey <<<"$private")
  theirs=$(wg pubkey <<<"$private")
  [ "$ours" = "$theirs" ] || fail "$name: private key $private: x25519 pubkey $ours, wg pubkey $theirs"
}

run_wg() {
  local i
  for ((i = 0; i < rounds; i++)); do
    compare_with_wg "wg genkey" "$(wg genkey)"
    compare_with_wg "x25519 genkey" "$("$x25519" genkey)"
    # Unclamped random bytes: each program clamps them itself.
    compare_with_wg "random bytes" "$(head -c 32 /dev/urandom | base64 -w0)"
  done
}

private_prefix=302e020100300506032b656e04220420
public_prefix=302a300506032b656e032100

hex_of() { od -An -v -tx1 | tr -d ' \n'; }
bytes_of_hex() { printf "$(sed 's/../\\x&/g' <<<"$1")"; }

# The raw key of a DER key file, in base64, after checking its prefix.
raw_of_der() {
  local der=$1 prefix=$2 hex
  hex=$(hex_of <"$der")
  [ "${hex:0:${#prefix}}" = "$prefix" ] && [ ${#hex} -eq $((${#prefix} + 64)) ] ||
    { fail "$der is not a raw X25519 key behind $prefix: $hex"; return; }
  bytes_of_hex "${hex:${#prefix}}" | base64 -w0
}

# A DER key file made of prefix and the raw key given in base64.
der_of_raw() {
  local raw=$1 prefix=$2 der=$3
  { bytes_of_hex "$prefix"; base64 -d <<<"$raw"; } >"$der"
}

# With a.der, the private key, and b.pub.der, the peer's public key, in
# OpenSSL's files, and the same two keys raw in base64: x25519 computes the
# public key that OpenSSL derives from a.der, and the secret that OpenSSL
# derives from both files.
compare_with_openssl() {
  local name=$1 private=$2 peer_public=$3 ours theirs
  ours=$("$x25519" pubkey <<<"$private")
  openssl pkey -inform DER -in a.der -pubout -outform DER -out a.pub.der
  theirs=$(raw_of_der a.pub.der "$public_prefix")
  [ "$ours" = "$theirs" ] || fail "$name: private key $private: x25519 pubkey $ours, OpenSSL $theirs"
  ours=$("$x25519" shared "$peer_public" <<<"$private")
  theirs=$(openssl pkeyutl -derive -keyform DER -inkey a.der -peerform DER -peerkey b.pub.der |
    base64 -w0)
  [ "$ours" = "$theirs" ] || fail "$name: x25519 shared $ours, openssl pkeyutl -derive $theirs"
}

# Keys that OpenSSL makes, read into raw keys.
openssl_keys() {
  local i
  for ((i = 0; i < rounds; i++)); do
    openssl genpkey -algorithm X25519 -outform DER -out a.der
    openssl genpkey -algorithm X25519 -outform DER -out b.der
    openssl pkey -inform DER -in b.der -pubout -outform DER -out b.pub.der
    compare_with_openssl "OpenSSL keys" "$(raw_of_der a.der "$private_prefix")" \
      "$(raw_of_der b.pub.der "$public_prefix")"
  done
}

# Keys that x25519 makes, written into OpenSSL's files.
x25519_keys() {
  local i a b_public
  for ((i = 0; i < rounds; i++)); do
    a=$("$x25519" genkey)
    b_public=$("$x25519" genkey | "$x25519" pubkey)
    der_of_raw "$a" "$private_prefix" a.der
    der_of_raw "$b_public" "$public_prefix" b.pub.der
    compare_with_openssl "x25519 keys" "$a" "$b_public"
  done
}

case $peer_program in
  wg) run_wg ;;
  openssl) openssl_keys && x25519_keys ;;
  *) echo "usage: test_interop.sh wg|openssl X25519 WORK_DIR" >&2 && exit 2 ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "interoperation with $peer_program failed" >&2
  exit 1
fi
echo "x25519 agrees with $peer_program"
