// SPDX-License-Identifier: MIT
// Random bytes from the kernel.
#ifndef X25519_RANDOM_H
#define X25519_RANDOM_H

#include <cstddef>

// Fills data with size bytes from getrandom(2), which blocks only until the
// kernel's random source is first seeded. Throws a failure.
void random_fill(void *data, size_t size);

#endif
