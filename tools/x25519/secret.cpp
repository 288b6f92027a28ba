// SPDX-License-Identifier: MIT
#include "secret.h"

#include <cstdlib>
#include <string.h>

// Backs the buffers' destructors with explicit_bzero and their bounds checks with abort, which
// unwinds nothing.
void secret_wipe(void *data, size_t size) { explicit_bzero(data, size); }

void secret_overflow() { std::abort(); }
