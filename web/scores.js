// SPDX-License-Identifier: MIT
// Runs the scores WASI module in the page, as a terminal in its usual mode
// runs it: the browser's own text control edits the line being typed (so
// input methods, dead keys, emoji, Backspace and a phone's keyboard work as
// everywhere else), Enter or a line end in a paste sends the line, and the
// module's writes are appended to the screen as it makes them. A read that
// finds no line yet suspends the module (it was transformed with binaryen's
// Asyncify at build time) until a line comes or the input ends, and then
// resumes it where it stopped.
//
// The WASI layer, wasiCalls, needs no page: node loads this file as a
// CommonJS module and tests it on its own.
'use strict';

// WASI's error numbers and file type.
const success = 0, badDescriptor = 8, notImplemented = 52, noSeek = 70;
const characterDevice = 2;

// The input the module has not read yet: the lines sent, as bytes, from
// lines[first] on, of which the first is read up to offset; and whether the
// input has ended.
function newInput() {
    return { lines: [], first: 0, offset: 0, ended: false };
}
function hasLine(input) {
    return input.first < input.lines.length;
}

// The WASI calls the module may make, on host.memory(), the memory's buffer
// as it is now. Standard input is a terminal's: a read returns at most one
// line, filling the iovecs in order, and the rest of a line that does not fit
// stays for the next read; at the end of the input it returns 0 bytes.
// Before it reads, a read asks host.waitForInput() whether it must return at
// once because the module is suspending to wait for a line; it is then made
// again, when the module resumes. Writes to descriptors 1 and 2 go to
// host.write(bytes), once per iovec, bytes that are valid only during that
// call. Every call the module may make and this layer lacks returns ENOSYS.
function wasiCalls(host) {
    const view = () => new DataView(host.memory());
    const bytes = () => new Uint8Array(host.memory());
    const iovec = (v, iovs, k) => [v.getUint32(iovs + 8 * k, true), v.getUint32(iovs + 8 * k + 4, true)];
    const noArguments = (count, size) => {
        view().setUint32(count, 0, true);
        view().setUint32(size, 0, true);
        return success;
    };
    const calls = {
        args_sizes_get: noArguments,
        args_get: () => success,
        environ_sizes_get: noArguments,
        environ_get: () => success,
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
        fd_seek: () => noSeek,
        fd_close: () => success,
        fd_write(fd, iovs, count, written) {
            if (fd !== 1 && fd !== 2) {
                return badDescriptor;
            }
            const v = view();
            let total = 0;
            for (let k = 0; k < count; ++k) {
                const [at, length] = iovec(v, iovs, k);
                host.write(bytes().subarray(at, at + length));
                total += length;
            }
            v.setUint32(written, total, true);
            return success;
        },
        fd_read(fd, iovs, count, read) {
            if (fd !== 0) {
                return badDescriptor;
            }
            if (host.waitForInput()) {
                return success;
            }
            const { input } = host;
            const v = view();
            let total = 0;
            for (let k = 0; k < count && hasLine(input); ++k) {
                const [at, length] = iovec(v, iovs, k);
                const line = input.lines[input.first];
                const taken = Math.min(length, line.length - input.offset);
                bytes().set(line.subarray(input.offset, input.offset + taken), at);
                total += taken;
                input.offset += taken;
                if (input.offset === line.length) {
                    input.offset = 0;
                    if (++input.first === input.lines.length) {
                        input.lines = [];
                        input.first = 0;
                    }
                    break;
                }
            }
            v.setUint32(read, total, true);
            return success;
        },
        proc_exit(code) {
            throw new Exit(code);
        },
    };
    return new Proxy(calls, { get: (target, name) => target[name] || (() => notImplemented) });
}

// What proc_exit throws, to leave the module with its exit status.
function Exit(code) {
    this.code = code;
}

// The module, compiled from the bytes that scores-module.js holds (made from
// the program at build time) in scope.scoresModule. A script beside the page
// loads from a file:// URL in every engine, where a fetch of the .wasm is
// refused. Each failure says what a person can do about it.
function loadModule(scope) {
    if (typeof scope.WebAssembly !== 'object') {
        return Promise.reject(new Error('this browser runs no WebAssembly, which the program is made of. ' +
            'Turn WebAssembly on in its settings (a strict security mode may turn it off), or open the page in another browser.'));
    }
    const text = scope.scoresModule;
    if (typeof text !== 'string') {
        return Promise.reject(new Error('scores-module.js, which holds the program, did not load. ' +
            'Keep it in the folder of index.html, as the download has it.'));
    }
    const bytes = new Uint8Array(text.length / 2);
    for (let k = 0; k < bytes.length; ++k) {
        bytes[k] = parseInt(text.slice(2 * k, 2 * k + 2), 16);
    }
    return scope.WebAssembly.compile(bytes);
}

// The page: the screen, which only grows, the line being typed after it,
// and the controls.
function page() {
    const terminal = document.getElementById('terminal');
    const screen = document.getElementById('screen');
    const line = document.getElementById('line');
    const status = document.getElementById('status');
    const end = document.getElementById('end');
    const again = document.getElementById('again');
    const encoder = new TextEncoder();
    // Asyncify's states: the module is unwinding its stack to suspend, or
    // rewinding it to resume.
    const unwinding = 1, rewinding = 2;

    let input = newInput();
    let wake = null;      // resumes a read that waits for a line
    let running = false;

    // Appends text to the screen as a node of its own, which a screen
    // reader announces once, and keeps the line being typed in view, once a
    // frame. The text since the last line end is a span of its own, which
    // becomes a block once a line end closes it: a browser then lays out
    // only the last line again at each write, however long the screen, and
    // a block out of view not at all (content-visibility). A block holds at
    // most blockLength characters, so that a long write lays out only what
    // is in view: it is cut at a line end, or in a longer line after a whole
    // number of the screen's rows, so that its rows stay as they wrapped.
    const blockLength = 16384;
    let scrolling = false;
    let open = null, openLength = 0;
    let columns = 80;     // the screen's width in characters, as place() last measured it
    function append(text, close) {
        if (!open) {
            open = document.createElement('span');
            openLength = 0;
            screen.append(open);
        }
        open.append(text);
        openLength += text.length;
        if (close) {
            // The size it takes while it is out of view and not laid out.
            const rows = Math.max(open.textContent.split('\n').length - 1, Math.ceil(openLength / columns));
            open.style.containIntrinsicBlockSize = `auto ${rows * 1.35}em`;
            open.className = 'lines';
            open = null;
        }
    }
    function show(text) {
        if (text) {
            let at = 0;
            while (text.length - at > blockLength) {
                const room = blockLength - openLength;
                let cut = at + text.slice(at, at + room).lastIndexOf('\n') + 1;
                if (cut === at) {
                    cut = at + Math.max(1, Math.floor((openLength + room) / columns) * columns - openLength);
                    cut -= /[\uD800-\uDBFF]/.test(text[cut - 1]) ? 1 : 0;
                }
                append(text.slice(at, cut), true);
                at = cut;
            }
            append(text.slice(at), text.endsWith('\n'));
            if (!scrolling) {
                scrolling = true;
                requestAnimationFrame(() => {
                    scrolling = false;
                    place();
                    line.scrollIntoView({ block: 'nearest' });
                });
            }
        }
    }
    // The line continues the screen's last row, as at a terminal: the text
    // control moves up onto that row and indents its first line past the
    // text there (the prompt); its later lines start at the left edge. With
    // no text on the last row, or no room left on it, the line starts a row
    // of its own. The bar below keeps the line's place in view free.
    const bar = document.getElementById('bar');
    function place() {
        const edge = screen.getBoundingClientRect();
        const text = open && open.lastChild;
        let indent = 0, shift = 0;
        if (text && text.length > 0) {
            const last = document.createRange();
            last.setStart(text, text.length - 1);
            last.setEnd(text, text.length);
            const rects = last.getClientRects();
            const row = rects[rects.length - 1];
            if (row && row.width > 0) {
                columns = Math.max(1, Math.floor(edge.width / row.width));
            }
            if (row && row.right + row.width <= edge.right) {
                const rowHeight = parseFloat(getComputedStyle(line).lineHeight);
                indent = row.right - edge.left;
                shift = row.top - (rowHeight - row.height) / 2 - edge.bottom;
            }
        }
        line.style.textIndent = `${indent}px`;
        line.style.marginTop = `${shift}px`;
        document.documentElement.style.scrollPaddingBottom = `${bar.offsetHeight}px`;
    }
    // A change of width, zoom or text size wraps the screen anew; the line
    // being typed stays in view.
    const resized = new ResizeObserver(() => {
        place();
        if (document.activeElement === line) {
            line.scrollIntoView({ block: 'nearest' });
        }
    });
    resized.observe(screen);
    resized.observe(bar);
    function send(lines, ended) {
        for (const text of lines) {
            input.lines.push(encoder.encode(text));
        }
        input.ended = input.ended || ended;
        if (wake) {
            const resume = wake;
            wake = null;
            resume();
        }
    }
    // The text control grows with a line that wraps.
    function fit() {
        line.style.height = 'auto';
        line.style.height = `${line.scrollHeight}px`;
    }
    // The control lays out all its text at every key, which for a line of a
    // mebibyte takes a tenth of a second or more. So a line longer than
    // lineLength keeps only its last part, from the caret or a little
    // before, in the control; the rest, held, stands on the screen as typed,
    // as a terminal's echo does, and is sent with the line.
    const lineLength = 8192;
    let held = '';
    function setLine(text, caret) {
        let cut = text.length > lineLength ? Math.min(caret, text.length - lineLength / 2) : 0;
        cut -= cut > 0 && /[\uD800-\uDBFF]/.test(text[cut - 1]) ? 1 : 0;
        if (cut > 0) {
            held += text.slice(0, cut);
            show(text.slice(0, cut));
        }
        if (line.value !== text || cut > 0) {
            line.value = text.slice(cut);
            line.setSelectionRange(caret - cut, caret - cut);
        }
    }
    // Each complete line in the control (typed with Enter, or pasted) is
    // echoed and sent, in order; what follows the last line end stays.
    function take(text = line.value, caret = line.selectionStart) {
        const lines = text.split(/\r\n|\r|\n/);
        if (lines.length > 1) {
            const rest = lines.pop();
            show(`${lines.join('\n')}\n`);
            lines[0] = held + lines[0];
            held = '';
            send(lines.map((sent) => `${sent}\n`), false);
            setLine(rest, rest.length);
        } else {
            setLine(text, caret);
        }
        fit();
    }
    line.addEventListener('input', (event) => {
        if (running && !event.isComposing) {
            take();
        }
    });
    // A paste's text goes into the line at once, whatever its size, without
    // the browser's editing, which takes seconds for a mebibyte.
    line.addEventListener('paste', (event) => {
        const text = event.clipboardData && event.clipboardData.getData('text/plain');
        if (running && text) {
            event.preventDefault();
            const { value, selectionStart, selectionEnd } = line;
            take(value.slice(0, selectionStart) + text + value.slice(selectionEnd), selectionStart + text.length);
        }
    });
    // As a terminal does: End input, or Ctrl-D, at the start of a line ends
    // the input; after some text it sends that text without a line end.
    function endInput() {
        const text = held + line.value;
        show(line.value);
        line.value = held = '';
        fit();
        send(text ? [text] : [], text === '');
    }
    line.addEventListener('keydown', (event) => {
        if (event.ctrlKey && !event.altKey && !event.metaKey && (event.key === 'd' || event.key === 'D')) {
            event.preventDefault();
            if (running) {
                endInput();
            }
        }
    });
    end.addEventListener('click', () => {
        endInput();
        line.focus();
    });
    // A click or a tap anywhere on the terminal goes to the line, unless it
    // selected some text.
    terminal.addEventListener('click', () => {
        if (running && document.getSelection().isCollapsed) {
            line.focus();
        }
    });

    function setRunning(now, message) {
        running = now;
        again.hidden = now;
        // The focus moves before the line is disabled, so that it never
        // falls back to the page's body.
        (now ? line : again).disabled = false;
        (now ? line : again).focus();
        line.disabled = end.disabled = !now;
        status.textContent = message;
    }

    // One run of the module, from a new instance, until it exits.
    async function run(compiled) {
        screen.textContent = '';
        open = null;
        line.value = held = '';
        input = newInput();
        wake = null;
        setRunning(true, 'Running: type each score and press Enter.');
        const decoder = new TextDecoder();
        let instance = null, data = 0;
        const host = {
            memory: () => instance.exports.memory.buffer,
            get input() { return input; },
            write: (bytes) => show(decoder.decode(bytes, { stream: true })),
            waitForInput() {
                const { exports } = instance;
                if (exports.asyncify_get_state() === rewinding) {
                    exports.asyncify_stop_rewind();
                    return false;
                }
                if (hasLine(input) || input.ended) {
                    return false;
                }
                // Asyncify's region: the page's own page of memory, above the module's.
                const v = new DataView(exports.memory.buffer);
                v.setUint32(data, data + 8, true);
                v.setUint32(data + 4, data + 65536, true);
                exports.asyncify_start_unwind(data);
                return true;
            },
        };
        instance = await WebAssembly.instantiate(compiled, { wasi_snapshot_preview1: wasiCalls(host) });
        data = instance.exports.memory.grow(1) * 65536;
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
            instance.exports.asyncify_start_rewind(data);
        }
        show(decoder.decode());
        return code;
    }

    // Every way a run can end says so, and offers to run again.
    function finish(message) {
        setRunning(false, message);
    }
    let compiled = null;
    async function start() {
        try {
            if (!compiled) {
                status.textContent = 'Loading…';
                compiled = await loadModule(window);
            }
        } catch (error) {
            finish(`scores could not be loaded: ${error.message}`);
            return;
        }
        try {
            finish(`scores has ended, with exit status ${await run(compiled)}.`);
        } catch (error) {
            finish(`scores stopped with an error: ${error.message}`);
        }
    }
    again.addEventListener('click', start);
    start();
}

if (typeof document !== 'undefined') {
    page();
}
if (typeof module !== 'undefined') {
    module.exports = { wasiCalls, newInput };
}
