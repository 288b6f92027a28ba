/* SPDX-License-Identifier: MIT */
/*
 * Start-up of the Cortex-M boards (micro:bit's Cortex-M0, MPS2's M3 and
 * M4): the vector table, whose first two words the core loads into the
 * stack pointer and the program counter at reset, and the reset handler,
 * which copies the initialised data from flash, clears the rest and runs
 * main. Any fault ends the run as a failure.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "board.h"

extern uint8_t __data_load[], __data_start[], __data_end[];
extern uint8_t __bss_start[], __bss_end[], __stack_top[];
int main(void);

/* bkpt 0xab is the semihosting call of the Thumb instruction set: the
   operation in r0, its argument in r1, the result back in r0. */
uintptr_t board_semihost(uintptr_t operation, uintptr_t argument) {
  register uintptr_t r0 __asm__("r0") = operation;
  register uintptr_t r1 __asm__("r1") = argument;
  __asm__ __volatile__("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
  return r0;
}

static void board_reset(void) {
  memcpy(__data_start, __data_load, (size_t)(__data_end - __data_start));
  memset(__bss_start, 0, (size_t)(__bss_end - __bss_start));
  exit(main());
}

static void board_fault(void) {
  _exit(1);
}

/* The initial stack pointer, then reset, NMI, HardFault and, for the
   cores that have them, MemManage, BusFault and UsageFault. */
void (*const board_vectors[])(void) __attribute__((section(".vectors"), used)) = {
    (void (*)(void))(uintptr_t)__stack_top, board_reset, board_fault, board_fault,
    board_fault, board_fault, board_fault,
};
