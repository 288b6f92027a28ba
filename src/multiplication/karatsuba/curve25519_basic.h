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
 * optimised build, more in others), so that no secret outlives the call
 * there. They may be called from any number of threads at once.
 */
#ifndef CURVE25519_BASIC_H
#define CURVE25519_BASIC_H

/* The library's version: the build and the installed package take it from here. */
#define CURVE25519_BASIC_VERSION_MAJOR 1
#define CURVE25519_BASIC_VERSION_MINOR 0
#define CURVE25519_BASIC_VERSION_PATCH 0
#define CURVE25519_BASIC_VERSION_STRING "1.0.0"

#include <stddef.h>
#include <stdint.h>

/*
 * The entry points are the only symbols that a shared build exports.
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

/*
 * The functions below form one family, curve25519_basic_*, named so that
 * no definition of libsodium, NaCl or OpenSSL can meet them. Each returns 0
 * on success and -1 on refusal; whatever it refuses leaves its output all
 * zero.
 */

/*
 * shared = X25519(secret_key, public_key), as crypto_scalarmult, but
 * returns -1 when the result is the all-zero string (a peer key of small
 * order, which RFC 7748 section 6.1 and TLS require refusing); shared is
 * then all zero. The zero test reads all 32 bytes, in constant time.
 * shared may be the same buffer as either input.
 */
CURVE25519_BASIC_API int curve25519_basic_shared_secret(
    byte32_t shared, const byte32_t secret_key, const byte32_t public_key);

/*
 * A new key pair: secret_key gets 32 bytes from the system's random source
 * (getrandom on Linux, getentropy on the BSDs and macOS, BCryptGenRandom on
 * Windows), public_key its public key as crypto_scalarmult_base gives it.
 * Returns -1, with both buffers all zero, when the source fails; there is
 * no weaker fallback. The two buffers must be distinct. Absent from builds
 * configured with
 * X25519_KEYPAIR=OFF, which have no such source.
 */
CURVE25519_BASIC_API int curve25519_basic_keypair(byte32_t public_key,
                                                  byte32_t secret_key);

/*
 * The X25519 public key u = (1 + y) / (1 - y) of an Ed25519 public key
 * (RFC 8032 section 5.1.2). Returns -1, with x25519_public all zero, for an
 * encoding whose y is not below p, that is not a point of the curve, whose
 * x is zero with the sign bit set, or whose point is not of the prime
 * order L (small order, the neutral point included, or outside the prime
 * subgroup). Variable time: public keys are public.
 */
CURVE25519_BASIC_API int curve25519_basic_public_from_ed25519(
    byte32_t x25519_public, const byte32_t ed25519_public);

/*
 * The X25519 secret key of an Ed25519 private key given as its 32-byte
 * seed (RFC 8032 section 5.1.5): the first half of SHA-512(seed), clamped.
 * Its public key by crypto_scalarmult_base is what
 * curve25519_basic_public_from_ed25519 gives for the seed's Ed25519 public
 * key. Constant time; always returns 0. x25519_secret may be the same
 * buffer as ed25519_seed.
 */
CURVE25519_BASIC_API int curve25519_basic_secret_from_ed25519(
    byte32_t x25519_secret, const byte32_t ed25519_seed);

/*
 * Ed25519 signatures (RFC 8032 section 5.1). The secret key is the 32-byte
 * seed; the public key is the 32-byte encoded point A.
 */

/*
 * The public key of the seed (RFC 8032 section 5.1.5): A = [a]B for the
 * secret scalar a, the first half of SHA-512(seed), clamped. Constant time;
 * always returns 0. public_key may be the same buffer as seed.
 */
CURVE25519_BASIC_API int curve25519_basic_ed25519_public_key(
    byte32_t public_key, const byte32_t seed);

/*
 * The 64-byte signature R || S of the message_size bytes at message
 * (RFC 8032 section 5.1.6), deterministic: the same seed and message give
 * the same signature. The public key is recomputed from the seed, never
 * taken from the caller, so that no key of another seed can make a
 * signature reveal this one's secret. Constant time in the seed and the
 * nonce; the message and its length are public. message may be null when
 * message_size is 0; signature may share a buffer with either input.
 * Always returns 0.
 */
CURVE25519_BASIC_API int curve25519_basic_ed25519_sign(
    uint8_t signature[64], const uint8_t *message, size_t message_size,
    const byte32_t seed);

/*
 * 0 when signature is a valid signature of the message by public_key
 * (RFC 8032 section 5.1.7), -1 otherwise. Refused: S not below L; A or R
 * not the canonical encoding of a point of the curve (y of p or more, no
 * x for y, x = 0 with the sign bit set); A or R of small order. The
 * equation is the cofactored one, [8][S]B = [8]R + [8][k]A: a key or a
 * commitment with a small-order component besides its prime-order part
 * verifies as that part alone. Variable time: every input is public.
 */
CURVE25519_BASIC_API int curve25519_basic_ed25519_verify(
    const uint8_t signature[64], const uint8_t *message,
    size_t message_size, const byte32_t public_key);

#ifdef __cplusplus
}
#endif

#endif
