// x25519: X25519 key agreement from the shell. Prints its one result on
// standard output, or one error line on standard error and nothing on
// standard output.
#include "cli.h"
#include "failure.h"
#include "key_io.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Opens /dev/null on each standard descriptor that the caller closed, in
// the direction that cannot be used (read-only for an output), so that no
// file the tool opens later takes its number and, for instance, receives a
// message meant for standard error, while a write to a closed standard
// output still fails with EBADF.
void main_occupy_closed_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    // The lowest free number is fd, since the ones below it are open.
    open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
  }
}

}  // namespace

int main(int argc, char **argv) {
  main_occupy_closed_standard_descriptors();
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
