/* SPDX-License-Identifier: MIT */
/*
 * Standard output, standard error and exit for picolibc on a board without
 * an operating system: every character goes to the emulator through
 * semihosting, and exit ends the emulator with a status of 0 or 1.
 */
#include <stdio.h>
#include <stdlib.h>

#include "board.h"

static int board_putc(char c, FILE *stream) {
  (void)stream;
  board_semihost(board_sys_writec, (uintptr_t)&c);
  return (unsigned char)c;
}

static FILE board_stream = FDEV_SETUP_STREAM(board_putc, NULL, NULL, _FDEV_SETUP_WRITE);
FILE *const stdout = &board_stream;
FILE *const stderr = &board_stream;
FILE *const stdin = NULL;

void _exit(int status) {
  board_semihost(board_sys_exit, status == 0 ? BOARD_EXIT_SUCCESS : BOARD_EXIT_FAILURE);
  for (;;) {
  }
}
