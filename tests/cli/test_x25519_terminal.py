#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The x25519 tool with a terminal on standard input, through a
pseudo-terminal of which the test holds both ends: `pubkey` and `shared`
print one line on standard error saying that they read a private key, the
terminal does not echo while the key is typed, and its settings are back as
they were after every way the tool can end: a key, a bad key, Ctrl-C,
SIGTERM, SIGHUP, and a stop (SIGTSTP, echo back on while stopped, off again
once continued). Standard output and standard error are pipes, so what the
terminal echoes is only what the test reads from the pseudo-terminal.

usage: test_x25519_terminal.py X25519
"""

import fcntl
import os
import select
import signal
import sys
import termios
import time

# RFC 7748 section 6.1: Alice's private key and public key, and Bob's
# public key with the secret they share, in base64.
ALICE_PRIVATE = "dwdtCnMYpX08FsFyUbJmRd9ML4frwJkqsXf7pR25LCo="
ALICE_PUBLIC = "hSDwCYkwp1R0i33ctD73Wg2/Og0mOBr066SpjqqbTmo="
BOB_PUBLIC = "3p7bfXt9wbTTW2HC7OQ1Nz+DQ8hbeGdNrfx+FG+IK08="
SHARED = "Sl2dW6TOLeFyjjv0gDUPJeB+IclH0Z4zdvCbPB4WF0I="

PROMPT = ("x25519: reading the private key from standard input, a terminal; it is "
          "not shown: type or paste it, then Enter and Ctrl-D\n")
TIMEOUT = 10.0

failures = []


def fail(case, message):
    failures.append(f"{case}: {message}")
    print(f"FAIL: {case}: {message}", file=sys.stderr)


def echo_is_on(fd):
    return bool(termios.tcgetattr(fd)[3] & termios.ECHO)


def wait_for(condition):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.01)
    return False


def read_line(pipe):
    """One line from a pipe, or what came before the timeout or its end."""
    line = b""
    deadline = time.monotonic() + TIMEOUT
    while not line.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([pipe], [], [], 0.1)
        if ready:
            byte = os.read(pipe.fileno(), 1)
            if not byte:
                break
            line += byte
    return line.decode(errors="replace")


def drain(fd):
    """What the terminal wrote so far: its echo, if any."""
    seen = b""
    while select.select([fd], [], [], 0.2)[0]:
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    return seen.decode(errors="replace")


def is_stopped(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0] == "T"


class Tool:
    """x25519 run as a shell runs a job: a session leader (standing for the
    shell) holds the pseudo-terminal as its controlling terminal and starts
    the tool in a process group of its own, in the foreground, so that
    Ctrl-C reaches it and SIGTSTP stops it. The session leader reports the
    tool's process id, then how it ended, on a pipe."""

    def __init__(self, args, slave):
        out_read, out_write = os.pipe()
        err_read, err_write = os.pipe()
        report_read, report_write = os.pipe()
        leader = os.fork()
        if leader == 0:
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            tool = os.fork()
            if tool == 0:
                os.setpgid(0, 0)
                signal.signal(signal.SIGTTOU, signal.SIG_IGN)
                os.tcsetpgrp(slave, os.getpid())
                signal.signal(signal.SIGTTOU, signal.SIG_DFL)
                os.dup2(slave, 0)
                os.dup2(out_write, 1)
                os.dup2(err_write, 2)
                try:
                    os.execv(args[0], args)
                finally:
                    os._exit(127)
            os.write(report_write, f"{tool}\n".encode())
            _, status = os.waitpid(tool, 0)
            code = -os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)
            os.write(report_write, f"{code}\n".encode())
            os._exit(0)
        for fd in (out_write, err_write, report_write):
            os.close(fd)
        self.leader = leader
        self.out = os.fdopen(out_read, "rb", buffering=0)
        self.err = os.fdopen(err_read, "rb", buffering=0)
        self.report = os.fdopen(report_read, "rb", buffering=0)
        self.pid = int(read_line(self.report))

    def send_signal(self, number):
        os.kill(self.pid, number)

    def finish(self):
        """(exit status or minus the signal, output, rest of standard
        error), or nothing when the tool does not end in time."""
        line = read_line(self.report)
        if not line:
            os.kill(self.pid, signal.SIGKILL)
            read_line(self.report)
        os.waitpid(self.leader, 0)
        result = (int(line), self.out.read().decode(), self.err.read().decode()) if line else None
        for pipe in (self.out, self.err, self.report):
            pipe.close()
        return result


def run_case(x25519, case, args, action, want_status, want_out, want_error):
    """Starts x25519 ARGS on the terminal, waits for its line on standard
    error, runs action (what is typed, or a signal), and checks the
    outcome."""
    master, slave = os.openpty()
    before = termios.tcgetattr(slave)
    if not echo_is_on(slave):
        fail(case, "the pseudo-terminal echoes nothing to begin with")
    tool = Tool([x25519] + args, slave)
    first = read_line(tool.err)
    if first != PROMPT:
        fail(case, f"the first line on standard error is {first!r}")
    if not wait_for(lambda: not echo_is_on(slave)):
        fail(case, "the echo is still on while the key is read")
    action(case, tool, master, slave)
    result = tool.finish()
    echoed = drain(master)
    if ALICE_PRIVATE[:8] in echoed:
        fail(case, f"the terminal echoed the key: {echoed!r}")
    if result is None:
        fail(case, "the tool did not end")
    else:
        status, out, err = result
        if status != want_status:
            fail(case, f"exit status {status}, expected {want_status}")
        if out != want_out:
            fail(case, f"standard output {out!r}, expected {want_out!r}")
        if err != want_error:
            fail(case, f"the rest of standard error {err!r}, expected {want_error!r}")
    if termios.tcgetattr(slave) != before:
        fail(case, "the terminal's settings were not restored")
    os.close(master)
    os.close(slave)


def type_text(text):
    def action(case, tool, master, slave):
        os.write(master, text.encode())
    return action


def send(number):
    def action(case, tool, master, slave):
        tool.send_signal(number)
    return action


def stop_and_continue(case, tool, master, slave):
    tool.send_signal(signal.SIGTSTP)
    if not wait_for(lambda: is_stopped(tool.pid)):
        fail(case, "SIGTSTP did not stop the tool")
    elif not echo_is_on(slave):
        fail(case, "the echo is off while the tool is stopped")
    tool.send_signal(signal.SIGCONT)
    if not wait_for(lambda: not echo_is_on(slave)):
        fail(case, "the echo did not go off again once the tool was continued")
    os.write(master, (ALICE_PRIVATE + "\n\x04").encode())


def main(arguments):
    if len(arguments) != 1:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    x25519 = arguments[0]
    key = ALICE_PRIVATE + "\n\x04"
    cases = [
        ("pubkey, a key typed", ["pubkey"], type_text(key), 0, ALICE_PUBLIC + "\n", ""),
        ("shared, a key typed", ["shared", BOB_PUBLIC], type_text(key), 0, SHARED + "\n", ""),
        ("pubkey, a bad key", ["pubkey"], type_text("not a key\n\x04"), 1, "",
         "x25519: private key on standard input: not base64: unexpected character at "
         "position 4\n"),
        ("pubkey, Ctrl-C", ["pubkey"], type_text("dwdt\x03"), -signal.SIGINT, "", ""),
        ("shared, SIGTERM", ["shared", BOB_PUBLIC], send(signal.SIGTERM), -signal.SIGTERM,
         "", ""),
        ("pubkey, SIGHUP", ["pubkey"], send(signal.SIGHUP), -signal.SIGHUP, "", ""),
        ("pubkey, stopped and continued", ["pubkey"], stop_and_continue, 0,
         ALICE_PUBLIC + "\n", ""),
    ]
    for case in cases:
        run_case(x25519, *case)
    if failures:
        return 1
    print(f"terminal: {len(cases)} cases, one line on standard error, no echo, "
          "settings restored")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
