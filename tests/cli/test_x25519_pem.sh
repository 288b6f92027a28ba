#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end test of the x25519 tool with PEM keys and the peer's key in a
# file: OpenSSL's files of the RFC 7748 keys read and written byte for
# byte, wherever a key is read; --peer FILE in every form; and the exact
# message and exit status for each block that is not the key asked for.
# Usage: test_x25519_pem.sh X25519 WORK_DIR
set -uo pipefail
source "$(dirname "$0")/cli_lib.sh"
cli_start "$1" "$2"

# What `openssl pkey` writes for the keys of RFC 7748 section 6.1.
cat >alice.pem <<'PEM'
-----BEGIN PRIVATE KEY-----
MC4CAQAwBQYDK2VuBCIEIHcHbQpzGKV9PBbBclGyZkXfTC+H68CZKrF3+6UduSwq
-----END PRIVATE KEY-----
PEM
cat >alice.pub.pem <<'PEM'
-----BEGIN PUBLIC KEY-----
MCowBQYDK2VuAyEAhSDwCYkwp1R0i33ctD73Wg2/Og0mOBr066SpjqqbTmo=
-----END PUBLIC KEY-----
PEM
cat >bob.pub.pem <<'PEM'
-----BEGIN PUBLIC KEY-----
MCowBQYDK2VuAyEA3p7bfXt9wbTTW2HC7OQ1Nz+DQ8hbeGdNrfx+FG+IK08=
-----END PUBLIC KEY-----
PEM
# RFC 8410 sections 10.3 and 10.1.
cat >ed25519.pem <<'PEM'
-----BEGIN PRIVATE KEY-----
MC4CAQAwBQYDK2VwBCIEINTuctv5E1hK1bbY8fdp+K06/nwoy/HU++CXqI9EdVhC
-----END PRIVATE KEY-----
PEM
cat >ed25519.pub.pem <<'PEM'
-----BEGIN PUBLIC KEY-----
MCowBQYDK2VwAyEAGb9ECWmEzf6FQbrBZ9w7lshQhqowtrbLDFw4rXAxZuE=
-----END PUBLIC KEY-----
PEM
printf '%s\n' "$alice_private" >alice.hex
printf '%s\n' "$(hex_to_base64 "$alice_private")" >alice.key
printf '%s\n' "$(hex_to_base64 "$bob_public")" >bob.pub
printf '%s\n' "$bob_public" >bob.pub.hex
sed 's/$/\r/' bob.pub.pem >bob.pub.crlf.pem
{ cat bob.pub.pem; printf '\n\n  \n'; } >bob.pub.blank.pem

alice_public_base64=$(hex_to_base64 "$alice_public")
shared_base64=$(hex_to_base64 "$shared_secret")

# ---------------------------------------------------------------------------
# Keys that work

while IFS='|' read -r name want input args; do
  expect "$name" 0 "$want" "" "$input" $args
done <<CASES
pubkey of a PEM key|$alice_public_base64|alice.pem|pubkey
pubkey of a PEM key with --hex|$alice_public|alice.pem|pubkey --hex
pubkey --key PEM|$alice_public_base64|empty|pubkey --key alice.pem
shared of PEM keys|$shared_base64|empty|shared --key alice.pem --peer bob.pub.pem
shared of PEM keys with --hex|$shared_secret|alice.pem|shared --hex --peer bob.pub.pem
shared --peer base64 file|$shared_base64|alice.key|shared --peer bob.pub
shared --peer hex file|$shared_secret|alice.hex|shared --hex --peer=bob.pub.hex
shared --peer PEM with CR LF|$shared_base64|alice.key|shared --peer bob.pub.crlf.pem
shared --peer PEM with blank lines|$shared_base64|alice.key|shared --peer bob.pub.blank.pem
CASES
expect "pubkey --pem of a PEM key" 0 "$(cat alice.pub.pem)" "" alice.pem pubkey --pem
expect "pubkey --pem of a base64 key" 0 "$(cat alice.pub.pem)" "" alice.key pubkey --pem
expect "pubkey --pem of a hex key" 0 "$(cat alice.pub.pem)" "" alice.hex pubkey --pem --hex
# A PEM block given as PEER_PUBLIC starts with dashes but is no option.
expect "shared with a PEM operand" 0 "$shared_base64" "" alice.pem shared "$(cat bob.pub.pem)"
expect "shared with a PEM operand and --hex" 0 "$shared_secret" "" alice.hex shared --hex "$(cat bob.pub.pem)"

# genkey --pem: one PEM block, as a file of mode 0600 too, that pubkey reads.
run empty genkey --pem
check "genkey --pem" 0 "$(cat out)" ""
[[ $(cat out) =~ ^-----BEGIN\ PRIVATE\ KEY-----$'\n'MC4CAQAwBQYDK2VuBCIEI[A-Za-z0-9+/]{43}$'\n'-----END\ PRIVATE\ KEY-----$ ]] ||
  fail "genkey --pem: not one PEM block of an X25519 private key: $(cat out)"
cp out made.pem
expect "pubkey of genkey --pem" 0 "$("$x25519" pubkey --key made.pem)" "" made.pem pubkey
expect "genkey --pem --out" 0 "" "" empty genkey --pem --out new.pem
[ "$(stat -c %a new.pem)" = 600 ] || fail "genkey --pem --out: mode $(stat -c %a new.pem), expected 600"
[ "$(head -n 1 new.pem)" = "-----BEGIN PRIVATE KEY-----" ] || fail "genkey --pem --out: no PEM block in new.pem"

# ---------------------------------------------------------------------------
# Bad command lines: exit status 2

bad "shared --pem" 2 "x25519: shared: '--pem' does not apply: a shared secret has no PEM form" \
  alice.pem shared --pem --peer bob.pub.pem
bad "genkey --hex --pem" 2 "x25519: genkey: '--hex' and '--pem' are two forms of the key; choose one" \
  empty genkey --hex --pem
bad "shared PEER_PUBLIC and --peer" 2 "x25519: shared: give PEER_PUBLIC or '--peer FILE', not both" \
  alice.key shared --peer bob.pub "$(cat bob.pub)"
bad "shared --peer without FILE" 2 "x25519: shared: option '--peer' needs a FILE argument" alice.key shared --peer
bad "shared --peer twice" 2 "x25519: shared: option '--peer' given twice" \
  alice.key shared --peer bob.pub --peer=bob.pub
bad "pubkey --peer" 2 "x25519: pubkey: unknown option '--peer' (try 'x25519 pubkey --help')" \
  alice.key pubkey --peer bob.pub
bad "a PEM private key as argument" 2 \
  "x25519: pubkey: takes no arguments; the private key is read from standard input or --key FILE" \
  empty pubkey "$(cat alice.pem)"

# ---------------------------------------------------------------------------
# Bad inputs: exit status 1

printf -- '-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VuAyEA3p7bfXt9wbTTW2HC7OQ1Nz+DQ8hbeGdNrfx+FG+IK08\n-----END PUBLIC KEY-----\n' >bad_body.pem
{ cat alice.pem; echo trailing; } >trailing.pem
head -n 2 alice.pem >no_end.pem
file_prefix="x25519: private key file"
convert="'x25519 convert' makes the X25519 key of it"
convert_public="'x25519 convert --public' makes the X25519 key of it"
while IFS='|' read -r name message input args; do
  bad "$name" 1 "$message" "$input" $args
done <<CASES
public key where a private key belongs|x25519: private key on standard input: PEM: a PUBLIC KEY where a private key belongs|bob.pub.pem|pubkey
private key where a public key belongs|x25519: peer public key file 'alice.pem': PEM: a PRIVATE KEY where a public key belongs (x25519 pubkey prints its public key)|alice.key|shared --peer alice.pem
an Ed25519 key|$file_prefix 'ed25519.pem': PEM: an Ed25519 private key, not X25519; $convert|empty|pubkey --key ed25519.pem
a PEM key with --hex|x25519: private key on standard input: PEM: an Ed25519 private key, not X25519; $convert|ed25519.pem|pubkey --hex
an Ed25519 peer|x25519: peer public key file 'ed25519.pub.pem': PEM: an Ed25519 public key, not X25519; $convert_public|alice.key|shared --peer ed25519.pub.pem
a bad body|x25519: peer public key file 'bad_body.pem': PEM: the body is not base64|alice.key|shared --peer bad_body.pem
text after the block|$file_prefix 'trailing.pem': PEM: trailing garbage after the END line|empty|pubkey --key trailing.pem
no END line|x25519: private key on standard input: PEM: no END line|no_end.pem|pubkey
missing --peer file|x25519: cannot open peer public key file 'missing.pem': No such file or directory|alice.key|shared --peer missing.pem
CASES
bad "a private key as PEER_PUBLIC" 1 \
  "x25519: peer public key: PEM: a PRIVATE KEY where a public key belongs (x25519 pubkey prints its public key)" \
  alice.key shared "$(cat alice.pem)"
bad "--peer checked before the key" 1 "x25519: peer public key file 'bad_body.pem': PEM: the body is not base64" \
  empty shared --peer bad_body.pem

cli_finish "x25519 PEM and --peer test"
