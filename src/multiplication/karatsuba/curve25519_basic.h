/* SPDX-License-Identifier: MIT */
/*
 * X25519 (RFC 7748): Diffie-Hellman scalar multiplication on Curve25519.
 *
 * Every buffer is exactly 32 bytes, little-endian. The scalar is clamped
 * internally and bit 255 of the u-coordinate is ignored, as RFC 7748
 * section 5 requires; every input is accepted and nothing is rejected,
 * including u-coordinates of small order, which yield an all-zero result.
 * Callers who must refuse such peers compare the output with zero.
 *
 * The functions keep no state, allocate nothing and run in time that does
 * not depend on the scalar or the u-coordinate. Before they return they
 * clear the stack they used (12 KiB below the caller's frame in an
 * optimised build with 128-bit integers, more in others), so that
 * no secret outlives the call there. They may be called from any number of
 * threads at once.
 */
#ifndef CURVE25519_BASIC_H
#define CURVE25519_BASIC_H

/* The library's version: the build and the installed package take it from here. */
#define CURVE25519_BASIC_VERSION_MAJOR 1
#define CURVE25519_BASIC_VERSION_MINOR 0
#define CURVE25519_BASIC_VERSION_PATCH 0
#define CURVE25519_BASIC_VERSION_STRING "1.0.0"

#include <stdint.h>

/*
 * The three entry points are the only symbols that a shared build exports.
 * On Windows a DLL exports what is marked dllexport while it is built, and
 * its users import them: define CURVE25519_BASIC_STATIC to link the static
 * library instead (the CMake target curve25519_basic_static does). Elsewhere
 * the library is compiled with hidden visibility and this marks the entry
 * points visible.
 */
#if defined(_WIN32) || defined(__CYGWIN__)
#if defined(CURVE25519_BASIC_STATIC)
#define CURVE25519_BASIC_API
#elif defined(CURVE25519_BASIC_BUILD_DLL)
#define CURVE25519_BASIC_API __declspec(dllexport)
#else
#define CURVE25519_BASIC_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define CURVE25519_BASIC_API __attribute__((visibility("default")))
#else
#define CURVE25519_BASIC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A scalar or an encoded u-coordinate: byte 0 is the least significant. */
typedef uint8_t byte32_t[32];

/*
 * An element of GF(2^255 - 19): limb i has weight 2^(51 i). Limbs are signed
 * and may exceed 51 bits, so one value has many limb forms.
 */
typedef int64_t field_t[5];

/*
 * dst = X25519(n, P). dst may be the same buffer as n or P; n and P are
 * only read.
 */
CURVE25519_BASIC_API void curve25519(byte32_t dst, byte32_t n, byte32_t P);

/* The same function under the NaCl calling convention; always returns 0. */
CURVE25519_BASIC_API int crypto_scalarmult(byte32_t dst, const byte32_t n,
                                           const byte32_t P);

/*
 * q = X25519(n, 9): the public key of the private key n, byte for byte what
 * crypto_scalarmult(q, n, P) gives for the base point P = {9}, in about a
 * third of the time (a table of multiples of the base point). q may be the
 * same buffer as n; n is only read. Always returns 0.
 */
CURVE25519_BASIC_API int crypto_scalarmult_base(byte32_t q, const byte32_t n);

#ifdef __cplusplus
}
#endif

#endif
