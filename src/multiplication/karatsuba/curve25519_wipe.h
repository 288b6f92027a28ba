// SPDX-License-Identifier: MIT
// Wiping secrets: the one way the library overwrites memory that held a
// secret, for its buffers, SHA-512's and the stack scrub's. A private
// header of the library: it is not installed.
//
// A store to a buffer that is never read again is dead, and optimisers
// remove it; a store through a volatile lvalue is not, whatever follows. So
// every store goes through a volatile pointer, by a loop of the
// library's own: a plain loop or memset would do as well against the
// optimiser with a barrier after it, but compilers make calls of memset of
// both, and a call the dynamic linker binds lazily runs its resolver on the
// first call, which saves the registers, secrets among them, on the stack
// below the caller, deeper than the scrub reaches. No compiler turns
// volatile stores into a call, at any optimisation level, and no assembler
// is needed, so the same text serves GCC, Clang and MSVC.
#ifndef CURVE25519_WIPE_H
#define CURVE25519_WIPE_H

#include "curve25519_compiler.h"

#include <stddef.h>
#include <stdint.h>

#if defined(__OPTIMIZE__)
#define WIPE_INLINE X25519_ALWAYS_INLINE static inline
#else
#define WIPE_INLINE static inline
#endif

// The type of the stores that zero an object: its own scalar type for a
// scalar or an array (a byte array byte by byte, an array of limbs a limb a
// store), and the machine's word for a structure, which the library passes
// whole only where it is made of limbs (the chains' and the ladder's
// states, points and entries); a structure with members of other types is
// wiped member by member. (On a 32-bit target a 64-bit store is two
// anyway, and Clang 14 for armhf crashes in instruction selection on the
// 64-bit volatile stores of the divsteps state at -O2.)
template <class T>
struct wipe_store {
  typedef T type;
};
template <class T, bool structure = __is_class(T)>
struct wipe_unit {
  typedef typename wipe_store<T>::type type;
};
template <class T>
struct wipe_unit<T, true> {
  typedef uintptr_t type;
  static_assert(sizeof(T) % sizeof(uint64_t) == 0 && alignof(T) >= alignof(uint64_t),
                "a structure wiped whole is made of 64-bit limbs");
};
// An array of structures (the 32-bit arithmetic's accumulators) is wiped as
// its structures are.
template <class T, size_t count>
struct wipe_store<T[count]> {
  typedef typename wipe_unit<T>::type type;
};

// Zeroes object, a store of its unit at a time.
template <class T>
WIPE_INLINE void secret_wipe_one(T &object) {
  typedef typename wipe_unit<T>::type unit;
  volatile unit *const units = reinterpret_cast<volatile unit *>(&object);
  constexpr size_t bytes = sizeof(T), unit_bytes = sizeof(unit);
  constexpr size_t count = bytes / unit_bytes;
  for (size_t i = 0; i < count; i++) {
    units[i] = 0;
  }
}

// Wipes each of the arrays or variables given, whole.
template <typename... Buffers>
WIPE_INLINE void secret_wipe(Buffers &...buffers) {
  (secret_wipe_one(buffers), ...);
}

// Zeroes count words at words: the stack scrub's buffer, a word a store.
// Inlined at every optimisation level, so that the scrub calls nothing.
template <class Word>
X25519_ALWAYS_INLINE static inline void secret_wipe_words(Word *words,
                                                          size_t count) {
  volatile Word *const w = words;
  for (size_t i = 0; i < count; i++) {
    w[i] = Word{};
  }
}

#endif
