#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages named as arguments that are not yet installed.
# As root it uses apt-get; otherwise it prints the command to run and fails.
# usage: scripts/deps.sh PACKAGE...
set -euo pipefail

usage="usage: scripts/deps.sh PACKAGE...
Installs those of the Debian packages PACKAGE... that are not installed yet:
with apt-get as root; otherwise it prints the command to run and exits 1."
source "$(dirname "$0")/args.sh"
args_help "$@"
for pkg in "$@"; do
  # Debian's package names: lower-case letters, digits, '+', '-' and '.'.
  [[ $pkg =~ ^[a-z0-9][a-z0-9+.-]+$ ]] || args_bad "not a package name: '$pkg'"
done

missing=()
for pkg in "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  if [[ $status != *"ok installed" ]]; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# The package lists of a fresh image may be empty, so update them first.
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  exit 0
fi
install="apt-get install -y --no-install-recommends ${missing[*]}"
if command -v sudo >/dev/null; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo $install" >&2
  exit 1
else
  echo "Missing packages. As root, install them with:" >&2
  echo "  apt-get update && $install" >&2
  exit 1
fi
