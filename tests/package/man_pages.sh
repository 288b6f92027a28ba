#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual pages: mandoc's lint (every message, style included) and
# groff's warnings (-ww) must find nothing, and the pages must cover what
# they document: curve25519_basic(3) names every function that the header
# exports, in NAME, SYNOPSIS and its list of functions; x25519(1) names
# every command and every option that the tool's help lists.
# Usage: man_pages.sh MAN_DIR HEADER X25519
set -uo pipefail
man_dir=$1 header=$2 x25519=$3
library_page=$man_dir/curve25519_basic.3 tool_page=$man_dir/x25519.1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for page in "$library_page" "$tool_page"; do
  found=$(mandoc -T lint -W style "$page" 2>&1) || fail "mandoc -T lint failed on $page"
  [ -z "$found" ] || fail "mandoc -T lint: $found"
  found=$(groff -ww -z -man "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$found" ] || fail "groff -ww: $found"
done

# Prints the source lines of section $2 of page $1.
section() { awk -v name="$2" '/^\.SH/ { inside = ($0 == ".SH " name || $0 == ".SH \"" name "\"") ; next } inside' "$1"; }

functions=$(sed -n 's/^CURVE25519_BASIC_API [^(]*[ *]\([a-z0-9_]*\)(.*/\1/p' "$header")
[ -n "$functions" ] || fail "found no exported function in $header"
names=$(section "$library_page" NAME)
synopsis=$(section "$library_page" SYNOPSIS)
listed=$(awk '/^\.SS Functions/ { inside = 1; next } /^\.S[SH]/ { inside = 0 } inside' "$library_page")
for function in $functions; do
  grep -Eq "(^|[ ,])$function(,|$| )" <<<"$names" || fail "curve25519_basic(3): $function is not in NAME"
  grep -q "[ *]$function(" <<<"$synopsis" || fail "curve25519_basic(3): $function has no prototype in SYNOPSIS"
  grep -qx "\.BR $function ()" <<<"$listed" || fail "curve25519_basic(3): $function is not under Functions"
done

# The commands are the lines "  NAME ..." under "Commands:" in the tool's
# help; the options are those that begin a line of any help text's table of
# options ("  -h, --help  ..."), not those of other programs it quotes.
help=$("$x25519" --help)
commands=$(awk '/^Commands:/ { inside = 1; next } /^$/ { inside = 0 } inside { print $1 }' <<<"$help")
[ -n "$commands" ] || fail "found no command in x25519 --help"
texts=$help
for command in $commands; do texts+=$'\n'$("$x25519" "$command" --help); done
options=$(sed -En 's/^  (-[a-z0-9-]+(, -[a-z0-9-]+)*).*/\1/p' <<<"$texts" | tr ',' '\n' | tr -d ' ' | sort -u)
commands_section=$(section "$tool_page" COMMANDS)
options_section=$(section "$tool_page" OPTIONS)
for command in $commands; do
  grep -Eq "^\.BI? $command( |$)" <<<"$commands_section" || fail "x25519(1): the command $command is not under COMMANDS"
done
for option in $options; do
  roff=${option//-/\\-}
  grep -qF -- "$roff" <<<"$options_section" || fail "x25519(1): the option $option is not under OPTIONS"
done

[ "$failures" -eq 0 ] || exit 1
echo "manual pages: lint clean; functions $(echo $functions); commands $(echo $commands); options $(echo $options)"
