#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the smallest WASI program that shows a runner works: it writes
"wasi ok" and a newline to standard output with fd_write, then ends with
proc_exit(3), so that both its output and its exit status must come
through. Assembled here from the WebAssembly binary format, so that no
WASI toolchain is needed to make it.

usage: wasi_module.py OUTPUT.wasm
"""

import sys

I32 = 0x7F
MESSAGE = b"wasi ok\n"
MESSAGE_AT = 16  # the message's address; the iovec takes bytes 0 to 7


def wasm_uleb(value):
    out = bytearray()
    while True:
        byte, value = value & 0x7F, value >> 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def wasm_vector(items):
    return wasm_uleb(len(items)) + b"".join(items)


def wasm_name(text):
    return wasm_uleb(len(text)) + text.encode()


def wasm_section(number, content):
    return bytes([number]) + wasm_uleb(len(content)) + content


def wasm_i32(value):
    # Every constant here is below 64, so its signed LEB128 is one byte.
    return bytes([0x41, value])


def wasm_module():
    types = wasm_vector([
        bytes([0x60, 4, I32, I32, I32, I32, 1, I32]),  # fd_write
        bytes([0x60, 1, I32, 0]),                        # proc_exit
        bytes([0x60, 0, 0]),                             # _start
    ])
    imports = wasm_vector([
        wasm_name("wasi_snapshot_preview1") + wasm_name("fd_write") + bytes([0, 0]),
        wasm_name("wasi_snapshot_preview1") + wasm_name("proc_exit") + bytes([0, 1]),
    ])
    store = bytes([0x36, 2, 0])  # i32.store, 4-byte aligned, offset 0
    body = (b"\x00"  # no locals
            + wasm_i32(0) + wasm_i32(MESSAGE_AT) + store
            + wasm_i32(4) + wasm_i32(len(MESSAGE)) + store
            # fd_write(stdout, iovs at 0, one iovec, written count at 8)
            + wasm_i32(1) + wasm_i32(0) + wasm_i32(1) + wasm_i32(8) + bytes([0x10, 0, 0x1A])
            + wasm_i32(3) + bytes([0x10, 1])
            + b"\x0b")
    return (b"\x00asm\x01\x00\x00\x00"
            + wasm_section(1, types)
            + wasm_section(2, imports)
            + wasm_section(3, wasm_vector([bytes([2])]))
            + wasm_section(5, wasm_vector([bytes([0, 1])]))  # one page of memory
            + wasm_section(7, wasm_vector([wasm_name("memory") + bytes([2, 0]),
                                           wasm_name("_start") + bytes([0, 2])]))
            + wasm_section(10, wasm_vector([wasm_uleb(len(body)) + body]))
            + wasm_section(11, wasm_vector([bytes([0]) + wasm_i32(MESSAGE_AT) + b"\x0b"
                                            + wasm_uleb(len(MESSAGE)) + MESSAGE])))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    with open(sys.argv[1], "wb") as out:
        out.write(wasm_module())
