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

// The WASI calls: every one the module imports (a test holds its imports
// to this table), and the four of the arguments and the environment, which
// it does not import. They work on host.memory(), the memory's buffer as it
// is now. Standard input is a terminal's: a read returns at most one
// line, filling the iovecs in order, and the rest of a line that does not fit
// stays for the next read; at the end of the input it returns 0 bytes.
// Before it reads, a read asks host.waitForInput() whether it must return at
// once because the module is suspending to wait for a line; it is then made
// again, when the module resumes. Writes to descriptors 1 and 2 go to
// host.write(bytes), once per iovec, bytes that are valid only during that
// call. A read takes its lines from host.input (newInput). Any other call returns
// ENOSYS.
function wasiCalls(host) {
    const view = () => new DataView(host.memory());
    const bytes = () => new Uint8Array(host.memory());
    const iovec = (v, iovs, k) => [v.getUint32(iovs + 8 * k, true), v.getUint32(iovs + 8 * k + 4, true)];
    const zero = (at, length) => bytes().fill(0, at, at + length);
    const noArguments = (count, size) => {
        zero(count, 4);
        zero(size, 4);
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
            // A character device that cannot seek: a terminal, with no
            // flags and no rights to pass on (the struct's 24 bytes are
            // zeroed, its padding too).
            zero(stat, 24);
            const v = view();
            v.setUint8(stat, characterDevice);
            v.setBigUint64(stat + 8, 0xffffffffn & ~0x24n, true); // all rights but seek and tell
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

// The lines sent to the program and not read yet (the WASI layer reads
// them from input), and the wait for the next one.
function inputQueue() {
    const encoder = new TextEncoder();
    let input = newInput();
    let wake = null;
    return {
        get input() { return input; },
        send(lines, ended) {
            for (const text of lines) {
                input.lines.push(encoder.encode(text));
            }
            if (ended) {
                input.ended = true;
            }
            if (wake) {
                const resume = wake;
                wake = null;
                resume();
            }
        },
        // Kept when a line is sent or the input ends.
        next: () => new Promise((resolve) => { wake = resolve; }),
        reset() {
            input = newInput();
            wake = null;
        },
    };
}

// Whether a key pressed with Ctrl is the one named by a letter: by its
// name, or, on a layout whose key there is no Latin letter, by its place
// (Ctrl-D is then the key where D is on a US keyboard, as a terminal has it).
function isKey(event, letter) {
    // Chromium's autofill sends keydown events without a key.
    const key = (event.key || '').toLowerCase();
    return key === letter || (!/^[a-z]$/.test(key) && event.code === `Key${letter.toUpperCase()}`);
}

// Whether an edit's inputType is the browser's own undo or redo.
const isHistory = (type) => type === 'historyUndo' || type === 'historyRedo';

// The line's own undo history: the browser's would bring back line ends
// that were sent, and knows nothing of a paste the page made. It keeps the
// whole line's states, read() and restored by write(state): the text as
// head, value and tail (the parts of lineWindow, shared between states, so
// that a step costs no copy of a long line) and the selection. An edit that
// continues one of the same kind (typing a word) is undone with it; a line
// sent is sent, so sending clears the history.
function lineHistory(read, write) {
    const same = (a, b) => (a.head === b.head && a.tail === b.tail ? a.value === b.value
        : a.head.length + a.value.length + a.tail.length === b.head.length + b.value.length + b.tail.length &&
          a.head + a.value + a.tail === b.head + b.value + b.tail);
    let done = [], undone = [], current = read(), last = '';
    function step(from, to) {
        if (from.length > 0) {
            to.push(read());
            write(from.pop());
            current = read();
            last = '';
        }
    }
    return {
        edited(kind) {
            const state = read();
            if (!same(state, current)) {
                if (kind !== last || kind === 'paste') {
                    done.push(current);
                }
                undone = [];
                last = kind;
            }
            current = state;
        },
        undo: () => step(done, undone),
        redo: () => step(undone, done),
        clear() {
            done = [];
            undone = [];
            last = '';
            current = read();
        },
    };
}

// The control lays out all its text at every key, which for a line of a
// mebibyte takes a tenth of a second or more. So it holds at most length
// characters of the line, a window around the caret: returns the window's
// [from, to) in text, which never parts the halves of a surrogate pair.
function boundLine(text, caret, length) {
    const low = (at) => /[\uDC00-\uDFFF]/.test(text.charAt(at));
    let from = Math.max(0, Math.min(caret - length / 2, text.length - length));
    from += low(from) ? 1 : 0;
    let to = Math.min(text.length, from + length);
    to -= low(to) ? 1 : 0;
    return [from, to];
}

// The whole line being typed, of which the control holds a window
// (boundLine) that moves with the caret: head and tail are the text before
// and after it. A selection that reaches beyond the window (Ctrl-A,
// Shift-Ctrl-Home) keeps its far end, anchor, here, and the control selects
// the part it holds; the browser's edit of that part (a key, Delete, a
// drop, an input method) is then made on the whole selection.
function lineWindow(line, length) {
    let head = '', tail = '', anchor = null, before = null;
    const text = () => head + line.value + tail;
    // The selection in the whole line; backward: its focus is its start.
    function selection() {
        const backward = line.selectionDirection === 'backward';
        const start = head.length + line.selectionStart, end = head.length + line.selectionEnd;
        if (anchor === null || start === end) {
            return { start, end, backward };
        }
        const focus = backward ? start : end;
        return { start: Math.min(anchor, focus), end: Math.max(anchor, focus), backward: focus < anchor };
    }
    // Sets the line and its selection, with the window around its focus,
    // which the control then shows.
    function set(value, start, end = start, backward = false) {
        const [from, to] = boundLine(value, backward ? start : end, length);
        const shown = value.slice(from, to);
        head = value.slice(0, from);
        tail = value.slice(to);
        anchor = start < from || end > to ? (backward ? end : start) : null;
        const moved = line.value !== shown;
        if (moved) {
            line.value = shown;
        }
        const at = (k) => Math.max(0, Math.min(k - from, shown.length));
        line.setSelectionRange(at(start), at(end), backward ? 'backward' : 'forward');
        if (moved) {
            // The control keeps its scroll, which is then not where its
            // caret is: after a paste, the window moved, an undo.
            const focus = at(backward ? start : end) / Math.max(1, shown.length);
            line.scrollTop = focus * line.scrollHeight - line.clientHeight / 2;
        }
    }
    // Moves the window before the caret reaches its edge with more text
    // beyond, or once the control holds more than length.
    function keep() {
        const focus = line.selectionDirection === 'backward' ? line.selectionStart : line.selectionEnd;
        if (line.value.length > length || (head && focus < length / 4) || (tail && focus > line.value.length - length / 4)) {
            const { start, end, backward } = selection();
            set(text(), start, end, backward);
        }
    }
    return {
        text,
        selection,
        set,
        keep,
        read: () => ({ head, value: line.value, tail, ...selection() }),
        write: (state) => set(state.head + state.value + state.tail, state.start, state.end, state.backward),
        // Before and after the browser's edit of the control's selection.
        editing() {
            before = anchor === null ? null : { ...selection(), to: head.length + line.value.length };
        },
        edited() {
            if (before) {
                head = head.slice(0, Math.min(before.start, head.length));
                tail = tail.slice(Math.max(0, before.end - before.to));
                before = anchor = null;
            }
        },
        // A click selects in the control alone.
        pointed() {
            anchor = null;
        },
        // Ctrl-A, and Ctrl-Home and Ctrl-End with Shift or not, on the whole
        // line; an arrow, Home or End, without Shift, ends a selection
        // beyond the window at its start or end. Returns whether it took the key.
        key(event) {
            const command = (event.ctrlKey || event.metaKey) && !event.altKey;
            const all = text().length;
            if (command && isKey(event, 'a') && (head || tail)) {
                set(text(), 0, all);
            } else if (command && (event.key === 'Home' || event.key === 'End') && (head || tail)) {
                const target = event.key === 'Home' ? 0 : all;
                const { start, end, backward } = selection();
                const from = event.shiftKey ? (backward ? end : start) : target;
                set(text(), Math.min(from, target), Math.max(from, target), target < from);
            } else if (anchor !== null && !event.shiftKey &&
                       ['ArrowLeft', 'ArrowUp', 'Home', 'PageUp', 'ArrowRight', 'ArrowDown', 'End', 'PageDown'].includes(event.key)) {
                const { start, end } = selection();
                set(text(), ['ArrowLeft', 'ArrowUp', 'Home', 'PageUp'].includes(event.key) ? start : end);
            } else {
                keep();
                return false;
            }
            return true;
        },
        // The selection's text, when the control holds only part of it.
        selected() {
            const { start, end } = selection();
            return anchor === null ? null : text().slice(start, end);
        },
    };
}

// The line being typed, a text control: the browser edits it, so input
// methods, dead keys, emoji and a phone's keyboard work as everywhere. Enter
// sends the whole line, wherever the caret is; each line end a paste or an
// input method puts in it sends the line before it, and what follows the
// last stays. Until the program first reads (ready()), all of it waits in
// the line, so nothing typed early is echoed before the program's first
// words: what was typed in the control before the page's script ran too.
// Each line sent is echoed with show(text). The line is whole, however long
// (lineWindow): every edit reaches all of it, and Enter sends it as it reads.
function lineEditor(line, show, queue) {
    const lineLength = 8192;
    const whole = lineWindow(line, lineLength);
    const history = lineHistory(whole.read, whole.write);
    let ready = false, endHeld = false;
    // The text control grows with a line that wraps, up to its maximum height.
    function fit() {
        line.style.height = 'auto';
        line.style.height = `${line.scrollHeight}px`;
    }
    // The line as it is now, or as text reads with the caret there: each
    // line end in it sends the line before it once the program reads. Only
    // the control's part can have a new line end.
    function take(text, caret) {
        if (text === undefined && !(ready && /[\r\n]/.test(line.value))) {
            whole.keep();
            fit();
            return;
        }
        if (text === undefined) {
            text = whole.text();
            caret = whole.selection().end;
        }
        const lines = text.split(/\r\n|\r|\n/);
        if (ready && lines.length > 1) {
            const rest = lines.pop();
            show(`${lines.join('\n')}\n`);
            queue.send(lines.map((sent) => `${sent}\n`), false);
            // The caret stays where it was in what stays (after a paste's last line end).
            whole.set(rest, Math.max(0, caret - (text.length - rest.length)));
            history.clear();
        } else {
            whole.set(text, caret);
        }
        fit();
    }
    // Replaces the selection, all of it, by text: a paste, or Ctrl-U's
    // erasing of the whole line.
    function replace(text, kind) {
        const { start, end } = whole.selection();
        const value = whole.text();
        take(value.slice(0, start) + text + value.slice(end), start + text.length);
        history.edited(kind);
    }
    // As a terminal does: at the start of a line this ends the input; after
    // some text it sends that text without a line end.
    function endInput() {
        if (!ready) {
            endHeld = true;
            return;
        }
        const text = whole.text();
        show(text);
        whole.set('', 0);
        history.clear();
        fit();
        queue.send(text ? [text] : [], text === '');
    }
    const editor = {
        take,
        fit,
        endInput,
        enter() {
            const text = `${whole.text()}\n`;
            take(text, text.length);
        },
        undo(redo) {
            (redo ? history.redo : history.undo)();
            fit();
        },
        // Ctrl-U, a terminal's kill character: the whole line goes.
        kill() {
            const text = whole.text();
            whole.set(text, 0, text.length);
            replace('', 'kill');
        },
        // Before the browser's own edit, and after it, of the kind given,
        // the event's inputType.
        editing: whole.editing,
        edited(kind, composing) {
            whole.edited();
            if (isHistory(kind)) {
                // An engine that undid on its own: what it brought back is not sent.
                line.value = line.value.replace(/\r\n|\r|\n/g, '');
            }
            history.edited(kind);
            if (!composing) {
                take();
            }
            fit();
        },
        // The keys that reach beyond the control's part of the line.
        key: whole.key,
        pointed: whole.pointed,
        selected: whole.selected,
        // A paste's text goes into the line at once, whatever its size,
        // without the browser's editing, which takes seconds for a mebibyte.
        paste: (text) => replace(text, 'paste'),
        // The program reads for the first time: what waited in the line goes.
        ready() {
            if (!ready) {
                ready = true;
                take(whole.text(), whole.selection().end);
                if (endHeld) {
                    endHeld = false;
                    endInput();
                }
            }
        },
        reset() {
            ready = endHeld = false;
            whole.set('', 0);
            history.clear();
            fit();
        },
    };
    listenToLine(line, editor);
    return editor;
}

// The line's keys and edits, to its editor.
function listenToLine(line, editor) {
    line.addEventListener('keydown', (event) => {
        // 229: a key an input method takes; its line end comes as beforeinput.
        if (event.isComposing || event.keyCode === 229) {
            return;
        }
        const command = (event.ctrlKey || event.metaKey) && !event.altKey;
        const control = event.ctrlKey && !event.altKey && !event.metaKey;
        if (event.key === 'Enter') {
            event.preventDefault();
            editor.enter();
        } else if (command && (isKey(event, 'z') || isKey(event, 'y'))) {
            event.preventDefault();
            editor.undo(event.shiftKey || isKey(event, 'y'));
        } else if (control && isKey(event, 'd')) {
            event.preventDefault();
            editor.endInput();
        } else if (control && isKey(event, 'u')) {
            event.preventDefault();
            editor.kill();
        } else if (editor.key(event)) {
            event.preventDefault();
        }
    });
    // The same from a phone's keyboard or the browser's Edit menu.
    line.addEventListener('beforeinput', (event) => {
        if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
            event.preventDefault();
            editor.enter();
        } else if (isHistory(event.inputType)) {
            event.preventDefault();
            editor.undo(event.inputType === 'historyRedo');
        } else {
            editor.editing();
        }
    });
    line.addEventListener('input', (event) => {
        editor.edited(event.inputType, event.isComposing && !isHistory(event.inputType));
    });
    // An input method's committed text may end a line, with no input event after.
    line.addEventListener('compositionend', () => editor.take());
    line.addEventListener('pointerdown', () => editor.pointed());
    line.addEventListener('paste', (event) => {
        const text = event.clipboardData && event.clipboardData.getData('text/plain');
        if (text) {
            event.preventDefault();
            editor.paste(text);
        }
    });
    // A selection beyond the control's part is copied, or cut, whole.
    for (const kind of ['copy', 'cut']) {
        line.addEventListener(kind, (event) => {
            const text = editor.selected();
            if (text !== null && event.clipboardData) {
                event.preventDefault();
                event.clipboardData.setData('text/plain', text);
                if (kind === 'cut') {
                    editor.paste('');
                }
            }
        });
    }
}

// Keys, clicks and drops on the terminal outside the line. The screen can be
// selected and copied with the mouse or, once it has the focus (Shift-Tab
// from the line), with Ctrl-A and Ctrl-C; a key that types, pressed there,
// goes on to the line, and text dropped there goes to paste(text), into the
// line at its caret. PageUp and PageDown scroll the screen, from the line
// too, by the view above the bar less a row.
function keysToLine(terminal, screen, line, bar, paste) {
    screen.tabIndex = 0;
    screen.addEventListener('keydown', (event) => {
        if ((event.ctrlKey || event.metaKey) && !event.altKey && isKey(event, 'a')) {
            event.preventDefault();
            document.getSelection().selectAllChildren(screen);
        }
    });
    const types = (event) => !event.altKey && (event.ctrlKey || event.metaKey ? isKey(event, 'v')
        : [...(event.key || '')].length === 1 || ['Enter', 'Backspace', 'Delete', 'Dead', 'Process'].includes(event.key));
    document.addEventListener('keydown', (event) => {
        const at = document.activeElement;
        if (!line.disabled && (!at || at === document.body || at === screen) && types(event)) {
            line.focus();
        }
    });
    // A click or a tap anywhere on the terminal goes to the line, unless it
    // selected some text.
    terminal.addEventListener('click', () => {
        if (!line.disabled && document.getSelection().isCollapsed) {
            line.focus();
        }
    });
    // A drop on the line itself the browser puts where it falls.
    const takesDrop = (event) => event.target !== line && !line.disabled && event.dataTransfer &&
        [...event.dataTransfer.types].includes('text/plain');
    terminal.addEventListener('dragover', (event) => {
        if (takesDrop(event)) {
            event.preventDefault();
        }
    });
    terminal.addEventListener('drop', (event) => {
        if (takesDrop(event)) {
            event.preventDefault();
            line.focus();
            paste(event.dataTransfer.getData('text/plain'));
        }
    });
    // Firefox would move the caret in the line instead.
    line.addEventListener('keydown', (event) => {
        if ((event.key === 'PageUp' || event.key === 'PageDown') && !event.altKey && !event.ctrlKey && !event.metaKey) {
            event.preventDefault();
            const row = parseFloat(getComputedStyle(screen).lineHeight);
            const view = Math.max(row, document.documentElement.clientHeight - bar.offsetHeight - row);
            // Firefox would scroll back to the caret after the page set the
            // line's value, until the line is focused anew.
            line.blur();
            line.focus({ preventScroll: true });
            window.scrollBy({ top: event.key === 'PageUp' ? -view : view, behavior: 'instant' });
        }
    });
}

// The line continues the screen's last row, as at a terminal: place(text)
// moves the text control up onto that row and indents its first line past
// text, the last text on it (the prompt); its later lines start at the left
// edge. With no text on the last row, or no room left on it, the line
// starts a row of its own. The bar below keeps the line's place in view
// free. columns is the screen's width in characters, as place() last
// measured it.
function lineRow(screen, line, bar) {
    let columns = 80;
    function place(text) {
        const edge = screen.getBoundingClientRect();
        let indent = 0, shift = 0;
        if (text) {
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
    return { place, get columns() { return columns; } };
}

// The screen, which only grows, with the line being typed after it in the
// terminal, on its last row; fit() fits the line's height to its text.
function screenView(screen, line, bar, fit) {
    const row = lineRow(screen, line, bar);
    // A block holds at most blockLength characters, so that a long write
    // lays out only what is in view.
    const blockLength = 16384;
    let scrolling = false, following = true, written = 0;
    // The span being written to, its length and that of its last line.
    let open = null, openLength = 0, openLine = 0;
    const close = () => {
        open = null;
        openLength = openLine = 0;
    };
    const place = () => {
        row.place(open && open.lastChild);
        fit();
    };
    // The rows text takes at the screen's width, each line wrapped.
    const rows = (text) => text.split('\n').reduce((sum, part, k, parts) =>
        sum + (k < parts.length - 1 || part ? Math.max(1, Math.ceil(part.length / row.columns)) : 0), 0);
    // A block far back in a long write is not laid out until it comes into
    // view (content-visibility): until then it takes the rows reckoned for
    // it. Any other block is laid out as it closes, and stays so: one that
    // stopped being laid out would leave the accessibility tree for a while
    // and come back as new text.
    function append(text, closing, far) {
        if (!open) {
            open = document.createElement('span');
            screen.append(open);
        }
        open.append(text);
        openLength += text.length;
        const end = text.lastIndexOf('\n');
        openLine = end < 0 ? openLine + text.length : text.length - end - 1;
        if (closing) {
            open.style.containIntrinsicBlockSize = `auto ${rows(open.textContent) * 1.35}em`;
            open.className = far ? 'lines far' : 'lines';
            close();
        }
    }
    const keepInView = () => line.scrollIntoView({ block: 'nearest' });
    // The view follows the line, as a terminal's follows its cursor, until
    // the person scrolls back from it. A scroll that comes before the
    // observer below has seen the screen's or the bar's new size is the
    // browser's, keeping the view's place as the page reflows.
    const sizes = () => [screen, bar].map((box) => `${box.offsetWidth} ${box.offsetHeight}`).join(' ');
    let seen = '';
    window.addEventListener('scroll', () => {
        if (sizes() === seen) {
            following = line.getBoundingClientRect().bottom <= document.documentElement.clientHeight - bar.offsetHeight + 1;
        }
    }, { passive: true });
    // A change of width, zoom or text size wraps the screen and the line
    // anew; the line stays in view if it was.
    const resized = new ResizeObserver(() => {
        seen = sizes();
        place();
        if (following) {
            keepInView();
        }
    });
    resized.observe(screen);
    resized.observe(bar);
    return {
        // Appends text as a node of its own, which a screen reader announces
        // once, places the line after it (see below) and keeps it in view,
        // once a frame. The text since the last write that ended a line is a span
        // of its own, which becomes a block once such a write closes it: a
        // browser then lays out only the last line again at each write,
        // however long the screen. A long write is cut at a line end, or in
        // a longer line after a whole number of the screen's rows, so that
        // its rows stay as they wrapped; of its blocks, those more than a
        // block from its end are far.
        show(text) {
            if (text) {
                let at = 0;
                while (text.length - at > blockLength) {
                    const room = Math.max(0, blockLength - openLength);
                    let cut = at + text.slice(at, at + room).lastIndexOf('\n') + 1;
                    // Else the open span's last line is cut after a whole number
                    // of rows: within the room, or at the end of its row.
                    if (cut === at) {
                        const whole = Math.max(Math.floor((openLine + room) / row.columns), Math.floor(openLine / row.columns) + 1);
                        cut = at + whole * row.columns - openLine;
                        cut -= /[\uD800-\uDBFF]/.test(text[cut - 1]) ? 1 : 0;
                    }
                    append(text.slice(at, cut), true, text.length - cut > blockLength);
                    at = cut;
                }
                append(text.slice(at), text.endsWith('\n'), false);
                // The line is placed at once, before the program goes on; after
                // a long write, which a layout now would make slow in Firefox,
                // before the next frame is drawn.
                written += text.length;
                if (written <= blockLength) {
                    place();
                }
                if (!scrolling) {
                    scrolling = true;
                    requestAnimationFrame(() => {
                        scrolling = false;
                        if (written > blockLength) {
                            place();
                        }
                        written = 0;
                        keepInView();
                    });
                }
            }
        },
        // Between runs a rule: the earlier runs stay above it, as a
        // terminal keeps what scrolled by.
        rule() {
            if (screen.firstChild) {
                const rule = document.createElement('span');
                rule.className = 'rule';
                rule.setAttribute('role', 'separator');
                screen.append(rule);
                close();
            }
        },
    };
}

// One run of the module, from a new instance, until it exits, with its exit
// status: its writes go to show(text), its reads to the queue, and reading()
// is told before each read. A read that finds no line unwinds the module's
// stack (Asyncify) into a page of memory added above the module's own, and
// the run rewinds it into the same read when the queue has a line.
async function runModule(compiled, queue, show, reading) {
    const unwinding = 1, rewinding = 2;
    const decoder = new TextDecoder();
    let instance = null, data = 0;
    const host = {
        memory: () => instance.exports.memory.buffer,
        get input() { return queue.input; },
        write: (bytes) => show(decoder.decode(bytes, { stream: true })),
        waitForInput() {
            const { exports } = instance;
            if (exports.asyncify_get_state() === rewinding) {
                exports.asyncify_stop_rewind();
                return false;
            }
            reading();
            if (hasLine(queue.input) || queue.input.ended) {
                return false;
            }
            const v = new DataView(exports.memory.buffer);
            v.setUint32(data, data + 8, true);
            v.setUint32(data + 4, data + 65536, true);
            exports.asyncify_start_unwind(data);
            // Stryker disable next-line BooleanLiteral: a read unwound from finds no line either way, and is made again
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
        await queue.next();
        instance.exports.asyncify_start_rewind(data);
    }
    show(decoder.decode());
    return code;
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
    const bytes = Uint8Array.from({ length: text.length / 2 }, (_, k) => parseInt(text.slice(2 * k, 2 * k + 2), 16));
    return scope.WebAssembly.compile(bytes);
}

// The page: the terminal, End input, the status line and Run again. One
// run at a time; Run again starts one only when pressed on purpose, not by
// an auto-repeated key nor by a key pressed within a moment of the end (a
// double press, a bouncing key), which would push the listing away.
function page() {
    const [terminal, screen, line, bar, status, end, again] =
        ['terminal', 'screen', 'line', 'bar', 'status', 'end', 'again'].map((id) => document.getElementById(id));
    // The editor comes after the view that shows its echo.
    keysToLine(terminal, screen, line, bar, (text) => editor.paste(text));
    const view = screenView(screen, line, bar, () => editor.fit());
    const queue = inputQueue();
    const editor = lineEditor(line, view.show, queue);
    const moment = 500; // ms
    // Stryker disable next-line UnaryOperator: Run again, which alone reads endedAt, shows only once a run has set it
    let compiled = null, busy = false, endedAt = -Infinity;

    function setRunning(now, message) {
        again.hidden = now;
        // The focus moves before the line is disabled, so that it never
        // falls back to the page's body.
        (now ? line : again).disabled = false;
        (now ? line : again).focus();
        line.disabled = end.disabled = !now;
        status.textContent = message;
    }
    // The first run reads what was typed while the page loaded; a run again
    // starts with an empty line.
    async function start(rerun) {
        if (busy) {
            return;
        }
        busy = true;
        view.rule();
        queue.reset();
        if (rerun) {
            editor.reset();
        }
        let message = null;
        try {
            if (!compiled) {
                status.textContent = 'Loading scores…';
                compiled = await loadModule(window);
            }
        } catch (error) {
            message = `scores could not be loaded: ${error.message}`;
        }
        if (!message) {
            setRunning(true, 'Running: type each score and press Enter.');
            try {
                message = `scores has ended, with exit status ${await runModule(compiled, queue, view.show, editor.ready)}.`;
            } catch (error) {
                message = `scores stopped with an error: ${error.message}`;
            }
        }
        setRunning(false, message);
        endedAt = performance.now();
        busy = false;
    }
    const soon = () => performance.now() - endedAt < moment;
    again.addEventListener('keydown', (event) => {
        if ((event.key === 'Enter' || event.key === ' ') && (event.repeat || soon())) {
            event.preventDefault();
        }
    });
    // A click by a key has no count (detail 0); a mouse's is never too soon.
    again.addEventListener('click', (event) => {
        if (event.detail > 0 || !soon()) {
            start(true);
        }
    });
    end.addEventListener('click', () => {
        editor.endInput();
        line.focus();
    });
    start();
}

if (typeof document !== 'undefined') {
    page();
}
if (typeof module !== 'undefined') {
    module.exports = { wasiCalls, newInput, boundLine };
}
