#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the consumer project, which is outside this project's CMake tree,
# against the package installed under PREFIX through find_package, and runs
# its four programs (C and C++, shared and static library). The shared ones
# must load the installed shared library; the static ones must not need it.
# A request for another major version must fail.
# Usage: consumer_find_package.sh PREFIX LIBDIR WORK_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
prefix=$1 libdir=$2 work=$3 cc=$4 cxx=$5
source_dir=$(dirname "$(realpath "$0")")/consumer
rm -rf "$work" && mkdir -p "$work"

configure() {
  cmake -S "$source_dir" -B "$1" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "${@:2}"
}
configure "$work/build" >/dev/null
cmake --build "$work/build" -j 4 >/dev/null

for program in consumer_c_shared consumer_cpp_shared consumer_c_static consumer_cpp_static; do
  "$work/build/$program"
  needed=$(objdump -p "$work/build/$program" | awk '$1 == "NEEDED" {print $2}')
  case $program in
    *_shared)
      grep -qx libcurve25519_basic.so.1 <<<"$needed" ||
        { echo "FAIL: $program does not need libcurve25519_basic.so.1" >&2; exit 1; }
      loaded=$(ldd "$work/build/$program")
      grep -qF "=> $(realpath "$prefix")/$libdir/libcurve25519_basic.so.1 " <<<"$loaded" ||
        { echo "FAIL: $program does not load the installed library" >&2; exit 1; } ;;
    *_static)
      ! grep -q curve25519 <<<"$needed" ||
        { echo "FAIL: $program needs a shared curve25519 library" >&2; exit 1; } ;;
  esac
done

# Versions of another major number are incompatible, older and newer alike.
for other in 2.0 0.9; do
  if configure "$work/version_$other" -DCONSUMER_REQUIRED_VERSION=$other >"$work/version_$other.log" 2>&1; then
    echo "FAIL: find_package(curve25519_basic $other) accepted the installed version" >&2
    exit 1
  fi
done
echo "find_package consumers pass"
