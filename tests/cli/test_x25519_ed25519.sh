#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# x25519 convert against openssl as a black box. For Ed25519 keys from
# 'openssl genpkey -algorithm ED25519': the converted private key and the
# converted public key form a pair that 'x25519 pubkey' agrees with, read
# from PEM, from the raw seed and point in base64 and in hex; the converted
# private key written as PEM is one that openssl reads, and whose public key
# openssl derives as the converted public key. Then a table of inputs that
# are refused, each with its exit status.
# Usage: test_x25519_ed25519.sh X25519 WORK_DIR
set -euo pipefail
x25519=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
umask 077
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

keys=20
for ((i = 0; i < keys; i++)); do
  openssl genpkey -algorithm ED25519 -out "$work/ed.pem" 2>/dev/null
  openssl pkey -in "$work/ed.pem" -pubout -out "$work/ed_pub.pem"
  seed=$(openssl pkey -in "$work/ed.pem" -outform DER | tail -c 32 | od -An -v -tx1 | tr -d ' \n')
  point=$(openssl pkey -in "$work/ed.pem" -pubout -outform DER | tail -c 32 | od -An -v -tx1 | tr -d ' \n')

  secret=$("$x25519" convert --key "$work/ed.pem")
  public=$("$x25519" convert --public < "$work/ed_pub.pem")
  [ "$("$x25519" pubkey <<<"$secret")" = "$public" ] ||
    fail "key $i: pubkey of the converted private key is not the converted public key"

  [ "$("$x25519" convert --hex <<<"$seed")" = "$("$x25519" convert --hex --key "$work/ed.pem")" ] ||
    fail "key $i: the hex seed and the PEM key convert differently"
  seed64=$(openssl pkey -in "$work/ed.pem" -outform DER | tail -c 32 | base64 -w0)
  [ "$("$x25519" convert <<<"$seed64")" = "$secret" ] ||
    fail "key $i: the base64 seed and the PEM key convert differently"
  point64=$(openssl pkey -in "$work/ed.pem" -pubout -outform DER | tail -c 32 | base64 -w0)
  [ "$("$x25519" convert --public <<<"$point64")" = "$public" ] ||
    fail "key $i: the base64 point and the PEM public key convert differently"
  [ "$("$x25519" convert --public --hex <<<"$point")" = "$("$x25519" convert --public --hex < "$work/ed_pub.pem")" ] ||
    fail "key $i: the hex point and the PEM public key convert differently"

  # openssl reads the converted private key and derives the converted public key.
  "$x25519" convert --pem --out "$work/x.pem" --force < "$work/ed.pem"
  derived=$(openssl pkey -in "$work/x.pem" -pubout -outform DER | tail -c 32 | base64 -w0)
  [ "$derived" = "$public" ] || fail "key $i: openssl derives another public key from the converted private key"
  "$x25519" convert --public --pem < "$work/ed_pub.pem" > "$work/x_pub.pem"
  from_pem=$(openssl pkey -pubin -in "$work/x_pub.pem" -outform DER | tail -c 32 | base64 -w0)
  [ "$from_pem" = "$public" ] || fail "key $i: the converted public key's PEM is not the key"
done

# Inputs refused, with the exit status expected (1 for a bad or refused key,
# 2 for a usage error) and the one line on standard error, which names what
# would work where another command line reads the input.
openssl genpkey -algorithm X25519 -out "$work/x25519.pem" 2>/dev/null
openssl pkey -in "$work/x25519.pem" -pubout -out "$work/x25519_pub.pem"
openssl genpkey -algorithm ED448 -out "$work/ed448.pem" 2>/dev/null
identity=0100000000000000000000000000000000000000000000000000000000000000
non_canonical=eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f
off_curve=0200000000000000000000000000000000000000000000000000000000000000
order_8=26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05
outside_subgroup=0300000000000000000000000000000000000000000000000000000000000000
zero_base64=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=
for name in identity non_canonical off_curve order_8 outside_subgroup zero_base64; do
  echo "${!name}" > "$work/$name"
done
private="x25519: Ed25519 private key on standard input"
public="x25519: Ed25519 public key on standard input"
x25519_key="PEM: an X25519 key, not Ed25519: it needs no conversion"
refused_point="x25519: refused: the Ed25519 public key is not canonical, not a point of the curve, or not of the prime order of its base point"
refused=0
while IFS='|' read -r what expected args input message; do
  set +e
  # shellcheck disable=SC2086
  "$x25519" convert $args < "$input" > "$work/out" 2> "$work/err"
  got=$?
  set -e
  if [ "$got" != "$expected" ]; then
    fail "$what: exit status $got, expected $expected ($(cat "$work/err"))"
  elif [ -s "$work/out" ]; then
    fail "$what: wrote to standard output"
  elif [ "$(cat "$work/err")" != "$message" ]; then
    fail "$what: standard error '$(cat "$work/err")', expected '$message'"
  fi
  refused=$((refused + 1))
done <<EOF_CASES
X25519 private key|1||$work/x25519.pem|$private: $x25519_key
X25519 public key|1|--public|$work/x25519_pub.pem|$public: $x25519_key
Ed448 private key|1||$work/ed448.pem|$private: PEM: not an Ed25519 private key in the 48-byte PKCS #8 form 'openssl genpkey -algorithm ED25519' writes
Ed25519 public key where a private key belongs|1||$work/ed_pub.pem|$private: PEM: a PUBLIC KEY where a private key belongs; 'x25519 convert --public' reads a public key
Ed25519 private key where a public key belongs|1|--public|$work/ed.pem|$public: PEM: a PRIVATE KEY where a public key belongs; 'x25519 convert' without '--public' reads a private key
base64 seed with --hex|1|--hex|$work/zero_base64|$private: not hex: unexpected character at position 44 (a base64 key is read without --hex)
identity point|1|--public --hex|$work/identity|$refused_point
non-canonical y|1|--public --hex|$work/non_canonical|$refused_point
off the curve|1|--public --hex|$work/off_curve|$refused_point
order 8|1|--public --hex|$work/order_8|$refused_point
outside the prime subgroup|1|--public --hex|$work/outside_subgroup|$refused_point
--out with --public|2|--public --out $work/never|$work/ed_pub.pem|x25519: convert: '--out' is for private keys; a public key goes to standard output
EOF_CASES
exit_status=$status
[ "$exit_status" -eq 0 ] && echo "convert: $keys openssl Ed25519 keys agree; $refused inputs refused"
exit "$exit_status"
