#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The x25519 tool under two preloaded probes:
#   heap_probe:  after every command, in every key form, on success and on
#                error, no heap block (freed, or still held at the end)
#                holds any part of the private key (an Ed25519 seed for
#                sign) or the shared secret in any of their forms; a public key, which may stay on the
#                heap, shows that the probe finds what is there;
#   fault_probe: a kill while a key file is written leaves the directory
#                as it was, or without O_TMPFILE the final name free and
#                the key under a temporary name that says whose it is,
#                which the next run names in a warning; a name taken
#                meanwhile fails genkey; and without O_TMPFILE the key files
#                come out the same through a temporary name;
#   getrandom_probe: a random source that fails or gives no bytes fails
#                genkey.
# Usage: test_x25519_probes.sh X25519 HEAP_PROBE FAULT_PROBE GETRANDOM_PROBE WORK_DIR
set -uo pipefail
source "$(dirname "$0")/cli_lib.sh"
heap_probe=$(realpath "$2") fault_probe=$(realpath "$3") getrandom_probe=$(realpath "$4")
cli_start "$1" "$5"

hex_of_text() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }

# ---------------------------------------------------------------------------
# Heap

# Alice's key, clamped, is what genkey makes from her key's bytes, which
# the probe's getrandom returns.
key_hex=$(printf '%02x' $((16#${alice_private:0:2} & 248)))${alice_private:2:60}$(
  printf '%02x' $(((16#${alice_private:62:2} & 127) | 64)))
key_base64=$(hex_to_base64 "$key_hex")
pem_body=$(hex_to_base64 "302e020100300506032b656e04220420$key_hex")
printf '%s\n' "$key_base64" >key.base64
printf '%s\n' "$key_hex" >key.hex
printf -- '-----BEGIN PRIVATE KEY-----\n%s\n-----END PRIVATE KEY-----\n' "$pem_body" >key.pem
printf '%s xyzzy\n' "$key_base64" >key.garbage
mkfifo fifo
printf 'a message to sign\n' >message
bob_base64=$(hex_to_base64 "$bob_public")
printf -- '-----BEGIN PUBLIC KEY-----\n%s\n-----END PUBLIC KEY-----\n' \
  "$(hex_to_base64 "302a300506032b656e032100$bob_public")" >bob.pub.pem

secrets=$key_hex,$(hex_of_text "$key_base64"),$(hex_of_text "$key_hex"),$(hex_of_text "$pem_body")
secrets+=,$shared_secret,$(hex_of_text "$(hex_to_base64 "$shared_secret")"),$(hex_of_text "$shared_secret")

# probe_heap NAME STATUS SECRETS INPUT ARGS...: runs x25519 under the heap
# probe looking for SECRETS; leaves the probe's block and hit counts.
probe_heap() {
  local name=$1 want_status=$2 secrets=$3 input=$4 rest
  shift 4
  rm -f report
  X25519_PROBE_SECRETS=$secrets X25519_PROBE_RANDOM=$alice_private X25519_PROBE_REPORT=report \
    LD_PRELOAD=$heap_probe "$x25519" "$@" <"$input" >out 2>err
  status=$?
  [ "$status" -eq "$want_status" ] || fail "$name: exit status $status, expected $want_status: $(cat err)"
  blocks=0 hits=0
  read -r _ blocks _ hits rest <report || fail "$name: the heap probe wrote no report"
  [ "$blocks" -gt 0 ] || fail "$name: the heap probe searched no block"
  [ -z "${rest-}" ] || fail "$name: heap probe: $rest"
}

# no_secret_on_heap NAME STATUS INPUT ARGS...
no_secret_on_heap() {
  local name=$1
  probe_heap "$@"
  [ "$hits" -eq 0 ] || fail "$name: $hits heap blocks hold key material"
}

while IFS='|' read -r name want_status input args; do
  no_secret_on_heap "$name" "$want_status" "$secrets" "$input" $args
done <<CASES
genkey|0|empty|genkey
genkey --hex|0|empty|genkey --hex
genkey --pem|0|empty|genkey --pem
genkey --out|0|empty|genkey --out made.key
genkey --pem --out --force|0|empty|genkey --pem --out made.key --force
pubkey|0|key.base64|pubkey
pubkey --hex|0|key.hex|pubkey --hex
pubkey of a PEM key|0|key.pem|pubkey --pem
shared|0|key.base64|shared $bob_base64
shared --hex|0|key.hex|shared --hex $bob_public
shared of PEM keys|0|empty|shared --key key.pem --peer bob.pub.pem
base64 key read as hex|1|key.base64|pubkey --hex
key with a trailing word|1|key.garbage|shared $bob_base64
small-order peer|1|key.base64|shared AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=
genkey --force over a FIFO|1|empty|genkey --out fifo --force
pubkey --ed25519 of the key as a seed|0|key.base64|pubkey --ed25519
sign with the key as a seed|0|message|sign --key key.base64
sign --hex --raw|0|message|sign --hex --raw --key key.hex
CASES
[ "$(cat made.key)" = "$(cat key.pem)" ] || fail "genkey under the heap probe did not make the probe's key"

# The public key given on the command line is copied to the heap: the
# probe finds it there.
probe_heap "public key on the heap" 0 "$(hex_of_text "$bob_base64")" key.base64 shared "$bob_base64"
[ "$hits" -gt 0 ] || fail "the heap probe did not find the peer's public key on the heap"

# ---------------------------------------------------------------------------
# Key files

mkdir keys
printf 'the old key\n' >keys/kept.key

# probe_faults NAME FAULTS ARGS...: runs x25519 under the fault probe.
probe_faults() {
  local faults=$2
  shift 2
  X25519_PROBE_FAULT=$faults LD_PRELOAD=$fault_probe "$x25519" "$@" </dev/null >out 2>err
  status=$?
}

# A kill while the key is written, as a new file and over an existing one:
# the directory keeps exactly what it held.
ls -lA --time-style=+ keys >before
probe_faults "kill while writing a new key file" kill-at-fsync genkey --out keys/new.key
[ "$status" -eq 137 ] || fail "kill while writing a new key file: exit status $status, expected 137 (SIGKILL)"
probe_faults "kill while replacing a key file" kill-at-fsync genkey --out keys/kept.key --force
[ "$status" -eq 137 ] || fail "kill while replacing a key file: exit status $status, expected 137 (SIGKILL)"
ls -lA --time-style=+ keys >after
cmp -s before after || fail "a kill while writing a key changed the directory: $(diff before after)"

# Without O_TMPFILE: new files, replaced files and the longest names work
# as with it, and nothing is left beside them.
long=$(printf 'k%.0s' {1..255})
for name in fallback.key "$long"; do
  probe_faults "no O_TMPFILE" no-tmpfile genkey --out "keys/$name"
  [ "$status" -eq 0 ] || fail "genkey --out without O_TMPFILE: exit status $status: $(cat err)"
  first=$(cat "keys/$name")
  probe_faults "no O_TMPFILE" no-tmpfile genkey --out "keys/$name" --force
  [ "$status" -eq 0 ] || fail "genkey --force without O_TMPFILE: exit status $status: $(cat err)"
  [ "$(stat -c %a "keys/$name")" = 600 ] || fail "genkey --force without O_TMPFILE: mode $(stat -c %a "keys/$name")"
  [ "$(cat "keys/$name")" != "$first" ] || fail "genkey --force without O_TMPFILE kept the old key"
  "$x25519" pubkey --key "keys/$name" >/dev/null || fail "genkey without O_TMPFILE wrote no key"
done
[ "$(ls keys | wc -l)" -eq 3 ] || fail "genkey without O_TMPFILE left files: $(ls keys)"

# That the fallback ran shows in what a kill leaves there: the file under
# its temporary name, which says what it is and where it came from (the
# file's name, x25519's marker and the process's number), private to its
# owner.
probe_faults "kill without O_TMPFILE" no-tmpfile,kill-at-fsync genkey --out keys/fallback.key --force
left=(keys/fallback.key.x25519-tmp.*)
[ "$status" -eq 137 ] && [ ${#left[@]} -eq 1 ] && [ -e "${left[0]}" ] ||
  fail "without O_TMPFILE the key was not written under a temporary name: $(ls keys)"
[[ ${left[0]} =~ ^keys/fallback\.key\.x25519-tmp\.[0-9]+$ ]] ||
  fail "the temporary key file's name does not say whose it is: ${left[0]}"
[ "$(stat -c %a "${left[0]}")" = 600 ] || fail "the temporary key file has mode $(stat -c %a "${left[0]}")"

# The next run that writes the file names what the killed one left, and
# leaves it for its owner to remove.
process=${left[0]##*.}
"$x25519" genkey --out keys/fallback.key --force </dev/null >out 2>err
status=$?
check "genkey beside a leftover" 0 "" "x25519: warning: '${left[0]}' is what an x25519 run (process $process) left while it wrote 'keys/fallback.key': it may hold a private key; remove it"
[ -e "${left[0]}" ] || fail "genkey removed the leftover it warned of"
rm -f "${left[@]}"

# Without O_TMPFILE and without --force too, a kill leaves the final name
# free: only the temporary file is there, never an empty key file.
probe_faults "kill without O_TMPFILE, new file" no-tmpfile,kill-at-fsync genkey --out keys/killed.key
left=(keys/killed.key.x25519-tmp.*)
[ "$status" -eq 137 ] && [ ! -e keys/killed.key ] && [ ${#left[@]} -eq 1 ] && [ -e "${left[0]}" ] ||
  fail "a kill without O_TMPFILE left the final name taken or no temporary file: $(ls keys)"
rm -f "${left[@]}"

# A file that appears under the name while the key is written, with and
# without O_TMPFILE: genkey without --force fails, leaves that file as it
# is, and leaves no file of its own.
for faults in appear-at-fsync no-tmpfile,appear-at-fsync; do
  rm -f keys/raced.key
  X25519_PROBE_APPEAR=keys/raced.key probe_faults "name taken meanwhile ($faults)" "$faults" \
    genkey --out keys/raced.key
  [ "$status" -eq 1 ] && [ "$(cat err)" = "x25519: cannot create 'keys/raced.key': File exists (use --force to replace it)" ] ||
    fail "name taken meanwhile ($faults): exit status $status, standard error '$(cat err)'"
  [ "$(cat keys/raced.key)" = theirs ] || fail "name taken meanwhile ($faults): the other file was changed"
  ls keys/raced.key.* >/dev/null 2>&1 && fail "name taken meanwhile ($faults): left $(ls keys/raced.key.*)"
done

# ---------------------------------------------------------------------------
# Random bytes: genkey takes them from the library's source alone, and a
# source that fails or that gives no bytes (a seccomp filter answering every
# getrandom with 0) ends it with one line and exit status 1, within the
# test's 10 s rather than never.

for mode in fail zero; do
  case $mode in
    fail) reason="Input/output error" ;;
    zero) reason="the system's random source gave none" ;;
  esac
  X25519_GETRANDOM=$mode timeout 10 env LD_PRELOAD="$getrandom_probe" "$x25519" genkey \
    </dev/null >out 2>err
  status=$?
  check "genkey with a random source that answers $mode" 1 "" "x25519: cannot read random bytes: $reason"
done

cli_finish "x25519 under the heap and fault probes"
