#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/packages.py, which holds the suite to the packages it lists: its
# audit of CMake caches on a dpkg database and a list made for it, and the
# PATH it makes from this machine's own database.
# Usage: test_packages.sh SCRIPTS_DIR WORK_DIR
set -uo pipefail
scripts=$(realpath "$1") work=$2
rm -rf "$work" && mkdir -p "$work/dpkg/info" "$work/files" "$work/build"
work=$(realpath "$work")
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A database of six packages: a listed tool that needs one of two libraries
# and a virtual package; the library and the package that provides it; an
# essential package; and one that nothing lists or needs.
files=$work/files
stanza() {  # stanza NAME FIELD...: an installed package and its file
  printf 'Package: %s\nStatus: install ok installed\nVersion: 1.0\n' "$1"
  printf '%s\n' "${@:2}"
  echo
  : >"$files/$1.so"
  echo "$files/$1.so" >"$work/dpkg/info/$1:amd64.list"
}
{
  stanza tool-a "Depends: lib-b (>= 1) | lib-c, virtual-d"
  stanza lib-b "Priority: optional"
  stanza provider-e "Provides: virtual-d"
  stanza base-f "Essential: yes"
  stanza stray-g "Priority: optional"
} >"$work/dpkg/status"
: >"$files/nobody.so"
printf 'tool-a  presets  the tool\n' >"$work/list"

# The interpreter itself: the audit runs with no PATH, so that it has no
# apt-cache to ask about the fixture's packages.
python=$(python3 -c 'import sys; print(sys.executable)')

# audit CASE STATUS ENTRY...: a cache of ENTRYs (NAME:TYPE=VALUE) is audited.
audit() {
  local name=$1 want=$2
  shift 2
  {
    echo "CMAKE_HOME_DIRECTORY:INTERNAL=$work/source"
    printf '%s\n' "$@"
  } >"$work/build/CMakeCache.txt"
  X25519_DPKG_ADMINDIR=$work/dpkg X25519_PACKAGE_LIST=$work/list PATH=/nonexistent \
    "$python" "$scripts/packages.py" audit presets -- "$work/build/CMakeCache.txt" \
    >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq "$want" ] || fail "audit $name: exit status $status, expected $want: $(cat "$work/err")"
}
audit "of listed files" 0 "A:FILEPATH=$files/tool-a.so" "B:FILEPATH=$files/lib-b.so" \
  "C:STRING=$files/provider-e.so;$files/base-f.so" "D:PATH=$work/build" \
  "E:FILEPATH=$work/missing.so" "F:BOOL=ON"
audit "of an unlisted package's file" 1 "A:FILEPATH=$files/tool-a.so" "G:FILEPATH=$files/stray-g.so"
grep -q "G=$files/stray-g.so: from stray-g, which scripts/packages.txt does not list" "$work/err" ||
  fail "audit: the unlisted package is not named: $(cat "$work/err")"
audit "of a file no package has" 1 "N:FILEPATH=$files/nobody.so"
grep -q "N=$files/nobody.so: no Debian package has this file" "$work/err" ||
  fail "audit: the file of no package is not named: $(cat "$work/err")"
X25519_PACKAGE_LIST=$work/list python3 "$scripts/packages.py" audit no-such-part -- "$work/build/CMakeCache.txt" \
  >/dev/null 2>&1 && fail "audit: a part the list does not have passes"

# This machine's PATH for the self-test alone: its tools, a minimal
# system's, and not those of the suite's other packages.
path=$(python3 "$scripts/packages.py" path "$work/path" selftest 2>/dev/null) || fail "path failed"
for program in cmake g++ c++ bash apt-get; do
  [ -x "$path/$program" ] || fail "path: no $program in the self-test's PATH"
done
for program in valgrind openssl wg; do
  if command -v "$program" >/dev/null && [ -e "$path/$program" ]; then
    fail "path: $program, which the self-test does not need, is in its PATH"
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "packages.py: the audit names unlisted packages and files of none; the PATH holds only listed programs"
