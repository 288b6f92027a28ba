// x25519: X25519 key agreement from the shell. Prints its one result line on
// standard output, or one error line on standard error and nothing on
// standard output.
#include "cli.h"
#include "failure.h"

#include <cstdio>

int main(int argc, char **argv) {
  try {
    cli_action action = cli_parse(argc, argv);
    if (!action.run) {
      std::fputs(action.text.c_str(), stdout);
      return std::fflush(stdout) == 0 ? exit_success : exit_bad_input;
    }
    action.run(action.options);
    return exit_success;
  } catch (const failure &error) {
    std::fprintf(stderr, "x25519: %s\n", error.message.c_str());
    return error.status;
  }
}
