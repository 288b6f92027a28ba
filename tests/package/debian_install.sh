#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the three Debian packages that debian.sh made in WORK_DIR into
# this machine, by the line for root of docs/packages.md (`apt-get install -y
# ./build/deb/*.deb`, run word for word), uses them from /usr (the tool, its manual page, the
# library through the loader's cache, and the pkg-config consumers built
# against /usr), purges them again, and checks that every path they brought
# is gone and every path that was there before is still there.
# It changes the machine, so it runs only as root, only when none of the
# packages is installed already, and one run at a time (a lock); otherwise
# it exits 77, which CTest reports as skipped.
# Usage: debian_install.sh WORK_DIR VERSION C_COMPILER CXX_COMPILER PACKAGES_PAGE
set -euo pipefail
work=$(realpath "$1") version=$2 cc=$3 cxx=$4 readme=$5
here=$(dirname "$(realpath "$0")")
major=${version%%.*}
packages=(libcurve25519-basic$major libcurve25519-basic-dev curve25519-basic-tools)
debs=()
for package in "${packages[@]}"; do
  debs+=("$work/${package}_${version}-1_$(dpkg --print-architecture).deb")
done

skip() {
  echo "SKIP: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "installing packages needs root"
command -v apt-get >/dev/null || skip "apt-get is missing"
lock_dir=/run/lock
[ -d "$lock_dir" ] && [ -w "$lock_dir" ] || lock_dir=${TMPDIR:-/tmp}
exec 9>"$lock_dir/curve25519-basic-package-test.lock"
flock -w 600 9 || skip "another run of this test holds the lock"
# Whether dpkg knows package $1 in any state but not installed at all.
installed() {
  local status
  status=$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) || return 1
  [[ $status != *not-installed ]]
}
for package in "${packages[@]}"; do
  ! installed "$package" || skip "$package is installed already; this test installs and removes it itself"
done

# apt-get waits for dpkg's lock, which other installs on the machine may hold.
: >"$work/apt.log"
apt_get() { apt-get -y -qq -o DPkg::Lock::Timeout=300 "$@" >>"$work/apt.log" 2>&1; }
# Purges those of the packages that are installed.
remove() {
  local present=() package
  for package in "${packages[@]}"; do
    if installed "$package"; then present+=("$package"); fi
  done
  [ ${#present[@]} -eq 0 ] || apt_get purge "${present[@]}" || { cat "$work/apt.log" >&2; return 1; }
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Every path the packages hold, and which of them exist before the install.
paths=$(for deb in "${debs[@]}"; do dpkg-deb --fsys-tarfile "$deb" | tar -tf -; done |
        sed 's|^\./|/|; s|/$||' | grep -v '^/\?$' | sort -u)
existing() {
  local path
  while read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
  done <<<"$paths"
}
existing_before=$(existing)

# The page's line, from a directory whose build/deb holds the three
# packages alone; apt-get's wait for dpkg's lock comes from APT_CONFIG, so
# that the line runs as written.
readme_line=$(grep -x 'apt-get install -y \./build/deb/\*\.deb' "$readme" || true)
[ -n "$readme_line" ] || { echo "FAIL: $readme has no line 'apt-get install -y ./build/deb/*.deb'" >&2; exit 1; }
rm -rf "$work/readme" && mkdir -p "$work/readme/build/deb"
cp "${debs[@]}" "$work/readme/build/deb/"
echo 'DPkg::Lock::Timeout "300";' >"$work/apt.conf"
trap remove EXIT
(cd "$work/readme" && APT_CONFIG=$work/apt.conf bash -c "$readme_line") >>"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; exit 1; }

[ "$(/usr/bin/x25519 --version)" = "x25519 (curve25519_basic) $version" ] ||
  fail "/usr/bin/x25519 does not report version $version"
cache=$(ldconfig -p)
grep -q "libcurve25519_basic.so.$major " <<<"$cache" ||
  fail "the loader's cache lacks libcurve25519_basic.so.$major: the ldconfig trigger did not run"
if command -v man >/dev/null; then
  for page in x25519 crypto_scalarmult curve25519; do
    man -w "$page" >/dev/null 2>&1 || fail "man does not find the page $page"
  done
fi
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)
bash "$here/consumer_pkg_config.sh" /usr "lib/$multiarch" "$work/pkg_config" "$version" "$cc" "$cxx" ||
  fail "the pkg-config consumers do not build or run against /usr"

trap - EXIT
remove
for package in "${packages[@]}"; do
  ! installed "$package" || fail "$package is still installed after the purge"
done
existing_after=$(existing)
if [ "$existing_after" != "$existing_before" ]; then
  fail "the purge did not restore the machine:"
  diff <(echo "$existing_before") <(echo "$existing_after") |
    sed -n 's/^</  gone though there before:/p; s/^>/  left behind:/p' >&2 || true
fi

[ "$failures" -eq 0 ] || exit 1
echo "Debian packages installed, used from /usr and purged without a trace"
