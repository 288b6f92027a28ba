#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Lists the tests that CTest skipped, and the parts of tests that were
skipped inside a passing test (a line of theirs starting "SKIP:"), from the
JUnit files that `ctest --output-junit` writes; says why for each, from the
test's own output. A skip the README describes as expected is listed and
marked so; any other makes the exit status 1.

usage: scripts/skips.py PRESET=JUNIT_FILE...
"""

import re
import sys
import xml.etree.ElementTree as ElementTree

# (test, pattern of the reason): the skips the README names as expected.
# The Debian install test installs and purges the packages system-wide, so
# it runs only as root, only where none of them is installed, and only
# once at a time; the quick-start test makes Debian roots by chroot, which
# needs root.
EXPECTED = [
    ("test_package_deb_install", r"is installed already"),
    ("test_package_deb_install", r"installing packages needs root"),
    ("test_package_deb_install", r"another run of this test holds the lock"),
    ("test_quick_start", r"making a fresh Debian root needs root"),
]


def skips_reason(output, fallback):
    """The test's own words: its first SKIP line, else its last line."""
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    for line in lines:
        if re.match(r"SKIP(PED)?:", line):
            return re.sub(r"^SKIP(PED)?:\s*", "", line)
    return lines[-1] if lines else fallback


def skips_expected(test, reason):
    return any(test == name and re.search(pattern, reason)
               for name, pattern in EXPECTED)


def skips_of_file(path):
    """(test, reason, whole) for every skip in one JUnit file."""
    found = []
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        name = case.get("name", "?")
        out = case.findtext("system-out") or ""
        skipped = case.find("skipped")
        if case.get("status") == "notrun" and skipped is not None:
            found.append((name, skips_reason(out, skipped.get("message", "")), True))
        elif case.get("status") == "run":
            for line in out.splitlines():
                if line.startswith("SKIP:"):
                    found.append((name, line[len("SKIP:"):].strip(), False))
    return found


def main(arguments):
    if not arguments or any("=" not in argument for argument in arguments):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    unexpected = 0
    lines = []
    for argument in arguments:
        preset, path = argument.split("=", 1)
        try:
            found = skips_of_file(path)
        except (OSError, ElementTree.ParseError) as error:
            lines.append(f"  {preset}: no test results ({error})")
            unexpected += 1
            continue
        for test, reason, whole in found:
            expected = skips_expected(test, reason)
            unexpected += 0 if expected else 1
            what = test if whole else f"{test} (in part)"
            verdict = "expected, see the README" if expected else "NOT EXPECTED"
            lines.append(f"  {preset}: {what}: {reason} [{verdict}]")
    if lines:
        print("=== skipped:")
        print("\n".join(lines))
    else:
        print("=== skipped: nothing")
    if unexpected:
        print(f"=== {unexpected} skip(s) not expected: the run fails")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
