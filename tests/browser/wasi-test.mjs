// SPDX-License-Identifier: MIT
// The page's WASI layer (web/scores.js) on its own, under node: reads that
// fill several iovecs in order, split a line across them, stop at a line's
// end and leave the rest for the next read; writes that gather every iovec;
// exact counts; and ENOSYS for a call the layer does not have. And the
// line's window (boundLine), which holds the caret and never parts the
// halves of a surrogate pair.
//
// Usage: node wasi-test.mjs SCORES-JS
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

const { wasiCalls, newInput, boundLine } = createRequire(import.meta.url)(resolve(process.argv[2]));
const encoder = new TextEncoder(), decoder = new TextDecoder();

// A memory with the iovecs at 0 (each {offset, length}), their buffers from
// 256 on, and the count's word at 128.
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
    };
    const count = () => new DataView(memory).getUint32(128, true);
    const buffers = (lengths) => {
        let at = 256;
        return lengths.map((length) => {
            const text = decoder.decode(new Uint8Array(memory, at, length));
            at += length;
            return text;
        });
    };
    return { calls, memory, input, written, place, count, buffers };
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
    const { calls, place, count, buffers, memory } = setUp(c.lines, c.ended);
    const got = c.reads.map(([lengths]) => {
        new Uint8Array(memory).fill(0, 256);
        place(lengths);
        const status = calls.fd_read(0, 0, lengths.length, 128);
        return [status, count(), buffers(lengths).map((text) => text.replace(/\0+$/, ''))];
    });
    check(`fd_read: ${c.name}`, got, c.reads.map(([, n, texts]) => [0, n, texts]));
}

for (const c of writes) {
    const { calls, memory, written, count } = setUp([]);
    const bytes = c.iovecs.map((text) => encoder.encode(text));
    const v = new DataView(memory);
    let at = 256;
    bytes.forEach((b, k) => {
        new Uint8Array(memory).set(b, at);
        v.setUint32(8 * k, at, true);
        v.setUint32(8 * k + 4, b.length, true);
        at += b.length;
    });
    const status = calls.fd_write(1, 0, bytes.length, 128);
    const total = bytes.reduce((sum, b) => sum + b.length, 0);
    check(`fd_write: ${c.name}`, [status, count(), written.join('')], [0, total, c.iovecs.join('')]);
}

// A read from a descriptor other than 0, a write to 0, and calls the layer
// lacks.
{
    const { calls } = setUp(['1\n']);
    check('bad descriptors', [calls.fd_read(1, 0, 1, 128), calls.fd_write(0, 0, 1, 128)], [8, 8]);
    check('unknown calls return ENOSYS', [calls.path_open(3, 0, 0, 0, 0, 0n, 0n, 0, 0), calls.sock_accept(3, 0, 0)],
        [52, 52]);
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
