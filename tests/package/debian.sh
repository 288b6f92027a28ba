#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages as docs/packages.md says (the deb preset, then
# cpack) in WORK_DIR/build and checks each: its file name, its control
# fields (Multi-Arch, Section, dependencies computed or exact), its control
# members (shlibs, the ldconfig trigger instead of ldconfig calls), and the
# exact list of files it installs. Lintian's verdict is shown and must hold
# no error or warning, where lintian is installed. The packages stay in
# WORK_DIR for debian_install.sh. Without Debian's packaging tools the test
# exits 77, which CTest reports as skipped.
# Usage: debian.sh SOURCE_DIR WORK_DIR VERSION CXX_COMPILER
set -euo pipefail
source_dir=$1 work=$2 version=$3 cxx=$4
build=$work/build
rm -rf "$work" && mkdir -p "$work"
for tool in dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null ||
    { echo "SKIP: $tool is missing (Debian packages dpkg-dev and file)"; exit 77; }
done

cmake -S "$source_dir" --preset deb -B "$build" -DCMAKE_CXX_COMPILER="$cxx" >"$work/configure.log"
cmake --build "$build" -j 4 >"$work/build.log"
(cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)
major=${version%%.*}
runtime=libcurve25519-basic$major dev=libcurve25519-basic-dev tools=curve25519-basic-tools
lib=usr/lib/$multiarch cmake_dir=usr/lib/$multiarch/cmake/curve25519_basic

# The functions that the header exports, each with a link to the library's page.
functions=$(sed -n 's/^CURVE25519_BASIC_API [^(]*[ *]\([a-z0-9_]*\)(.*/\1/p' \
  "$source_dir/src/multiplication/karatsuba/curve25519_basic.h")

# Prints the files (not directories) that package $1 installs, one a line,
# with " -> target" after a symbolic link.
deb_files() {
  dpkg-deb --fsys-tarfile "$work/$1" | tar -tvf - | grep -v '^d' |
    sed -E 's/^([^ ]+ +){5}//; s|^\./||' | sort
}
# Prints the files that every package carries for package $1.
doc_files() { printf '%s\n' "usr/share/doc/$1/changelog.Debian.gz" "usr/share/doc/$1/copyright" "usr/share/lintian/overrides/$1"; }

# check PACKAGE SECTION MULTI_ARCH: the file name and the fields.
check_fields() {
  local package=$1 section=$2 multi_arch=$3 deb=${1}_${version}-1_${arch}.deb field
  [ -f "$work/$deb" ] || { fail "cpack did not make $deb"; return; }
  for field in "Package=$package" "Version=$version-1" "Architecture=$arch" \
    "Section=$section" "Multi-Arch=$multi_arch"; do
    [ "$(dpkg-deb --field "$work/$deb" "${field%%=*}")" = "${field#*=}" ] ||
      fail "$deb: ${field%%=*} is '$(dpkg-deb --field "$work/$deb" "${field%%=*}")', expected '${field#*=}'"
  done
}

cp "$build"/*.deb "$work"/
debs=$(cd "$work" && ls ./*.deb | sed 's|^\./||' | sort)
expected_debs=$(printf '%s\n' "${dev}_${version}-1_$arch.deb" "${runtime}_${version}-1_$arch.deb" \
  "${tools}_${version}-1_$arch.deb" | sort)
[ "$debs" = "$expected_debs" ] || fail "cpack made other packages than the three: $debs"

check_fields "$runtime" libs same
check_fields "$dev" libdevel same
check_fields "$tools" utils foreign

runtime_deb=${runtime}_${version}-1_$arch.deb dev_deb=${dev}_${version}-1_$arch.deb
tools_deb=${tools}_${version}-1_$arch.deb
# The library needs the C library (for memset) and nothing else, so the
# runtime package depends on libc6 alone.
runtime_depends=$(dpkg-deb --field "$work/$runtime_deb" Depends)
[[ $runtime_depends == "libc6 ("*")" && $runtime_depends != *,* ]] ||
  fail "$runtime depends on '$runtime_depends', expected libc6 alone"
[ "$(dpkg-deb --field "$work/$dev_deb" Depends)" = "$runtime (= $version-1)" ] ||
  fail "$dev depends on '$(dpkg-deb --field "$work/$dev_deb" Depends)', expected '$runtime (= $version-1)'"
tools_depends=$(dpkg-deb --field "$work/$tools_deb" Depends)
for needed in libc6 libstdc++6; do
  [[ ", $tools_depends" == *", $needed ("* ]] || fail "$tools does not depend on $needed: '$tools_depends'"
done

members=$(dpkg-deb --ctrl-tarfile "$work/$runtime_deb" | tar -tf - | sed 's|^\./||' | grep . | sort | tr '\n' ' ')
[ "$members" = "control md5sums shlibs triggers " ] || fail "$runtime has the control members: $members"
[ "$(dpkg-deb --info "$work/$runtime_deb" triggers)" = "activate-noawait ldconfig" ] ||
  fail "$runtime does not activate the ldconfig trigger"
[ "$(dpkg-deb --info "$work/$runtime_deb" shlibs)" = "libcurve25519_basic $major $runtime (>= $version-1)" ] ||
  fail "$runtime: shlibs is '$(dpkg-deb --info "$work/$runtime_deb" shlibs)'"

expect_files() {
  local deb=$1 expected
  expected=$(sort)
  if [ "$(deb_files "$deb")" != "$expected" ]; then
    fail "$deb does not hold exactly its files:"
    diff <(echo "$expected") <(deb_files "$deb") | sed -n 's/^</  missing:/p; s/^>/  unexpected:/p' >&2 || true
  fi
}
expect_files "$runtime_deb" <<EOF_FILES
$lib/libcurve25519_basic.so.$major -> libcurve25519_basic.so.$version
$lib/libcurve25519_basic.so.$version
$(doc_files "$runtime")
EOF_FILES
expect_files "$dev_deb" <<EOF_FILES
usr/include/curve25519_basic.h
usr/include/curve25519_basic.hpp
$lib/libcurve25519_basic.a
$lib/libcurve25519_basic.so -> libcurve25519_basic.so.$major
$lib/pkgconfig/curve25519_basic.pc
$cmake_dir/curve25519_basic-config-version.cmake
$cmake_dir/curve25519_basic-config.cmake
$cmake_dir/curve25519_basic-targets-release.cmake
$cmake_dir/curve25519_basic-targets.cmake
usr/share/man/man3/curve25519_basic.3.gz
$(for f in $functions; do echo "usr/share/man/man3/$f.3.gz -> curve25519_basic.3.gz"; done)
$(doc_files "$dev")
EOF_FILES
# The pkg-config file names /usr/include and the multiarch directory, which
# pkg-config knows as the system's: the flags are the library alone.
mkdir -p "$work/pc"
dpkg-deb --fsys-tarfile "$work/$dev_deb" | tar -xOf - "./$lib/pkgconfig/curve25519_basic.pc" >"$work/pc/curve25519_basic.pc"
if command -v pkg-config >/dev/null; then
  for query in "--variable=includedir|/usr/include" "--variable=libdir|/$lib" \
    "--cflags --libs|-lcurve25519_basic"; do
    got=$(PKG_CONFIG_PATH=$work/pc pkg-config ${query%%|*} curve25519_basic | sed 's/ *$//')
    [ "$got" = "${query#*|}" ] || fail "the .pc file: pkg-config $query gives '$got', expected '${query#*|}'"
  done
else
  echo "SKIP: pkg-config is not installed, so the .pc file's flags are not checked"
fi

expect_files "$tools_deb" <<EOF_FILES
usr/bin/x25519
usr/share/man/man1/x25519.1.gz
$(doc_files "$tools")
EOF_FILES

if command -v lintian >/dev/null; then
  # Root is refused by lintian unless asked for; the packages are only read.
  verdict=$(cd "$work" && lintian --allow-root --pedantic --display-info --fail-on error,warning \
    $expected_debs 2>&1) || fail "lintian reports errors or warnings"
  echo "lintian --pedantic --display-info:"
  echo "${verdict:-  (nothing)}" | sed 's/^/  /'
else
  echo "SKIP: lintian is not installed, so its verdict on the packages is not checked (apt-get install lintian)"
fi

[ "$failures" -eq 0 ] || exit 1
echo "Debian packages: $(echo $expected_debs)"
