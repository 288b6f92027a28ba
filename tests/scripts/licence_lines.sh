#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source, header, build file and script of the tree carries the
# licence's SPDX line in its first two lines (the second after a #! line).
# The files are those git tracks, or every file below the tree outside a git
# checkout; prose, data and the licence itself are not sources.
# Usage: licence_lines.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files)
else
  files=$(find . -path ./build -prune -o -type f -print | sed 's|^\./||')
fi

# Whether the file is one that must carry the line.
is_source() {
  case $1 in
    LICENSE | .gitignore | cmake/debian/changelog.in) return 1 ;;
    scripts/* | .ci/run) return 0 ;;
    *.c | *.cpp | *.h | *.inc | *.map | *.sh | *.py | *.gp | *.cmake | *.in | *.mjs) return 0 ;;
    CMakeLists.txt | */CMakeLists.txt) return 0 ;;
  esac
  return 1
}

checked=0 missing=0
while IFS= read -r file; do
  [ -n "$file" ] && is_source "$file" || continue
  checked=$((checked + 1))
  top=$(head -n 2 "$file")
  if [[ $top != *"SPDX-License-Identifier: MIT"* ]]; then
    echo "FAIL: $file has no SPDX-License-Identifier: MIT line at its top" >&2
    missing=$((missing + 1))
  fi
done <<<"$files"

[ "$checked" -gt 0 ] || { echo "FAIL: found no source files" >&2; exit 1; }
[ "$missing" -eq 0 ] || exit 1
echo "licence lines: all $checked sources carry SPDX-License-Identifier: MIT"
