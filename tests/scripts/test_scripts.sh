#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every script answers --help with its usage on standard output and exit
# status 0, and rejects a bad command line with exit status 2, both without
# doing any work: the commands a script could run (cmake, apt-get, ...) are
# stubs that record each call, and no call may be recorded. Then deps.sh's
# hint for a user who is not root, with and without sudo on the machine.
# Usage: test_scripts.sh SCRIPTS_DIR WORK_DIR
set -uo pipefail
scripts=$(realpath "$1") work=$2
rm -rf "$work" && mkdir -p "$work/stubs"
calls=$work/calls

for command in cmake ctest apt-get dpkg-query python3 valgrind gnuplot callgrind_annotate nproc; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$command" "$calls" >"$work/stubs/$command"
  chmod +x "$work/stubs/$command"
done
stub_path=$work/stubs:$PATH

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run SCRIPT ARGS...: runs it with the stubs; leaves status, out and err.
run() {
  : >"$calls"
  PATH=$stub_path "$BASH" "$scripts/$1" "${@:2}" >"$work/out" 2>"$work/err"
  status=$?
}
# expect NAME STATUS: the last run exited with STATUS and called nothing.
expect() {
  [ "$status" -eq "$2" ] || fail "$1: exit status $status, expected $2 ($(head -c 300 "$work/err"))"
  [ ! -s "$calls" ] || fail "$1: did work before checking its arguments: $(tr '\n' ';' <"$calls")"
}

for script in selftest check bench bench-instructions deps.sh targets scan-library; do
  for help in --help -h; do
    run "$script" "$help"
    expect "$script $help" 0
    grep -q "^usage: scripts/$script" "$work/out" || fail "$script $help: no usage on standard output"
  done
done

# script, then one bad command line, one a row.
bad_lines=(
  "selftest extra"
  "check --frobnicate"
  "check --help extra"
  "bench 0"
  "bench -3"
  "bench 12x"
  "bench 5 5"
  "bench-instructions 0"
  "bench-instructions many"
  "deps.sh Not-A-Package"
  "deps.sh --frobnicate"
  "targets vax"
  "targets aarch64 --frobnicate"
  "scan-library x86_64"
  "scan-library vax objdump nm /dev/null"
)
for line in "${bad_lines[@]}"; do
  read -r -a words <<<"$line"
  run "${words[@]}"
  expect "$line" 2
  grep -q "^usage: scripts/${words[0]}" "$work/err" || fail "$line: no usage on standard error"
done

# deps.sh as a user who is not root, with a package missing: dpkg-query
# finds nothing, id says uid 1000, and sudo is there or not.
printf '#!/bin/sh\necho 1000\n' >"$work/stubs/id"
chmod +x "$work/stubs/id"
mkdir -p "$work/no-sudo" "$work/sudo" "$work/tools"
printf '#!/bin/sh\nexit 0\n' >"$work/sudo/sudo"
chmod +x "$work/sudo/sudo"
# The only other commands deps.sh runs; a sudo of the machine stays out of reach.
for tool in dirname basename; do ln -s "$(command -v "$tool")" "$work/tools/$tool"; done
hint() {
  PATH=$work/$1:$work/stubs:$work/tools "$BASH" "$scripts/deps.sh" hello >/dev/null 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || fail "deps.sh ($1): exit status $status, expected 1"
  grep -qxF -- "$2" "$work/err" || fail "deps.sh ($1): the hint is not '$2': $(cat "$work/err")"
}
hint sudo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends hello"
hint no-sudo "  apt-get update && apt-get install -y --no-install-recommends hello"
grep -q "As root" "$work/err" || fail "deps.sh (no sudo): the hint does not say to run it as root"

[ "$failures" -eq 0 ] || exit 1
echo "scripts: --help, ${#bad_lines[@]} bad command lines and the package hint behave"
