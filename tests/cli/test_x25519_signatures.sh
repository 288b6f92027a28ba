#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# x25519 sign, verify and pubkey --ed25519 against openssl as a black box.
# For Ed25519 keys of 'openssl genpkey -algorithm ED25519' and messages of
# 0 bytes to 1 MB: 'x25519 sign' writes the bytes of 'openssl pkeyutl -sign
# -rawin' (--raw), and as base64 and hex their text; 'openssl pkeyutl
# -verify' accepts x25519's signatures and x25519 verify accepts
# openssl's, with the key as PEM, as base64 and as hex, the seed likewise
# for signing; 'x25519 pubkey --ed25519' gives openssl's public key, as
# PEM byte for byte. Then RFC 8032's first vector, and a table of what is
# refused, each with its exit status and its one line on standard error.
# Usage: test_x25519_signatures.sh X25519 WORK_DIR
set -uo pipefail
source "$(dirname "$0")/cli_lib.sh"
cli_start "$1" "$2"

to_hex() { od -An -v -tx1 | tr -d ' \n'; }

keys=8
signed=0
for ((i = 0; i < keys; i++)); do
  openssl genpkey -algorithm ED25519 -out ed.pem 2>/dev/null
  openssl pkey -in ed.pem -pubout -out ed.pub.pem
  seed_hex=$(openssl pkey -in ed.pem -outform DER | tail -c 32 | to_hex)
  seed64=$(hex_to_base64 "$seed_hex")
  point_hex=$(openssl pkey -in ed.pem -pubout -outform DER | tail -c 32 | to_hex)
  point64=$(hex_to_base64 "$point_hex")
  printf '%s\n' "$seed64" >seed.b64
  printf '%s\n' "$seed_hex" >seed.hex

  "$x25519" pubkey --ed25519 --key ed.pem --pem >mine.pub.pem
  cmp -s mine.pub.pem ed.pub.pem || fail "key $i: pubkey --ed25519 --pem is not openssl's PEM"
  [ "$("$x25519" pubkey --ed25519 <seed.b64)" = "$point64" ] ||
    fail "key $i: pubkey --ed25519 of the base64 seed is not openssl's key"
  [ "$("$x25519" pubkey --ed25519 --hex <seed.hex)" = "$point_hex" ] ||
    fail "key $i: pubkey --ed25519 --hex of the hex seed is not openssl's key"

  # openssl pkeyutl reads no empty message: that one is RFC 8032's first
  # vector below.
  for size in 1 31 64 111 112 1000 $((1 << 20)); do
    head -c "$size" /dev/urandom >msg
    openssl pkeyutl -sign -rawin -inkey ed.pem -in msg -out theirs.sig 2>/dev/null
    "$x25519" sign --raw --key ed.pem <msg >ours.sig
    cmp -s ours.sig theirs.sig || fail "key $i, $size bytes: sign --raw differs from openssl"
    "$x25519" sign --key seed.b64 <msg >ours.b64
    [ "$(cat ours.b64)" = "$(base64 -w0 <theirs.sig)" ] ||
      fail "key $i, $size bytes: the base64 signature is not openssl's bytes"
    "$x25519" sign --hex --key seed.hex <msg >ours.hex
    [ "$(cat ours.hex)" = "$(to_hex <theirs.sig)" ] ||
      fail "key $i, $size bytes: the hex signature is not openssl's bytes"
    openssl pkeyutl -verify -rawin -pubin -inkey ed.pub.pem -in msg -sigfile ours.sig \
      >/dev/null 2>&1 || fail "key $i, $size bytes: openssl refuses x25519's signature"
    for form in "--peer ed.pub.pem --signature theirs.sig" "$point64 --signature ours.b64" \
      "--hex $point_hex --signature ours.hex"; do
      # shellcheck disable=SC2086
      [ "$("$x25519" verify $form <msg)" = valid ] ||
        fail "key $i, $size bytes: verify $form refuses the signature"
    done
    signed=$((signed + 1))
  done
done

# RFC 8032 section 7.1, tests 1 and 2: the seeds, their keys and the
# signatures of the empty message and of 0x72.
printf '%s\n' 9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60 >rfc1.seed
expect "RFC 8032 signature of the empty message" 0 \
  e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b \
  "" empty sign --hex --key rfc1.seed

rfc_seed=4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb
rfc_key=3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c
rfc_sig=92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00
printf '%s\n' "$rfc_seed" >rfc.seed
printf '\x72' >rfc.msg
printf '%s\n' "$rfc_sig" >rfc.sig
expect "RFC 8032 key" 0 "$rfc_key" "" rfc.seed pubkey --ed25519 --hex
expect "RFC 8032 signature" 0 "$rfc_sig" "" rfc.msg sign --hex --key rfc.seed
expect "RFC 8032 verification" 0 valid "" rfc.msg verify --hex "$rfc_key" --signature rfc.sig

# What is refused: exit status 1 for bad input and refused signatures, 2 for
# a usage error, nothing on standard output.
openssl genpkey -algorithm X25519 -out x25519.pem 2>/dev/null
openssl genpkey -algorithm ED448 -out ed448.pem 2>/dev/null
printf '\x73' >other.msg
head -c 63 rfc.sig >short.sig
{ cat rfc.sig; printf 'x\n'; } >long.sig
sed 's/^92/93/' rfc.sig >tampered.sig
printf '%s\n' "$(hex_to_base64 "$rfc_sig")" | tr 'A' '#' >bad64.sig
head -c 65 /dev/zero >zeros65.sig
identity=0100000000000000000000000000000000000000000000000000000000000000
bad "another message" 1 "x25519: refused: the signature is not valid for this message and public key" \
  other.msg verify --hex "$rfc_key" --signature rfc.sig
bad "a changed signature" 1 "x25519: refused: the signature is not valid for this message and public key" \
  rfc.msg verify --hex "$rfc_key" --signature tampered.sig
bad "a key of small order" 1 "x25519: refused: the signature is not valid for this message and public key" \
  rfc.msg verify --hex "$identity" --signature rfc.sig
bad "a hex signature cut short" 1 \
  "x25519: signature file 'short.sig': wrong length: 63 hexadecimal digits, expected 128 (or the 64 bytes themselves)" \
  rfc.msg verify --hex "$rfc_key" --signature short.sig
bad "a hex signature with a second line" 1 \
  "x25519: signature file 'long.sig': not a signature: 131 bytes, neither the 64 of one nor one line of its text" \
  rfc.msg verify --hex "$rfc_key" --signature long.sig
bad "a hex signature read as base64" 1 \
  "x25519: signature file 'rfc.sig': wrong length: 128 base64 characters, expected 88 (or the 64 bytes themselves)" \
  rfc.msg verify "$(hex_to_base64 "$rfc_key")" --signature rfc.sig
bad "not base64" 1 "x25519: signature file 'bad64.sig': not the canonical base64 of 64 bytes" \
  rfc.msg verify "$(hex_to_base64 "$rfc_key")" --signature bad64.sig
bad "65 raw bytes" 1 \
  "x25519: signature file 'zeros65.sig': not a signature: 65 bytes, neither the 64 of one nor one line of its text" \
  rfc.msg verify "$(hex_to_base64 "$rfc_key")" --signature zeros65.sig
bad "no signature file" 1 \
  "x25519: cannot open signature file 'missing.sig': No such file or directory" \
  rfc.msg verify --hex "$rfc_key" --signature missing.sig
bad "an X25519 key for signing" 1 \
  "x25519: Ed25519 private key file 'x25519.pem': PEM: an X25519 key, not Ed25519: it needs no conversion" \
  rfc.msg sign --key x25519.pem
bad "an Ed448 key for signing" 1 \
  "x25519: Ed25519 private key file 'ed448.pem': PEM: not an Ed25519 private key in the 48-byte PKCS #8 form 'openssl genpkey -algorithm ED25519' writes" \
  rfc.msg sign --key ed448.pem
bad "a public key for signing" 1 \
  "x25519: Ed25519 private key file 'ed.pub.pem': PEM: a PUBLIC KEY where a private key belongs" \
  rfc.msg sign --key ed.pub.pem
bad "a private key for verifying" 1 \
  "x25519: Ed25519 public key file 'ed.pem': PEM: a PRIVATE KEY where a public key belongs (openssl pkey -pubout prints its public key)" \
  rfc.msg verify --peer ed.pem --signature rfc.sig
bad "sign without --key" 2 \
  "x25519: sign: missing '--key FILE': standard input is the message (try 'x25519 sign --help')" \
  rfc.msg sign
bad "verify without --signature" 2 \
  "x25519: verify: missing '--signature FILE' (try 'x25519 verify --help')" \
  rfc.msg verify --hex "$rfc_key"
bad "a message on the command line" 2 \
  "x25519: sign: takes no arguments; the message is read from standard input, the key from --key FILE" \
  rfc.msg sign --key rfc.seed hello
bad "sign --pem" 2 "x25519: sign: '--pem' does not apply: a signature has no PEM form" \
  rfc.msg sign --pem --key rfc.seed
bad "verify --pem" 2 "x25519: verify: '--pem' does not apply: verify writes no key" \
  rfc.msg verify --pem --hex "$rfc_key" --signature rfc.sig
bad "--raw for verify" 2 "x25519: verify: unknown option '--raw' (try 'x25519 verify --help')" \
  rfc.msg verify --raw --hex "$rfc_key" --signature rfc.sig

[ "$failures" -eq 0 ] && echo "signatures: $keys openssl keys, $signed messages signed and verified both ways"
cli_finish "test_x25519_signatures"
