#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the C and the C++ consumer with the compiler alone, taking every
# flag from pkg-config and the package installed under PREFIX, and runs them
# against the installed shared library.
# Usage: consumer_pkg_config.sh PREFIX LIBDIR WORK_DIR VERSION C_COMPILER CXX_COMPILER
set -euo pipefail
prefix=$1 libdir=$2 work=$3 version=$4 cc=$5 cxx=$6
source_dir=$(dirname "$(realpath "$0")")/consumer
rm -rf "$work" && mkdir -p "$work"
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig

found=$(pkg-config --modversion curve25519_basic)
[ "$found" = "$version" ] || { echo "FAIL: pkg-config reports version $found" >&2; exit 1; }
flags=$(pkg-config --cflags --libs curve25519_basic)
# The C consumer checks that the header is of the version pkg-config reports.
flags+=" -DCONSUMER_PACKAGE_VERSION=\"$found\""
vectors=-I$source_dir/../..   # the RFC 7748 vectors of the test suite

"$cc" -std=c11 -Wall -Wextra -Wpedantic -Werror "$vectors" "$source_dir/consumer.c" $flags -o "$work/consumer_c"
"$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror "$vectors" "$source_dir/consumer.cpp" $flags \
  -o "$work/consumer_cpp"
for program in consumer_c consumer_cpp; do
  LD_LIBRARY_PATH=$prefix/$libdir "$work/$program"
  headers=$(objdump -p "$work/$program")
  grep -q 'NEEDED *libcurve25519_basic.so.1$' <<<"$headers" ||
    { echo "FAIL: $program is not linked to libcurve25519_basic.so.1" >&2; exit 1; }
done
echo "pkg-config consumers pass"
