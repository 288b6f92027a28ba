#!/usr/bin/env bash
# Installs the build tree into a fresh prefix with `cmake --install` and
# checks the layout: header, static library, shared library with its
# version, SONAME and links, CMake package files, pkg-config file and tool.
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

for file in include/curve25519_basic.h $libdir/libcurve25519_basic.a \
  "$libdir/libcurve25519_basic.so.$version" \
  $libdir/cmake/curve25519_basic/curve25519_basic-config.cmake \
  $libdir/cmake/curve25519_basic/curve25519_basic-config-version.cmake \
  $libdir/cmake/curve25519_basic/curve25519_basic-targets.cmake \
  $libdir/pkgconfig/curve25519_basic.pc bin/x25519; do
  [ -f "$prefix/$file" ] || fail "cmake --install did not install $file"
done
[ -x "$prefix/bin/x25519" ] || fail "bin/x25519 is not executable"
[ "$(readlink "$prefix/$libdir/libcurve25519_basic.so")" = "libcurve25519_basic.so.$major" ] ||
  fail "libcurve25519_basic.so does not link to libcurve25519_basic.so.$major"
[ "$(readlink "$prefix/$libdir/libcurve25519_basic.so.$major")" = "libcurve25519_basic.so.$version" ] ||
  fail "libcurve25519_basic.so.$major does not link to libcurve25519_basic.so.$version"
soname=$(objdump -p "$prefix/$libdir/libcurve25519_basic.so.$version" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = "libcurve25519_basic.so.$major" ] || fail "SONAME is '$soname'"
[ "$("$prefix/bin/x25519" --version)" = "x25519 (curve25519_basic) $version" ] ||
  fail "the installed x25519 does not report version $version"

if [ "$failures" -ne 0 ]; then
  echo "installed package is incomplete" >&2
  exit 1
fi
echo "installed package complete under $prefix"
