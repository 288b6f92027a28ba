// SPDX-License-Identifier: MIT
#include "failure.h"

#include <cstring>

std::string failure_reason(int error) { return std::strerror(error); }
