// SPDX-License-Identifier: MIT
// x25519: X25519 key agreement from the shell. Prints its one result on
// standard output, or one error line on standard error and nothing on
// standard output; a private key on a standard output that other users can
// read comes with a warning line on standard error.
#include "cli.h"
#include "failure.h"
#include "key_io.h"

#include <csignal>
#include <cstdio>

int main(int argc, char **argv) {
  // A closed pipe on standard output is an error to report, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    cli_action action = cli_parse(argc, argv);
    if (action.run) {
      action.run(action.options);
    } else {
      key_io_write_stdout(action.text);
    }
    return exit_success;
  } catch (const failure &error) {
    std::fprintf(stderr, "x25519: %s\n", error.message.c_str());
    return error.status;
  }
}
