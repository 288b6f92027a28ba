#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the README's four forms of linking a program to the library, as the
# README writes them: each section "### With FORM" holds the files of a
# project (a cmake block whose first line is "# PATH") and the shell lines
# that build and run it, from a directory that holds a clone of the tree,
# curve25519_basic/. The program is the C example, so the last line the
# shell lines print must be the secret of RFC 7748 section 6.1.
# find_package and pkg-config find the package installed under PREFIX
# through the environment (CMAKE_PREFIX_PATH, PKG_CONFIG_PATH,
# LD_LIBRARY_PATH), as they would find one under /usr/local without it;
# apt-get is a stub, and every package the lines ask it for must be
# installed already.
# Usage: readme_consumers.sh README SOURCE_DIR PREFIX LIBDIR WORK_DIR C_COMPILER CXX_COMPILER SHARED_SECRET
set -euo pipefail
readme=$1 source_dir=$2 prefix=$3 libdir=$4 work=$5 cc=$6 cxx=$7 shared_secret=$8
rm -rf "$work" && mkdir -p "$work/clone" "$work/stubs" "$work/home"

# The clone: the tree as it is, committed or not, without build trees, on
# the branch main that the FetchContent form names.
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/clone" -xf -
git -C "$work/clone" init -q -b main
git -C "$work/clone" add -A
git -C "$work/clone" -c user.name=test -c user.email=test@example.org commit -q -m snapshot

printf '#!/bin/sh\necho "$*" >>"%s"\n' "$work/apt-get.log" >"$work/stubs/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$work/stubs/sudo"
printf '#!/bin/sh\nexec "%s" "$@"\n' "$cc" >"$work/stubs/cc"
chmod +x "$work/stubs/"*

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# extract FORM DIR: the code blocks of the section "### With FORM" as
# DIR/block.N.LANGUAGE, in the order of the README.
extract() {
  awk -v heading="### With $1" -v dir="$2" '
    /^```/ {
      if (!fence) { fence = 1; if (section) { n++; file = dir "/block." n "." substr($0, 4) } }
      else { fence = 0; if (section) close(file) }
      next
    }
    !fence && /^#/ { section = ($0 == heading); next }
    fence && section { print > file }
  ' "$readme"
}

# form, and how many project files its section must write.
forms=("find_package 1" "pkg-config 0" "add_subdirectory 1" "FetchContent 1")
for row in "${forms[@]}"; do
  read -r form want_files <<<"$row"
  dir=$work/$form
  mkdir -p "$dir/blocks"
  ln -s ../clone "$dir/curve25519_basic"
  extract "$form" "$dir/blocks"
  files=0
  : >"$dir/lines.sh"
  for block in $(ls "$dir/blocks" | sort -t. -k2,2n); do
    case $block in
      *.cmake)
        path=$(head -n 1 "$dir/blocks/$block" | sed -n 's/^# \(.*\)$/\1/p')
        [ -n "$path" ] || { fail "$form: a cmake block does not start with '# PATH'"; continue; }
        mkdir -p "$dir/$(dirname "$path")"
        cp "$dir/blocks/$block" "$dir/$path"
        files=$((files + 1)) ;;
      *.sh) cat "$dir/blocks/$block" >>"$dir/lines.sh" ;;
      *) fail "$form: a block of an unexpected language: $block" ;;
    esac
  done
  [ "$files" -eq "$want_files" ] || fail "$form: $files project files in the README, expected $want_files"
  [ -s "$dir/lines.sh" ] || { fail "$form: no section '### With $form' with shell lines in the README"; continue; }

  if (cd "$dir" && env HOME="$work/home" PATH="$work/stubs:$PATH" CC="$cc" CXX="$cxx" CFLAGS= CXXFLAGS= \
        CMAKE_PREFIX_PATH="$prefix" PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" \
        LD_LIBRARY_PATH="$prefix/$libdir" bash -e lines.sh >out.log 2>err.log); then
    got=$(tail -n 1 "$dir/out.log")
    [ "$got" = "$shared_secret" ] || fail "$form: the program printed '$got', expected the RFC 7748 secret"
  else
    fail "$form: the README's lines failed:"$'\n'"$(cat "$dir/lines.sh")"$'\n'"$(tail -n 20 "$dir/err.log")"
  fi
done

# The packages the lines install exist under those names: this machine has
# each one (the suite needs them all).
if [ -s "$work/apt-get.log" ] && command -v dpkg-query >/dev/null; then
  for package in $(awk '$1 == "install" { for (i = 2; i <= NF; i++) if ($i !~ /^-/) print $i }' "$work/apt-get.log" | sort -u); do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      fail "the README installs '$package', which is not an installed package here"
  done
fi

[ "$failures" -eq 0 ] || exit 1
echo "README: find_package, pkg-config, add_subdirectory and FetchContent build and run the example as written"
