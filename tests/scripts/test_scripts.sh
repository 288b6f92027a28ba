#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every script answers --help with its usage on standard output and exit
# status 0, and rejects a bad command line with exit status 2, both without
# doing any work: the commands a script could run (cmake, apt-get, ...) are
# stubs that record each call, and no call may be recorded. Then deps.sh's
# hint for a user who is not root, with and without sudo on the machine;
# skips.py's list of skipped tests on JUnit files made for it; report.py's
# rewrite of the benchmark page's last run; and the suite's time, which
# check --help and the README give as one figure.
# Usage: test_scripts.sh SCRIPTS_DIR WORK_DIR [README]
set -uo pipefail
scripts=$(realpath "$1") work=$2 readme=${3:-}
rm -rf "$work" && mkdir -p "$work/stubs"
calls=$work/calls

for command in cmake ctest apt-get dpkg-query python3 valgrind gnuplot callgrind_annotate nproc; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$command" "$calls" >"$work/stubs/$command"
  chmod +x "$work/stubs/$command"
done
stub_path=$work/stubs:$PATH

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run SCRIPT ARGS...: runs it with the stubs; leaves status, out and err.
run() {
  : >"$calls"
  PATH=$stub_path "$BASH" "$scripts/$1" "${@:2}" >"$work/out" 2>"$work/err"
  status=$?
}
# expect NAME STATUS: the last run exited with STATUS and called nothing.
expect() {
  [ "$status" -eq "$2" ] || fail "$1: exit status $status, expected $2 ($(head -c 300 "$work/err"))"
  [ ! -s "$calls" ] || fail "$1: did work before checking its arguments: $(tr '\n' ';' <"$calls")"
}

for script in selftest check bench bench-instructions bench-boards deps.sh targets scan-library; do
  for help in --help -h; do
    run "$script" "$help"
    expect "$script $help" 0
    grep -q "^usage: scripts/$script" "$work/out" || fail "$script $help: no usage on standard output"
  done
done

# script, then one bad command line, one a row.
bad_lines=(
  "selftest extra"
  "check --frobnicate"
  "check --help extra"
  "check --presets --targets"
  "check --presets extra"
  "bench 0"
  "bench -3"
  "bench 12x"
  "bench 5 5"
  "bench --publish 0"
  "bench --publish 5 5"
  "bench 5 --publish"
  "bench-instructions 0"
  "bench-instructions many"
  "deps.sh not-a-part"
  "deps.sh --frobnicate"
  "deps.sh --for"
  "deps.sh --for scripts/x"
  "targets vax"
  "bench-boards vax"
  "targets aarch64 --frobnicate"
  "scan-library x86_64"
  "scan-library vax objdump nm /dev/null"
)
for line in "${bad_lines[@]}"; do
  read -r -a words <<<"$line"
  run "${words[@]}"
  expect "$line" 2
  grep -q "^usage: scripts/${words[0]}" "$work/err" || fail "$line: no usage on standard error"
done

# deps.sh as a user who is not root, with every package missing: dpkg-query
# finds nothing and id says uid 1000. One round names every package of the
# parts once, in both forms, after a summary line; a sudo of the machine
# stays out of reach.
printf '#!/bin/sh\necho 1000\n' >"$work/stubs/id"
chmod +x "$work/stubs/id"
mkdir -p "$work/tools"
for tool in dirname basename awk sort tr; do ln -s "$(command -v "$tool")" "$work/tools/$tool"; done
list=$scripts/packages.txt
# The packages of PART..., each once, in the list's order, by a reading of
# the list of its own.
listed() {
  local name needed part
  while read -r name needed _; do
    for part in "$@"; do
      [[ ,$needed, == *",$part,"* ]] && { echo "$name"; break; }
    done
  done < <(grep -v '^#' "$list") | awk '!seen[$0]++' | tr '\n' ' ' | sed 's/ $//'
}
hint_cases=(
  "scripts/selftest|selftest"
  "scripts/check|selftest presets targets aarch64 msvc64 wasm32-wasi"
  "scripts/targets|targets mingw64 msvc64"
)
for row in "${hint_cases[@]}"; do
  IFS='|' read -r caller parts <<<"$row"
  read -r -a words <<<"$parts"
  PATH=$work/stubs:$work/tools "$BASH" "$scripts/deps.sh" --for "$caller" "${words[@]}" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || fail "deps.sh for $caller: exit status $status, expected 1"
  packages=$(listed "${words[@]}")
  count=$(wc -w <<<"$packages")
  want="$caller: $count of the $count Debian packages it needs are not installed; install them, then run it again.
As root:
  apt-get update && apt-get install -y --no-install-recommends $packages
or with sudo:
  sudo apt-get update && sudo apt-get install -y --no-install-recommends $packages"
  [ "$(cat "$work/err")" = "$want" ] || fail "deps.sh for $caller: the hint is: $(cat "$work/err")"
  [ -z "$(tr ' ' '\n' <<<"$packages" | sort | uniq -d)" ] || fail "deps.sh for $caller: a package twice"
done
[[ " $(listed selftest presets targets) " == *" cmake "* ]] || fail "the package list's reading found no cmake"

# skips.py on one JUnit file per case: a test's XML, the exit status, and
# a line its report must hold.
junit() {
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuite tests="2">%s</testsuite>\n' "$1"
}
pass='<testcase name="selftest" status="run"><system-out>ok</system-out></testcase>'
skip_cases=(
  "$pass|0|=== skipped: nothing"
  '<testcase name="test_package_deb_install" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/><system-out>SKIP: libcurve25519-basic1 is installed already; this test installs it</system-out></testcase>|0|  p: test_package_deb_install: libcurve25519-basic1 is installed already; this test installs it [expected, see the README]'
  '<testcase name="test_package_deb_install" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/><system-out>SKIP: apt-get is missing</system-out></testcase>|1|  p: test_package_deb_install: apt-get is missing [NOT EXPECTED]'
  '<testcase name="wycheproof" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/><system-out>first\nlast words</system-out></testcase>|1|  p: wycheproof: last words [NOT EXPECTED]'
  '<testcase name="consttime_skipped" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/><system-out>valgrind is needed</system-out></testcase>|1|  p: consttime_skipped: valgrind is needed [NOT EXPECTED]'
  '<testcase name="test_package_deb" status="run"><system-out>files ok\nSKIP: lintian is not installed</system-out></testcase>|1|  p: test_package_deb (in part): lintian is not installed [NOT EXPECTED]'
)
for row in "${skip_cases[@]}"; do
  IFS='|' read -r xml want line <<<"$row"
  junit "$pass${xml//\\n/$'\n'}" >"$work/junit.xml"
  python3 "$scripts/skips.py" "p=$work/junit.xml" >"$work/out" 2>&1
  status=$?
  [ "$status" -eq "$want" ] || fail "skips.py on $xml: exit status $status, expected $want"
  grep -qxF -- "$line" "$work/out" || fail "skips.py on $xml: no line '$line' in: $(cat "$work/out")"
done
python3 "$scripts/skips.py" "p=$work/missing.xml" >"$work/out" 2>&1
[ $? -eq 1 ] || fail "skips.py: a preset without results passes"

# report.py --readme: a page's benchmark section, and only it, becomes
# the table, headed by its first line; a README without the two markers is
# refused and left alone.
report=$scripts/../bench/report.py
run_json=$scripts/../bench/results/run.json
printf 'CPU: a test; 3 interleaved rounds.\n\n| Row | x |\n|---|---|\n' >"$work/table.md"
printf 'before\n<!-- bench -->\nold table\n<!-- /bench -->\nafter\n' >"$work/README.md"
python3 "$report" "$run_json" --readme "$work/README.md" "$work/table.md" >/dev/null 2>&1 ||
  fail "report.py --readme failed"
want='before
<!-- bench -->
Last run (`scripts/bench --publish`; CPU: a test; 3 interleaved rounds):

| Row | x |
|---|---|
<!-- /bench -->
after'
[ "$(cat "$work/README.md")" = "$want" ] || fail "report.py --readme wrote: $(cat "$work/README.md")"
printf 'no markers\n' >"$work/README.md"
python3 "$report" "$run_json" --readme "$work/README.md" "$work/table.md" >/dev/null 2>&1 &&
  fail "report.py --readme accepted a README without its markers"
[ "$(cat "$work/README.md")" = "no markers" ] || fail "report.py --readme changed a README without markers"

# One figure for the suite's time: "about N minutes" in both.
if [ -n "$readme" ]; then
  help_time=$("$BASH" "$scripts/check" --help | tr '\n' ' ' | grep -o 'about [a-z]* minutes')
  readme_time=$(tr '\n' ' ' <"$readme" | grep -o 'about [a-z]* minutes on a' | sed 's/ on a$//')
  [ -n "$help_time" ] && [ "$help_time" = "$readme_time" ] ||
    fail "the suite's time: check --help says '$help_time', the README '$readme_time'"
fi

[ "$failures" -eq 0 ] || exit 1
echo "scripts: --help, ${#bad_lines[@]} bad command lines, the package hint, ${#skip_cases[@]} skip reports and the suite's time behave"
