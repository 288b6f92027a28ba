// SPDX-License-Identifier: MIT
#include "terminal.h"

#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// The settings to restore. A signal handler can reach nothing else, so they
// live here, for the one reading of a key that a run of the tool does.
struct termios terminal_saved;
volatile std::sig_atomic_t terminal_active = 0;

constexpr int terminal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

// The saved settings without echo; ICANON stays, so a line can be edited
// and Ctrl-D ends the input.
void terminal_echo_off() {
  struct termios quiet = terminal_saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
  tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
}

void terminal_restore() { tcsetattr(STDIN_FILENO, TCSANOW, &terminal_saved); }

void terminal_on_signal(int number);

// Handles a signal with handler; an interrupted read goes on.
void terminal_handle(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

// Restores the terminal, then takes the signal's default action by raising
// it again, unblocked, so that it acts at once: the tool ends, or stops
// and, once continued, goes on reading with the echo off again. tcsetattr,
// sigaction, sigprocmask and raise are async-signal-safe.
void terminal_on_signal(int number) {
  terminal_restore();
  terminal_handle(number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(number);
  // Only a stop returns here, once the tool is continued.
  if (terminal_active) {
    terminal_handle(number, terminal_on_signal);
    terminal_echo_off();
  }
}

}  // namespace

terminal_quiet::terminal_quiet() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &terminal_saved) != 0) return;
  std::fputs("x25519: reading the private key from standard input, a terminal; it is not "
             "shown: type or paste it, then Enter and Ctrl-D\n",
             stderr);
  terminal_active = 1;
  for (int number : terminal_signals) terminal_handle(number, terminal_on_signal);
  terminal_echo_off();
}

terminal_quiet::~terminal_quiet() {
  if (!terminal_active) return;
  for (int number : terminal_signals) terminal_handle(number, SIG_DFL);
  terminal_active = 0;
  terminal_restore();
}
