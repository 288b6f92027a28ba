#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the parent project of subproject/, which takes the library in with
# default settings, once by add_subdirectory from a copy of the source tree
# and once by FetchContent from a git repository made of that copy, and
# checks for each that the library gives the parent the target
# curve25519_basic::curve25519_basic, on which the RFC 7748 section 6.1
# exchange computes the shared secret, and nothing else: no entry in the
# parent's cache (beside project()'s and FetchContent's own), no change of
# its build type or flags, no warning flags on the library, no tests, no
# tool, no install rules, no uninstall target. A parent without a build
# type or flags gets the library (and only the library) at -O2; one with a
# build type or flags of its own gets exactly those on the library too.
# Usage: subproject.sh SOURCE_DIR WORK_DIR C_COMPILER CXX_COMPILER SHARED_SECRET
set -euo pipefail
source_dir=$1 work=$2 cc=$3 cxx=$4 shared_secret=$5
parent=$(dirname "$(realpath "$0")")/subproject
rm -rf "$work" && mkdir -p "$work/copy"

# The tree as it is, committed or not, without build trees.
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/copy" -xf -
git -C "$work/copy" init -q
git -C "$work/copy" add -A
git -C "$work/copy" -c user.name=test -c user.email=test@example.org commit -q -m snapshot
commit=$(git -C "$work/copy" rev-parse HEAD)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Configures the parent in $1 with PARENT_USES=$2, then the cache settings
# $3... (CMAKE_CXX_FLAGS and CXXFLAGS start empty, as on a clean machine).
configure() {
  CFLAGS= CXXFLAGS= cmake -S "$parent" -B "$1" -DPARENT_USES="$2" "${@:3}" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DPARENT_LIBRARY_SOURCE="$work/copy" \
    -DPARENT_LIBRARY_GIT="file://$work/copy" -DPARENT_LIBRARY_COMMIT="$commit" \
    -DPARENT_EXAMPLE="$work/copy/examples/key_exchange.c" >"$1.log" 2>&1 ||
    { cat "$1.log" >&2; echo "FAIL: the parent does not configure with PARENT_USES=$2" >&2; exit 1; }
}
# The -O options of the compile commands in $1 of the files matching $2,
# on one line.
optimisation() {
  grep "\"command\".*$2" "$1/compile_commands.json" | grep -Eo -- ' -O[0-9a-z]*' | tr -d ' ' | paste -sd ' ' || true
}
# The cache entries of the build in $1, as NAME:TYPE=VALUE with the build
# directory's path replaced, PARENT_USES left out.
cache_entries() {
  grep -v -e '^#' -e '^//' -e '^$' -e '^PARENT_USES:' "$1/CMakeCache.txt" | sed "s|$1|BUILD|g" | sort
}

configure "$work/reference" none
reference=$(cache_entries "$work/reference")

for how in subdirectory fetchcontent; do
  build=$work/$how
  configure "$build" "$how"

  # Entries that CMake writes itself: project(curve25519_basic)'s, FetchContent's
  # and the count of directories.
  own='(curve25519_basic_(SOURCE_DIR|BINARY_DIR|IS_TOP_LEVEL)|FETCHCONTENT_[A-Z0-9_]*|GIT_EXECUTABLE)(-ADVANCED)?:'
  changes=$(diff <(echo "$reference") <(cache_entries "$build") | grep '^[<>]' |
            grep -Ev -e "^> $own" -e '^[<>] CMAKE_NUMBER_OF_MAKEFILES:' || true)
  [ -z "$changes" ] || fail "$how: the parent's cache changed (< before, > after):"$'\n'"$changes"

  cmake --build "$build" -j 4 >"$build/build.log" 2>&1 || { cat "$build/build.log" >&2; exit 1; }
  got=$("$build/key_exchange") || fail "$how: key_exchange failed"
  [ "$got" = "$shared_secret" ] || fail "$how: key_exchange printed '$got', expected the RFC 7748 secret"

  tests=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
  [ "$tests" = parent_key_exchange ] || fail "$how: the parent has other tests than its own: $tests"
  tool=$(find "$build" -name x25519 -type f)
  [ -z "$tool" ] || fail "$how: the tool was built: $tool"
  library_flags=$(grep '"command".*curve25519_basic\.cpp' "$build/compile_commands.json" || true)
  [ -n "$library_flags" ] || fail "$how: the library's compile command is missing"
  ! grep -Eq -- ' -(W|fsanitize)' <<<"$library_flags" ||
    fail "$how: the library compiles with this project's warning or sanitizer flags: $library_flags"
  # No build type anywhere: the library alone is optimised.
  [ "$(optimisation "$build" 'curve25519_basic\.cpp')" = "-O2 -O2" ] ||
    fail "$how: without a build type the library is not compiled at -O2 alone: $library_flags"
  [ -z "$(optimisation "$build" 'key_exchange\.c')" ] ||
    fail "$how: the -O2 reached the parent's own program"

  cmake --install "$build" --prefix "$build/prefix" >/dev/null
  installed=$(cd "$build/prefix" && find . ! -type d | sort)
  [ "$installed" = ./bin/key_exchange ] || fail "$how: the parent's install wrote more than its own file:"$'\n'"$installed"
done

# A parent's build type or flags: the -O options the library's two compile
# commands must then have, exactly the parent's.
parent_flags=(
  "-DCMAKE_BUILD_TYPE=Debug|"
  "-DCMAKE_BUILD_TYPE=Release|-O3 -O3"
  "-DCMAKE_BUILD_TYPE=MinSizeRel|-Os -Os"
  "-DCMAKE_CXX_FLAGS=-O1|-O1 -O1"
  "-DCMAKE_CXX_FLAGS=-g|"
)
for row in "${parent_flags[@]}"; do
  IFS='|' read -r setting want <<<"$row"
  build=$work/flags
  rm -rf "$build"
  configure "$build" subdirectory "$setting"
  got=$(optimisation "$build" 'curve25519_basic\.cpp')
  [ "$got" = "$want" ] || fail "parent with $setting: the library's -O options are '$got', expected '$want'"
done

[ "$failures" -eq 0 ] || exit 1
echo "subproject: add_subdirectory and FetchContent build the library alone and leave the parent as it was"
