// SPDX-License-Identifier: MIT
// Runs a WASI program under node: node wasi_run.mjs PROGRAM.wasm ARG...
// The program sees the host's file system through a preopened "/" (the
// tests name their files by absolute paths) and node's environment; its
// exit status is node's.
import { readFile } from 'node:fs/promises';
import { WASI } from 'node:wasi';
import { argv, env, exit } from 'node:process';

const [program, ...args] = argv.slice(2);
const wasi = new WASI({
  version: 'preview1', args: [program, ...args], env,
  preopens: { '/': '/' }, returnOnExit: true,
});
// The import object by hand: getImportObject() is newer than Debian 12's
// node 18, whose wasiImport every later version still has.
const imports = { wasi_snapshot_preview1: wasi.wasiImport };
const module = await WebAssembly.compile(await readFile(program));
const instance = await WebAssembly.instantiate(module, imports);
exit(wasi.start(instance));
