/* SPDX-License-Identifier: MIT */
/*
 * Start-up of qemu's RISC-V virt board, run with -bios none: the program
 * is loaded at the start of RAM and entered at _start, which sets the
 * stack pointer (the one thing C cannot do before it runs), copies nothing
 * (the linker script puts the initialised data in RAM, where qemu loads
 * it), clears the uninitialised data and runs main.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "board.h"

extern uint8_t __bss_start[], __bss_end[];
int main(void);

/* The semihosting call of RISC-V: ebreak between two hint instructions
   that mark it, uncompressed and within one 16-byte block; the operation
   in a0, its argument in a1, the result back in a0. */
uintptr_t board_semihost(uintptr_t operation, uintptr_t argument) {
  register uintptr_t a0 __asm__("a0") = operation;
  register uintptr_t a1 __asm__("a1") = argument;
  __asm__ __volatile__(
      ".option push\n"
      ".option norvc\n"
      ".balign 16\n"
      "slli zero, zero, 0x1f\n"
      "ebreak\n"
      "srai zero, zero, 7\n"
      ".option pop"
      : "+r"(a0)
      : "r"(a1)
      : "memory");
  return a0;
}

__attribute__((used)) static void board_start(void) {
  memset(__bss_start, 0, (size_t)(__bss_end - __bss_start));
  exit(main());
}

__attribute__((naked, section(".text.start"))) void _start(void) {
  __asm__ __volatile__("la sp, __stack_top\n"
                       "j board_start");
}
