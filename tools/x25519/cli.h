// SPDX-License-Identifier: MIT
// The command line: which command to run with which options, or a help or
// version text to print.
#ifndef X25519_CLI_H
#define X25519_CLI_H

#include "commands.h"

#include <string>

struct cli_action {
  void (*run)(const command_options &) = nullptr;  // null: print text instead
  command_options options;
  std::string text;
};

// Reads argv; throws a failure with exit_usage when it is wrong.
cli_action cli_parse(int argc, char **argv);

#endif
