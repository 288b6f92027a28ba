// SPDX-License-Identifier: MIT
// Interfaces between the benchmark's translation units. The library's
// internals are compiled into field_rows.cpp with the library's own flags;
// the X25519 rows link the library as users get it.
#ifndef BENCH_ROWS_H
#define BENCH_ROWS_H

#include <stdint.h>

#include <string>

namespace benchmark {
class State;
}

// Registers this round's rows of the library's internals: field_mul (the
// Karatsuba form), the schoolbook variant, field_square, field_mul_a24,
// field_invert and field_invert_divsteps, one ladder step and the stack
// scrub of the entry points.
void register_field_rows(uint32_t round);

// Compares the schoolbook variant with field_mul limb for limb on `cases`
// seeded random operands and edge values; on a mismatch writes the
// operands to `failure` and returns false.
bool check_schoolbook(uint64_t seed, uint32_t cases, std::string &failure);

#ifdef X25519_BENCH_NATIVE
// The library compiled again with -march=native (native_library.cpp).
extern "C" int native_crypto_scalarmult(uint8_t dst[32], const uint8_t n[32],
                                        const uint8_t P[32]);
#endif

// The Ed25519 rows (signature_rows.cpp): the check that this library,
// libsodium and OpenSSL make the same keys and signatures and verify each
// other's, on `cases` signatures of 64-byte messages (it stops the program
// otherwise); the rows of one round, signing and verifying, each kind
// rotating among its three implementations; and the counting mode for
// callgrind, which returns false for a name it does not know.
void check_signatures(uint32_t cases);
void register_signature_rows(uint32_t round);
bool count_signature(const char *which, uint32_t calls);

// Seconds each row runs for in a round. Short rows keep the two sides of a
// pair close in time, so that a change of load on a shared machine between
// them moves their ratio less; more rounds make up for the shorter rows.
constexpr double row_seconds = 0.05;

// Cycles read from the time-stamp counter.
uint64_t tsc_now();

// The cycles since `start`, per iteration, as the row's counter "cycles".
void record_cycles(benchmark::State &state, uint64_t start);

#endif
