#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Interoperation of the x25519 tool with programs written elsewhere:
#   wg:      for keys that `wg genkey` makes, and for keys that x25519 genkey
#            and the random source make, `x25519 pubkey` prints what
#            `wg pubkey` prints; and for a table of keys with whitespace or
#            garbage around them, both accept the same ones.
#   openssl: for key pairs that `openssl genpkey -algorithm X25519` makes,
#            `x25519 pubkey` gives OpenSSL's public key and `x25519 shared`
#            gives what `openssl pkeyutl -derive` gives, from raw keys and
#            from OpenSSL's PEM files; the other way round, OpenSSL derives
#            the same secret from keys of x25519, and rewrites x25519's PEM
#            files byte for byte as they are; the keys of other
#            algorithms that OpenSSL makes are refused, each by name; and
#            blank lines in a PEM key are accepted where OpenSSL accepts
#            them and refused where it refuses them.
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
  # A key whose first two characters and line end frame a DER SEQUENCE
  # ("0+" is tag 0x30, length 43): text all the same.
  compare_with_wg "key starting 0+" "0+9UqZENnA5+nuBrRJ5ykVQHNE4v+wF8wQo0GRgj+Xw="
  for ((i = 0; i < rounds; i++)); do
    compare_with_wg "wg genkey" "$(wg genkey)"
    compare_with_wg "x25519 genkey" "$("$x25519" genkey)"
    # Unclamped random bytes: each program clamps them itself.
    compare_with_wg "random bytes" "$(head -c 32 /dev/urandom | base64 -w0)"
  done
  echo "wg: $((3 * rounds + 1)) private keys, the same public key from both"
}

# wg's leniency: a key file with the key and what surrounds it (a printf
# format, KEY standing for the key) is accepted by both programs, with the
# same public key, or refused by both. wg alone accepts a NUL after the
# key, where its C string ends; x25519 refuses it like any other byte.
wg_leniency() {
  local key tried=0 apart=0 name want format ours theirs ours_status theirs_status
  key=$(wg genkey)
  while IFS='|' read -r name want format; do
    printf "${format//KEY/$key}" >lenient.key
    ours=$("$x25519" pubkey <lenient.key 2>/dev/null) && ours_status=0 || ours_status=$?
    theirs=$(wg pubkey <lenient.key 2>/dev/null) && theirs_status=0 || theirs_status=$?
    tried=$((tried + 1))
    case $want in
      accept) [ "$ours_status" -eq 0 ] && [ "$theirs_status" -eq 0 ] && [ "$ours" = "$theirs" ] ;;
      refuse) [ "$ours_status" -eq 1 ] && [ "$theirs_status" -ne 0 ] ;;
      wg-only) [ "$ours_status" -eq 1 ] && [ "$theirs_status" -eq 0 ] && apart=$((apart + 1)) ;;
    esac || fail "wg leniency, $name ($want): x25519 $ours_status '$ours', wg $theirs_status '$theirs'"
  done <<'CASES'
no line end|accept|KEY
LF|accept|KEY\n
CR LF|accept|KEY\r\n
trailing spaces|accept|KEY   \n
a tab|accept|KEY\t\n
blank lines|accept|KEY\n\n\n
CR LF blank lines|accept|KEY\r\n\r\n\r\n
spaces on the blank lines|accept|KEY\n \n\t\n
vertical tab and form feed|accept|KEY\v\f\n
a leading space|refuse| KEY\n
a leading line end|refuse|\nKEY\n
a leading tab|refuse|\tKEY
a trailing word|refuse|KEY word\n
a word on the next line|refuse|KEY\nword\n
two keys|refuse|KEY\nKEY\n
key and padding|refuse|KEY=\n
a byte 0xa0|refuse|KEY\xa0\n
a NUL after the key|wg-only|KEY\0\n
CASES
  echo "wg: $tried key files with whitespace or garbage, $((tried - apart)) treated alike, $apart accepted by wg only"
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
  echo "openssl: $rounds key pairs of OpenSSL, raw, public key and secret alike"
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
  echo "openssl: $rounds key pairs of x25519, raw, public key and secret alike"
}

# With a.pem, a private key, and b.pub.pem, the peer's public key, in PEM
# files: x25519 computes the secret that OpenSSL derives from them.
compare_pem_secret() {
  local name=$1 ours theirs
  ours=$("$x25519" shared --key a.pem --peer b.pub.pem)
  theirs=$(openssl pkeyutl -derive -inkey a.pem -peerkey b.pub.pem | base64 -w0)
  [ "$ours" = "$theirs" ] || fail "$name: x25519 shared $ours, openssl pkeyutl -derive $theirs"
}

# OpenSSL's PEM files, read by x25519: the public key x25519 writes is the
# file `openssl pkey -pubout` writes, and the secrets agree.
openssl_pem_keys() {
  local i
  for ((i = 0; i < rounds; i++)); do
    openssl genpkey -algorithm X25519 -out a.pem
    openssl genpkey -algorithm X25519 -out b.pem
    openssl pkey -in a.pem -pubout -out a.pub.pem
    openssl pkey -in b.pem -pubout -out b.pub.pem
    "$x25519" pubkey --pem --key a.pem >ours.pub.pem
    cmp -s ours.pub.pem a.pub.pem || fail "x25519 pubkey --pem $(cat ours.pub.pem), OpenSSL $(cat a.pub.pem)"
    compare_pem_secret "PEM keys of OpenSSL"
  done
  echo "openssl: $((2 * rounds)) PEM private keys of OpenSSL read by x25519"
}

# x25519's PEM files, read by OpenSSL: `openssl pkey` writes them again
# byte for byte, its public key is x25519's, and the secrets agree.
x25519_pem_keys() {
  local i key
  for ((i = 0; i < rounds; i++)); do
    for key in a b; do
      "$x25519" genkey --pem --out "$key.pem" --force
      "$x25519" pubkey --pem --key "$key.pem" >"$key.pub.pem"
      openssl pkey -in "$key.pem" -out "$key.again.pem"
      cmp -s "$key.pem" "$key.again.pem" || fail "openssl pkey rewrote $(cat "$key.pem") as $(cat "$key.again.pem")"
      openssl pkey -in "$key.pem" -pubout -out "$key.openssl.pub.pem"
      cmp -s "$key.pub.pem" "$key.openssl.pub.pem" ||
        fail "x25519 pubkey --pem $(cat "$key.pub.pem"), OpenSSL $(cat "$key.openssl.pub.pem")"
      openssl pkey -pubin -in "$key.pub.pem" -out "$key.pub.again.pem"
      cmp -s "$key.pub.pem" "$key.pub.again.pem" || fail "openssl pkey -pubin rewrote $(cat "$key.pub.pem")"
    done
    compare_pem_secret "PEM keys of x25519"
  done
  echo "openssl: $((2 * rounds)) PEM private keys of x25519 read by OpenSSL"
}

# Other files that openssl writes, where x25519 wants an X25519 private key
# (on standard input) or a peer's public key (in other.pem): each is
# refused with exit status 1 and the message that names it.
openssl_other_files() {
  local name kind message command status tried=0
  while IFS='|' read -r name kind message command; do
    bash -c "$command" >other.pem 2>/dev/null || { fail "$name: openssl failed: $command"; continue; }
    if [ "$kind" = private ]; then
      "$x25519" pubkey <other.pem >out 2>err && status=0 || status=$?
      message="x25519: private key on standard input: $message"
    else
      "$x25519" shared --peer other.pem <b.pem >out 2>err && status=0 || status=$?
      message="x25519: peer public key file 'other.pem': $message"
    fi
    tried=$((tried + 1))
    [ "$status" -eq 1 ] && [ ! -s out ] && [ "$(cat err)" = "$message" ] ||
      fail "$name: exit status $status, standard error '$(cat err)', expected '$message'"
  done <<'CASES'
Ed25519 private key|private|PEM: an Ed25519 private key, not X25519; 'x25519 convert' makes the X25519 key of it|openssl genpkey -algorithm ED25519
Ed25519 public key|peer|PEM: an Ed25519 public key, not X25519; 'x25519 convert --public' makes the X25519 key of it|openssl genpkey -algorithm ED25519 | openssl pkey -pubout
X448 private key|private|PEM: an X448 private key, not X25519|openssl genpkey -algorithm X448
X448 public key|peer|PEM: an X448 public key, not X25519|openssl genpkey -algorithm X448 | openssl pkey -pubout
Ed448 private key|private|PEM: an Ed448 private key, not X25519|openssl genpkey -algorithm ED448
Ed448 public key|peer|PEM: an Ed448 public key, not X25519|openssl genpkey -algorithm ED448 | openssl pkey -pubout
P-256 private key|private|PEM: an EC private key on the curve P-256, not X25519|openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256
P-256 public key|peer|PEM: an EC public key on the curve P-256, not X25519|openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 | openssl pkey -pubout
P-521 public key|peer|PEM: an EC public key on the curve P-521, not X25519|openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-521 | openssl pkey -pubout
secp256k1 private key|private|PEM: an EC private key on another curve, not X25519|openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:secp256k1
RSA private key|private|PEM: an RSA private key, not X25519|openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048
RSA public key|peer|PEM: an RSA public key, not X25519|openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 | openssl pkey -pubout
encrypted X25519 key|private|PEM: an ENCRYPTED PRIVATE KEY; decrypt it first with 'openssl pkey'|openssl genpkey -algorithm X25519 -aes-128-cbc -pass pass:x
EC key of ecparam|private|PEM: a block labelled 'EC PARAMETERS', not 'PRIVATE KEY'|openssl ecparam -name prime256v1 -genkey
SEC 1 EC key|private|PEM: a block labelled 'EC PRIVATE KEY', not 'PRIVATE KEY'|openssl ecparam -name prime256v1 -genkey -noout
certificate|peer|PEM: a block labelled 'CERTIFICATE', not 'PUBLIC KEY'|openssl req -x509 -newkey ed25519 -nodes -keyout /dev/null -subj /CN=peer
X25519 key with its text|private|PEM: trailing garbage after the END line|openssl genpkey -algorithm X25519 -text
X25519 private key as the peer|peer|PEM: a PRIVATE KEY where a public key belongs (x25519 pubkey prints its public key)|openssl genpkey -algorithm X25519
X25519 public key as the private key|private|PEM: a PUBLIC KEY where a private key belongs|openssl genpkey -algorithm X25519 | openssl pkey -pubout
CASES
  echo "openssl: $tried other files of OpenSSL refused by name"
}

# Blank and CR-only lines in a PEM private key of OpenSSL, laid out by a
# printf %b format in which BEGIN, HEAD, TAIL and END stand for the BEGIN
# line, the body's first 20 characters and the rest, and the END line:
# x25519 accepts the layout exactly when `openssl pkey` does, and then
# finds OpenSSL's public key.
openssl_pem_layouts() {
  local name layout text begin end body tried=0 ours theirs
  openssl genpkey -algorithm X25519 -out a.pem
  openssl pkey -in a.pem -pubout -out a.pub.pem
  begin=$(sed -n 1p a.pem) body=$(sed -n 2p a.pem) end=$(sed -n 3p a.pem)
  while IFS='|' read -r name layout; do
    text=${layout//BEGIN/$begin}
    text=${text//HEAD/${body:0:20}}
    text=${text//TAIL/${body:20}}
    text=${text//END/$end}
    printf '%b' "$text" >layout.pem
    openssl pkey -in layout.pem -pubout -out theirs.pem 2>/dev/null && theirs=accepted || theirs=refused
    "$x25519" pubkey --pem --key layout.pem >ours.pem 2>err && ours=accepted || ours=refused
    tried=$((tried + 1))
    if [ "$ours" != "$theirs" ]; then
      fail "PEM layout '$name': x25519 $ours it ($(cat err)), openssl pkey $theirs it"
    elif [ "$ours" = accepted ] && ! cmp -s ours.pem a.pub.pem; then
      fail "PEM layout '$name': x25519 found another public key"
    fi
  done <<'CASES'
as written|BEGIN\nHEADTAIL\nEND\n
CR LF|BEGIN\r\nHEADTAIL\r\nEND\r\n
body in two lines|BEGIN\nHEAD\nTAIL\nEND\n
blank line after BEGIN|BEGIN\n\nHEADTAIL\nEND\n
CR LF blank line after BEGIN|BEGIN\r\n\r\nHEADTAIL\r\nEND\r\n
lone CR after BEGIN|BEGIN\n\r\nHEADTAIL\nEND\n
two blank lines after BEGIN|BEGIN\n\n\nHEADTAIL\nEND\n
blank line before END|BEGIN\nHEADTAIL\n\nEND\n
lone CR before END|BEGIN\nHEADTAIL\n\r\nEND\n
blank lines after BEGIN and before END|BEGIN\n\nHEADTAIL\n\nEND\n
blank line inside the body|BEGIN\nHEAD\n\nTAIL\nEND\n
lone CR inside the body|BEGIN\nHEAD\n\r\nTAIL\nEND\n
CR LF blank line inside the body|BEGIN\r\nHEAD\r\n\r\nTAIL\r\nEND\r\n
blank lines after END|BEGIN\nHEADTAIL\nEND\n\n\n
CASES
  echo "openssl: $tried layouts of blank lines in a PEM key, accepted and refused as openssl pkey does"
}

case $peer_program in
  wg) run_wg && wg_leniency ;;
  openssl) openssl_keys && x25519_keys && openssl_pem_keys && x25519_pem_keys && openssl_other_files &&
    openssl_pem_layouts ;;
  *) echo "usage: test_interop.sh wg|openssl X25519 WORK_DIR" >&2 && exit 2 ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "interoperation with $peer_program failed" >&2
  exit 1
fi
echo "x25519 agrees with $peer_program"
