/* SPDX-License-Identifier: MIT */
/*
 * What the bare-metal test programs get from their board: a semihosting
 * call to the emulator (ARM's semihosting interface, which qemu implements
 * for Arm and RISC-V alike), and from it standard output and the exit
 * status. Each board's start-up file defines board_semihost; board_io.c
 * builds stdout, stderr and _exit on it.
 */
#ifndef X25519_BOARD_H
#define X25519_BOARD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The semihosting operations used here. */
enum {
  board_sys_writec = 0x03, /* one character, at the address given */
  board_sys_exit = 0x18    /* the reason code below, on 32-bit targets */
};
/* The exit reasons: qemu exits 0 for the first and 1 for the second. */
#define BOARD_EXIT_SUCCESS 0x20026u /* ADP_Stopped_ApplicationExit */
#define BOARD_EXIT_FAILURE 0x20024u /* ADP_Stopped_RunTimeErrorUnknown */

uintptr_t board_semihost(uintptr_t operation, uintptr_t argument);

/* The caller's stack pointer, read in place: the first byte below it is
   where the next call's frame begins. */
static inline __attribute__((always_inline)) uintptr_t board_stack_pointer(void) {
  uintptr_t sp;
#if defined(__riscv)
  __asm__ __volatile__("mv %0, sp" : "=r"(sp));
#else
  __asm__ __volatile__("mov %0, sp" : "=r"(sp));
#endif
  return sp;
}

/* Zeroes the registers that a called function must preserve, and so may
   save on its stack: the residue check calls each entry point with them
   all zero, so that what the entry point saves of its caller is the same
   in every run. The compiler keeps nothing of its own in them across. */
#if defined(__riscv)
#define BOARD_CLEAR_SAVED_REGISTERS()                                              \
  __asm__ __volatile__("li s1, 0\n li s2, 0\n li s3, 0\n li s4, 0\n li s5, 0\n" \
                       "li s6, 0\n li s7, 0\n li s8, 0\n li s9, 0\n li s10, 0\n" \
                       "li s11, 0"                                                 \
                       :                                                           \
                       :                                                           \
                       : "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9",     \
                         "s10", "s11")
#else
#define BOARD_CLEAR_SAVED_REGISTERS()                                                \
  __asm__ __volatile__("movs r4, #0\n movs r5, #0\n movs r6, #0\n movs r7, #0\n" \
                       "mov r8, r4\n mov r9, r4\n mov r10, r4\n mov r11, r4"      \
                       :                                                             \
                       :                                                             \
                       : "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "cc")
#endif

/* The lowest address the stack may reach: the linker script's
   __stack_limit. */
extern uint8_t __stack_limit[];

#ifdef __cplusplus
}
#endif

#endif
