# SPDX-License-Identifier: MIT
# Command-line handling that the scripts share; each sets usage, the text
# that --help prints, sources this file and calls one of these before it
# does any work.

# Prints the usage and exits 0 for a lone -h or --help.
args_help() {
  if [ $# -eq 1 ] && [[ $1 == -h || $1 == --help ]]; then
    echo "$usage"
    exit 0
  fi
}

# Reports a bad command line, then the usage, on standard error; exits 2.
args_bad() {
  echo "$(basename "$0"): $*" >&2
  echo "$usage" >&2
  exit 2
}

# For a script that takes no arguments.
args_none() {
  args_help "$@"
  [ $# -eq 0 ] || args_bad "takes no arguments"
}

# For a script whose one optional argument, called $1, is a positive
# integer, $2 when it is left out: sets count.
args_count() {
  local name=$1 default=$2
  shift 2
  args_help "$@"
  [ $# -le 1 ] || args_bad "takes at most one argument, $name"
  count=${1:-$default}
  [[ $count =~ ^[1-9][0-9]*$ ]] || args_bad "$name must be a positive integer, not '$count'"
}
