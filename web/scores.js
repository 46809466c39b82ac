// SPDX-License-Identifier: MIT
// Runs the scores WASI module in the page: a small terminal, whose text is
// the screen element's own, and the few WASI calls the module makes. The
// module's standard input is the terminal's keyboard, a line at a time, as a
// terminal in its usual mode gives it; its standard output goes to the
// screen as it writes. A read that finds no line yet suspends the module
// (it was transformed with binaryen's Asyncify at build time) until Enter or
// Ctrl-D, and then resumes it where it stopped.
'use strict';

(() => {
    const screen = document.getElementById('screen');
    const status = document.getElementById('status');
    const again = document.getElementById('again');
    const encoder = new TextEncoder();

    // WASI's error numbers, file type and exit.
    const success = 0, badDescriptor = 8, noSeek = 70, notSupported = 58;
    const characterDevice = 2;
    // Asyncify's states: the module is unwinding its stack to suspend, or rewinding it to resume.
    const unwinding = 1, rewinding = 2;
    class Exit {
        constructor(code) { this.code = code; }
    }

    // The terminal: the text the program wrote and the echo of what was
    // typed, then the line being edited, which the program has not been
    // given yet.
    let shown = '';
    let line = '';
    let input = [];       // lines sent to the program and not yet read, as bytes
    let inputEnded = false;
    let wake = null;      // resumes a read that waits for a line
    let running = false;

    function draw() {
        screen.textContent = shown + line;
        screen.classList.toggle('input', running);
    }
    function send(text, ended) {
        if (text) {
            input.push(encoder.encode(text));
        }
        inputEnded = inputEnded || ended;
        if (wake) {
            const resume = wake;
            wake = null;
            resume();
        }
    }
    function type(key) {
        if (key === 'Enter') {
            shown += line + '\n';
            const text = line + '\n';
            line = '';
            send(text, false);
        } else if (key === 'Backspace') {
            line = line.slice(0, -1);
        } else if (key === 'EOF') {
            // As a terminal does: Ctrl-D at the start of a line ends the
            // input; after some text it sends that text without a line end.
            shown += line;
            const text = line;
            line = '';
            send(text, text === '');
        } else {
            line += key;
        }
        draw();
    }
    document.addEventListener('keydown', (event) => {
        if (!running || event.altKey || event.metaKey) {
            return;
        }
        let key = null;
        if (event.ctrlKey) {
            key = event.key === 'd' || event.key === 'D' ? 'EOF' : null;
        } else if (event.key === 'Enter' || event.key === 'Backspace' || event.key.length === 1) {
            key = event.key;
        }
        if (key !== null) {
            event.preventDefault();
            type(key);
        }
    });
    document.addEventListener('paste', (event) => {
        if (!running) {
            return;
        }
        event.preventDefault();
        for (const c of event.clipboardData.getData('text').replace(/\r\n?/g, '\n')) {
            type(c === '\n' ? 'Enter' : c);
        }
    });

    // The WASI calls, on the memory of instance, whose exports and Asyncify
    // region are set once it is made. Asyncify keeps the suspended call
    // stack in that region: a page that the page adds at the top of memory
    // before the module starts, above everything the module uses.
    function wasi(instance) {
        const view = () => new DataView(instance.exports.memory.buffer);
        const bytes = () => new Uint8Array(instance.exports.memory.buffer);
        const decoder = new TextDecoder();
        const calls = {
            args_sizes_get(count, size) {
                view().setUint32(count, 0, true);
                view().setUint32(size, 0, true);
                return success;
            },
            args_get() { return success; },
            environ_sizes_get(count, size) { return calls.args_sizes_get(count, size); },
            environ_get() { return success; },
            fd_fdstat_get(fd, stat) {
                if (fd > 2) {
                    return badDescriptor;
                }
                // A character device that cannot seek: a terminal.
                const v = view();
                v.setUint8(stat, characterDevice);
                v.setUint16(stat + 2, 0, true);
                v.setBigUint64(stat + 8, 0xffffffffn & ~0x24n, true); // all rights but seek and tell
                v.setBigUint64(stat + 16, 0n, true);
                return success;
            },
            fd_seek() { return noSeek; },
            fd_close() { return success; },
            fd_write(fd, iovs, count, written) {
                if (fd !== 1 && fd !== 2) {
                    return badDescriptor;
                }
                const v = view();
                let total = 0;
                for (let k = 0; k < count; ++k) {
                    const at = v.getUint32(iovs + 8 * k, true), length = v.getUint32(iovs + 8 * k + 4, true);
                    shown += decoder.decode(bytes().subarray(at, at + length), { stream: true });
                    total += length;
                }
                v.setUint32(written, total, true);
                draw();
                return success;
            },
            fd_read(fd, iovs, count, read) {
                if (fd !== 0) {
                    return badDescriptor;
                }
                const { exports, data } = instance;
                if (exports.asyncify_get_state() === rewinding) {
                    exports.asyncify_stop_rewind();
                } else if (input.length === 0 && !inputEnded) {
                    // Nothing typed yet: suspend until a line is sent.
                    view().setUint32(data, data + 8, true);
                    view().setUint32(data + 4, data + 65536, true);
                    exports.asyncify_start_unwind(data);
                    return success;
                }
                const v = view();
                let total = 0;
                for (let k = 0; k < count && input.length > 0; ++k) {
                    const at = v.getUint32(iovs + 8 * k, true), length = v.getUint32(iovs + 8 * k + 4, true);
                    const next = input[0], taken = Math.min(length, next.length);
                    bytes().set(next.subarray(0, taken), at);
                    total += taken;
                    if (taken === next.length) {
                        input.shift();
                    } else {
                        input[0] = next.subarray(taken);
                    }
                }
                v.setUint32(read, total, true);
                return success;
            },
            proc_exit(code) { throw new Exit(code); },
        };
        return new Proxy(calls, { get: (target, name) => target[name] || (() => notSupported) });
    }

    // One run of the module, from a new instance, until it exits.
    async function run(compiled) {
        shown = line = '';
        input = [];
        inputEnded = false;
        running = true;
        again.hidden = true;
        status.textContent = 'Running: type each score and press Enter.';
        draw();
        screen.focus();
        const state = { exports: null, data: 0 };
        const instance = await WebAssembly.instantiate(compiled, { wasi_snapshot_preview1: wasi(state) });
        state.exports = instance.exports;
        state.data = instance.exports.memory.grow(1) * 65536;
        let code = 0;
        for (;;) {
            try {
                instance.exports._start();
            } catch (error) {
                if (!(error instanceof Exit)) {
                    throw error;
                }
                code = error.code;
                break;
            }
            if (instance.exports.asyncify_get_state() !== unwinding) {
                break;
            }
            instance.exports.asyncify_stop_unwind();
            await new Promise((resolve) => { wake = resolve; });
            instance.exports.asyncify_start_rewind(state.data);
        }
        running = false;
        draw();
        status.textContent = `scores has ended, with exit status ${code}.`;
        again.hidden = false;
    }

    const module = fetch('scores.wasm')
        .then((response) => {
            if (!response.ok) {
                throw new Error(`scores.wasm: ${response.status} ${response.statusText}`);
            }
            return response.arrayBuffer();
        })
        .then((buffer) => WebAssembly.compile(buffer));
    const start = () => module.then(run).catch((error) => {
        running = false;
        status.textContent = `scores could not run: ${error.message}`;
    });
    again.addEventListener('click', start);
    start();
})();
