// SPDX-License-Identifier: MIT
// How the tool ends on an error: a failure carries the exit status and the
// one line that main prints on standard error.
#ifndef X25519_FAILURE_H
#define X25519_FAILURE_H

#include <string>

enum exit_status : int {
  exit_success = 0,
  exit_bad_input = 1,  // bad input, an I/O error or a refused result
  exit_usage = 2,      // the command line itself is wrong
};

struct failure {
  exit_status status;
  std::string message;
};

// The system's reason for errno, as strerror gives it.
std::string failure_reason(int error);

#endif
