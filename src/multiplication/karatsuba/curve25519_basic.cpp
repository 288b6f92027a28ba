// SPDX-License-Identifier: MIT
// X25519 over GF(p), p = 2^255 - 19, on five signed 64-bit limbs in radix
// 2^51.
//
// Field operations write their result through `dst` and accept `dst` equal
// to any operand. Every result is fixed limb for limb, not only modulo p:
// the limbs are determined by the exact sequence of operations of
// curve25519_field.h, and the tests compare them byte for byte. Nothing here branches on, loops on
// or indexes memory by a secret value.
//
// Only the three entry points at the end have external linkage; everything
// else is private to this source, which the tests include directly.

// Compiled into the DLL, the entry points are exported; compiled anywhere
// else (the static library, a test that includes this source) they are
// plain definitions, never imports.
#if !defined(CURVE25519_BASIC_BUILD_DLL) && !defined(CURVE25519_BASIC_STATIC)
#define CURVE25519_BASIC_STATIC 1
#endif

#include "curve25519_basic.h"
#include "curve25519_compiler.h"
#include "curve25519_divsteps.h"
#include "curve25519_edwards.h"
#include "curve25519_field.h"
#include "curve25519_halves.h"
#include "curve25519_ops.h"
#include "curve25519_wide.h"
#include "curve25519_wipe.h"

#include <string.h>

// The building blocks (carry chain, fold, Karatsuba blocks, addition,
// subtraction, swap) are always inlined into the operations that call
// them (FIELD_BLOCK, in curve25519_field.h), so that accumulators and
// limbs stay in registers instead of passing through memory. The ladder
// step inlines every operation it calls, so that all eighteen form one
// block of straight-line code (on the portable path it calls its products:
// see steps_inline_products); the inversion chain calls them instead, which
// keeps its code small.
//
// Unoptimised builds keep every value in memory anyway, and there forced
// inlining only gives each inlined local a stack slot of its own: Clang at
// -O0 then needs 15 KB of stack for one X25519, and 70 KB with
// UndefinedBehaviorSanitizer, against 4 KB and 5.5 KB as plain calls. The
// stack the entry points must clear afterwards (below) stays small, so
// these builds call the operations instead. The limbs are the same either
// way.
//
// The multiplication and the squaring are calls wherever they are not
// flattened into a step (X25519_CALLED): their generic bodies are constexpr
// templates, which the compilers treat as inline and would otherwise inline
// into every caller, the inversion chain included. Where a step or a pass
// inlines them, its policy's operations are X25519_OPERATION: inlined with
// everything they call, since Clang's flatten reaches only one level of
// calls. In an unoptimised build they stay calls, for the reason
// EDWARDS_STEP gives.
#if defined(__OPTIMIZE__)
#define X25519_INLINE X25519_ALWAYS_INLINE static inline
#define X25519_FLATTEN X25519_FLATTEN_ATTRIBUTE static inline
#define X25519_CALLED X25519_FLATTEN_ATTRIBUTE X25519_NOINLINE static
#define X25519_OPERATION \
  X25519_ALWAYS_INLINE X25519_FLATTEN_ATTRIBUTE static inline
#else
#define X25519_INLINE static inline
#define X25519_FLATTEN static inline
#define X25519_CALLED static
#define X25519_OPERATION static inline
#endif

// ---------------------------------------------------------------------------
// Wiping secrets
//
// A call leaves its stack behind as it was: the clamped scalar, the limbs of
// the ladder and of the inversion chain, and whatever the compiler spilled
// or saved there. Two measures clear it. Every buffer that holds a secret is
// wiped by name when it is no longer needed; and each entry point runs its
// computation in a function that is never inlined, then clears the stack as
// deep as that computation reached (stack_scrub, at the end of this file),
// which also reaches the spill slots and saved registers that no name in the
// source can. The ten temporaries of the ladder step are left to the scrub:
// wiping them by name after each of the 255 steps would add about 1% to the
// instructions of an X25519, for bytes the scrub clears anyway.
//
// The wipe itself is curve25519_wipe.h's: stores through a volatile
// pointer, which no optimiser removes and no compiler makes a call of.

// ---------------------------------------------------------------------------
// Field arithmetic
//
// Written once in curve25519_field.h, over an arithmetic policy; here it is
// instantiated with the machine's types, and every operation keeps its name
// here as a forwarder to the generic text. The blocks that only the generic
// text calls are forwarded too, for the tests, which include this source.

// The arithmetic of the multiplicative operations. With the compiler's
// 128-bit integer, the machine's. Without one, the 32-bit arithmetic of
// curve25519_halves.h, whose accumulators are three 64-bit sums of
// 32 x 32 -> 64-bit products and give the very same limbs; its products are
// the compiler's long multiplications, or, with X25519_NARROW_MULTIPLY,
// 16 x 16 -> 32-bit ones: on by default for Armv7-M (Cortex-M3), whose
// long multiplications finish early for small operands, and for Armv6-M
// (Cortex-M0), which has none, so that the compiler would call
// __aeabi_lmul for each (two fifths more instructions per X25519). The blocks that the tests
// call by name (the Karatsuba blocks, the fold, the carry chain on given
// accumulators) keep the machine's 128-bit type, whose range they document.
#if !defined(X25519_NARROW_MULTIPLY) && (defined(__ARM_ARCH_7M__) || defined(__ARM_ARCH_6M__))
#define X25519_NARROW_MULTIPLY 1
#endif
#if defined(X25519_NARROW_MULTIPLY) && X25519_NARROW_MULTIPLY
typedef halves_product_narrow<> limb_product;
#else
typedef halves_product_native<> limb_product;
#endif

// k x for a limb x and a small constant k: with narrow products, by
// shifts and additions rather than a long multiplication. (A macro: one
// more level of inlined call changes what GCC inlines into the fixed-base
// passes on x86-64.)
#if defined(X25519_NARROW_MULTIPLY) && X25519_NARROW_MULTIPLY
#define limb_times(x, k) limb_product::times((x), (k))
#else
#define limb_times(x, k) ((x) * int64_t{k})
#endif

namespace {
// The machine's arithmetic: 64-bit limbs and the accumulators of
// curve25519_wide.h, the compiler's 128-bit integer where it has one and a
// pair of 64-bit words elsewhere, with the same values.
struct machine {
  typedef int64_t limb;
  typedef uint64_t ulimb;
  typedef wide_t wide;

  X25519_INLINE wide mul(limb x, limb y) { return wide_mul(x, y); }
  X25519_INLINE wide widen(limb x) { return wide_from(x); }
  X25519_INLINE limb low(wide w) { return wide_low(w); }
  X25519_INLINE wide shift(wide w, int32_t s) {
    return wide_shr(w, static_cast<uint32_t>(s));
  }
  X25519_INLINE wide scale(wide w, int32_t k) { return wide_mul_small(w, k); }
  X25519_INLINE limb times(limb x, int32_t k) { return limb_times(x, k); }
  // The low 51 bits of t sign-extended: a left shift by 13 and an
  // arithmetic right shift by 13, with no constant to hold in a register.
  // Both on the signed limb, which C++20 defines modulo 2^64: the shift of
  // an unsigned value that drops set bits is what Clang's integer
  // sanitizer reports, printing the secret value.
  X25519_INLINE limb centre(limb t) { return (t << 13) >> 13; }
};
}  // namespace

// The arithmetic of the multiplicative operations: the machine's with the
// compiler's 128-bit integer, the 32-bit one without (see above), and on
// WebAssembly, whose 128-bit integer has no product instruction (each one
// is a call of compiler-rt's __multi3) while a 64-bit product is one.
#if defined(X25519_NATIVE_WIDE) && !defined(__wasm__)
typedef machine field_arith;
#else
typedef halves_arith<limb_product> field_arith;
#endif

typedef int64_t karatsuba_entry[3];
typedef int64_t karatsuba_entry_small[2];
typedef wide_t karatsuba_result[5];
typedef wide_t karatsuba_result_small[3];

X25519_INLINE void field_add(field_t dst, const field_t a, const field_t b) {
  generic::field_add<machine>(dst, a, b);
}

X25519_INLINE void field_sub(field_t dst, const field_t a, const field_t b) {
  generic::field_sub<machine>(dst, a, b);
}

[[maybe_unused]] X25519_INLINE void field_fold(wide_t h[9]) { generic::field_fold<machine>(h); }

X25519_INLINE void field_carry(field_t dst, wide_t h[5]) {
  generic::field_carry<machine>(dst, h);
}

X25519_CALLED void field_square(field_t dst, const field_t src) {
  generic::field_square<field_arith>(dst, src);
}

[[maybe_unused]] X25519_INLINE void karatsuba_mul(karatsuba_result dst,
                                 const karatsuba_entry one,
                                 const karatsuba_entry two) {
  generic::karatsuba_mul<machine>(dst, one, two);
}

[[maybe_unused]] X25519_INLINE void karatsuba_mul_small(karatsuba_result_small dst,
                                       const karatsuba_entry_small one,
                                       const karatsuba_entry_small two) {
  generic::karatsuba_mul_small<machine>(dst, one, two);
}

[[maybe_unused]] X25519_INLINE void karatsuba_add_small(karatsuba_entry dst,
                                       const karatsuba_entry one,
                                       const karatsuba_entry_small two) {
  generic::karatsuba_add_small<machine>(dst, one, two);
}

[[maybe_unused]] X25519_INLINE void karatsuba_add_result_small(
    karatsuba_result dst, const karatsuba_result one,
    const karatsuba_result_small two) {
  generic::karatsuba_add_result_small<machine>(dst, one, two);
}

[[maybe_unused]] X25519_INLINE void karatsuba_sub(karatsuba_entry dst,
                                                  const karatsuba_entry one,
                                                  const karatsuba_entry two) {
  generic::karatsuba_sub<machine>(dst, one, two);
}

[[maybe_unused]] X25519_INLINE void karatsuba_sub_result(karatsuba_result dst,
                                        const karatsuba_result one,
                                        const karatsuba_result two) {
  generic::karatsuba_sub_result<machine>(dst, one, two);
}

X25519_CALLED void field_mul(field_t dst, const field_t a, const field_t b) {
  generic::field_mul<field_arith>(dst, a, b);
}

[[maybe_unused]] static void field_mul_a24(field_t dst, const field_t src) {
  generic::field_mul_a24<field_arith>(dst, src);
}

X25519_INLINE void cswap(int64_t swap, field_t a, field_t b) {
  generic::field_cswap<machine>(swap, a, b);
}

X25519_INLINE void field_normalise(field_t dst, const field_t src) {
  generic::field_normalise<machine>(dst, src);
}

// Whether the ladder step and the fixed-base passes inline their
// multiplications and squarings, or call field_mul and field_square. With
// the compiler's 128-bit integer a product is a couple of hundred
// instructions and inlining it keeps the limbs in registers. With the
// portable accumulators it is five (x86-64) to twelve (i686) times as
// many: with its nine products inlined, the step no longer fits the
// registers of a 32-bit machine and spills into a frame of 11 KB, and GCC
// takes most of a minute to allocate its registers, while a call costs a
// few instructions of the thousands a product takes there.
#if defined(X25519_NATIVE_WIDE)
constexpr bool steps_inline_products = true;
#else
constexpr bool steps_inline_products = false;
#endif

// A product as the ladder step and the fixed-base passes take it.
X25519_OPERATION void step_mul(field_t dst, const field_t a, const field_t b) {
  if constexpr (steps_inline_products) {
    generic::field_mul<field_arith>(dst, a, b);
  } else {
    field_mul(dst, a, b);
  }
}

X25519_OPERATION void step_square(field_t dst, const field_t a) {
  if constexpr (steps_inline_products) {
    generic::field_square<field_arith>(dst, a);
  } else {
    field_square(dst, a);
  }
}

// The field operations that the operation sets of curve25519_ops.h map the
// generic sequences' operations to. Those sets are generic text, which the
// no-overflow proof instantiates with its interval models too, so the
// mapping the library runs is the one the proof checks; what is the
// machine's own is only which function each field operation is: the
// products as calls (field_mul, field_square) for the chains and the
// Ed25519 decoding, which keeps their code small, or as steps (step_mul,
// step_square) for the ladder step and the fixed-base passes, and the
// ladder step as the one flattened block below.
static void field_invert(field_t dst, const field_t src);
static void field_pow_p58(field_t dst, const field_t z);
X25519_FLATTEN void ladder_step(const field_t x_1, field_t x_2, field_t z_2,
                                field_t x_3, field_t z_3);

namespace {
struct machine_field {
  typedef int64_t limb;
  typedef field_t element;
  typedef int64_t flag;
  typedef int32_t digit;

  X25519_INLINE constexpr int64_t constant(int64_t v) { return v; }
  X25519_INLINE int64_t *limbs(field_t e) { return e; }
  X25519_INLINE const int64_t *limbs(const field_t e) { return e; }

  X25519_INLINE void field_add(field_t dst, const field_t a, const field_t b) {
    ::field_add(dst, a, b);
  }
  X25519_INLINE void field_sub(field_t dst, const field_t a, const field_t b) {
    ::field_sub(dst, a, b);
  }
  static void field_mul(field_t dst, const field_t a, const field_t b) {
    ::field_mul(dst, a, b);
  }
  static void field_square(field_t dst, const field_t a) {
    ::field_square(dst, a);
  }
  X25519_OPERATION void step_mul(field_t dst, const field_t a,
                                 const field_t b) {
    ::step_mul(dst, a, b);
  }
  X25519_OPERATION void step_square(field_t dst, const field_t a) {
    ::step_square(dst, a);
  }
  X25519_OPERATION void field_mul_a24(field_t dst, const field_t a) {
    generic::field_mul_a24<field_arith>(dst, a);
  }
  X25519_INLINE void field_normalise(field_t dst, const field_t a) {
    ::field_normalise(dst, a);
  }
  X25519_INLINE void field_cswap(int64_t swap, field_t a, field_t b) {
    ::cswap(swap, a, b);
  }
  X25519_INLINE void field_invert(field_t dst, const field_t a) {
    ::field_invert(dst, a);
  }
  X25519_INLINE void field_pow_p58(field_t dst, const field_t a) {
    ::field_pow_p58(dst, a);
  }
  X25519_INLINE void ladder_step(const field_t x_1, field_t x_2, field_t z_2,
                                 field_t x_3, field_t z_3) {
    ::ladder_step(x_1, x_2, z_2, x_3, z_3);
  }
};
}  // namespace

typedef generic::chain_ops<machine_field> calling_ops;
typedef generic::step_ops<machine_field> inlined_ops;
// Instantiated here rather than where the ladder step first uses it: GCC's
// allocation of registers and stack slots in x25519_work, into which the
// step is inlined, follows the order in which it meets the functions.
template struct generic::step_ops<machine_field>;

// z^(p - 2): the chain of curve25519_field.h, zero mapping to zero. A call
// of its own, as it was when the fixed base called it too: the ladder, now
// its one caller (on most targets), would otherwise take it in, which
// costs Cortex-M4's X25519 2% more instructions at -Os.
X25519_NOINLINE static void field_invert(field_t dst, const field_t src) {
  calling_ops f;
  generic::invert_state<calling_ops> s;
  generic::field_invert(f, dst, src, s);
  // Every intermediate power is as secret as z itself.
  secret_wipe(s);
}

// 1 / z by divsteps (curve25519_divsteps.h): the value of field_invert in
// limbs of their own, for the paths outside the ladder, where only the
// value counts (each multiplies the inverse and encodes the product).
//
// A row of the divsteps' matrix in two lanes of one SSE2 register on x86
// (the vector extension of GCC and Clang): its operations then run beside
// those of f and g rather than among them: 17% less time with GCC 12 and
// 12% with Clang 14 on x86-64 than with the rows in limbs. Elsewhere
// two limbs: where SSE2 is missing, a vector would be passed in memory,
// against the target's ABI (GCC warns of it), and the other vector units
// are unmeasured here (under qemu NEON is emulated at a cost that says
// nothing of the hardware).
#if defined(X25519_VECTOR_EXTENSION) && defined(__SSE2__)
typedef int64_t divsteps_lanes __attribute__((vector_size(16)));
#else
typedef generic::divsteps_pair<int64_t> divsteps_lanes;
#endif
// Left out of the narrow builds of Cortex-M0 and M3, which never call it:
// unoptimised, they would keep it, and with it the long multiplications
// that those builds are without. (The host's build with narrow products
// keeps it for the tests of its limbs.)
#if !(defined(X25519_NARROW_MULTIPLY) && X25519_NARROW_MULTIPLY && \
      (defined(__ARM_ARCH_7M__) || defined(__ARM_ARCH_6M__)))
#define X25519_HAS_DIVSTEPS 1
#endif
#if defined(X25519_HAS_DIVSTEPS)
[[maybe_unused]] X25519_NOINLINE static void field_invert_divsteps(
    field_t dst, const field_t src) {
  typedef generic::divsteps_ops<machine, divsteps_lanes> ops;
  generic::divsteps_state<ops> s;
  generic::field_invert_divsteps<ops>(dst, src, s);
  secret_wipe(s);
}
#endif

// Divsteps on every target but those that form their products without
// long multiplications (X25519_NARROW_MULTIPLY: Cortex-M0, which has
// none, and Cortex-M3, whose take a time that depends on their operands):
// divsteps' 64 x 64-bit products would need them, so the chain, whose
// products are narrow there, inverts on those too. Nor in the build
// without the fixed-base table (X25519_LADDER_BASE), which saves flash:
// there only the Ed25519 conversion would invert by divsteps, for 4.8 KB
// more code on Cortex-M4.
#if (defined(X25519_NARROW_MULTIPLY) && X25519_NARROW_MULTIPLY) || \
    defined(X25519_LADDER_BASE)
[[maybe_unused]] constexpr bool invert_by_divsteps = false;
#else
constexpr bool invert_by_divsteps = true;
#endif

// The inversion of the paths outside the ladder.
X25519_INLINE void field_invert_outside_ladder(field_t dst, const field_t src) {
#if defined(X25519_HAS_DIVSTEPS)
  if constexpr (invert_by_divsteps) {
    field_invert_divsteps(dst, src);
    return;
  }
#endif
  field_invert(dst, src);
}

// ---------------------------------------------------------------------------
// Decoding

// Clamping (RFC 7748 section 5): a multiple of the cofactor 8, below 2^255,
// with bit 254 set so that the ladder's bit count is fixed.
static void decode_scalar(byte32_t dst, const byte32_t src) {
  memcpy(dst, src, 32);
  dst[0] &= 248;
  dst[31] &= 127;
  dst[31] |= 64;
}

// Reads 255 bits little-endian into five 51-bit limbs; bit 255 reaches no
// limb. The carry chain then brings values at or above p to a congruent
// form, folding the carry out of limb 4 back as 19.
static void decode_point(field_t dst, const byte32_t src) {
  const uint8_t *b = src;
  wide_t h[5];

  h[0] = wide_from(int64_t{b[0]} | int64_t{b[1]} << 8 | int64_t{b[2]} << 16 |
                   int64_t{b[3]} << 24 | int64_t{b[4]} << 32 |
                   int64_t{b[5]} << 40 |
                   (int64_t{b[6]} << 48 & 0x7000000000000));
  h[1] = wide_from(int64_t{b[6]} >> 3 | int64_t{b[7]} << 5 |
                   int64_t{b[8]} << 13 | int64_t{b[9]} << 21 |
                   int64_t{b[10]} << 29 | int64_t{b[11]} << 37 |
                   (int64_t{b[12]} << 45 & 0x7e00000000000));
  h[2] = wide_from(int64_t{b[12]} >> 6 | int64_t{b[13]} << 2 |
                   int64_t{b[14]} << 10 | int64_t{b[15]} << 18 |
                   int64_t{b[16]} << 26 | int64_t{b[17]} << 34 |
                   int64_t{b[18]} << 42 |
                   (int64_t{b[19]} << 50 & 0x4000000000000));
  h[3] = wide_from(int64_t{b[19]} >> 1 | int64_t{b[20]} << 7 |
                   int64_t{b[21]} << 15 | int64_t{b[22]} << 23 |
                   int64_t{b[23]} << 31 | int64_t{b[24]} << 39 |
                   (int64_t{b[25]} << 47 & 0x7800000000000));
  h[4] = wide_from(int64_t{b[25]} >> 4 | int64_t{b[26]} << 4 |
                   int64_t{b[27]} << 12 | int64_t{b[28]} << 20 |
                   int64_t{b[29]} << 28 | int64_t{b[30]} << 36 |
                   (int64_t{b[31]} << 44 & 0x7f00000000000));

  // The chain of every multiplicative operation normalises the limbs:
  // each is below 2^51, so every carry is 0 or 1.
  field_carry(dst, h);
}

// ---------------------------------------------------------------------------
// Encoding

// Reduces src in place to its canonical limbs (each in [0, 2^51), value in
// [0, p)) and packs them into 32 bytes. Valid for limbs below 2^58 in
// magnitude.
//
// q = floor(v / p) is found without a comparison: since p = 2^255 - 19,
// floor((v + 19 q) / 2^255) = q, and 19 v / 2^255 is estimated from the top
// limb as 19 s4 / 2^51 (rounded), close enough that the floor is exact.
// Adding 19 q then makes v + 19 q = q 2^255 + (v mod p), so truncating
// carries that drop the final carry out of limb 4 (which is q) leave
// v mod p.
static void encode_point(byte32_t dst, field_t src) {
  int64_t q;
  int64_t carry[5];

  q = (limb_times(src[4], 19) + (int64_t{1} << 50)) >> 51;
  q = (src[0] + q) >> 51;
  q = (src[1] + q) >> 51;
  q = (src[2] + q) >> 51;
  q = (src[3] + q) >> 51;
  q = (src[4] + q) >> 51;

  src[0] += limb_times(q, 19);

  carry[0] = src[0] >> 51;
  src[1] += carry[0];
  src[0] -= carry[0] << 51;

  carry[1] = src[1] >> 51;
  src[2] += carry[1];
  src[1] -= carry[1] << 51;

  carry[2] = src[2] >> 51;
  src[3] += carry[2];
  src[2] -= carry[2] << 51;

  carry[3] = src[3] >> 51;
  src[4] += carry[3];
  src[3] -= carry[3] << 51;

  carry[4] = src[4] >> 51;
  src[4] -= carry[4] << 51;

  const int64_t s0 = src[0], s1 = src[1], s2 = src[2], s3 = src[3],
                s4 = src[4];
  dst[0] = static_cast<uint8_t>(s0);
  dst[1] = static_cast<uint8_t>(s0 >> 8);
  dst[2] = static_cast<uint8_t>(s0 >> 16);
  dst[3] = static_cast<uint8_t>(s0 >> 24);
  dst[4] = static_cast<uint8_t>(s0 >> 32);
  dst[5] = static_cast<uint8_t>(s0 >> 40);
  dst[6] = static_cast<uint8_t>(s0 >> 48 | s1 << 3);
  dst[7] = static_cast<uint8_t>(s1 >> 5);
  dst[8] = static_cast<uint8_t>(s1 >> 13);
  dst[9] = static_cast<uint8_t>(s1 >> 21);
  dst[10] = static_cast<uint8_t>(s1 >> 29);
  dst[11] = static_cast<uint8_t>(s1 >> 37);
  dst[12] = static_cast<uint8_t>(s1 >> 45 | s2 << 6);
  dst[13] = static_cast<uint8_t>(s2 >> 2);
  dst[14] = static_cast<uint8_t>(s2 >> 10);
  dst[15] = static_cast<uint8_t>(s2 >> 18);
  dst[16] = static_cast<uint8_t>(s2 >> 26);
  dst[17] = static_cast<uint8_t>(s2 >> 34);
  dst[18] = static_cast<uint8_t>(s2 >> 42);
  dst[19] = static_cast<uint8_t>(s2 >> 50 | s3 << 1);
  dst[20] = static_cast<uint8_t>(s3 >> 7);
  dst[21] = static_cast<uint8_t>(s3 >> 15);
  dst[22] = static_cast<uint8_t>(s3 >> 23);
  dst[23] = static_cast<uint8_t>(s3 >> 31);
  dst[24] = static_cast<uint8_t>(s3 >> 39);
  dst[25] = static_cast<uint8_t>(s3 >> 47 | s4 << 4);
  dst[26] = static_cast<uint8_t>(s4 >> 4);
  dst[27] = static_cast<uint8_t>(s4 >> 12);
  dst[28] = static_cast<uint8_t>(s4 >> 20);
  dst[29] = static_cast<uint8_t>(s4 >> 28);
  dst[30] = static_cast<uint8_t>(s4 >> 36);
  dst[31] = static_cast<uint8_t>(s4 >> 44);
}

// ---------------------------------------------------------------------------
// Montgomery ladder

// One step of the ladder, all eighteen operations inlined into one block of
// straight-line code.
X25519_FLATTEN void ladder_step(const field_t x_1, field_t x_2, field_t z_2,
                                field_t x_3, field_t z_3) {
  inlined_ops f;
  generic::ladder_step(f, x_1, x_2, z_2, x_3, z_3);
}

typedef generic::ladder_ops<machine_field> ladder_ops;

// dst = the u-coordinate of [n]P for the clamped scalar n.
static void curve_scalar_mult(field_t dst, const byte32_t n, const field_t P) {
  ladder_ops f;
  generic::ladder_state<ladder_ops> s;
  generic::ladder(f, dst, s, n, P);
  secret_wipe(s);
}

// ---------------------------------------------------------------------------
// Fixed-base scalar multiplication
//
// The sequence itself is in curve25519_edwards.h, generic over the field
// operations; here are the operations it is instantiated with, the table
// and the constant-time selection from it.

// All ones when a equals b, zero otherwise, for a and b below 2^32: from
// arithmetic alone, since a comparison may be compiled into a branch.
// x - 1 is negative exactly when x is 0, and the arithmetic shift spreads
// its sign; signed, in 64 bits, it cannot wrap.
X25519_INLINE int64_t mask_equal(uint32_t a, uint32_t b) {
  const int64_t x = int64_t{a ^ b};
  return (x - 1) >> 63;
}

// The field operations of the fixed base (generic::base_ops) and of the
// Ed25519 conversion: the inversion of the paths outside the ladder, as a
// call of its own, which the flattened passes and conversion do not inline,
// and the table's selection.
// In an unnamed namespace, so that neither they nor the templates
// instantiated with them have external linkage.
namespace {
struct base_field : machine_field {
  X25519_NOINLINE static void field_invert(field_t dst, const field_t a) {
    field_invert_outside_ladder(dst, a);
  }
  template <class E>
  static void select(E &t, uint32_t row, int32_t e);
};
}  // namespace

typedef generic::base_ops<base_field> field_ops;
typedef edwards_entry<field_ops> base_entry;

// j 1024^r B for r = 0..25 and j = 1..16, generated by tools/base_table
// from the base point with the operations of this source; 52 KiB. Each
// entry is its 15 limbs in a row, y + x, y - x and 2dxy, and a zero that
// makes it eight pairs of limbs. The generator itself is built with
// X25519_WITHOUT_BASE_TABLE, the table it writes being the one thing it may
// not use.
#ifndef X25519_WITHOUT_BASE_TABLE
#include "curve25519_base_table.inc"
#else
alignas(16) static constexpr int64_t
    edwards_base_table[edwards_rows][edwards_entries][16] = {};
#endif

// Two limbs, for the scan of a row: one SSE2 register on x86-64, by the
// vector extension of GCC and Clang. Neither compiler vectorises the scan
// of its own once it is inlined into a pass. Elsewhere, a pair of limbs
// with the two operations the scan uses.
#if defined(X25519_VECTOR_EXTENSION)
typedef int64_t limb_pair __attribute__((vector_size(16)));
#else
struct limb_pair {
  int64_t lane[2];
};
X25519_INLINE limb_pair operator&(limb_pair a, limb_pair b) {
  return limb_pair{{a.lane[0] & b.lane[0], a.lane[1] & b.lane[1]}};
}
X25519_INLINE limb_pair &operator|=(limb_pair &a, limb_pair b) {
  a.lane[0] |= b.lane[0];
  a.lane[1] |= b.lane[1];
  return a;
}
#endif

// t = e 1024^row B for a digit e in [-16, 16]: every entry of the row is read
// and the one wanted kept under a mask, so that no memory address depends on
// e; for e = 0 none is kept and the mask of zero adds the neutral point
// (1, 1, 0). A negative e then swaps y + x with y - x and negates 2dxy,
// under a mask too.
template <class E>
X25519_ALWAYS_INLINE inline void base_field::select(E &t, uint32_t row,
                                                    int32_t e) {
  const int32_t negative = e >> 31;  // -1 or 0
  const uint32_t magnitude = static_cast<uint32_t>((e ^ negative) - negative);
  limb_pair pairs[8] = {};
  for (uint32_t j = 0; j < edwards_entries; j++) {
    const int64_t m = mask_equal(magnitude, j + 1);
    const limb_pair mask = {m, m};
    for (uint32_t k = 0; k < 8; k++) {
      limb_pair v;
      memcpy(&v, &edwards_base_table[row][j][2 * k], sizeof v);
      pairs[k] |= mask & v;
    }
  }
  int64_t limbs[16];
  memcpy(limbs, pairs, sizeof limbs);
  const int64_t zero = mask_equal(magnitude, 0);
  limbs[0] |= zero & 1;
  limbs[5] |= zero & 1;
  X25519_UNROLL
  for (uint32_t i = 0; i < 5; i++) {
    const int64_t swap = negative & (limbs[i] ^ limbs[5 + i]);
    t.yplusx[i] = limbs[i] ^ swap;
    t.yminusx[i] = limbs[5 + i] ^ swap;
    t.xy2d[i] = limbs[10 + i] ^ (negative & (limbs[10 + i] ^ -limbs[10 + i]));
  }
}

// dst = the u-coordinate of [n]B for the clamped scalar n.
[[maybe_unused]] static void curve_scalar_mult_base(field_t &dst, const byte32_t n) {
  field_ops f;
  edwards_base_state<field_ops> s;
  edwards_scalar_mult_base(f, dst, n, s);

  // The digits, the last entry selected and the point, each by its own
  // type; the temporaries of the additions are left to the scrub, as those
  // of the ladder step are.
  secret_wipe(s.digit, s.entry, s.point);
}

// ---------------------------------------------------------------------------
// Entry points

// The whole computation of curve25519, in a frame of its own: it is never
// inlined, so every byte of stack it uses, named or spilled, lies in the
// range that stack_scrub clears once it has returned.
X25519_NOINLINE static void x25519_work(byte32_t dst, const byte32_t n,
                                          const byte32_t P) {
  byte32_t scalar;
  field_t base;
  field_t result;

  decode_scalar(scalar, n);
  decode_point(base, P);
  curve_scalar_mult(result, scalar, base);
  encode_point(dst, result);

  secret_wipe(scalar, base, result);
}

// The whole computation of crypto_scalarmult_base, in a frame of its own
// as x25519_work's. A build without the fixed-base table
// (X25519_LADDER_BASE, for microcontrollers whose flash it would fill)
// runs the ladder on the base point 9 instead, the same public key in
// about three times the time; the table and its passes are then not
// linked, unless the program makes or checks Ed25519 signatures, which
// take their multiples of the base point from the table in every build.
#if defined(X25519_LADDER_BASE)
X25519_NOINLINE static void base_work(byte32_t q, const byte32_t n) {
  const byte32_t base_point = {9};
  x25519_work(q, n, base_point);
}
#else
X25519_NOINLINE static void base_work(byte32_t q, const byte32_t n) {
  byte32_t scalar;
  field_t result;

  decode_scalar(scalar, n);
  curve_scalar_mult_base(result, scalar);
  encode_point(q, result);

  secret_wipe(scalar, result);
}
#endif

// How deep the scrub clears: at least as deep as the work of an entry point
// reaches below the frame that calls it. The build may set it
// (X25519_STACK_SCRUB_SIZE, the CMake cache variable X25519_STACK_SCRUB), 0
// turning the scrub off; otherwise it follows the build, at about half as
// much again as the deepest build of each kind that the residue test has
// measured:
// - optimised builds reach about 2 KB with 128-bit integers and 4 KB with
//   the portable accumulators (GCC 12 for i686 at -O3, the fixed base):
//   12 KiB, some 350 cycles;
// - unoptimised ones reach 3.7 KB (Clang 14 -O0, with coverage too; 4.1 KB
//   on the portable path) and 7.6 KB with UndefinedBehaviorSanitizer's
//   undefined and integer checks; other compiler versions have been seen
//   to reach 15.7 KB there: 24 KiB;
// - AddressSanitizer keeps every array in memory between redzones, and its
//   optimised builds reach 23 KB in the ladder and 45 KB in the fixed-base
//   passes (Clang, -O2, with UndefinedBehaviorSanitizer too): 64 KiB.
// The residue test fails wherever the work reaches deeper than the scrub.
#if defined(__SANITIZE_ADDRESS__)
#define X25519_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define X25519_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(X25519_STACK_SCRUB_SIZE)
static constexpr size_t stack_scrub_size = X25519_STACK_SCRUB_SIZE;
#elif defined(X25519_ADDRESS_SANITIZER)
static constexpr size_t stack_scrub_size = 65536;
#elif !defined(__OPTIMIZE__)
static constexpr size_t stack_scrub_size = 24576;
#else
static constexpr size_t stack_scrub_size = 12288;
#endif

// Clears the stack below the calling frame: its buffer occupies the stack
// that the work, called from the same frame, used before it, and it calls
// nothing, so that nothing runs below it. Without instrumentation, so that
// AddressSanitizer puts no redzones around the buffer, whose bytes the
// stores would then miss. It is the last thing every entry point runs, and
// it returns with the registers its caller may not rely on cleared
// (X25519_CLEAR_REGISTERS): the work leaves secrets in them, which a
// function its caller calls next could otherwise save on the stack.
// Sixteen bytes a store, a pair of limbs in one vector register, where the
// compiler has the vector extension, and a 64-bit word elsewhere.
#if defined(X25519_VECTOR_EXTENSION)
typedef limb_pair scrub_unit;
#else
typedef uint64_t scrub_unit;
#endif
static constexpr size_t stack_scrub_units =
    (stack_scrub_size + sizeof(scrub_unit) - 1) / sizeof(scrub_unit);
X25519_NOINLINE X25519_NO_SANITIZE_ADDRESS X25519_CLEAR_REGISTERS static void
stack_scrub() {
  if constexpr (stack_scrub_units > 0) {
    scrub_unit stack[stack_scrub_units > 0 ? stack_scrub_units : 1];
    secret_wipe_words(stack, stack_scrub_units);
  }
}

extern "C" void curve25519(byte32_t dst, byte32_t n, byte32_t P) {
  x25519_work(dst, n, P);
  stack_scrub();
}

extern "C" int crypto_scalarmult(byte32_t dst, const byte32_t n,
                                 const byte32_t P) {
  // curve25519 only reads n and P; its parameters are plain pointers for
  // callers that hold writable buffers.
  curve25519(dst, const_cast<uint8_t *>(n), const_cast<uint8_t *>(P));
  return 0;
}

extern "C" int crypto_scalarmult_base(byte32_t q, const byte32_t n) {
  base_work(q, n);
  stack_scrub();
  return 0;
}

// ===========================================================================
// The checked shared secret and the Ed25519 conversions
//
// Entry points built on the functions above, which they leave as they are.
// The field sequences of the Ed25519 conversion are generic text: the
// square root's exponent chain (field_pow_p58 in curve25519_field.h), whose
// exponent the proof of values checks, and the decoding, the order check
// and the map to u (curve25519_edwards.h); the no-overflow proof runs all
// of them on intervals, for any 32-byte key. What remains here branches on
// public values (comparisons modulo p, parity, the bits of L, encoding).

#include "curve25519_sha512.h"

// ---------------------------------------------------------------------------
// Checked shared secret

// -1 when all 32 bytes are zero, 0 otherwise: every byte is ORed in, with
// no early exit, and the verdict comes from arithmetic on the sum, not from
// a comparison that a compiler could turn into a branch.
static int32_t bytes_all_zero(const byte32_t b) {
  uint32_t any = 0;
  for (uint32_t i = 0; i < 32; i++) {
    any |= b[i];
  }
  // any + 255 reaches bit 8 exactly when any is in [1, 255], and stays
  // below 2^9: no wrap, which Clang's integer sanitizer would report.
  return -static_cast<int32_t>(((any + 255) >> 8) ^ 1);
}

// ---------------------------------------------------------------------------
// Ed25519 public key to X25519 public key
//
// The encoding of RFC 8032 section 5.1.2: y in bits 0 to 254, the sign of x
// in bit 255. Its point (x, y) on -x^2 + y^2 = 1 + d x^2 y^2 maps to
// u = (1 + y) / (1 - y) (RFC 7748 section 4.1). Public keys are public, so
// this part may branch on its values: it decodes the point, refuses it
// unless it lies in the subgroup of prime order L and is not the neutral
// point, and only then converts it.

// The field sequences, and the constants d, 2d and sqrt(-1), are in
// curve25519_edwards.h, where the no-overflow proof runs them too.
// L = 2^252 + 27742317777372353535851937790883648493, the order of the
// prime subgroup, little-endian.
static constexpr uint8_t edwards_order[32] = {
    0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
    0xa2, 0xde, 0xf9, 0xde, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};

// z^((p - 5) / 8): the chain of curve25519_field.h, whose exponent the
// proof of values checks. Public values only: the buffers are not wiped.
static void field_pow_p58(field_t dst, const field_t z) {
  calling_ops f;
  generic::invert_state<calling_ops> s;
  generic::field_pow_p58(f, dst, z, s);
}

// The operations the Ed25519 decoding's sequences (curve25519_edwards.h)
// run on: the library's own, multiplications and squarings called as the
// rest of this block calls them.
typedef generic::ed25519_ops<base_field> ed25519_field_ops;

// This block calls none of decode_point, encode_point, decode_scalar and
// field_invert, which the compiler inlines into the existing entry points'
// work as long as they have no other caller: crypto_scalarmult and
// crypto_scalarmult_base stay as they were, instruction for instruction.
// It reads and writes values through the helpers below instead; they may
// branch, since the values they see are public or, for the clamp, are
// only masked.
//
// After the carry chain, limbs lie in [-2^50, 2^50) (limb 1 a few hundred
// more), so the value v of a carried element satisfies |v| < 2^254 < p:
// it is zero modulo p only when every limb is zero, and its residue in
// [0, p) is v or v + p, by the sign of its most significant non-zero limb.

// Whether the carried element a is zero modulo p.
static bool field_carried_is_zero(const field_t a) {
  return (a[0] | a[1] | a[2] | a[3] | a[4]) == 0;
}

// Whether the value of the carried element a is negative.
static bool field_carried_is_negative(const field_t a) {
  for (int32_t k = 4; k >= 0; k--) {
    if (a[k] != 0) {
      return a[k] < 0;
    }
  }
  return false;
}

// Whether a and b are equal modulo p.
static bool field_equal(const field_t a, const field_t b) {
  field_t d;
  field_sub(d, a, b);
  field_normalise(d, d);
  return field_carried_is_zero(d);
}

// The parity of a's residue in [0, p): that of v, flipped by adding the
// odd p when v is negative (2^51 is even, so v's parity is limb 0's).
static uint32_t field_parity(const field_t a) {
  field_t c;
  field_normalise(c, a);
  return static_cast<uint32_t>(c[0] & 1) ^ (field_carried_is_negative(c) ? 1u : 0u);
}

// The 32-byte encoding of a public element: its residue in [0, p) in
// limbs of [0, 2^51), packed bit by bit.
static void field_encode_public(byte32_t dst, const field_t a) {
  static constexpr int64_t m = generic::limb_mask;
  static constexpr field_t p_limbs = {m - 18, m, m, m, m};
  field_t c;
  field_normalise(c, a);
  if (field_carried_is_negative(c)) {
    field_add(c, c, p_limbs);
  }
  // Now 0 <= value < p: the carries below are exact and end with none.
  for (uint32_t k = 0; k < 4; k++) {
    c[k + 1] += c[k] >> 51;
    c[k] &= generic::limb_mask;
  }
  // Bit j of limb k is bit 51 k + j of the value. Walking limb and bit
  // rather than the value's bit index keeps the division by 51 out of the
  // code: some targets compile it into a division instruction.
  memset(dst, 0, 32);
  for (uint32_t k = 0; k < 5; k++) {
    for (uint32_t j = 0; j < 51; j++) {
      const uint32_t i = 51 * k + j;
      dst[i >> 3] |= static_cast<uint8_t>(((c[k] >> j) & 1) << (i & 7));
    }
  }
}

// Whether y, read from bits 0 to 254, is below p = 2^255 - 19: the values
// p to 2^255 - 1 are 0x7fff...ffed to 0x7fff...ffff.
static bool decode_is_canonical(const byte32_t b) {
  if ((b[31] & 0x7f) != 0x7f || b[0] < 0xed) {
    return true;
  }
  for (uint32_t i = 1; i < 31; i++) {
    if (b[i] != 0xff) {
      return true;
    }
  }
  return false;
}

// y from bits 0 to 254 of a canonical encoding, one bit at a time: the
// bits are public, and decode_point stays with its two callers, into which
// the compiler inlines it (a third caller would make it a call there, and
// change crypto_scalarmult's instructions).
static void decode_edwards_y(field_t y, const byte32_t b) {
  for (uint32_t k = 0; k < 5; k++) {
    y[k] = 0;
  }
  // Limb by limb, as field_encode_public packs them, without a division.
  for (uint32_t k = 0; k < 5; k++) {
    for (uint32_t j = 0; j < 51; j++) {
      const uint32_t i = 51 * k + j;
      y[k] |= int64_t{(b[i >> 3] >> (i & 7)) & 1} << j;
    }
  }
}

// Decodes an Ed25519 public key into x and y (RFC 8032 section 5.1.3):
// false for y >= p, for a y with no x on the curve, and for x = 0 with the
// sign bit set.
static bool decode_edwards(field_t &x, field_t &y, const byte32_t b) {
  if (!decode_is_canonical(b)) {
    return false;
  }
  const uint32_t sign = b[31] >> 7;
  ed25519_field_ops f;
  edwards_root<ed25519_field_ops> r;
  decode_edwards_y(y, b);
  edwards_root_uv(f, r, y, edwards_d);
  edwards_root_candidate(f, r);
  if (!field_equal(r.check, r.u)) {
    if (!field_equal(r.check, r.neg_u)) {
      return false;
    }
    edwards_root_rotate(f, r.x, field_sqrt_m1);
  }
  // The sign of x is the parity of its residue.
  field_t carried;
  field_normalise(carried, r.x);
  if (field_carried_is_zero(carried) && sign == 1) {
    return false;
  }
  if (field_parity(r.x) != sign) {
    edwards_negate(f, r.x);
  }
  memcpy(x, r.x, sizeof r.x);
  return true;
}

// The library's operations under a type of their own: the templates of
// curve25519_edwards.h instantiated for the checks below are then functions
// apart from those of the fixed-base multiplication, which keep their one
// caller and their code.
typedef generic::order_ops<base_field> public_field_ops;

// Whether p is the neutral point (0 : Z : Z : 0).
static bool edwards_is_neutral(const edwards_point<public_field_ops> &p) {
  field_t zero;
  field_ops{}.set(zero, 0);
  return field_equal(p.X, zero) && field_equal(p.Y, p.Z);
}

// Whether the point (x, y) has order L: neither of small order ([8]P is
// not neutral) nor outside the prime subgroup ([L]P is neutral). Variable
// time, by double-and-add over the bits of L.
static bool edwards_has_prime_order(const field_t &x, const field_t &y) {
  public_field_ops f;
  edwards_entry<public_field_ops> q;
  edwards_point<public_field_ops> p;
  edwards_from_affine(f, p, q, x, y, edwards_d2);
  edwards_point<public_field_ops> r = p;
  for (uint32_t i = 0; i < 3; i++) {
    edwards_double_add(f, r, q, false);
  }
  if (edwards_is_neutral(r)) {
    return false;
  }
  r = p;
  // From bit 251 down: byte bit >> 3, bit bit & 7 (no division, which an
  // unoptimised build would make an instruction).
  for (uint32_t k = 0; k < 252; k++) {
    const uint32_t bit = 251 - k;
    const bool add = ((edwards_order[bit >> 3] >> (bit & 7)) & 1) != 0;
    edwards_double_add(f, r, q, add);
  }
  return edwards_is_neutral(r);
}

// dst = u = (1 + y) / (1 - y) of an Ed25519 public key and 0, or all
// zeros and -1 for a key that is refused. ed is read in full before dst is
// written, so the two may be one buffer.
X25519_NOINLINE static int32_t ed25519_public_work(byte32_t dst,
                                                   const byte32_t ed) {
  field_t x, y;
  if (!decode_edwards(x, y, ed) || !edwards_has_prime_order(x, y)) {
    memset(dst, 0, 32);
    return -1;
  }
  ed25519_field_ops f;
  field_t u;
  edwards_affine_to_u(f, u, y);
  field_encode_public(dst, u);
  return 0;
}

// ---------------------------------------------------------------------------
// Ed25519 seed to X25519 secret key (RFC 8032 section 5.1.5): the first
// half of SHA-512 of the seed, clamped as RFC 7748 clamps a scalar.
X25519_NOINLINE static void ed25519_secret_work(byte32_t dst,
                                                const byte32_t seed) {
  uint8_t digest[sha512_digest_size];
  sha512_digest(digest, seed, 32);
  // The clamp of decode_scalar, by mask as there.
  digest[0] &= 248;
  digest[31] &= 127;
  digest[31] |= 64;
  memcpy(dst, digest, 32);
  secret_wipe(digest);
}

// ---------------------------------------------------------------------------
// Entry points

// The shared secret and its verdict, -1 when it is all zero: the secret
// bytes are read here, below the scrub, and not in the entry point's own
// frame. Read there, after the scrub, they would stay in the registers
// that a call may clobber, which the entry point's caller is free to save
// on the stack (32-bit Arm code pushes r3 to keep the stack aligned, and
// the last byte loaded was there) where no scrub reaches.
X25519_NOINLINE static int32_t shared_secret_work(byte32_t shared,
                                                  const byte32_t secret_key,
                                                  const byte32_t public_key) {
  x25519_work(shared, secret_key, public_key);
  // An all-zero result is already all zero: nothing to clear.
  return bytes_all_zero(shared);
}

extern "C" int curve25519_basic_shared_secret(byte32_t shared,
                                              const byte32_t secret_key,
                                              const byte32_t public_key) {
  const int32_t result = shared_secret_work(shared, secret_key, public_key);
  stack_scrub();
  return result;
}

extern "C" int curve25519_basic_public_from_ed25519(
    byte32_t x25519_public, const byte32_t ed25519_public) {
  // Public keys are public; the scrub is there for uniformity, and costs
  // some 350 cycles against the subgroup check's hundreds of thousands.
  const int32_t result = ed25519_public_work(x25519_public, ed25519_public);
  stack_scrub();
  return result;
}

extern "C" int curve25519_basic_secret_from_ed25519(
    byte32_t x25519_secret, const byte32_t ed25519_seed) {
  ed25519_secret_work(x25519_secret, ed25519_seed);
  stack_scrub();
  return 0;
}

// ===========================================================================
// Ed25519 signatures

#include "curve25519_signature.inc"
