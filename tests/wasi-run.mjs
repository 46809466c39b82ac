// SPDX-License-Identifier: MIT
// Runs a WASI command module under node's own WASI, as any WASI runtime runs
// it: with this process's standard streams, the given arguments, no
// environment and no directories. The exit status is the module's.
//
// Usage: node --no-warnings --experimental-wasi-unstable-preview1 wasi-run.mjs MODULE [ARG...]
import { readFile } from 'node:fs/promises';
import { WASI } from 'node:wasi';

const [path, ...args] = process.argv.slice(2);
const wasi = new WASI({ version: 'preview1', args: [path, ...args], env: {}, returnOnExit: true });
const module = await WebAssembly.compile(await readFile(path));
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance) ?? 0;
