#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds a run to the packages of scripts/packages.txt, so that a package
missing from the list fails here rather than on a user's fresh machine.

  path DIR PART...       makes DIR a directory of links to the programs of
                         the listed packages, of what they depend on and of
                         a minimal Debian system, for use as the run's PATH:
                         a test that runs any other program fails
  audit PART... -- CACHE...
                         checks every file and directory that each CMake
                         cache found (compilers, programs, libraries, CMake
                         packages) against the same packages

Both read dpkg's database. A listed package installed from outside Debian
is named on standard error.

usage: scripts/packages.py {path DIR|audit} PART... [-- CMAKE_CACHE...]
"""

import os
import re
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
# The tests give a database and a list of their own.
DPKG = Path(os.environ.get("X25519_DPKG_ADMINDIR", "/var/lib/dpkg"))
LISTING = Path(os.environ.get("X25519_PACKAGE_LIST", HERE / "packages.txt"))
PROGRAM_DIRS = ["/usr/bin", "/usr/sbin", "/bin", "/sbin"]


def packages_listed(parts, listing=LISTING):
    """The packages listed for any of PARTS, and every part the file knows."""
    listed, known = [], set()
    for line in listing.read_text().splitlines():
        fields = line.split()
        if not fields or fields[0].startswith("#") or len(fields) < 2:
            continue
        needed = fields[1].split(",")
        known.update(needed)
        if any(part in needed for part in parts) and fields[0] not in listed:
            listed.append(fields[0])
    unknown = [part for part in parts if part not in known]
    if unknown:
        raise SystemExit(f"packages.py: no such part: {' '.join(unknown)}")
    return listed


def packages_installed():
    """Installed packages by name: their fields from dpkg's status file."""
    installed = {}
    for stanza in (DPKG / "status").read_text(errors="replace").split("\n\n"):
        fields, key = {}, None
        for line in stanza.splitlines():
            if line[:1] in (" ", "\t") and key:
                fields[key] += "\n" + line
            elif ":" in line:
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        if fields.get("Status", "").endswith(" installed"):
            entry = installed.setdefault(fields["Package"], {})
            for name in ("Depends", "Pre-Depends", "Provides"):
                if fields.get(name):
                    entry[name] = entry.get(name, "") + "," + fields[name]
            entry.update({key: fields.get(key, "") for key in ("Priority", "Essential", "Version")})
    return installed


def packages_names(field):
    """The package names of a Depends-like field, alternatives included."""
    names = []
    for alternative in re.split(r"[,|]", field or ""):
        name = re.sub(r"\(.*?\)|\[.*?\]|<.*?>", "", alternative).strip().split(":")[0]
        if name:
            names.append(name)
    return names


def packages_closure(roots, installed):
    """The installed packages that ROOTS need, themselves included."""
    providers = {}
    for name, fields in installed.items():
        for virtual in packages_names(fields.get("Provides")):
            providers.setdefault(virtual, set()).add(name)
    closure, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        for real in ({name} if name in installed else set()) | providers.get(name, set()):
            if real not in closure:
                closure.add(real)
                fields = installed[real]
                todo += packages_names(fields.get("Depends")) + packages_names(fields.get("Pre-Depends"))
    return closure


def packages_minimal(installed):
    """What a minimal Debian system has: the essential and required
    packages, and apt, with what they need."""
    roots = [name for name, fields in installed.items()
             if fields.get("Essential") == "yes" or fields.get("Priority") == "required"]
    return packages_closure(roots + ["apt"], installed)


def packages_owners():
    """Every path that dpkg knows, with the packages that list it."""
    owners = {}
    for listing in (DPKG / "info").glob("*.list"):
        package = listing.stem.split(":")[0]
        for line in listing.read_text(errors="replace").splitlines():
            owners.setdefault(line, set()).add(package)
    return owners


def packages_of(path, owners):
    """The packages of PATH, through its links and the merged /usr."""
    found = set()
    for candidate in {str(path), os.path.realpath(path)}:
        for form in (candidate, re.sub(r"^/usr(?=/(s?bin|lib\w*)/)", "", candidate),
                     re.sub(r"^/(?=(s?bin|lib\w*)/)", "/usr/", candidate)):
            found |= owners.get(form, set())
    return found


def packages_allowed(parts):
    installed = packages_installed()
    listed = packages_listed(parts)
    absent = [name for name in listed if name not in installed]
    if absent:
        raise SystemExit(f"packages.py: not installed: {' '.join(absent)} (scripts/deps.sh installs them)")
    packages_foreign(listed, installed)
    return packages_closure(listed, installed) | packages_minimal(installed)


def packages_foreign(listed, installed):
    """Names each listed package whose installed version is newer than
    every version that apt's Debian sources offer, such as a Node.js from
    another archive: the run then proves nothing about Debian's."""
    try:
        policy = subprocess.run(["apt-cache", "policy", *listed], capture_output=True,
                                text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return
    for block in re.split(r"\n(?=\S)", policy):
        name = block.split(":", 1)[0].strip()
        version = installed.get(name, {}).get("Version")
        # The version table: a line per version, then a line per source.
        offered, current = [], None
        for line in block.split("Version table:", 1)[-1].splitlines():
            match = re.match(r"^ (?:\*\*\*| {3}) (\S+) \d+$", line)
            if match:
                current = match.group(1)
            elif current and re.search(r"https?://", line):
                offered.append(current)
        if not version or not offered or version in offered:
            continue
        if all(packages_newer(version, other) for other in offered):
            print(f"packages.py: note: {name} {version} is not Debian's, which offers "
                  f"{', '.join(offered)}", file=sys.stderr)


def packages_newer(version, other):
    return subprocess.run(["dpkg", "--compare-versions", version, "gt", other]).returncode == 0


def packages_path(directory, parts):
    allowed = packages_allowed(parts)
    owners = packages_owners()
    directory = Path(directory).resolve()
    directory.mkdir(parents=True, exist_ok=True)
    for old in directory.iterdir():
        old.unlink()
    count = 0
    for program_dir in PROGRAM_DIRS:
        if not os.path.isdir(program_dir):
            continue
        for entry in sorted(os.scandir(program_dir), key=lambda entry: entry.name):
            link = directory / entry.name
            if link.is_symlink() or not os.access(entry.path, os.X_OK) or entry.is_dir():
                continue
            if packages_of(entry.path, owners) & allowed:
                link.symlink_to(entry.path)
                count += 1
    print(directory)
    return 0 if count else 1


def packages_audit(parts, caches):
    allowed = packages_allowed(parts)
    owners = packages_owners()
    failures = 0
    for cache in caches:
        build = Path(cache).resolve().parent
        source = None
        entries = []
        for line in Path(cache).read_text(errors="replace").splitlines():
            match = re.match(r"^([A-Za-z_0-9.+-]+):(FILEPATH|PATH|STRING|INTERNAL)=(.*)$", line)
            if not match:
                continue
            name, kind, value = match.groups()
            if name == "CMAKE_HOME_DIRECTORY":
                source = Path(value).resolve()
            if kind != "INTERNAL":
                entries += [(name, item) for item in value.split(";") if item.startswith("/")]
        for name, value in entries:
            path = Path(value)
            if not path.exists():
                continue
            resolved = path.resolve()
            if any(root == resolved or root in resolved.parents for root in (build, source) if root):
                continue
            found = packages_of(value, owners)
            if not found:
                if path.is_file():
                    print(f"{cache}: {name}={value}: no Debian package has this file", file=sys.stderr)
                    failures += 1
            elif not found & allowed:
                print(f"{cache}: {name}={value}: from {', '.join(sorted(found))}, "
                      "which scripts/packages.txt does not list", file=sys.stderr)
                failures += 1
    print(f"packages.py: {len(caches)} CMake caches audited, {failures} finding(s)")
    return 1 if failures else 0


def main(arguments):
    if len(arguments) >= 3 and arguments[0] == "path":
        return packages_path(arguments[1], arguments[2:])
    if len(arguments) >= 2 and arguments[0] == "audit" and "--" in arguments:
        split = arguments.index("--")
        if split > 1:
            return packages_audit(arguments[1:split], arguments[split + 1:])
    if arguments in (["-h"], ["--help"]):
        print(__doc__.strip())
        return 0
    print(__doc__.strip().splitlines()[-1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
