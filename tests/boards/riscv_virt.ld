/* SPDX-License-Identifier: MIT */
/* qemu's RISC-V virt board with -bios none: the program is loaded into
   RAM at 0x80000000 and entered at its first byte. 4 MiB of it hold the
   program and 64 KiB above it the data and the stack, as on a large
   microcontroller. */
MEMORY {
  rom (rx) : ORIGIN = 0x80000000, LENGTH = 4M
  ram (rwx) : ORIGIN = 0x80400000, LENGTH = 64K
}
ENTRY(_start)
SECTIONS {
  .text : {
    *(.text.start)
    *(.text .text.*)
    . = ALIGN(8);
  } > rom
  .rodata : {
    *(.rodata .rodata.* .srodata .srodata.*)
    . = ALIGN(8);
  } > rom
  .data : { *(.data .data.* .sdata .sdata.*) . = ALIGN(8); } > ram
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* .sbss .sbss.*) *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  } > ram
  __stack_limit = __bss_end;
  __stack_top = ORIGIN(ram) + LENGTH(ram);
}
