/* SPDX-License-Identifier: MIT */
/* ARM MPS2 with the AN385 (Cortex-M3) or AN386 (Cortex-M4) image, one
   memory map: 4 MiB of SSRAM for code from 0, and 64 KiB of the SSRAM
   from 0x20000000 for data, as much as a large microcontroller has. */
MEMORY {
  flash (rx) : ORIGIN = 0x00000000, LENGTH = 4M
  ram (rwx) : ORIGIN = 0x20000000, LENGTH = 64K
}
INCLUDE cortex_m_sections.ld
