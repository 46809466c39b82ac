// SPDX-License-Identifier: MIT
// The page's WASI layer (web/scores.js) on its own, under node: reads that
// fill several iovecs in order, split a line across them, stop at a line's
// end and leave the rest for the next read; writes that gather every iovec;
// exact counts; a terminal's descriptors, no arguments and no environment;
// and ENOSYS for a call the layer does not have. And the line's window
// (boundLine), which holds the caret and never parts the halves of a
// surrogate pair.
//
// Usage: node wasi-test.mjs SCORES-JS
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

const { wasiCalls, newInput, boundLine } = createRequire(import.meta.url)(resolve(process.argv[2]));
const encoder = new TextEncoder(), decoder = new TextDecoder();

// A memory with the iovecs at 0 (each {offset, length}), their buffers from
// 256 on, and the count's word at 128. After the iovecs, one more, which the
// call must not touch: its 8 bytes at 1024 hold a text.
function setUp(lines, ended = false) {
    const memory = new ArrayBuffer(4096);
    const input = newInput();
    input.lines = lines.map((line) => encoder.encode(line));
    input.ended = ended;
    const written = [];
    const calls = wasiCalls({
        memory: () => memory,
        input,
        write: (bytes) => written.push(decoder.decode(bytes)),
        waitForInput: () => false,
    });
    const place = (lengths) => {
        const v = new DataView(memory);
        let at = 256;
        lengths.forEach((length, k) => {
            v.setUint32(8 * k, at, true);
            v.setUint32(8 * k + 4, length, true);
            at += length;
        });
        v.setUint32(8 * lengths.length, 1024, true);
        v.setUint32(8 * lengths.length + 4, 8, true);
        new Uint8Array(memory).set(encoder.encode('not read'), 1024);
    };
    const untouched = () => decoder.decode(new Uint8Array(memory, 1024, 8)) === 'not read';
    const count = () => new DataView(memory).getUint32(128, true);
    const buffers = (lengths) => {
        let at = 256;
        return lengths.map((length) => {
            const text = decoder.decode(new Uint8Array(memory, at, length));
            at += length;
            return text;
        });
    };
    return { calls, memory, input, written, place, count, buffers, untouched };
}

// Each read: the lines queued, the iovecs' lengths of each read in turn, and
// what each read returns: its count and the text it put in each iovec (the
// rest of an iovec stays zero).
const reads = [
    { name: 'a line in one iovec', lines: ['90\n'], reads: [[[8], 3, ['90\n']]] },
    { name: 'a line across three iovecs, in order', lines: ['12345\n'], reads: [[[2, 2, 8], 6, ['12', '34', '5\n']]] },
    { name: 'a partial read leaves the rest of the line', lines: ['123456\n', '7\n'],
        reads: [[[4], 4, ['1234']], [[8], 3, ['56\n']], [[8], 2, ['7\n']]] },
    { name: 'a read stops at the end of a line', lines: ['1\n', '2\n'], reads: [[[4, 4], 2, ['1\n', '']], [[4], 2, ['2\n']]] },
    { name: 'an empty iovec is passed over', lines: ['ab\n'], reads: [[[0, 8], 3, ['', 'ab\n']]] },
    { name: 'a line without a line end, then the end', lines: ['42'], ended: true, reads: [[[8], 2, ['42']], [[8], 0, ['']]] },
    { name: 'UTF-8 split inside a character', lines: ['é€\n'], reads: [[[1, 8], 6, ['\ufffd', '\ufffd€\n']]] },
];

// Each write: the iovecs' texts and the count, and then the bytes the host
// got. The layer passes any bytes; these stand for none of the program's.
const writes = [
    { name: 'one iovec', iovecs: ['a prompt: '] },
    { name: 'three iovecs, in order', iovecs: ['a line\n', '', '    and one more\n'] },
];

let failed = 0;
function check(name, got, want) {
    const [g, w] = [JSON.stringify(got), JSON.stringify(want)];
    console.log(`${g === w ? 'ok' : 'FAILED'} ${name}${g === w ? '' : `: got ${g}, want ${w}`}`);
    failed += g === w ? 0 : 1;
}

for (const c of reads) {
    const { calls, place, count, buffers, memory, untouched } = setUp(c.lines, c.ended);
    const got = c.reads.map(([lengths]) => {
        new Uint8Array(memory).fill(0, 256);
        place(lengths);
        const status = calls.fd_read(0, 0, lengths.length, 128);
        return [status, count(), buffers(lengths).map((text) => text.replace(/\0+$/, '')), untouched()];
    });
    check(`fd_read: ${c.name}`, got, c.reads.map(([, n, texts]) => [0, n, texts, true]));
}

for (const c of writes) {
    const { calls, memory, written, count, place } = setUp([]);
    const bytes = c.iovecs.map((text) => encoder.encode(text));
    place(bytes.map((b) => b.length));
    let at = 256;
    bytes.forEach((b) => {
        new Uint8Array(memory).set(b, at);
        at += b.length;
    });
    const status = calls.fd_write(1, 0, bytes.length, 128);
    const total = bytes.reduce((sum, b) => sum + b.length, 0);
    check(`fd_write: ${c.name}`, [status, count(), written.join('')], [0, total, c.iovecs.join('')]);
}

// A read from a descriptor other than 0, a write to 0 or past 2, and calls
// the layer lacks.
{
    const { calls } = setUp(['1\n']);
    check('bad descriptors', [calls.fd_read(1, 0, 1, 128), calls.fd_write(0, 0, 1, 128), calls.fd_write(3, 0, 1, 128),
        calls.fd_fdstat_get(3, 512)], [8, 8, 8, 8]);
    check('unknown calls return ENOSYS', [calls.path_open(3, 0, 0, 0, 0, 0n, 0n, 0, 0), calls.sock_accept(3, 0, 0)],
        [52, 52]);
}

// What the C library asks before it reads or writes: descriptors 0 to 2
// are terminals (a character device with no flags, which may be read and
// written but has no seek and no tell, and passes no rights on), and
// standard error is written as standard output is; no arguments, no
// environment; a seek fails as on a terminal (ESPIPE), a close succeeds,
// and the exit throws its status. The memory starts with no zero in it.
{
    const { calls, memory, written, place } = setUp([]);
    const v = new DataView(memory);
    const stat = (fd) => {
        new Uint8Array(memory).fill(0xaa, 512);
        const status = calls.fd_fdstat_get(fd, 512);
        const rights = v.getBigUint64(520, true);
        return [status, v.getUint8(512), v.getUint16(514, true), Boolean(rights & 2n), Boolean(rights & 0x40n),
            Number(rights & 0x24n), v.getBigUint64(528, true).toString()];
    };
    const terminal = [0, 2, 0, true, true, 0, '0'];
    check('fd_fdstat_get: 0, 1 and 2 are terminals', [0, 1, 2].map(stat), [terminal, terminal, terminal]);
    new Uint8Array(memory).fill(0xaa, 256);
    new Uint8Array(memory).set(encoder.encode('error\n'), 256);
    place([6]);
    check('fd_write: standard error', [calls.fd_write(2, 0, 1, 128), v.getUint32(128, true), written.join('')], [0, 6, 'error\n']);
    new Uint8Array(memory).fill(0xaa, 128);
    const sizes = (call) => [call(128, 132), v.getUint32(128, true), v.getUint32(132, true)];
    check('no arguments, no environment', [sizes(calls.args_sizes_get), sizes(calls.environ_sizes_get),
        calls.args_get(256, 384), calls.environ_get(256, 384)], [[0, 0, 0], [0, 0, 0], 0, 0]);
    let status = null;
    try {
        calls.proc_exit(3);
    } catch (exit) {
        status = exit.code;
    }
    check('no seek, a close, the exit status', [calls.fd_seek(0, 0n, 0, 128), calls.fd_close(1), status], [70, 0, 3]);
}

// A read that must wait returns at once with nothing read and leaves the
// input as it was.
{
    const memory = new ArrayBuffer(4096);
    const input = newInput();
    const calls = wasiCalls({ memory: () => memory, input, write: () => {}, waitForInput: () => true });
    new DataView(memory).setUint32(128, 99, true);
    check('a suspended read touches nothing', [calls.fd_read(0, 0, 1, 128), new DataView(memory).getUint32(128, true)],
        [0, 99]);
}

// The window onto a line of emoji between two letters, at its start, in its
// middle and at its end, where the window would end and start between the
// halves of a pair: each edge is at a pair's start, the caret inside, the
// window no longer than asked.
{
    const text = `x${'😀'.repeat(10000)}y`;
    const low = (at) => /[\uDC00-\uDFFF]/.test(text[at] || '');
    const windows = [0, 10001, text.length].map((caret) => {
        const [from, to] = boundLine(text, caret, 8192);
        return [from <= caret && caret <= to && to - from <= 8192, low(from), low(to)];
    });
    check('the line\'s window parts no surrogate pair', windows, [[true, false, false], [true, false, false], [true, false, false]]);
}

process.exitCode = failed === 0 ? 0 : 1;
