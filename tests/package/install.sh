#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree into a fresh prefix with `cmake --install` and
# checks the layout: exactly the expected files (header, static library,
# shared library with its version, SONAME and links, CMake package files,
# pkg-config file, tool, manual pages, and a link to the library's page for
# each function that the installed header exports) and nothing else.
# Usage: install.sh BUILD_DIR PREFIX LIBDIR VERSION (LIBDIR relative to PREFIX)
set -euo pipefail
build=$1 prefix=$2 libdir=$3 version=$4
major=${version%%.*}
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The functions that the header marks for export, one a line.
functions=$(sed -n 's/^CURVE25519_BASIC_API [^(]*[ *]\([a-z0-9_]*\)(.*/\1/p' \
  "$prefix/include/curve25519_basic.h" | sort)
[ -n "$functions" ] || fail "the installed header exports no function"

package=$libdir/cmake/curve25519_basic
expected=$(
  {
    printf '%s\n' bin/x25519 include/curve25519_basic.h include/curve25519_basic.hpp \
      "$package/curve25519_basic-config-version.cmake" "$package/curve25519_basic-config.cmake" \
      "$package/curve25519_basic-targets-CONFIG.cmake" "$package/curve25519_basic-targets.cmake" \
      "$libdir/libcurve25519_basic.a" "$libdir/libcurve25519_basic.so" \
      "$libdir/libcurve25519_basic.so.$major" "$libdir/libcurve25519_basic.so.$version" \
      "$libdir/pkgconfig/curve25519_basic.pc" \
      share/man/man1/x25519.1 share/man/man3/curve25519_basic.3
    for function in $functions; do echo "share/man/man3/$function.3"; done
  } | sort)
# The targets file of the build type has the type in its name.
installed=$(cd "$prefix" && find . ! -type d | sed 's|^\./||; s|-targets-[a-z]*\.cmake$|-targets-CONFIG.cmake|' | sort)
if [ "$installed" != "$expected" ]; then
  fail "cmake --install did not install exactly the package's files:"
  diff <(echo "$expected") <(echo "$installed") | sed -n 's/^</  missing:/p; s/^>/  unexpected:/p' >&2 || true
fi

[ -x "$prefix/bin/x25519" ] || fail "bin/x25519 is not executable"
[ "$(readlink "$prefix/$libdir/libcurve25519_basic.so")" = "libcurve25519_basic.so.$major" ] ||
  fail "libcurve25519_basic.so does not link to libcurve25519_basic.so.$major"
[ "$(readlink "$prefix/$libdir/libcurve25519_basic.so.$major")" = "libcurve25519_basic.so.$version" ] ||
  fail "libcurve25519_basic.so.$major does not link to libcurve25519_basic.so.$version"
soname=$(objdump -p "$prefix/$libdir/libcurve25519_basic.so.$version" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = "libcurve25519_basic.so.$major" ] || fail "SONAME is '$soname'"
[ "$("$prefix/bin/x25519" --version)" = "x25519 (curve25519_basic) $version" ] ||
  fail "the installed x25519 does not report version $version"
for function in $functions; do
  [ "$(readlink "$prefix/share/man/man3/$function.3")" = curve25519_basic.3 ] ||
    fail "share/man/man3/$function.3 is not a link to curve25519_basic.3"
done

if [ "$failures" -ne 0 ]; then
  echo "installed package is incomplete" >&2
  exit 1
fi
echo "installed package complete under $prefix"
