// SPDX-License-Identifier: MIT
// A private key typed on a terminal: the tool says on standard error that
// it reads one, and turns the terminal's echo off while it does, as a
// password prompt does, so that the key does not stay on the screen.
#ifndef X25519_TERMINAL_H
#define X25519_TERMINAL_H

// While it lives, standard input's terminal, if it is one, does not echo.
// Its end restores the terminal's settings, and so do the signals that end
// or stop the tool (SIGINT, SIGTERM, SIGHUP, SIGQUIT; SIGTSTP restores them
// while the tool is stopped and turns the echo off again when it goes on).
// Nothing happens when standard input is not a terminal.
class terminal_quiet {
 public:
  terminal_quiet();
  terminal_quiet(const terminal_quiet &) = delete;
  terminal_quiet &operator=(const terminal_quiet &) = delete;
  ~terminal_quiet();
};

#endif
