#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end test of where the x25519 tool writes: genkey --force replaces
# only a regular file or a symbolic link; a private key on a standard
# output that other users can read comes with one warning line, and so does
# one read from a file that other users can read; names and
# paths work up to the system's limits; and every failed write, of a key,
# a secret, the help or the version, ends with one line on standard error
# and exit status 1.
# Usage: test_x25519_output.sh X25519 WORK_DIR
set -uo pipefail
source "$(dirname "$0")/cli_lib.sh"
cli_start "$1" "$2"

printf '%s\n' "$(hex_to_base64 "$alice_private")" >alice.key
bob_base64=$(hex_to_base64 "$bob_public")
shared_secret_base64=$(hex_to_base64 "$shared_secret")

# Checks that the file $2 holds one private key and has mode 0600.
check_key_file() {
  local name=$1 file=$2
  [ -f "$file" ] && [ ! -L "$file" ] || fail "$name: $file is not a regular file"
  [ "$(stat -c %a "$file")" = 600 ] || fail "$name: $file has mode $(stat -c %a "$file"), expected 600"
  "$x25519" pubkey --key "$file" >/dev/null 2>&1 || fail "$name: $file does not hold a key"
}

# ---------------------------------------------------------------------------
# genkey --force: what it replaces

mkdir a_directory
mkfifo a_fifo
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' a_socket
# Without --force the message names the type at once too, rather than
# suggesting a --force that would be refused.
refuse="; --force replaces only a regular file or a symbolic link"
create="; --out needs the name of a new file"
while IFS='|' read -r name kind; do
  bad "genkey --force over $kind" 1 "x25519: cannot replace '$name': it is $kind$refuse" \
    empty genkey --out "$name" --force
  bad "genkey over $kind" 1 "x25519: cannot create '$name': it is $kind$create" \
    empty genkey --out "$name"
done <<'KINDS'
a_directory|a directory
a_fifo|a FIFO
a_socket|a socket
/dev/full|a character device
KINDS
[ -d a_directory ] && [ -p a_fifo ] && [ -S a_socket ] || fail "genkey --force changed what it refused"
# A device node: the case in which, run as root, --force turned /dev/null
# into a key file. Making one needs root; the test makes its own.
if mknod a_device c 1 7 2>/dev/null; then
  bad "genkey --force over a character device" 1 \
    "x25519: cannot replace 'a_device': it is a character device$refuse" empty genkey --out a_device --force
  bad "genkey over a character device" 1 \
    "x25519: cannot create 'a_device': it is a character device$create" empty genkey --out a_device
  [ -c a_device ] || fail "genkey --force replaced a character device"
else
  echo "not root: genkey over a character device not tried"
fi

printf 'old\n' >target
ln -s target link.key
expect "genkey --force over a symbolic link" 0 "" "" empty genkey --out link.key --force
check_key_file "genkey --force over a symbolic link" link.key
[ "$(cat target)" = old ] || fail "genkey --force wrote through the symbolic link"
ln -s missing dangling.key
expect "genkey --force over a dangling link" 0 "" "" empty genkey --out dangling.key --force
check_key_file "genkey --force over a dangling link" dangling.key
(umask 022 && printf 'old\n' >regular.key)
expect "genkey --force over a regular file" 0 "" "" empty genkey --out regular.key --force
check_key_file "genkey --force over a regular file" regular.key

bad "genkey into a missing directory" 1 "x25519: cannot create 'no/such.key': No such file or directory" \
  empty genkey --out no/such.key
bad "genkey --force into a missing directory" 1 \
  "x25519: cannot create 'no/such.key': No such file or directory" empty genkey --out no/such.key --force
bad "genkey --out a directory's path" 1 "x25519: cannot create 'a_directory/': Is a directory" \
  empty genkey --out a_directory/ --force
bad "genkey over a name with a slash inside a file" 1 \
  "x25519: cannot create 'alice.key/x': Not a directory" empty genkey --out alice.key/x

# ---------------------------------------------------------------------------
# Names up to NAME_MAX, paths up to PATH_MAX

long=$(printf 'k%.0s' {1..255})
for force in "" --force; do
  rm -f "$long"
  expect "genkey --out a 255-byte name $force" 0 "" "" empty genkey --out "$long" $force
  check_key_file "genkey --out a 255-byte name $force" "$long"
done
expect "genkey --force over a 255-byte name" 0 "" "" empty genkey --out "$long" --force
bad "genkey --out a 256-byte name" 1 "x25519: cannot create '${long}k': File name too long" \
  empty genkey --out "${long}k" --force

# A path of PATH_MAX - 1 bytes, the longest the system takes in one call,
# in sixteen directories of 240-byte names. (The tool works relative to the
# directory, so only the directory's path and the name have limits.)
deep=.
for i in {1..16}; do deep+=/$(printf 'd%.0s' {1..240}); done
mkdir -p "$deep"
name_length=$((4095 - ${#deep} - 1))
deepest=$deep/$(printf 'f%.0s' $(seq "$name_length"))
[ ${#deepest} -eq 4095 ] || fail "the test's long path has ${#deepest} bytes"
for force in "" --force; do
  expect "genkey --out a path of 4095 bytes $force" 0 "" "" empty genkey --out "$deepest" $force
  check_key_file "genkey --out a path of 4095 bytes $force" "$deepest"
  rm -f "$deepest"
done
leftovers=$(find . -name '*.x25519-tmp.*')
[ -z "$leftovers" ] || fail "genkey left temporary files: $leftovers"

# ---------------------------------------------------------------------------
# A private key on a standard output that others can read

warning() {
  echo "x25519: warning: the private key went to a file that other users can read (mode $1); use umask 077 or --out FILE"
}

# warned NAME UMASK MODE ARGS...: runs x25519 ARGS in a fresh file made
# under UMASK and checks that it succeeds with a warning for MODE, or
# none if MODE is empty.
warned() {
  local name=$1 mask=$2 mode=$3
  shift 3
  rm -f stdout.key
  (umask "$mask" && "$x25519" "$@" >stdout.key 2>err </dev/null)
  status=$?
  [ "$status" -eq 0 ] || fail "$name: exit status $status"
  if [ -n "$mode" ]; then
    warning "$mode" | cmp -s - err || fail "$name: standard error '$(cat err)', expected '$(warning "$mode")'"
  else
    [ ! -s err ] || fail "$name: unexpected standard error: $(cat err)"
  fi
  [ -s stdout.key ] || fail "$name: nothing in the file"
}

while IFS='|' read -r name mask mode args; do
  warned "$name" "$mask" "$mode" $args
done <<CASES
genkey under umask 022|022|0644|genkey
genkey --pem under umask 022|022|0644|genkey --pem
genkey --hex under umask 027|027|0640|genkey --hex
genkey under umask 077|077||genkey
genkey into a file only others may write|075||genkey
pubkey under umask 022|022||pubkey --key alice.key
shared under umask 022|022||shared --key alice.key $bob_base64
CASES
# The warning looks at the file, not at how it was opened.
(umask 022 && : >appended.key)
"$x25519" genkey >>appended.key 2>err
warning 0644 | cmp -s - err || fail "genkey appended to a 0644 file: standard error '$(cat err)'"
"$x25519" genkey 2>err | cat >/dev/null
[ ! -s err ] || fail "genkey into a pipe: unexpected standard error: $(cat err)"
"$x25519" genkey >/dev/null 2>err
[ ! -s err ] || fail "genkey into /dev/null: unexpected standard error: $(cat err)"

# ---------------------------------------------------------------------------
# A private key read from a file that others can read: the key is used, and
# one warning line on standard error says so, for --key FILE and for a file
# on standard input; a public key may be in any file.

alice_public_base64=$(hex_to_base64 "$alice_public")
(umask 022 && cat alice.key >open.key && hex_to_base64 "$bob_public" >open.pub)
(umask 027 && cat alice.key >group.key)
readable="can be read by other users"
redirected="comes from a file other users can read"
while IFS='|' read -r name input want_err args; do
  expect "$name" 0 "$alice_public_base64" "$want_err" "$input" $args
done <<CASES
--key FILE of mode 0644|empty|x25519: warning: private key file 'open.key' $readable (mode 0644); chmod 600 it|pubkey --key open.key
--key FILE of mode 0640|empty|x25519: warning: private key file 'group.key' $readable (mode 0640); chmod 600 it|pubkey --key group.key
a file of mode 0644 on standard input|open.key|x25519: warning: private key on standard input $redirected (mode 0644); chmod 600 it|pubkey
--key FILE of mode 0600|empty||pubkey --key alice.key
CASES
expect "shared with a peer file of mode 0644" 0 "$shared_secret_base64" "" empty \
  shared --key alice.key --peer open.pub

# ---------------------------------------------------------------------------
# Failed writes

# A pipe that nobody reads: a FIFO whose only reader is closed after the
# writing end is open. The tool gets EPIPE, not a silent SIGPIPE.
mkfifo unread
exec {reader}<>unread {writer}>unread
exec {reader}<&-

# failed NAME REASON REDIRECTION ARGS...: the tool with its standard output
# redirected as REDIRECTION says fails with the one line for REASON.
failed() {
  local name=$1 reason=$2 redirection=$3
  shift 3
  case $redirection in
    full) "$x25519" "$@" <alice.key >/dev/full 2>err ;;
    closed) "$x25519" "$@" <alice.key >&- 2>err ;;
    unread) "$x25519" "$@" <alice.key >&"$writer" 2>err ;;
  esac
  status=$? && : >out
  check "$name" 1 "" "x25519: cannot write to standard output: $reason"
}

space="No space left on device" closed="Bad file descriptor" pipe="Broken pipe"
while IFS='|' read -r name reason redirection args; do
  failed "$name" "${!reason}" "$redirection" ${args//BOB/$bob_base64}
done <<'CASES'
--help to a full disk|space|full|--help
--version to a full disk|space|full|--version
genkey --help to a full disk|space|full|genkey --help
--help to a closed standard output|closed|closed|--help
--version to a closed standard output|closed|closed|--version
--version to an unread pipe|pipe|unread|--version
genkey to a full disk|space|full|genkey
genkey --pem to a full disk|space|full|genkey --pem
genkey to a closed standard output|closed|closed|genkey
genkey to an unread pipe|pipe|unread|genkey
pubkey to a full disk|space|full|pubkey
pubkey to a closed standard output|closed|closed|pubkey
shared to a full disk|space|full|shared BOB
shared to an unread pipe|pipe|unread|shared BOB
CASES
exec {writer}>&-

cli_finish "x25519 output test"
