#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's first command on fresh Debian machines: minimal roots that
# mmdebstrap makes from the Debian mirror, holding a copy of the tree and
# nothing of this machine's. In one, root runs scripts/selftest, which must
# install what it needs and pass. In two more, a user runs it: it must fail
# with a summary line and the one line that installs everything, for root
# and with sudo; that line run as root (in the second) or through sudo by
# the user (in the third) must be enough for the user's next run to pass.
# Then the WASI runner of the cross targets runs a small program under the
# node of Debian's own nodejs package.
# It needs root (mmdebstrap makes the roots by chroot) and the mirror;
# otherwise it exits 77, which CTest reports as skipped.
# Usage: test_quick_start.sh SOURCE_DIR WORK_DIR
set -uo pipefail
source_dir=$(realpath "$1") work=$2
here=$(dirname "$(realpath "$0")")

skip() {
  echo "SKIP: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "making a fresh Debian root needs root"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$work" && mkdir -p "$work/apt-cache/partial" "$work/roots"
work=$(realpath "$work")
trap 'rm -rf "$work/roots" "$work/apt-cache"' EXIT
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
# The PATH of a Debian system's shell, for the commands run in the roots.
root_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
if ! mmdebstrap --quiet --variant=minbase "$suite" "$work/roots/base" </dev/null >"$work/base.log" 2>&1; then
  cat "$work/base.log" >&2
  echo "FAIL: mmdebstrap could not make a minimal $suite root" >&2
  exit 1
fi
cp /etc/resolv.conf "$work/roots/base/etc/resolv.conf"
PATH=$root_path chroot "$work/roots/base" useradd --create-home --shell /bin/bash builder
# The tree as a fresh clone has it: the files git tracks, and those it
# would add (a change not committed yet is tested too), not build/.
mkdir -p "$work/tree"
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
  (cd "$source_dir" && xargs -0 cp -P --parents -t "$work/tree" 2>/dev/null)
[ -x "$work/tree/scripts/selftest" ] || { echo "FAIL: no copy of the tree" >&2; exit 1; }

# in_root ROOT USER COMMAND: runs COMMAND by bash in ROOT as USER, in the
# tree's copy, with a /proc of its own and apt's downloads shared between
# the roots; leaves its output in $work/out and its status in status. The
# roots have their own device nodes (mmdebstrap makes them), so the host's
# /dev is not bound in. Where / is no mount point (this run is itself in a
# chroot), the namespace cannot make it private, so the mounts are undone
# by hand.
in_root() {
  local root=$work/roots/$1 user=$2 command=$3 home=/home/$2 propagation=private
  [ "$user" != root ] || home=/root
  mountpoint -q / || propagation=unchanged
  unshare --mount --propagation "$propagation" --fork bash -c '
    root=$1 cache=$2
    mount -t proc proc "$root/proc" || exit 125
    if mount --bind "$cache" "$root/var/cache/apt/archives"; then
      PATH=$6 chroot --userspec="$3:$3" "$root" env -i HOME="$4" PATH="$6" LANG=C.UTF-8 \
        bash -c "cd ~/tree 2>/dev/null; $5"
      status=$?
      umount "$root/var/cache/apt/archives"
    else
      status=125
    fi
    umount "$root/proc"
    exit "$status"' bash "$root" "$work/apt-cache" "$user" "$home" "$command" "$root_path" \
    >"$work/out" 2>&1
  status=$?
}

# fresh NAME: a copy of the minimal root, the tree in the home of NAME's user.
fresh() {
  cp -a "$work/roots/base" "$work/roots/$1"
  local home=/root
  [ "$2" = root ] || home=/home/$2
  cp -a "$work/tree" "$work/roots/$1$home/tree"
  PATH=$root_path chroot "$work/roots/$1" chown -R "$2:$2" "$home/tree"
}

passed() {  # passed WHAT: the last run was cmocka's report of all 16 tests
  [ "$status" -eq 0 ] && grep -q '^\[  PASSED  \] 16 test(s)\.$' "$work/out" ||
    fail "$1: exit status $status, not cmocka's pass of 16 tests: $(tail -5 "$work/out")"
}

# As root: the command installs what it needs, then passes.
fresh root root
in_root root root scripts/selftest
passed "scripts/selftest as root"
cp "$work/out" "$work/root.log"

# As a user: one round prints every package once, for root and with sudo.
# hint FORM: the install line of that form ("As root:" or "or with sudo:")
hint() { grep -A1 -xF -- "$1" "$work/out" | sed -n '2s/^  //p'; }
user_round() {  # user_round ROOT FORM RUNNER: the user's first run, the hint run, the second run
  local root=$1 form=$2 runner=$3 line summary packages
  in_root "$root" builder scripts/selftest
  cp "$work/out" "$work/$root.first.log"
  [ "$status" -eq 1 ] || fail "$root: the user's first run: exit status $status, expected 1"
  summary=$(grep -c 'Debian packages it needs are not installed' "$work/out")
  [ "$summary" -eq 1 ] || fail "$root: $summary summary lines in: $(cat "$work/out")"
  line=$(hint "$form")
  [ -n "$line" ] || { fail "$root: no line after '$form' in: $(cat "$work/out")"; return; }
  packages=$(echo "$line" | sed 's/.*--no-install-recommends //' | tr ' ' '\n')
  [ -z "$(echo "$packages" | sort | uniq -d)" ] || fail "$root: a package named twice: $line"
  in_root "$root" "$runner" "$line"
  [ "$status" -eq 0 ] || fail "$root: '$line' as $runner: exit status $status: $(tail -5 "$work/out")"
  in_root "$root" builder scripts/selftest
  passed "$root: scripts/selftest as a user after '$line'"
}
fresh user builder
user_round user "As root:" root
rm -rf "$work/roots/user"

fresh sudo builder
in_root sudo root "apt-get update -qq && apt-get install -y -qq sudo >/dev/null &&
  echo 'builder ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/builder"
[ "$status" -eq 0 ] || fail "sudo: could not install sudo: $(tail -5 "$work/out")"
user_round sudo "or with sudo:" builder
rm -rf "$work/roots/sudo"

# The WASI runner under Debian's node.
python3 "$here/wasi_module.py" "$work/roots/root/root/probe.wasm"
cp "$source_dir/cmake/toolchains/wasi_run.mjs" "$work/roots/root/root/"
in_root root root "apt-get install -y -qq --no-install-recommends nodejs >/dev/null 2>&1;
  node --version; node --no-warnings ../wasi_run.mjs ../probe.wasm"
node_version=$(head -1 "$work/out")
[ "$status" -eq 3 ] && grep -qx 'wasi ok' "$work/out" ||
  fail "wasi_run.mjs under Debian's node $node_version: exit status $status, expected 3 and 'wasi ok': $(cat "$work/out")"

[ "$failures" -eq 0 ] || exit 1
echo "quick start: scripts/selftest passes on fresh $suite roots as root, and as a user after the line it prints (root and sudo forms); the WASI runner works under node $node_version"
