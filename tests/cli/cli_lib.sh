# SPDX-License-Identifier: MIT
# Helpers of the x25519 tool's end-to-end tests, sourced by each script:
# running the tool on an input file and checking its exit status and both
# outputs exactly, and the RFC 7748 section 6.1 keys.

# cli_start X25519 WORK_DIR: sets x25519 and enters a fresh WORK_DIR, in
# which files are private to their owner unless a test says otherwise.
cli_start() {
  x25519=$(realpath "$1")
  rm -rf "$2" && mkdir -p "$2" && cd "$2" || exit 1
  umask 077
  failures=0
  : >empty
}

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# cli_finish NAME: the script's verdict and exit status.
cli_finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$1 failed: $failures checks" >&2
    exit 1
  fi
  echo "$1 passed"
}

hex_to_base64() { printf "$(sed 's/../\\x&/g' <<<"$1")" | base64 -w0; }
base64_to_hex() { base64 -d <<<"$1" | od -An -v -tx1 | tr -d ' \n'; }

# Runs x25519 with the file $1 on standard input; leaves out, err, status.
run() {
  local input=$1
  shift
  "$x25519" "$@" <"$input" >out 2>err
  status=$?
}

# Checks that the last run gave exit status $2, the text $3 and a line end
# on standard output (nothing if empty) and the one line $4 on standard
# error (nothing if empty); $1 names the case.
check() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4
  [ "$status" -eq "$want_status" ] || fail "$name: exit status $status, expected $want_status"
  if [ -z "$want_out" ]; then
    [ ! -s out ] || fail "$name: unexpected standard output: $(head -c 200 out)"
  else
    printf '%s\n' "$want_out" | cmp -s - out || fail "$name: standard output '$(cat out)', expected '$want_out'"
  fi
  if [ -z "$want_err" ]; then
    [ ! -s err ] || fail "$name: unexpected standard error: $(cat err)"
  else
    printf '%s\n' "$want_err" | cmp -s - err || fail "$name: standard error '$(cat err)', expected '$want_err'"
  fi
}

# expect NAME STATUS STDOUT STDERR INPUT_FILE ARGS...
expect() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4 input=$5
  shift 5
  run "$input" "$@"
  check "$name" "$want_status" "$want_out" "$want_err"
}

# bad NAME STATUS STDERR INPUT_FILE ARGS...: a failure, with nothing on
# standard output.
bad() {
  local name=$1 want_status=$2 want_err=$3 input=$4
  shift 4
  expect "$name" "$want_status" "" "$want_err" "$input" "$@"
}

# RFC 7748 section 6.1.
alice_private=77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a
alice_public=8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a
bob_private=5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb
bob_public=de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f
shared_secret=4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742
