#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end test of the x25519 tool: known answers of RFC 7748 in both text
# forms, key files, help and version, a table of bad command lines and bad
# inputs with the exact one-line error and exit status each must give, the
# whitespace a key may be followed by, and messages that keep a private key
# to themselves.
# Usage: test_x25519.sh X25519 VERSION WORK_DIR
set -uo pipefail
source "$(dirname "$0")/cli_lib.sh"
version=$2
cli_start "$1" "$3"

# ---------------------------------------------------------------------------
# Known answers

printf '%s\n' "$alice_private" >alice.hex
printf '%s\n' "$bob_private" >bob.hex
printf '%s\n' "$(hex_to_base64 "$alice_private")" >alice.key
printf '%s' "$(hex_to_base64 "$bob_private")" >bob.key # no line end

expect "pubkey hex, Alice" 0 "$alice_public" "" alice.hex pubkey --hex
expect "pubkey hex, Bob" 0 "$bob_public" "" bob.hex pubkey --hex
expect "pubkey base64, Alice" 0 "$(hex_to_base64 "$alice_public")" "" alice.key pubkey
expect "pubkey base64 without line end, Bob" 0 "$(hex_to_base64 "$bob_public")" "" bob.key pubkey
expect "pubkey --key FILE" 0 "$(hex_to_base64 "$alice_public")" "" empty pubkey --key alice.key
expect "pubkey --key=FILE --hex" 0 "$bob_public" "" empty pubkey --key=bob.hex --hex
expect "shared hex, Alice's side" 0 "$shared_secret" "" alice.hex shared --hex "$bob_public"
expect "shared hex, Bob's side" 0 "$shared_secret" "" bob.hex shared "$alice_public" --hex
expect "shared base64 --key FILE" 0 "$(hex_to_base64 "$shared_secret")" "" empty \
  shared --key bob.key "$(hex_to_base64 "$alice_public")"

# RFC 7748 section 5.2: scalar, u-coordinate, result; the second
# u-coordinate has bit 255 set. The last row is the first iteration of
# k = u = 9.
while read -r scalar u result; do
  printf '%s\n' "$scalar" >scalar.hex
  expect "RFC 7748 5.2 vector ${scalar:0:8}" 0 "$result" "" scalar.hex shared --hex "$u"
done <<'VECTORS'
a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4 e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552
4b66e9d4d1b4673c5ad22691957d6af5c11b6421e0ea01d42ca4169e7918ba0d e5210f12786811d3f4b7959d0538ae2c31dbe7106fc03c3efc4cd549c715a493 95cbde9476e8907d7aade45cb4b873f88b595a68799fa152e6f8f7647aac7957
0900000000000000000000000000000000000000000000000000000000000000 0900000000000000000000000000000000000000000000000000000000000000 422c8e7a6227d7bca1350b3e2bb7279f7897b87bb6854b783c60e80311ae3079
VECTORS

# ---------------------------------------------------------------------------
# genkey: one line of base64 or hex, 32 random bytes, clamped

# Checks that hex is a clamped scalar: bits 0-2 and 255 clear, bit 254 set.
check_clamped() {
  local name=$1 hex=$2
  local first=$((16#${hex:0:2})) last=$((16#${hex:62:2}))
  [ $((first & 7)) -eq 0 ] && [ $((last & 0xc0)) -eq 64 ] || fail "$name: $hex is not clamped"
}

run empty genkey
check "genkey" 0 "$(cat out)" ""
key1=$(cat out)
[[ $key1 =~ ^[A-Za-z0-9+/]{43}=$ ]] || fail "genkey: '$key1' is not 44 characters of base64"
check_clamped "genkey" "$(base64_to_hex "$key1")"
run empty genkey
key2=$(cat out)
[ "$key1" != "$key2" ] || fail "genkey: two calls gave the same key $key1"
run empty genkey --hex
check "genkey --hex" 0 "$(cat out)" ""
[[ $(cat out) =~ ^[0-9a-f]{64}$ ]] || fail "genkey --hex: '$(cat out)' is not 64 hex digits"
check_clamped "genkey --hex" "$(cat out)"

# Checks that the file $2 holds one key line and has mode 0600.
check_key_file() {
  local name=$1 file=$2
  [ "$(stat -c %a "$file")" = 600 ] || fail "$name: $file has mode $(stat -c %a "$file"), expected 600"
  [[ $(cat "$file") =~ ^[A-Za-z0-9+/]{43}=$ ]] || fail "$name: $file does not hold one key"
  [ "$(wc -l <"$file")" -eq 1 ] || fail "$name: $file is not one line"
}

expect "genkey --out" 0 "" "" empty genkey --out new.key
check_key_file "genkey --out" new.key
saved=$(cat new.key)
bad "genkey --out existing file" 1 \
  "x25519: cannot create 'new.key': File exists (use --force to replace it)" empty genkey --out new.key
[ "$(cat new.key)" = "$saved" ] || fail "genkey --out without --force changed new.key"
chmod 644 new.key
expect "genkey --out --force" 0 "" "" empty genkey --out new.key --force
check_key_file "genkey --out --force" new.key
[ "$(cat new.key)" != "$saved" ] || fail "genkey --out --force left the old key in new.key"
(umask 000 && "$x25519" genkey --out=open.key) || fail "genkey under umask 000 failed"
check_key_file "genkey under umask 000" open.key
ln -s new.key link.key
bad "genkey --out over a symbolic link" 1 \
  "x25519: cannot create 'link.key': File exists (use --force to replace it)" empty genkey --out link.key
echo "$saved" | "$x25519" pubkey >saved.pub || fail "the key of genkey --out is not readable"
expect "genkey --out key is usable" 0 "$(cat saved.pub)" "" empty pubkey --key <(echo "$saved")
ls ./*.key.* >/dev/null 2>&1 && fail "genkey left temporary files: $(ls ./*.key.*)"

# ---------------------------------------------------------------------------
# Help and version

# `x25519 help [COMMAND]` prints what `x25519 [COMMAND] --help` does.
for command in "" genkey pubkey shared convert; do
  run empty $command --help
  check "$command --help" 0 "$(cat out)" ""
  first=$(head -n 1 out)
  [[ $first == "Usage: x25519 ${command:-COMMAND}"* ]] || fail "$command --help: first line $first"
  grep -q "^Exit status: 0 success, 1 .*, 2 usage error.$" out || fail "$command --help: no exit status"
  expect "help${command:+ $command}" 0 "$(cat out)" "" empty help $command
done
tool_help=$("$x25519" --help)
expect "help help" 0 "$tool_help" "" empty help help
expect "help --help" 0 "$tool_help" "" empty help --help
run empty shared -h
check "shared -h" 0 "$(cat out)" ""
grep -q "^Usage: x25519 shared" out || fail "shared -h is not the help of shared"
expect "--version" 0 "x25519 (curve25519_basic) $version" "" empty --version

# ---------------------------------------------------------------------------
# Bad command lines: exit status 2

bad "no command" 2 "x25519: missing command (try 'x25519 --help')" empty
bad "unknown command" 2 "x25519: unknown command 'frobnicate' (try 'x25519 --help')" empty frobnicate
bad "unknown tool option" 2 "x25519: unknown option '--hex' (try 'x25519 --help')" empty --hex genkey
bad "--help with arguments" 2 "x25519: '--help' takes no arguments" empty --help genkey
bad "--version with arguments" 2 "x25519: '--version' takes no arguments" empty --version x
bad "help of an unknown command" 2 "x25519: unknown command 'frobnicate' (try 'x25519 --help')" \
  empty help frobnicate
bad "help of two commands" 2 \
  "x25519: help: too many arguments: takes only COMMAND (try 'x25519 --help')" empty help genkey shared
bad "help with an option" 2 "x25519: help: unknown option '--hex' (try 'x25519 --help')" empty help --hex
bad "genkey unknown option" 2 \
  "x25519: genkey: unknown option '--bogus' (try 'x25519 genkey --help')" empty genkey --bogus
bad "genkey --key" 2 "x25519: genkey: unknown option '--key' (try 'x25519 genkey --help')" \
  empty genkey --key alice.key
bad "genkey --out without FILE" 2 "x25519: genkey: option '--out' needs a FILE argument" empty genkey --out
bad "genkey --out= empty" 2 "x25519: genkey: option '--out' needs a FILE argument" empty genkey --out=
bad "genkey --out twice" 2 "x25519: genkey: option '--out' given twice" empty genkey --out a --out b
bad "genkey --force alone" 2 "x25519: genkey: '--force' needs '--out FILE'" empty genkey --force
bad "genkey with an argument" 2 "x25519: genkey: takes no arguments (try 'x25519 genkey --help')" \
  empty genkey extra
bad "pubkey with the key as argument" 2 \
  "x25519: pubkey: takes no arguments; the private key is read from standard input or --key FILE" \
  empty pubkey "$(cat alice.key)"
bad "pubkey --out" 2 "x25519: pubkey: unknown option '--out' (try 'x25519 pubkey --help')" \
  alice.key pubkey --out x
bad "pubkey --key without FILE" 2 "x25519: pubkey: option '--key' needs a FILE argument" empty pubkey --key
bad "shared without peer" 2 \
  "x25519: shared: missing PEER_PUBLIC argument or '--peer FILE' (try 'x25519 shared --help')" \
  alice.key shared
bad "shared with two arguments" 2 \
  "x25519: shared: too many arguments: takes only PEER_PUBLIC (try 'x25519 shared --help')" \
  alice.key shared "$(cat bob.key)" "$(cat bob.key)"
bad "shared --key twice" 2 "x25519: shared: option '--key' given twice" \
  empty shared --key alice.key --key=bob.key "$(cat bob.key)"
[ -e a ] || [ -e b ] && fail "a usage error created a file"

# ---------------------------------------------------------------------------
# Bad inputs: exit status 1

zero=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=
printf '\n' >newline
printf '%s\n' "${zero:1}" >short
printf '%s\n' "A$zero" >long
printf '%s\n' "AAAA!${zero:5}" >bang
printf ' %s\n' "${zero:1}" >space
printf 'AAAAAAAAAA\0%s\n' "${zero:11}" >nul
printf '%s\n%s\n' "$zero" "$zero" >two_lines
printf '%s\n' "AAAA=${zero:5}" >mid_padding
printf '%s\n' "${zero%=}A" >no_padding
printf '%s\n' "${zero%A=}B=" >noncanonical
head -c 9000 /dev/zero | tr '\0' A >huge
mkdir -p a_directory

# A private key's characters never appear in a message, so a fault in one
# is named by its position only.
stdin="x25519: private key on standard input"
bad "empty input" 1 "$stdin: empty input" empty pubkey
bad "only a line end" 1 "$stdin: empty input" newline pubkey
bad "43 characters" 1 "$stdin: wrong length: 43 base64 characters, expected 44" short pubkey
bad "45 characters" 1 "$stdin: wrong length: 45 base64 characters, expected 44" long pubkey
bad "not base64" 1 "$stdin: not base64: unexpected character at position 5" bang pubkey
bad "leading space" 1 "$stdin: not base64: unexpected character at position 1" space pubkey
bad "NUL byte" 1 "$stdin: not base64: unexpected character at position 11" nul pubkey
bad "two lines" 1 "$stdin: trailing garbage after the key: character at position 46" two_lines pubkey
bad "misplaced padding" 1 "$stdin: not base64: padding '=' at position 5" mid_padding pubkey
bad "no padding" 1 "$stdin: not base64: the 44th character must be the padding '='" no_padding pubkey
bad "noncanonical base64" 1 "$stdin: not base64: the character before '=' has nonzero unused bits" \
  noncanonical pubkey
bad "hex key without --hex" 1 \
  "$stdin: wrong length: 64 base64 characters, expected 44 (a hexadecimal key needs --hex)" alice.hex pubkey
printf '%s\n' "$zero" >zero.key
bad "base64 key with --hex" 1 \
  "$stdin: not hex: unexpected character at position 44 (a base64 key is read without --hex)" \
  zero.key pubkey --hex
bad "base64 peer with --hex" 1 \
  "x25519: peer public key: not hex: unexpected character '=' at position 44 (a base64 key is read without --hex)" \
  alice.hex shared --hex "$zero"
bad "63 hex digits" 1 "$stdin: wrong length: 63 hex digits, expected 64" \
  <(echo "${alice_private:1}") pubkey --hex
bad "9000 bytes" 1 "$stdin: too long: more than 8192 bytes" huge pubkey
"$x25519" pubkey <&- >out 2>err
status=$?
check "closed standard input" 1 "" "x25519: cannot read private key on standard input: Bad file descriptor"
bad "missing key file" 1 "x25519: cannot open private key file 'missing.key': No such file or directory" \
  empty pubkey --key missing.key
bad "directory as key file" 1 "x25519: cannot read private key file 'a_directory': Is a directory" \
  empty shared --key a_directory "$(cat bob.key)"
bad "bad key file" 1 "x25519: private key file 'short': wrong length: 43 base64 characters, expected 44" \
  empty shared --key short "$(cat bob.key)"
bad "empty peer" 1 "x25519: peer public key: empty input" alice.key shared ""
bad "short peer" 1 "x25519: peer public key: wrong length: 43 base64 characters, expected 44" \
  alice.key shared "${zero:1}"
bad "peer not hex" 1 "x25519: peer public key: not hex: unexpected character 'x' at position 1" \
  alice.hex shared --hex "x${bob_public:1}"
bad "peer checked before the key" 1 "x25519: peer public key: not base64: unexpected character '!' at position 5" \
  empty shared "AAAA!${zero:5}"
bad "peer with a trailing word" 1 \
  "x25519: peer public key: trailing garbage after the key: character 'x' at position 46" \
  alice.key shared "$(hex_to_base64 "$bob_public") x"

# Inputs in another form than a key's text, each named with what to do: a
# DER file (RFC 8410's prefixes and the key, as `openssl pkey -outform DER`
# writes it), a byte-order mark, and a peer's key file given as
# PEER_PUBLIC.
hex_bytes() { printf "$(sed 's/../\\x&/g' <<<"$1")"; }
hex_bytes "302e020100300506032b656e04220420$alice_private" >alice.der
hex_bytes "302a300506032b656e032100$bob_public" >bob.pub.der
{ printf '\xef\xbb\xbf'; cat alice.key; } >bom.key
{ printf '\xff\xfe'; sed 's/./&\x00/g' alice.key; } >utf16.key
printf '%s\n' "$(hex_to_base64 "$bob_public")" >bob.pub
der="DER, not PEM or text; make it PEM with 'openssl pkey -inform DER'"
while IFS='|' read -r name message input args; do
  read -r -a words <<<"$args"
  bad "$name" 1 "x25519: $message" "$input" "${words[@]}"
done <<CASES
DER private key on standard input|private key on standard input: $der|alice.der|pubkey
DER private key file|private key file 'alice.der': $der|empty|pubkey --key alice.der
DER peer key file|peer public key file 'bob.pub.der': DER, not PEM or text; make it PEM with 'openssl pkey -pubin -inform DER'|alice.key|shared --peer bob.pub.der
UTF-8 byte-order mark|private key on standard input: the text starts with a UTF-8 byte-order mark; save the file without it|bom.key|pubkey
UTF-16 key file|private key file 'utf16.key': the text is UTF-16 (it starts with a byte-order mark); save the file as ASCII|empty|pubkey --key utf16.key
peer key file as PEER_PUBLIC|peer public key: not base64: unexpected character '.' at position 4 ('bob.pub' is a file: read the key from it with --peer bob.pub)|alice.key|shared bob.pub
missing file as PEER_PUBLIC|peer public key: not base64: unexpected character '.' at position 4|alice.key|shared bob.gone
CASES

# "--" ends the options: what follows is an operand even where it starts
# with '-', and "--" itself is no operand.
expect "shared -- PEER_PUBLIC" 0 "$shared_secret" "" bob.hex shared --hex -- "$alice_public"
expect "shared --key FILE -- PEER_PUBLIC" 0 "$shared_secret" "" empty shared --key bob.hex --hex -- "$alice_public"
expect "genkey --" 0 "" "" empty genkey --out after_dashes.key --
bad "shared -- --hex" 1 "x25519: peer public key: not base64: unexpected character '-' at position 1" \
  alice.key shared -- --hex
bad "pubkey -- --hex" 2 \
  "x25519: pubkey: takes no arguments; the private key is read from standard input or --key FILE" \
  alice.key pubkey -- --hex
bad "shared -- twice" 2 \
  "x25519: shared: too many arguments: takes only PEER_PUBLIC (try 'x25519 shared --help')" \
  alice.key shared -- "$(cat bob.key)" --

# ---------------------------------------------------------------------------
# Whitespace after a key, which `wg pubkey` accepts too: line ends of either
# kind, blank lines, spaces and tabs, any amount of them. Before the key,
# or with anything else after it, the key is refused as above.

alice_public_base64=$(hex_to_base64 "$alice_public")
while IFS='|' read -r name tail; do
  printf "%s$tail" "$(hex_to_base64 "$alice_private")" >spaced.key
  printf "%s$tail" "$alice_private" >spaced.hex
  expect "key and $name on standard input" 0 "$alice_public_base64" "" spaced.key pubkey
  expect "key and $name in a file" 0 "$alice_public_base64" "" empty pubkey --key spaced.key
  expect "hex key and $name" 0 "$alice_public" "" spaced.hex pubkey --hex
  expect "peer key and $name" 0 "$shared_secret" "" bob.hex shared --hex "$(printf "%s$tail" "$alice_public")"
done <<'TAILS'
CR LF|\r\n
a space|
spaces and a tab| \t \n
blank lines|\n\n\n
CR LF blank lines|\r\n\r\n
mixed whitespace| \r\n\t\n \n\v\f
TAILS
{ hex_to_base64 "$alice_private"; head -c 100000 /dev/zero | tr '\0' '\n'; } >many_lines.key
expect "key and 100000 line ends" 0 "$alice_public_base64" "" many_lines.key pubkey
{ hex_to_base64 "$alice_private"; head -c 100000 /dev/zero | tr '\0' '\n'; echo x; } >late_word.key
bad "key, 100000 line ends and a word" 1 "$stdin: too long: more than 8192 bytes" late_word.key pubkey
printf '%s \0\n' "$(hex_to_base64 "$alice_private")" >nul_after.key
bad "key, a space and a NUL" 1 "$stdin: trailing garbage after the key: character at position 46" \
  nul_after.key pubkey

# ---------------------------------------------------------------------------
# No message about a private key shows any of it: each of these private
# keys is refused with a message that quotes no character but the padding
# '=', names no byte value, and holds no four consecutive characters of the
# key's text.

# Checks that err shows nothing of the private key in the file $2.
check_secret_kept() {
  local name=$1 text i
  if grep -qE "'[^=]'|0x[0-9a-f]{2}" err; then
    fail "$name: standard error shows a byte of the key: $(cat err)"
  fi
  text=$(tr -d '\n' <"$2")
  for ((i = 0; i + 4 <= ${#text}; i++)); do
    if grep -qF -- "${text:i:4}" err; then
      fail "$name: standard error shows '${text:i:4}' of the key: $(cat err)"
      return
    fi
  done
}

alice_base64=$(hex_to_base64 "$alice_private")
while IFS='|' read -r name text options; do
  printf -- "$text\n" >secret.key
  run secret.key pubkey $options
  [ "$status" -eq 1 ] || fail "secret key $name: exit status $status, expected 1"
  [ -s err ] || fail "secret key $name: no message"
  check_secret_kept "secret key $name" secret.key
  peer=$(hex_to_base64 "$bob_public") && [ -n "$options" ] && peer=$bob_public
  run empty shared --key secret.key $options "$peer"
  check_secret_kept "secret key $name in a file" secret.key
done <<CASES
base64 read as hex|$alice_base64|--hex
hex with a wrong digit|${alice_private:0:30}x${alice_private:31}|--hex
hex read as base64|$alice_private|
base64 with a wrong character|${alice_base64:0:20}!${alice_base64:21}|
base64 with a trailing word|$alice_base64 word|
two keys|$alice_base64\n$alice_base64|
a word and the key|xyzzy $alice_base64|
PEM with a bad body|-----BEGIN PRIVATE KEY-----\nMC4CAQAwBQYDK2VuBCIEIHcHbQpz!KV9PBbBclGyZkXfTC+H68CZKrF3+6UduSwq\n-----END PRIVATE KEY-----|
CASES

# Peers of small order (RFC 7748 section 6.1) make the shared secret zero:
# 0, 1, the two points of order 8, and p - 1, p, p + 1 (which reduce to
# p - 1, 0 and 1), each in base64 and in hex.
refused="x25519: refused: the shared secret is all zeros, so the peer public key has small order (RFC 7748 section 6.1)"
while read -r peer; do
  bad "small-order peer $peer" 1 "$refused" alice.hex shared --hex "$peer"
  bad "small-order peer $peer in base64" 1 "$refused" alice.key shared "$(hex_to_base64 "$peer")"
done <<'PEERS'
0000000000000000000000000000000000000000000000000000000000000000
0100000000000000000000000000000000000000000000000000000000000000
e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800
5f9c95bca3508c24b1d0b1559c83ef5b04445cc4581c8e86d8224eddd09f1157
ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f
edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f
eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f
PEERS

cli_finish "x25519 end-to-end test"
