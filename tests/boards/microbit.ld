/* SPDX-License-Identifier: MIT */
/* BBC micro:bit (nRF51822, Cortex-M0): 256 KiB of flash from 0, 16 KiB of
   RAM from 0x20000000. The stack runs down from the top of RAM. */
MEMORY {
  flash (rx) : ORIGIN = 0x00000000, LENGTH = 256K
  ram (rwx) : ORIGIN = 0x20000000, LENGTH = 16K
}
INCLUDE cortex_m_sections.ld
