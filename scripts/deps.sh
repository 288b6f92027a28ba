#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that scripts/packages.txt lists for the
# parts of a run named as arguments, those not installed yet. As root it
# uses apt-get; otherwise it prints, in one go, the one line that installs
# all of them, for root and with sudo, and fails.
set -euo pipefail

usage="usage: scripts/deps.sh [--for NAME] PART...
Installs the Debian packages that scripts/packages.txt lists for each PART
(selftest, presets, targets, or a target such as aarch64) and that are not
installed yet: with apt-get as root; otherwise prints the command that
installs them and exits 1. NAME, the script that needs them, heads the
message."
source "$(dirname "$0")/args.sh"
args_help "$@"
list=$(dirname "$0")/packages.txt

caller=scripts/deps.sh
if [ "${1:-}" = --for ]; then
  [ $# -ge 2 ] || args_bad "--for needs a name"
  caller=$2
  shift 2
fi
[ $# -gt 0 ] || args_bad "no part named"
known=" $(awk '!/^#/ && NF >= 2 {gsub(",", " ", $2); print $2}' "$list" | tr ' ' '\n' | sort -u | tr '\n' ' ')"
for part in "$@"; do
  [[ $known == *" $part "* ]] || args_bad "no such part: '$part' (one of:$known)"
done

# Every package of those parts, each once, in the file's order.
mapfile -t wanted < <(awk -v parts=" $* " '
  /^#/ || NF < 2 {next}
  {
    n = split($2, needed, ",")
    for (i = 1; i <= n; i++)
      if (index(parts, " " needed[i] " ") && !seen[$1]++) {print $1; break}
  }' "$list")

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  if [[ $status != *"ok installed" ]]; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

install="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "$caller: ${#missing[@]} of the ${#wanted[@]} Debian packages it needs are not installed; install them, then run it again." >&2
  echo "As root:" >&2
  echo "  apt-get update && $install" >&2
  echo "or with sudo:" >&2
  echo "  sudo apt-get update && sudo $install" >&2
  exit 1
fi

# The package lists of a fresh machine may be empty, so update them first;
# another install on the machine may hold dpkg's lock for a while.
echo "$caller: installing ${#missing[@]} Debian packages: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
apt_get() { apt-get -y -q -o DPkg::Lock::Timeout=600 "$@" >>"$log" 2>&1; }
if ! apt_get update || ! apt_get install --no-install-recommends "${missing[@]}"; then
  cat "$log" >&2
  echo "$caller: apt-get failed (above)" >&2
  exit 1
fi
