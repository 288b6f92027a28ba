#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# usage: check_exports.sh READOBJ DLL MAP
# Compares the export table of DLL, as llvm-readobj lists it, with the
# entry points that MAP (the shared library's version script) names as
# global; exits 1, with the difference, unless they are the same set.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: check_exports.sh READOBJ DLL MAP" >&2; exit 2; }
readobj=$1 dll=$2 map=$3
want=$(sed -n '/global:/,/local:/{s/^ *\([A-Za-z_0-9]*\);$/\1/p}' "$map" | sort)
# llvm-readobj lists an unused ordinal 0 of lld-link's table with no name.
got=$("$readobj" --coff-exports "$dll" | sed -n "s/^ *Name: \(..*\)$/\1/p" | sort)
[ -n "$want" ] || { echo "no entry points in $map" >&2; exit 1; }
if [ "$want" != "$got" ]; then
  echo "exports of $dll differ from $map (- wanted, + exported):"
  diff <(echo "$want") <(echo "$got") || true
  exit 1
fi
echo "$dll exports exactly: $(echo $got)"
