/* SPDX-License-Identifier: MIT */
/* The sections of a Cortex-M program: the vector table first at the start
   of flash, code and constants, initialised data copied to RAM at reset,
   then the cleared data; the stack takes the rest of RAM, from the top. */
ENTRY(board_vectors)
SECTIONS {
  .text : {
    KEEP(*(.vectors))
    *(.text .text.*)
    . = ALIGN(4);
  } > flash
  .rodata : {
    *(.rodata .rodata.*)
    . = ALIGN(4);
  } > flash
  .ARM.exidx : { *(.ARM.exidx*) } > flash
  .data : {
    __data_start = .;
    *(.data .data.*)
    . = ALIGN(4);
    __data_end = .;
  } > ram AT > flash
  __data_load = LOADADDR(.data);
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    . = ALIGN(8);
    __bss_end = .;
  } > ram
  __stack_limit = __bss_end;
  __stack_top = ORIGIN(ram) + LENGTH(ram);
}
