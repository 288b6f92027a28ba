#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Plants each fault of a table, one at a time, in a copy of the library's
# sources, and compiles only the proof targets (proof_values, proof_table,
# bounds_proof) with -fsyntax-only, which evaluates their static assertions:
# every fault must make a proof fail to compile, and the unchanged copy must
# compile.
# Each fault has a copy of its own; the compilations, one per proof and
# copy, run as many at a time as the machine has cores.
# Prints the table with the proof that rejected each fault; exits 1 if a
# fault went through or the clean copy fails.
#
# usage: plant_faults.py SOURCE_DIR [COMPILER]   (default c++)
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

FIELD = "src/multiplication/karatsuba/curve25519_field.h"
EDWARDS = "src/multiplication/karatsuba/curve25519_edwards.h"
DIVSTEPS = "src/multiplication/karatsuba/curve25519_divsteps.h"
TABLE = "src/multiplication/karatsuba/curve25519_base_table.inc"
OPS = "src/multiplication/karatsuba/curve25519_ops.h"
HALVES = "src/multiplication/karatsuba/curve25519_halves.h"
SCALAR = "src/multiplication/karatsuba/curve25519_scalar.h"
ED25519 = "src/multiplication/karatsuba/curve25519_ed25519.h"

# name, file, text, replacement
FAULTS = [
    ("shared chain one pair of squarings short", FIELD,
     "field_square_pairs(f, s.t0, s.t1, 49);",
     "field_square_pairs(f, s.t0, s.t1, 48);"),
    ("square root's chain one squaring short", FIELD,
     "f.square(s.t0, s.t1);                  // 2^252 - 2^2\n  f.mul(dst, s.t0, src);",
     "f.mul(dst, s.t1, src);"),
    ("square root's chain multiplies by z^2 at its end", FIELD,
     "f.mul(dst, s.t0, src);", "f.mul(dst, s.t0, s.z2);"),
    ("inversion chain multiplies by z^9 for z^11", FIELD,
     "f.mul(dst, s.t1, s.z11);", "f.mul(dst, s.t1, s.z9);"),
    ("inversion chain squares once more", FIELD,
     "f.square(s.t1, s.t0);                  // 2^255 - 2^5",
     "f.square(s.t1, s.t0);\n  f.square(s.t1, s.t1);"),
    ("swap mask without the negation", FIELD,
     "const limb<A> mask = -swap;", "const limb<A> mask = swap;"),
    ("swap writes b's bits into a", FIELD,
     "a[i] = a[i] ^ t;", "a[i] = b[i] ^ t;"),
    ("swap mask ANDed with a alone", FIELD,
     "mask & (a[i] ^ b[i])", "mask & a[i]"),
    ("Karatsuba middle term adds F0 G0 + F1 G1", FIELD,
     "dst[k] = one[k] - two[k];", "dst[k] = one[k] + two[k];"),
    ("Karatsuba high part shifted by one entry", FIELD,
     "h[6] = sub_p3sump1p2[3] + p1[0];", "h[6] = sub_p3sump1p2[3] + p1[1];"),
    ("fold by 18", FIELD,
     "constexpr int32_t fold_factor = 19;", "constexpr int32_t fold_factor = 18;"),
    ("carry into the wrong limb", FIELD,
     "carry = carry_step<A>(h[3], carry, limb3);",
     "carry = carry_step<A>(h[3], 0, limb3);"),
    ("carry that floors instead of rounding", FIELD,
     "return q + ((t + limb_half) >> limb_bits);",
     "return q + (t >> limb_bits);"),
    ("last carry into limb 2 instead of limb 1", FIELD,
     "limb1 += (h0 + limb_half) >> limb_bits;",
     "limb2 += (h0 + limb_half) >> limb_bits;"),
    ("wrong a24 (121666)", FIELD,
     "constexpr int64_t a24 = 121665;", "constexpr int64_t a24 = 121666;"),
    ("squaring drops a mirror product", FIELD,
     "h[3] = A::mul(f0, f3) + A::mul(f1, f2) + A::mul(f2, f1) + A::mul(f3, f0);",
     "h[3] = A::mul(f0, f3) + A::mul(f1, f2) + A::mul(f2, f1);"),
    ("ladder step multiplies by x_3 for x_1", FIELD,
     "f.mul(z_3, t0, x_1);", "f.mul(z_3, t0, x_3);"),
    ("ladder step adds AA and BB for E", FIELD,
     "f.sub(E, AA, BB);", "f.add(E, AA, BB);"),
    ("ladder step swaps the operands of D", FIELD,
     "f.sub(D, x_3, z_3);", "f.sub(D, z_3, x_3);"),
    ("ladder forgets the bit it swapped by", FIELD,
     "  s.swap = bit;\n", "  s.swap = s.swap ^ bit;\n"),
    ("ladder swaps z by the bit alone", FIELD,
     "f.cswap(s.swap, s.z_2, s.z_3);\n  s.swap = bit;",
     "f.cswap(bit, s.z_2, s.z_3);\n  s.swap = bit;"),
    ("Edwards conversion with the wrong sign", EDWARDS,
     "f.sub(den, p.Z, p.Y);", "f.sub(den, p.Y, p.Z);"),
    ("Edwards addition: F = D + C", EDWARDS,
     "f.sub(k, d, c);          // F = D - C", "f.add(k, d, c);"),
    ("Edwards addition: C from X for T", EDWARDS,
     "f.mul(c, p.T, q.xy2d);", "f.mul(c, p.X, q.xy2d);"),
    ("Edwards doubling: -G = B - A", EDWARDS,
     "f.sub(g, a, b);    // -G = A - B", "f.sub(g, b, a);"),
    ("Edwards point from an entry with Z = 2", EDWARDS,
     "f.set(r.Z, 4);", "f.set(r.Z, 2);"),
    ("table: the base point's first limb off by one", TABLE,
     "{-0x36c390a73c47b,", "{-0x36c390a73c47a,"),
    ("table: a limb of row 0, entry 1's y - x off by one", TABLE,
     "0x133d2e0c21a34,", "0x133d2e0c21a35,"),
    ("table: a 2dxy limb in row 20 off by one", TABLE,
     "0x3e761555f0f15,", "0x3e761555f0f16,"),
    # The three below keep every value and break only a range: the
    # no-overflow proof must reject them (the value proofs reject those whose
    # overflow their own evaluation meets).
    ("mul_a24 multiplies in 64 bits (overflows)", FIELD,
     "h[i] = A::mul(src[i], limb<A>(a24));",
     "h[i] = A::widen(src[i] * limb<A>(a24));"),
    ("ladder step adds x_2 into A and takes it out", FIELD,
     "  f.add(A, x_2, z_2);\n",
     "  f.add(A, x_2, z_2);\n  f.add(A, A, x_2);\n  f.sub(A, A, x_2);\n"),
    ("divsteps: g + f - f for g in a step (beyond 2^63)", DIVSTEPS,
     "const limb<D> sum = D::add_negated(g, swap, D::keep(odd, f));",
     "const limb<D> sum = D::add_negated(g + f, swap, D::keep(odd, f)) - f;"),
    ("Ed25519 decoding: v = d y^2 - 1", EDWARDS,
     "f.add(r.v, r.v, one);", "f.sub(r.v, r.v, one);"),
    ("candidate root: the chain called on v^7 alone", EDWARDS,
     "f.mul(t, t, r.u);        // u v^7", "f.copy(t, t);"),
    ("candidate root multiplied by v for v^3", EDWARDS,
     "f.mul(t, t, v3);", "f.mul(t, t, r.v);"),
    ("sqrt(-1) one off in its last limb", EDWARDS,
     "765476049583133};", "765476049583134};"),
    ("Ed25519 point with T = x", EDWARDS,
     "f.mul(p.T, x, y);", "f.copy(p.T, x);"),
    ("Ed25519 u's numerator as 1 + 3y - 2y, uncarried: beyond 2^52", EDWARDS,
     "f.add(num, one, y);",
     "f.add(num, one, y);\n  f.add(num, num, y);\n  f.add(num, num, y);\n"
     "  f.sub(num, num, y);\n  f.sub(num, num, y);"),
    # Keeps every value too: the doubling's sum of four is then multiplied
    # uncarried, beyond what a product accepts.
    ("fixed-base operation set carries by a plain copy", OPS,
     "    this->field_normalise(dst, a);\n  }\n"
     "  FIELD_BLOCK void invert(element &dst, const element &a) {\n"
     "    this->field_invert(dst, a);\n  }\n};\n\n// The Ed25519 conversion's order",
     "    ops_copy<P>(P::limbs(dst), P::limbs(a));\n  }\n"
     "  FIELD_BLOCK void invert(element &dst, const element &a) {\n"
     "    this->field_invert(dst, a);\n  }\n};\n\n// The Ed25519 conversion's order"),
    ("divsteps: 11 batches, fewer steps than the theorem's bound", DIVSTEPS,
     "constexpr int32_t divsteps_batches = 12;",
     "constexpr int32_t divsteps_batches = 11;"),
    ("divsteps: 63 steps from 62 known bits", DIVSTEPS,
     "for (int32_t i = 0; i < divsteps_limb_bits; i++) {",
     "for (int32_t i = 0; i <= divsteps_limb_bits; i++) {"),
    ("divsteps: f replaced when g is odd, not when it swaps", DIVSTEPS,
     "f = D::select_from_sum(swap, f, g, sum);",
     "f = D::select_from_sum(odd, f, g, sum);"),
    ("divsteps: the second row updated by itself, not the first", DIVSTEPS,
     "D::add_negated(qr, swap, D::keep(odd, uv));",
     "D::add_negated(qr, swap, D::keep(odd, qr));"),
    ("divsteps: the matrix's first row not doubled", DIVSTEPS,
     "  uv = uv + uv;\n", ""),
    ("divsteps: a masked value that ignores its mask", DIVSTEPS,
     "return x & mask;", "return x;"),
    ("divsteps: a select from the sum that ignores its mask", DIVSTEPS,
     "return a + (s & mask);", "return a + s;"),
    ("divsteps: the next parity from bit 0 of g + f'", DIVSTEPS,
     "odd = D::bit_mask(sum, 1);", "odd = D::bit_mask(sum, 0);"),
    ("divsteps: a negation without its increment", DIVSTEPS,
     "return (a - mask) + (x ^ mask);", "return a + (x ^ mask);"),
    ("divsteps: k p with 20 k for 19 k", DIVSTEPS,
     "c - D::scale(k_wide, fold_factor)", "c - D::scale(k_wide, 20)"),
    ("divsteps: k 2^255 added at 2^254", DIVSTEPS,
     "D::scale(k_wide, int32_t{1} << divsteps_top_bits)",
     "D::scale(k_wide, int32_t{1} << (divsteps_top_bits - 1))"),
    ("divsteps: the operand's quotient by p dropped", DIVSTEPS,
     "c[0] = src[0] + D::times(q, fold_factor);", "c[0] = src[0];"),
    ("divsteps: radix-2^62 limb 1 from the wrong bits", DIVSTEPS,
     "g[1] = (c[1] >> 11) +", "g[1] = (c[1] >> 12) +"),
    ("divsteps: the sign of f ignored", DIVSTEPS,
     "const limb<D> negative = f_top >> 63;",
     "const limb<D> negative = limb<D>(0) * f_top;"),
    ("divsteps: bits above 2^255 folded by 38", DIVSTEPS,
     "c[0] = c[0] + D::times(d[4] >> divsteps_top_bits, fold_factor);",
     "c[0] = c[0] + D::times(d[4] >> divsteps_top_bits, 2 * fold_factor);"),
    ("divsteps: an update's limb left unmasked", DIVSTEPS,
     "    dst[i - 1] = D::low(c) & limb<D>(divsteps_limb_mask);\n    c = D::shift(c, divsteps_limb_bits);\n  }\n  dst[4] = D::low(c);",
     "    dst[i - 1] = D::low(c);\n    c = D::shift(c, divsteps_limb_bits);\n  }\n  dst[4] = D::low(c);"),
    ("32-bit arithmetic split at 30 bits: its low sums overflow", HALVES,
     "constexpr int32_t halves_bits = 26;", "constexpr int32_t halves_bits = 30;"),
    # The 32-bit arithmetic's own members, which the proof runs on
    # intervals and on single values: each fault below changes a value,
    # except the last two, which change only a range.
    ("32-bit product: the middle sum from x_l y_l", HALVES,
     "P::mul(xl, yh) + P::mul(xh, yl)", "P::mul(xl, yh) + P::mul(xl, yl)"),
    ("32-bit low bits: the high sum weighted 2^51", HALVES,
     "(static_cast<ulimb>(w.high) << 52)", "(static_cast<ulimb>(w.high) << 51)"),
    ("32-bit shift without the remainder's carry", HALVES,
     "return wide{high + (w.middle >> m) + (r >> s), 0, 0};",
     "return wide{high + (w.middle >> m), 0, 0};"),
    ("32-bit shift: the remainder without the low sum", HALVES,
     "<< halves_bits) + w.low;", "<< halves_bits);"),
    ("32-bit shift: the high sum weighted 2^(51 - s)", HALVES,
     "<< (52 - s));", "<< (51 - s));"),
    ("32-bit scale leaves the middle sum as it is", HALVES,
     "P::times(w.middle, k)", "w.middle"),
    ("32-bit difference adds the middle sums", HALVES,
     "a.middle - b.middle", "a.middle + b.middle"),
    ("32-bit long product's constant times k + 1", HALVES,
     "return v * static_cast<word>(k); }", "return v * static_cast<word>(k + 1); }"),
    ("narrow product: a's high part split at 15 bits", HALVES,
     "const half a1 = a >> 16;", "const half a1 = a >> 15;"),
    ("narrow product's constant without its bit 4", HALVES,
     "for (int32_t i = 0; i < 31; i++) {", "for (int32_t i = 0; i < 4; i++) {"),
    ("narrow product split at 20 bits: its low part wraps 32 bits", HALVES,
     "& 0xffffu;\n    const uhalf b0 = static_cast<uhalf>(b) & 0xffffu;\n"
     "    const half a1 = a >> 16;\n    const half b1 = b >> 16;\n"
     "    const uhalf low = a0 * b0;\n"
     "    const half middle = static_cast<half>(a0) * b1 + a1 * static_cast<half>(b0);\n"
     "    const half high = a1 * b1;\n"
     "    // high 2^32 + middle 2^16 + low, in 64-bit words.\n"
     "    return static_cast<word>((static_cast<uword>(static_cast<word>(high)) << 32) +\n"
     "                             (static_cast<uword>(static_cast<word>(middle)) << 16)",
     "& 0xfffffu;\n    const uhalf b0 = static_cast<uhalf>(b) & 0xfffffu;\n"
     "    const half a1 = a >> 20;\n    const half b1 = b >> 20;\n"
     "    const uhalf low = a0 * b0;\n"
     "    const half middle = static_cast<half>(a0) * b1 + a1 * static_cast<half>(b0);\n"
     "    const half high = a1 * b1;\n"
     "    return static_cast<word>((static_cast<uword>(static_cast<word>(high)) << 40) +\n"
     "                             (static_cast<uword>(static_cast<word>(middle)) << 20)"),
    ("32-bit low bits in signed words (overflows)", HALVES,
     "return static_cast<limb>((static_cast<ulimb>(w.high) << 52) +\n"
     "                             (static_cast<ulimb>(w.middle) << halves_bits) +\n"
     "                             static_cast<ulimb>(w.low));",
     "return (w.high << 52) + (w.middle << halves_bits) + w.low;"),
    ("subtraction adds its last limb", FIELD,
     "dst[i] = a[i] - b[i];\n  }\n}\n\n// -----",
     "dst[i] = a[i] - (i == 4 ? -b[i] : b[i]);\n  }\n}\n\n// -----"),
    ("scalar: delta's first limb off by one", SCALAR,
     "scalar_delta[3] = {0x31a5cf5d3ed,", "scalar_delta[3] = {0x31a5cf5d3ee,"),
    ("scalar: fold's last product one limb too high", SCALAR,
     "h[i - 4] = h[i - 4] - A::mul(x, limb<A>(scalar_delta[2]));",
     "h[i - 3] = h[i - 3] - A::mul(x, limb<A>(scalar_delta[2]));"),
    ("scalar: the correction's carry replaces limb 6", SCALAR,
     "limb<A>(1)));\n  scalar_carry<A>(h, scalar_fold_at, scalar_top::kept);",
     "limb<A>(1)));\n  scalar_carry<A>(h, scalar_fold_at, scalar_top::replaced);"),
    ("scalar: the reduction one round short (value beyond L)", SCALAR,
     "scalar_rounds[4] = {{12, 4}, {9, 4}, {6, 1}, {6, 1}};",
     "scalar_rounds[3] = {{12, 4}, {9, 4}, {6, 1}};"),
    ("scalar: the sign taken from bit 62", SCALAR,
     "A::low(h[scalar_fold_at]) >> 63;", "A::low(h[scalar_fold_at]) >> 62;"),
    ("scalar: product drops the last term of each limb", SCALAR,
     "for (uint32_t i = first + 1; i < end; i++) {",
     "for (uint32_t i = first + 1; i + 1 < end; i++) {"),
    ("scalar: the correction adds delta's two low limbs only", SCALAR,
     "for (uint32_t i = 0; i < 3; i++) {\n    h[i] += A::widen(A::select(",
     "for (uint32_t i = 0; i < 2; i++) {\n    h[i] += A::widen(A::select("),
    ("cached point: 2Z as Z + Y", ED25519,
     "f.add(c.z2, p.Z, p.Z);", "f.add(c.z2, p.Z, p.Y);"),
    ("cached addition: D = 2 Z1, Z2 forgotten", ED25519,
     "f.mul(d, p.Z, q.z2);", "f.add(d, p.Z, p.Z);"),
    ("cached addition: T = E G", ED25519,
     "    f.mul(r.T, e, h);", "    f.mul(r.T, e, g);"),
    ("affine pair: q's x by p's inverse", ED25519,
     "f.mul(a.qx, q.X, zq);", "f.mul(a.qx, q.X, zp);"),
]

PROOFS = [
    ("proof_values", "tools/proof/proof_values.cpp", []),
    ("proof_table", "tools/proof/proof_table.cpp", []),
    ("bounds_proof", "tools/bounds/bounds_proof.cpp", ["-fconstexpr-steps=4194304"]),
]


def compiles(root, compiler, proof):
    _, source, extra = proof
    flags = ["-std=c++20", "-fsyntax-only"]
    if "clang" in compiler:
        flags += extra
    done = subprocess.run([compiler] + flags + [os.path.join(root, source)],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return done.returncode == 0


def copy_with(source, work, fault):
    """A copy of the sources with fault planted (None: unchanged); False if
    the fault's text is not found exactly once."""
    for part in ("src", "tools"):
        shutil.copytree(os.path.join(source, part), os.path.join(work, part))
    if fault is None:
        return True
    _, path, text, replacement = fault
    target = os.path.join(work, path)
    with open(target) as f:
        original = f.read()
    if original.count(text) != 1:
        return False
    with open(target, "w") as f:
        f.write(original.replace(text, replacement))
    return True


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: plant_faults.py SOURCE_DIR [COMPILER]", file=sys.stderr)
        return 2
    source = sys.argv[1]
    compiler = sys.argv[2] if len(sys.argv) == 3 else "c++"
    # Copy 0 is the unchanged sources, copy i the i-th fault.
    faults = [None] + FAULTS
    with tempfile.TemporaryDirectory() as work:
        roots = [os.path.join(work, str(i)) for i in range(len(faults))]
        planted = [copy_with(source, root, fault) for root, fault in zip(roots, faults)]
        tasks = [(i, proof) for i in range(len(faults)) if planted[i] for proof in PROOFS]
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 6) as pool:
            passed = list(pool.map(lambda t: compiles(roots[t[0]], compiler, t[1]), tasks))
    rejected = [[] for _ in faults]
    for (i, proof), ok in zip(tasks, passed):
        if not ok:
            rejected[i].append(proof[0])
    if rejected[0]:
        print("the unchanged sources fail: " + ", ".join(rejected[0]))
        return 1
    ok = True
    print(f"{'fault':48} rejected by")
    for i, (name, _, _, _) in enumerate(FAULTS, start=1):
        if not planted[i]:
            print(f"{name:48} NOT PLANTED (text not found once)")
            ok = False
            continue
        print(f"{name:48} {', '.join(rejected[i]) if rejected[i] else 'NOTHING'}")
        ok = ok and bool(rejected[i])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
