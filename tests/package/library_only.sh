#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The build a user without the test suite's packages makes: the default
# configure, with every find_package, find_library and find_path confined
# to an empty directory so that any package the default build asks for
# (cmocka, GMP, nlohmann-json, Google Benchmark, OpenSSL, libsodium) fails
# the configure; then the build, the install into a fresh prefix with its
# layout checked by install.sh, and the uninstall target, which must
# remove every installed file and nothing else.
# Usage: library_only.sh SOURCE_DIR WORK_DIR VERSION CXX_COMPILER
set -euo pipefail
source_dir=$1 work=$2 version=$3 cxx=$4
here=$(dirname "$(realpath "$0")")
build=$work/build prefix=$work/prefix
rm -rf "$work" && mkdir -p "$work/nothing"

if ! cmake -S "$source_dir" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_FIND_ROOT_PATH="$work/nothing" -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY \
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
  >"$work/configure.log" 2>&1; then
  cat "$work/configure.log" >&2
  echo "FAIL: the default configure needs a package beyond CMake and a C++ compiler" >&2
  exit 1
fi
cmake --build "$build" -j 4 >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
bash "$here/install.sh" "$build" "$prefix" "$libdir" "$version"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# Lists everything under the prefix, directories included.
contents() { (cd "$prefix" && find . -mindepth 1 | sort); }

# A prefix that the install created goes with the uninstall.
cmake --build "$build" --target uninstall >"$work/uninstall.log"
[ ! -e "$prefix" ] || fail "uninstall left in the prefix it created: $(contents | tr '\n' ' ')"

# A prefix that existed keeps what it held before: a file, and directories
# that the install also writes into.
mkdir -p "$prefix/share/man/man1" "$prefix/lib/pkgconfig"
echo "not the package's" >"$prefix/share/unrelated"
before=$(contents)
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake --build "$build" --target uninstall >"$work/uninstall.log"
after=$(contents)
if [ "$after" != "$before" ]; then
  fail "uninstall did not restore the prefix:"
  diff <(echo "$before") <(echo "$after") | sed -n 's/^</  removed:/p; s/^>/  left:/p' >&2 || true
fi
[ "$(cat "$prefix/share/unrelated")" = "not the package's" ] || fail "uninstall changed an unrelated file"

[ "$failures" -eq 0 ] || exit 1
echo "library-only build: configured without the test packages, installed, uninstalled"
