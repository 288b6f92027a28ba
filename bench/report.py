#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Table (and optionally the chart data) from the benchmark's JSON output.

Every row ran once per round; ratios of two rows are taken within each
round (pair by pair) and summarised by their median and spread, so that a
slow moment of a noisy machine, which hits both rows of a round alike,
cancels out.

With --readme, the last run of a page (between the lines <!-- bench -->
and <!-- /bench -->; docs/benchmark.md) is replaced by TABLE.md, the table
as scripts/bench completed it, headed by the line that names the run.

usage: report.py RUN.json [--markdown OUT.md] [--chart-data OUT.dat]
                          [--readme PAGE.md TABLE.md]
"""
import json
import statistics
import sys

X25519_ROWS = [
    ("x25519_this_library", "this library"),
    ("x25519_openssl", "OpenSSL libcrypto"),
    ("x25519_libsodium", "libsodium"),
    ("x25519_this_library_native", "this library, -march=native"),
    ("x25519_checked", "this library, checked shared secret"),
]
# The public key X25519(k, 9): crypto_scalarmult_base, this library's
# crypto_scalarmult with u = 9, libsodium's crypto_scalarmult_base, and
# OpenSSL's EVP_PKEY_new_raw_private_key with EVP_PKEY_get_raw_public_key.
PUBLIC_KEY_ROWS = [
    ("public_key_this_library", "public key: this library"),
    ("public_key_ladder", "public key: this library, ladder"),
    ("public_key_libsodium", "public key: libsodium"),
    ("public_key_openssl", "public key: OpenSSL"),
    ("public_key_keypair", "key pair: this library (random source and public key)"),
]
# Ed25519: signing a 64-byte message and verifying its signature.
SIGNATURE_ROWS = [
    ("sign_this_library", "sign: this library"),
    ("sign_libsodium", "sign: libsodium"),
    ("sign_openssl", "sign: OpenSSL"),
    ("verify_this_library", "verify: this library"),
    ("verify_libsodium", "verify: libsodium"),
    ("verify_openssl", "verify: OpenSSL"),
]
FIELD_ROWS = ["field_mul_karatsuba", "field_mul_schoolbook", "field_square",
              "field_mul_a24", "field_invert", "field_invert_divsteps",
              "ladder_step", "stack_scrub"]
RATIOS = [
    ("x25519_this_library", "x25519_openssl"),
    ("x25519_this_library", "x25519_libsodium"),
    ("x25519_this_library_native", "x25519_openssl"),
    ("x25519_this_library_native", "x25519_libsodium"),
    ("x25519_this_library_native", "x25519_this_library"),
    ("field_mul_karatsuba", "field_mul_schoolbook"),
    ("field_invert_divsteps", "field_invert"),
    ("stack_scrub", "x25519_this_library"),
    ("public_key_this_library", "public_key_ladder"),
    ("public_key_this_library", "public_key_libsodium"),
    ("public_key_this_library", "public_key_openssl"),
    ("x25519_checked", "x25519_this_library"),
    ("public_key_keypair", "public_key_this_library"),
    ("sign_this_library", "sign_libsodium"),
    ("sign_this_library", "sign_openssl"),
    ("verify_this_library", "verify_libsodium"),
    ("verify_this_library", "verify_openssl"),
]
TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(path):
    with open(path) as f:
        run = json.load(f)
    rows = {}
    for b in run["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        # Names read "row/round:N", with "/min_time:T" appended by the
        # benchmark library.
        name, _, round_text = b["name"].partition("/round:")
        round_text = round_text.partition("/")[0]
        rounds = rows.setdefault(name, {})
        rounds[int(round_text or 0)] = {
            "ns": b["real_time"] * TO_NS[b["time_unit"]],
            "cycles": b.get("cycles", float("nan")),
        }
    return run["context"], rows


def spread(values):
    values = sorted(values)
    if len(values) >= 4:
        q = statistics.quantiles(values, n=4)
        return values[0], q[0], q[2], values[-1]
    return values[0], values[0], values[-1], values[-1]


def fmt_time(ns):
    return f"{ns / 1000:.2f} µs" if ns >= 1000 else f"{ns:.1f} ns"


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown"


def report(context, rows):
    out = []
    rounds = max((len(r) for r in rows.values()), default=0)
    out.append(f"CPU: {cpu_model()} ({context.get('num_cpus')} CPUs); "
               f"compiler: {context.get('compiler')}; library flags: "
               f"`{context.get('library_flags')}`; {context.get('openssl')}; "
               f"libsodium {context.get('libsodium')}; {rounds} interleaved "
               f"rounds.")
    out.append("")
    out.append("| Row | median time per op | min – max | median cycles per op (TSC) |")
    out.append("|---|---|---|---|")
    names = [(k, label) for k, label in X25519_ROWS + PUBLIC_KEY_ROWS + SIGNATURE_ROWS
             if k in rows]
    names += [(k, k) for k in FIELD_ROWS if k in rows]
    for key, label in names:
        ns = [v["ns"] for v in rows[key].values()]
        cycles = [v["cycles"] for v in rows[key].values()]
        lo, _, _, hi = spread(ns)
        out.append(f"| {label} | {fmt_time(statistics.median(ns))} | "
                   f"{fmt_time(lo)} – {fmt_time(hi)} | "
                   f"{statistics.median(cycles):,.0f} |")
    out.append("")
    out.append("| Ratio (time, pair by pair within a round) | median | "
               "quartiles | min – max | rounds |")
    out.append("|---|---|---|---|---|")
    for num, den in RATIOS:
        if num not in rows or den not in rows:
            continue
        common = sorted(set(rows[num]) & set(rows[den]))
        ratios = [rows[num][r]["ns"] / rows[den][r]["ns"] for r in common]
        if not ratios:
            continue
        lo, q1, q3, hi = spread(ratios)
        out.append(f"| {num} / {den} | {statistics.median(ratios):.3f} | "
                   f"{q1:.3f} – {q3:.3f} | {lo:.3f} – {hi:.3f} | {len(ratios)} |")
    return "\n".join(out) + "\n"


def chart_data(rows):
    """One line a row: label, median, fastest and slowest round in µs, the
    kind of row (0 for X25519, 1 for a public key, 2 for an Ed25519
    signature or verification), which chart.gp colours, and the number of
    rounds."""
    lines = ["# label median_us min_us max_us kind rounds"]
    kinds = ([(row, 0) for row in X25519_ROWS] + [(row, 1) for row in PUBLIC_KEY_ROWS] +
             [(row, 2) for row in SIGNATURE_ROWS])
    for (key, label), kind in kinds:
        if key not in rows:
            continue
        us = [v["ns"] / 1000 for v in rows[key].values()]
        lines.append(f"\"{label}\" {statistics.median(us):.3f} "
                     f"{min(us):.3f} {max(us):.3f} {kind} {len(us)}")
    return "\n".join(lines) + "\n"


README_START = "<!-- bench -->"
README_END = "<!-- /bench -->"


def readme_section(readme, table):
    """readme with its benchmark section replaced by table, whose first line
    (the CPU, compilers, libraries and rounds) becomes the heading."""
    if readme.count(README_START) != 1 or readme.count(README_END) != 1:
        sys.exit(f"report: the page needs one {README_START} and one {README_END} line")
    head, rest = readme.split(README_START + "\n", 1)
    _, tail = rest.split(README_END, 1)
    first, _, body = table.partition("\n")
    heading = f"Last run (`scripts/bench --publish`; {first.rstrip('.')}):"
    return f"{head}{README_START}\n{heading}\n{body.rstrip()}\n{README_END}{tail}"


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    context, rows = load(argv[1])
    if "x25519_this_library" not in rows:
        sys.exit("report: no x25519_this_library rows in " + argv[1])
    text = report(context, rows)
    sys.stdout.write(text)
    args = argv[2:]
    for flag, content in (("--markdown", text), ("--chart-data", None)):
        if flag in args:
            with open(args[args.index(flag) + 1], "w") as f:
                f.write(content if content is not None else chart_data(rows))
    if "--readme" in args:
        at = args.index("--readme")
        readme_path, table_path = args[at + 1], args[at + 2]
        with open(readme_path) as f, open(table_path) as g:
            updated = readme_section(f.read(), g.read())
        with open(readme_path, "w") as f:
            f.write(updated)


if __name__ == "__main__":
    main(sys.argv)
