// SPDX-License-Identifier: MIT
// The compiler-specific annotations of the library, each with its spelling
// for GCC and Clang, for MSVC where it has one, and nothing elsewhere. None
// of them changes a result: they steer inlining, which the stack scrub and
// the speed depend on, keep AddressSanitizer out of the scrub and clear the
// registers a call leaves. A
// private header of the library: it is not installed.
#ifndef CURVE25519_COMPILER_H
#define CURVE25519_COMPILER_H

#if defined(__GNUC__) || defined(__clang__)
#define X25519_ALWAYS_INLINE [[gnu::always_inline]]
#define X25519_FLATTEN_ATTRIBUTE [[gnu::flatten]]
#define X25519_NOINLINE [[gnu::noinline]]
#define X25519_NO_SANITIZE_ADDRESS __attribute__((no_sanitize("address")))
// Every loop over the five limbs is unrolled completely, whatever the
// optimisation level: GCC otherwise keeps some of them as loops, or
// vectorises them, and then holds the limbs in memory rather than in
// registers (13% slower ladder steps at -O3, twice as slow at -O2).
#define X25519_UNROLL _Pragma("GCC unroll 5")
#elif defined(_MSC_VER)
#define X25519_ALWAYS_INLINE __forceinline
#define X25519_FLATTEN_ATTRIBUTE
#define X25519_NOINLINE __declspec(noinline)
#define X25519_NO_SANITIZE_ADDRESS __declspec(no_sanitize_address)
#define X25519_UNROLL
#else
#define X25519_ALWAYS_INLINE
#define X25519_FLATTEN_ATTRIBUTE
#define X25519_NOINLINE
#define X25519_NO_SANITIZE_ADDRESS
#define X25519_UNROLL
#endif

// Clears, as a function returns, every register its caller does not expect
// it to preserve, so that none of them hands a secret of the library to the
// caller; the stack scrub, the last thing every entry point runs, carries
// it. GCC has it from version 11 on every target; Clang from version 15,
// but clears the registers only on x86 and AArch64 and ignores the
// attribute elsewhere. X25519_CLEARS_REGISTERS says whether this build
// clears them.
#if defined(__has_attribute)
#if __has_attribute(zero_call_used_regs) && \
    (!defined(__clang__) || defined(__x86_64__) || defined(__i386__) || \
     defined(__aarch64__))
#define X25519_CLEAR_REGISTERS __attribute__((zero_call_used_regs("all")))
#define X25519_CLEARS_REGISTERS 1
#endif
#endif
#if !defined(X25519_CLEAR_REGISTERS)
#define X25519_CLEAR_REGISTERS
#endif

// Arithmetic modulo 2^64 by design: sums that wrap, left shifts that drop
// set bits (SHA-512's additions and rotations, the portable accumulator's
// words). Clang's integer sanitizer reports either as suspect, printing
// the operands, which are derived from secrets; these functions say so to
// it. No other compiler checks for them.
#if defined(__clang__)
#define X25519_MODULAR \
  __attribute__((no_sanitize("unsigned-integer-overflow", "unsigned-shift-base")))
#else
#define X25519_MODULAR
#endif

// Two 64-bit lanes of one SSE2 register on x86-64, by the vector extension
// of GCC and of Clang where it presents itself as GCC (clang-cl does not,
// and there the Windows headers may define __attribute__ away).
#if defined(__GNUC__)
#define X25519_VECTOR_EXTENSION 1
#endif

#endif
