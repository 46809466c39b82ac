// SPDX-License-Identifier: MIT
// The web page in real browsers, as people use it: the page's folder is
// served by python3 -m http.server, with no special headers, from a folder
// below the server's top (the page's URLs are relative), or, to type while
// it loads, by a server here that holds its module back. Each case types,
// enters text as an input method does, pastes or presses the page's
// controls at the prompts the program has written, and compares the whole
// screen and the status line exactly. After every case the page must have
// no animation, nothing to scroll sideways and the line being typed in
// view; axe-core checks the page at the start, in the middle and at the end
// of the sample's session, with its rule for a contrast of 7:1 too.
//
// Chromium and Firefox ESR are driven by puppeteer-core, WebKitGTK by its
// WebKitWebDriver and MiniBrowser over W3C WebDriver (run it under
// xvfb-run). Each engine starts once and runs the cases at a desktop's size;
// Chromium and Firefox then the cases marked phone again at a phone's, with
// touch, and every engine those marked narrow at 320 by 640 pixels (WebKit:
// its narrowest window).
//
// Usage: node page-test.mjs [--first-failure] [--case-time=SECONDS] ENGINE EXECUTABLE PAGE-FOLDER MODULES [CASE...]
//        node page-test.mjs --bench ENGINE EXECUTABLE PAGE-FOLDER MODULES
//   ENGINE is chromium, firefox or webkit; EXECUTABLE the browser (for
//   webkit, WebKitWebDriver); MODULES the folder whose node_modules hold
//   puppeteer-core and axe-core (tests/browser/install). Without CASE, every
//   case runs. Each case fails after its time, 30 s unless given; with
//   --first-failure no case runs after one has failed. --bench prints a line
//   "NAME VALUE" for each figure that bench/web tabulates.
import { spawn } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const args = process.argv.slice(2);
const options = [];
while (args[0]?.startsWith('--')) {
    options.push(args.shift());
}
const bench = options.includes('--bench');
const firstFailure = options.includes('--first-failure');
const caseTime = 1000 * Number(options.find((o) => o.startsWith('--case-time='))?.slice('--case-time='.length) ?? 30);
const [engine, executable, pageFolder, modules, ...chosen] = args;
const known = (o) => ['--bench', '--first-failure'].includes(o) || o.startsWith('--case-time=');
if (!['chromium', 'firefox', 'webkit'].includes(engine) || !executable || !pageFolder || !modules ||
    !options.every(known) || !(caseTime > 0)) {
    console.error('usage: page-test.mjs [--bench] [--first-failure] [--case-time=SECONDS] chromium|firefox|webkit ' +
        'EXECUTABLE PAGE-FOLDER MODULES [CASE...]');
    process.exit(2);
}
const require = createRequire(join(resolve(modules), 'package.json'));
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const tests = join(dirname(fileURLToPath(import.meta.url)), '..');

// The dialogue's texts, from the sample (tests/sample-output for
// tests/sample-answers): the header line; on the next, the prompts, one for
// each answer and of one length (their numbers are one digit), then the rule,
// the last line, as wide as the listing's rows. A terminal shows each answer
// echoed after its prompt.
const answers = readFileSync(join(tests, 'sample-answers'), 'utf8').split('\n').filter((a) => a !== '');
const piped = readFileSync(join(tests, 'sample-output'), 'utf8');
const pipedLines = piped.split('\n');
const header = `${pipedLines[0]}\n`;
const rule = `${pipedLines.at(-2)}\n`;
const promptSize = (pipedLines[1].length - rule.length + 1) / answers.length;
const prompt = (k) => pipedLines[1].slice((k - 1) * promptSize, k * promptSize);
const listing = (scores) => rule + scores.map((s) => `${String(s).padStart(rule.length - 1)}\n`).join('') + rule;
// The screen of a session: the text after each prompt (its echo; '' past
// those given), then the listing of the scores read (0 past those given).
const session = (echoes, scores) => header + answers.map((_, k) => prompt(k + 1) + (echoes[k] ?? '')).join('') +
    listing(answers.map((_, k) => scores[k] ?? 0));
const sampleSession = session(answers.map((answer) => `${answer}\n`), answers.map(Number));
if (session([], answers.map(Number)) !== piped) {
    throw new Error('tests/sample-output is not a header line, one line of prompts and a listing of tests/sample-answers');
}
// Steps that answer the first prompts, as many as answered, leave a program
// with more prompts waiting: the input then ends at the next one.
const thenEnd = (steps, answered) => (answered < answers.length ? [...steps, [answered + 1, 'type', '{Control+d}']] : steps);
const ended = 'scores has ended, with exit status 0.';
const mebibyte = '9'.repeat(1 << 20);
// A line longer than two of the line's windows, whose digits differ from
// their neighbours': a character more or less anywhere in it shows.
const windowLine = '1234567890'.repeat(2000);
// Long writes: lines of digits, longer than a row and shorter, and empty
// lines (12, -3, then the largest); lines of characters of two UTF-16
// units, alone and each after a digit, from each of three places, so that
// some cut of a block, whatever the screen's width, falls within one.
const longLines = `12\n-3\n${`${'7'.repeat(300)}\n\n${'35'.repeat(25)}\n`.repeat(200)}`;
const astralLines = `${'😀'.repeat(20000)}\n${['', '5', '55'].map((head) => `${head}${'😀5'.repeat(14000)}\n`).join('')}`;

// Each case: its steps, each [PROMPT, ACTION, TEXT]: wait for the prompt of
// that number at the screen's end (0: do not wait), then type TEXT key by key
// (keyPresses), enter it as an input method does (ime: no key events) or
// in a composition, paste it (or a clipboard of the types given), click or
// tap a control (mouse, tap: pointIn; line-edge: the line's text, at its
// start or its end), drag the mouse across a line of it, press a key and
// hold it (key-down: pressed again, it repeats) or let it go (key-up), send
// the page a keydown of its own (key: for a key no driver has), a click
// (activate: a screen reader's, on the focused control) or an edit with no
// key (edit: its inputType, as a phone's keyboard or the Edit menu sends
// it), drop it (or the types given) on the screen or on the line (drop,
// drop-on-line: pointIn), or copy or cut the line's selection (copy, cut:
// TEXT is what the clipboard must be given); then
// the whole screen and status line. phone, narrow: the case runs at that
// size too; runs: the runs on the screen, a rule between each two (1 unless
// told); axe: axe-core checks it; engines: only those run it; file: the
// page opened as a file; noScript: opened with JavaScript off, its notice
// alone checked; folder: a broken or held copy of the page served instead
// (held-compile, compile-fails-once: its module compiles at the step
// compile; held: each run's module starts at the step start-module);
// ahead: keys typed while the page loads, before the steps; status: the
// status line's pattern, for a run that fails; taken: the page takes every
// key pressed with Ctrl from the browser. Other steps change the window's
// size or the text's, or check the page (check-*) as each says.
const cases = {
    sample: { phone: true, axe: true, steps: answers.map((answer, k) => [k + 1, 'type', `${answer}\n`]), screen: sampleSession },
    word: { steps: [[1, 'type', 'abc\n']], screen: session(['abc\n'], []) },
    'ctrl-d': {
        taken: true, steps: [[1, 'type', '90\n'], [2, 'check-status', 'Running: type each score and press Enter.'], [2, 'type', '{Control+d}']],
        screen: session(['90\n'], [90]),
    },
    // Ctrl-D by the key's place where its name is no Latin letter (в on a
    // Russian layout), but not Ctrl-E where D's place has E (Dvorak).
    'ctrl-d-by-place': {
        steps: [[1, 'key', { key: 'e', code: 'KeyD', ctrlKey: true }], [1, 'type', '5\n'],
            [2, 'key', { key: 'в', code: 'KeyD', ctrlKey: true }]],
        screen: session(['5\n'], [5]),
    },
    backspace: {
        steps: thenEnd([[1, 'type', '95\b0\n'], [2, 'type', '7\b\b-75\n'], [3, 'type', '3\n'], [4, 'type', '100\n']], 4),
        screen: session(['90\n', '-75\n', '3\n', '100\n'], [90, -75, 3, 100]),
    },
    // Enter sends the whole line, wherever the caret is, whatever is selected.
    'enter-mid-line': {
        steps: [[1, 'type', '95{ArrowLeft}1\n'], [2, 'type', '12{Shift+ArrowLeft}\n'], [3, 'type', '{Control+d}']],
        screen: session(['915\n', '12\n'], [915, 12]),
    },
    'delete-mid-line': {
        steps: [[1, 'type', '123{ArrowLeft}{ArrowLeft}\b\n'], [2, 'type', '456{Home}{Delete}\n'], [3, 'type', '{Control+d}']],
        screen: session(['23\n', '56\n'], [23, 56]),
    },
    // Undo and redo work in the line, on a paste too, and send nothing; a
    // line sent by Enter stays sent.
    undo: {
        steps: [[1, 'type', '7\n'], [2, 'type', '{Control+z}{Control+Shift+z}{Control+y}3{Control+z}'], [2, 'paste', '99'],
            [2, 'type', '{Control+z}4{Control+z}{Control+Shift+z}\n'], [3, 'type', '{Control+d}']],
        screen: session(['7\n', '4\n'], [7, 4]),
    },
    'two-on-a-line': {
        steps: thenEnd([[1, 'type', '90 75\n'], [3, 'type', '-3   100\n']], 4),
        screen: session(['90 75\n', '', '-3   100\n'], [90, 75, -3, 100]),
    },
    // é, an Arabic-Indic three and an emoji are not digits: each is echoed
    // whole and ends the reading, as in the native program.
    'input-method': {
        steps: [[1, 'ime', '90'], [1, 'type', '\n'], [2, 'ime', 'é'], [2, 'type', '\n']],
        screen: session(['90\n', 'é\n'], [90]),
    },
    'arabic-indic-digit': { steps: [[1, 'ime', '٣\n']], screen: session(['٣\n'], []) },
    // A line end in a composition's text is sent when the composition ends.
    'composition-line-end': { steps: [[1, 'compose', '4\n'], [2, 'type', '{Control+d}']], screen: session(['4\n'], [4]) },
    // Backspace takes the whole emoji: half of one would reach the program
    // as EF BF BD before the 5.
    'backspace-emoji': {
        steps: [[1, 'ime', '😀'], [1, 'type', '\b5\n'], [2, 'ime', '😀\n']],
        screen: session(['5\n', '😀\n'], [5]),
    },
    // A paste sends each complete line; the rest stays in the line.
    paste: {
        steps: thenEnd([[1, 'paste', '90\n75\n-3\n10'], [4, 'type', '0\n']], 4),
        screen: session(['90\n75\n-3\n', '', '', '100\n'], [90, 75, -3, 100]),
    },
    // A paste at the caret, mid-line: each line end in it, CR LF or a lone
    // CR, sends the line as it then reads.
    'paste-line-ends': {
        steps: thenEnd([[1, 'type', '12{ArrowLeft}'], [1, 'paste', '3\r\n4\r5'], [3, 'type', '\n']], 3),
        screen: session(['13\n4\n', '', '52\n'], [13, 4, 52]),
    },
    'paste-mebibyte': {
        steps: thenEnd([[1, 'paste', `${mebibyte}\n75\n-3\n100\n`]], 4),
        screen: session([`${mebibyte}\n75\n-3\n100\n`], [2147483647, 75, -3, 100]),
    },
    // A line of a mebibyte, then undo and redo (of the paste, whole),
    // Backspace and a key mid-line: sent whole, as it reads.
    'long-line': {
        steps: [[1, 'paste', mebibyte], [0, 'type', '{Control+z}{Control+Shift+z}\b5{ArrowLeft}1\n'], [2, 'type', '{Control+d}']],
        screen: session([`${mebibyte.slice(1)}15\n`], [2147483647]),
    },
    // Every edit reaches every character of a long line, far beyond the
    // part the text control holds, and Enter sends the line as it reads:
    // each line's head differs from its tail, so a line kept in part lists
    // other scores. Ctrl-Home and a key at the start;
    'long-line-start': {
        steps: thenEnd([[1, 'paste', `5${' '.repeat(9000)}7`], [1, 'type', '{Control+Home}1\n']], 2),
        screen: session([`15${' '.repeat(9000)}7\n`], [15, 7]),
    },
    // Ctrl-A over 20 KiB, Delete and a key;
    'long-line-select-all': {
        steps: thenEnd([[1, 'paste', `8${'9'.repeat(20479)}`], [1, 'type', '{Control+a}{Delete}5\n']], 1),
        screen: session(['5\n'], [5]),
    },
    // Shift-Ctrl-Home and Backspace, from the caret back to the start;
    'long-line-select-to-start': {
        steps: thenEnd([[1, 'paste', `12${'3'.repeat(9000)}`], [1, 'type', '{ArrowLeft}{Shift+Control+Home}\b\n']], 1),
        screen: session(['3\n'], [3]),
    },
    // a paste over a selection replaces it; Ctrl-U, a terminal's kill
    // character, erases the whole line, and undo brings it back; undo after
    // Enter brings back nothing of the line sent.
    'paste-over-selection': {
        steps: thenEnd([[1, 'type', '12{Control+a}'], [1, 'paste', '34'], [1, 'type', '\n']], 1),
        screen: session(['34\n'], [34]),
    },
    'ctrl-u': {
        steps: thenEnd([[1, 'type', '12 34{Control+u}7\n'], [2, 'paste', `6${' '.repeat(9000)}1`],
            [2, 'type', '{Control+u}{Control+z}\n']], 3),
        screen: session(['7\n', `6${' '.repeat(9000)}1\n`], [7, 6, 1]),
    },
    // Keys typed while the page loads (its module held back by the server)
    // wait in the line, Enter too, and are read when the program asks.
    // WebKitWebDriver waits for the page's load before each command.
    'type-ahead': {
        engines: ['chromium', 'firefox'], ahead: '12\n3', steps: thenEnd([[2, 'type', '\n']], 2),
        screen: session(['12\n', '3\n'], [12, 3]),
    },
    'undo-after-enter': {
        steps: [[1, 'type', '12\b3\n'], [2, 'type', '{Control+z}\n{Control+d}']],
        screen: session(['13\n', '\n'], [13]),
    },
    // The line's undo history, keys before the program first reads, and Run again's empty line.
    // Each prompt's line is its own history (a line sent clears it): at the first, undo and
    // redo with nothing to undo or redo change nothing; typing is one step, Backspace another;
    // an edit that changes nothing (Ctrl-U on an empty line) keeps what redo brings back, an
    // edit that changes the line does not.
    'undo-steps': {
        steps: thenEnd([[1, 'type', '{Control+Shift+z}5{Control+z}{Control+z}{Control+Shift+z}6{Control+Shift+z}{Control+z}\n'],
            [2, 'type', '123\b{Control+z}{Control+z}4\n'],
            [3, 'type', '3{Control+z}{Control+u}{Control+Shift+z}4{Control+z}5{Control+y}\n']], 3),
        screen: session(['5\n', '4\n', '35\n'], [5, 4, 35]),
    },
    // After a line is sent, undo and redo with nothing to undo or redo leave the caret
    // where it is (ArrowLeft, then Ctrl-Z or Ctrl-Shift-Z, ArrowRight, then the other).
    'undo-nothing-keeps-caret': {
        steps: [[1, 'paste', '5\n67'], [2, 'type', '{ArrowLeft}{Control+z}{ArrowRight}{Control+Shift+z}9\n'],
            [3, 'paste', '8\n34'], [4, 'type', '{ArrowLeft}{Control+Shift+z}{ArrowRight}{Control+z}9\n']],
        screen: session(['5\n', '679\n', '8\n', '349\n'], [5, 679, 8, 349]),
    },
    // Each paste is a step, and Ctrl-U after an undo (Firefox hands a page's own paste event
    // no clipboard, so there the paste is typing).
    'undo-paste-steps': {
        engines: ['chromium', 'webkit'],
        steps: thenEnd([[1, 'type', '9'], [1, 'paste', '7'], [1, 'paste', '8'], [1, 'type', '{Control+z}{Control+u}{Control+z}\n']], 1),
        screen: session(['97\n'], [97]),
    },
    // An undo in a line far beyond the control's part: a key that replaces the first
    // character (the window moved, the length kept) is a step of its own.
    'long-line-undo': {
        steps: [[1, 'type', '7'], [1, 'paste', `${' '.repeat(9000)}2`], [1, 'type', '3\b{Control+Home}{Shift+ArrowRight}6{Control+z}\n'],
            [0, 'type', '{Control+d}']],
        screen: session([`7${' '.repeat(9000)}2\n`], [7, 2]),
    },
    // An edit that leaves the long line as it was, after the window moved (the first
    // character typed over itself, then the last), keeps what redo brings back;
    'long-line-undo-unchanged': {
        steps: [[1, 'type', '7'], [1, 'paste', `${' '.repeat(9000)}23`],
            [1, 'type', '\b{Control+z}{Control+Home}{Shift+ArrowRight}7{Control+End}{Shift+ArrowLeft}3{Control+Shift+z}\n'],
            [0, 'type', '{Control+d}']],
        screen: session([`7${' '.repeat(9000)}2\n`], [7, 2]),
    },
    // a paste at the end of a line that repeats itself, then one near its start (after the
    // first character typed over itself), where the control's part reads as before the
    // paste: each paste is a step.
    'long-line-undo-repeating': {
        engines: ['chromium', 'webkit'],
        steps: [[1, 'paste', `5${'12'.repeat(6000)}`], [1, 'paste', '12'], [1, 'type', '{Control+z}\n'],
            [2, 'paste', `${'34'.repeat(6000)}6`], [2, 'type', '{Control+Home}{Shift+ArrowRight}3'], [2, 'paste', '43'],
            [2, 'type', '{Control+z}\n'], [0, 'type', '{Control+d}']],
        screen: session([`5${'12'.repeat(6000)}\n`, `${'34'.repeat(6000)}6\n`], [2147483647, 2147483647]),
    },
    // A paste's line end mid-line sends the line; the caret stays after the paste.
    'paste-mid-line-caret': {
        steps: thenEnd([[1, 'type', '12{ArrowLeft}'], [1, 'paste', '3\n4'], [2, 'type', '5\n']], 2),
        screen: session(['13\n', '452\n'], [13, 452]),
    },
    // The Edit menu's Undo and Redo (a beforeinput the page takes, or the engine does its own):
    // the page's history, which knows Ctrl-U.
    'edit-menu-undo': {
        steps: thenEnd([[1, 'type', '12{Control+u}'], [1, 'edit-menu', 'historyUndo'], [1, 'type', '5'],
            [1, 'edit-menu', 'historyUndo'], [1, 'edit-menu', 'historyRedo'], [1, 'type', '\n']], 1),
        screen: session(['125\n'], [125]),
    },
    // The engine's own undo, which the page does not see coming: what it selects stays
    // selected (the next key replaces it; WebKit's selects nothing), and a line end it brings
    // back (Chromium's redo after a line was sent) sends nothing.
    'own-undo': {
        engines: ['chromium', 'firefox'],
        steps: thenEnd([[1, 'type', '123{Shift+Home}{Delete}'], [1, 'own', 'undo'], [1, 'type', '4\n'], [2, 'ime', '5\n6'],
            [3, 'own', 'undo'], [3, 'own', 'redo'], [3, 'type', '{Control+u}7\n']], 3),
        screen: session(['4\n', '5\n', '7\n'], [4, 5, 7]),
    },
    // Keys typed after the page's script has run and before the program first reads (its
    // module held back), at the first run and after Run again: Enter waits, and Ctrl-D at the
    // start of the line ends the input once the program reads.
    'keys-before-first-read': {
        folder: 'held', runs: 2,
        steps: [[0, 'type', '12\n{Control+d}'], [0, 'start-module'], [0, 'wait-end'], [0, 'click', '#again'],
            [0, 'type', '34\n{Control+d}'], [0, 'start-module']],
        screen: session(['12\n'], [12]) + session(['34\n'], [34]),
    },
    // Ctrl with a key that is no letter (a dead key) where D is on a US keyboard is Ctrl-D.
    'ctrl-d-dead-key': {
        steps: [[1, 'type', '5'], [1, 'key', { key: 'Dead', code: 'KeyD', ctrlKey: true }], [0, 'type', '{Control+u}6\n'],
            [2, 'type', '{Control+d}']],
        screen: session(['56\n'], [56]),
    },
    // Run again starts with an empty line and history: what a paste left
    // unread after the last answer does not reach the next run.
    'run-again-empty-line': {
        runs: 2,
        steps: [[1, 'paste', '1 2 3 4\n56'], [0, 'wait-end'], [0, 'click', '#again'], [1, 'type', '{Control+z}7\n'],
            [2, 'type', '{Control+d}']],
        screen: session(['1 2 3 4\n'], [1, 2, 3, 4]) + session(['7\n'], [7]),
    },
    'end-input': { phone: true, steps: [[1, 'click', '#end']], screen: session([], []) },
    // After text, End input sends it without a line end; the next one, at
    // the start of the line, ends the input.
    'end-input-after-text': {
        phone: true,
        steps: [[1, 'type', '42'], [1, 'click', '#end'], [0, 'click', '#end']],
        screen: session(['42'], [42]),
    },
    // Empty lines answer nothing: the screen grows and the line must stay in view.
    'long-session': {
        phone: true,
        steps: [[1, 'paste', '\n'.repeat(300)], [0, 'check-in-view'], [0, 'type', '{Control+d}']],
        screen: session(['\n'.repeat(300)], []),
    },
    // A tap on the terminal, away from the line, or a click there gives the
    // line the focus: text then goes in as an input method's does, with no
    // key that would bring the focus there.
    tap: {
        phone: true,
        steps: thenEnd([[1, 'blur'], [1, 'tap', '#screen'], [1, 'ime', '1 2 3 4'], [1, 'type', '\n']], 4),
        screen: session(['1 2 3 4\n'], [1, 2, 3, 4]),
    },
    // A key typed with the focus nowhere (on the page's body) goes to the line.
    'click-screen': {
        steps: [[1, 'blur'], [1, 'mouse', '#screen'], [1, 'ime', '61'], [1, 'type', '\n'], [2, 'blur'], [2, 'type', '7\n'],
            [3, 'type', '{Control+d}']],
        screen: session(['61\n', '7\n'], [61, 7]),
    },
    // With the focus on the screen (Shift-Tab), a key that types (a digit,
    // a letter), Backspace, Delete, Enter, a dead key or an input method's
    // key goes to the line, and an arrow leaves the focus there; Ctrl+Enter
    // sends the line.
    'keys-on-the-screen': {
        steps: [[1, 'type', '12{Shift+Tab}\b{Shift+Tab}3{Home}{Shift+Tab}{Delete}{Shift+Tab}\n'],
            [2, 'type', '{Shift+Tab}'], [2, 'key', { key: 'Dead', code: 'Quote' }], [2, 'check-focus'],
            [2, 'type', '{Shift+Tab}'], [2, 'key', { key: 'Process', code: 'KeyA' }], [2, 'check-focus'],
            [2, 'type', '{Shift+Tab}{ArrowDown}'], [2, 'check-screen-focus'], [2, 'type', 'a{Control+Enter}']],
        screen: session(['3\n', 'a\n'], [3]),
    },
    // End input by the keyboard: Tab to it and Space, after text and then
    // at the start of the line.
    'end-input-by-keys': {
        steps: [[1, 'type', '42{Tab} '], [0, 'type', '{Tab} ']],
        screen: session(['42'], [42]),
    },
    // A selection on the screen, by the mouse or by the keyboard (Shift-Tab
    // to the screen, Ctrl-A), leaves the next key to the line.
    'select-then-type': {
        steps: [[1, 'drag', '#screen'], [1, 'check-selected'], [1, 'type', '5\n'],
            [2, 'type', '{Shift+Tab}{Control+a}'], [2, 'check-selected'], [2, 'type', '7\n'], [3, 'type', '{Control+d}']],
        screen: session(['5\n', '7\n'], [5, 7]),
    },
    // A second Enter just after the last answer (a double press) starts
    // nothing: the listing stays.
    'double-enter': {
        steps: answers.map((answer, k) => [k + 1, 'type', `${answer}\n${k === answers.length - 1 ? '\n' : ''}`]),
        screen: sampleSession,
    },
    // When the program ends, Run again has the focus: Enter, pressed later
    // than the page's moment after the end, starts it again below the
    // earlier run.
    'run-again': {
        runs: 2,
        steps: thenEnd([[1, 'type', '{Control+d}'], [0, 'wait-end'], [0, 'pause', 600], [0, 'type', '\n'], [1, 'type', '1 2 3 4\n']], 4),
        screen: session([], []) + session(['1 2 3 4\n'], [1, 2, 3, 4]),
    },
    // Run again, pressed by a key that was held down over the end (its
    // auto-repeat, past the page's moment), or a moment after the end (a
    // second Enter, a Space held across the moment's end), starts nothing
    // (end-above-bar clicks it at once, as a mouse's click may).
    'run-again-held': {
        steps: [[1, 'type', '1 2 3 4'], [1, 'key-down', 'Enter'], [0, 'wait-end'], [0, 'pause', 600], [0, 'key-down', 'Enter'],
            [0, 'key-up', 'Enter']],
        screen: session(['1 2 3 4\n'], [1, 2, 3, 4]),
    },
    // The answer comes a while after the page opened, as a person types it;
    // within the moment a click with no key (a screen reader's activation)
    // starts nothing either, and Shift-Tab, any other key, leaves Run again.
    'run-again-soon': {
        steps: [[1, 'pause', 600], [1, 'type', '1 2 3 4\n'], [0, 'wait-end'], [0, 'activate'], [0, 'type', '{Shift+Tab}'],
            [0, 'check-screen-focus'], [0, 'type', '{Tab}'], [0, 'pause', 200], [0, 'type', '\n'], [0, 'key-down', ' '],
            [0, 'pause', 400], [0, 'key-up', ' ']],
        screen: session(['1 2 3 4\n'], [1, 2, 3, 4]),
    },
    // The page opened from its folder, as a file.
    'from-a-file': { file: true, steps: thenEnd([[1, 'type', '1 2 3 4\n']], 4), screen: session(['1 2 3 4\n'], [1, 2, 3, 4]) },
    // The answer is typed on its prompt's row, at every width and with
    // large text, where the prompt itself wraps on a phone.
    'answer-row': {
        phone: true, narrow: true,
        steps: [[1, 'type', '9'], [1, 'check-row'], [1, 'text-size', '200%'], [1, 'check-row'], [1, 'type', '5\n'],
            [2, 'type', '{Control+d}']],
        screen: session(['95\n'], [95]),
    },
    // In forced colours the focus still shows (Chromium alone can ask for them).
    'forced-colors': {
        engines: ['chromium'], steps: [[1, 'forced-colors'], [1, 'check-focus'], [1, 'type', '{Control+d}']],
        screen: session([], []),
    },
    // A module that cannot be loaded, or traps, and a browser without
    // WebAssembly: each says so in words and offers Run again.
    'missing-module': { folder: 'missing', steps: [], status: /^scores could not be loaded: scores-module\.js, which holds the program, did not load\. Keep it /, screen: '' },
    'no-webassembly': { folder: 'no-webassembly', steps: [], status: /^scores could not be loaded: this browser runs no WebAssembly.*\. Turn WebAssembly on /, screen: '' },
    // Each engine's word for the trap: unreachable.
    trap: { folder: 'trap', steps: [], status: /^scores stopped with an error: .*unreachable/i, screen: '' },
    // A module that exits with a status other than the program's 0.
    'exit-status': { folder: 'exit', steps: [], status: /^scores has ended, with exit status 7\.$/, screen: '' },

    // The page's loading and Run again. While the module compiles (held
    // back, as on a slow device) the status says so, and keys wait in the
    // line: an answer, then Ctrl-D at the start of the line, which ends the
    // input at the program's first read.
    'keys-while-compiling': {
        folder: 'held-compile',
        steps: [[0, 'check-status', 'Loading scores…'], [0, 'type', '12\n{Control+d}'], [0, 'check-status', 'Loading scores…'],
            [0, 'compile'], [0, 'wait-end']],
        screen: session(['12\n'], [12]),
    },
    // After a failed load, Run again compiles again, and a second press
    // while it does starts no second run.
    'run-again-while-compiling': {
        folder: 'compile-fails-once',
        steps: [[0, 'wait-status', 'scores could not be loaded: out of memory'], [0, 'click', '#again'],
            [0, 'check-status', 'Loading scores…'], [0, 'click', '#again'], [0, 'compile'], [1, 'type', '3 1 4 2\n']],
        screen: session(['3 1 4 2\n'], [3, 1, 4, 2]),
    },

    // The frame follows the window and the transcript serves other readers.
    // The line's control fits its text after the window narrows and widens
    // again: no text hidden in it, no blank row.
    'resize-line': {
        steps: [[1, 'paste', `${'1234567890'.repeat(20)} 5`], [1, 'viewport', { width: 400, height: 800 }], [1, 'check-fit'],
            [1, 'viewport', { width: 1280, height: 800 }], [1, 'check-fit'], [1, 'text-size', '150%'], [1, 'check-fit'],
            [1, 'type', '\n'], [3, 'type', '{Control+d}']],
        screen: session([`${'1234567890'.repeat(20)} 5\n`], [2147483647, 5]),
    },
    // The line stands on its prompt's row as soon as the prompt is written,
    // before anything is drawn: the first of a run (after Run again) too.
    'answer-row-at-once': {
        phone: true, narrow: true,
        runs: 2,
        steps: [[1, 'type', '{Control+d}'], [0, 'wait-end'], [0, 'watch-row', 1], [0, 'click', '#again'], [0, 'check-watched-row'],
            [1, 'watch-row', 2], [1, 'type', '8\n'], [0, 'check-watched-row'], [2, 'type', '{Control+d}']],
        screen: session([], []) + session(['8\n'], [8]),
    },
    // Run again by a mouse's click right after the end, twice, then four
    // answers on one line: the listing's end stays above the bar.
    'end-above-bar': {
        phone: true, narrow: true, runs: 3,
        steps: [[1, 'type', '{Control+d}'], [0, 'wait-end'], [0, 'click', '#again'], [1, 'type', '{Control+d}'], [0, 'wait-end'],
            [0, 'click', '#again'], [1, 'type', '1 2 3 4\n'], [0, 'wait-end'], [0, 'check-end-in-view']],
        screen: session([], []) + session([], []) + session(['1 2 3 4\n'], [1, 2, 3, 4]),
    },
    // Printed: both runs, a far block of a long echo too, dark on the paper,
    // no controls (Chromium alone can be asked for print media).
    print: {
        engines: ['chromium'], runs: 2,
        steps: [[1, 'type', '{Control+d}'], [0, 'wait-end'], [0, 'click', '#again'], [1, 'paste', `${'12'.repeat(20000)}\n-3\n7\n100\n`],
            [0, 'wait-end'], [0, 'check-print']],
        screen: session([], []) + session([`${'12'.repeat(20000)}\n-3\n7\n100\n`], [2147483647, -3, 7, 100]),
    },
    // The answer Enter closes is one new text node, readable at once.
    'read-at-once': {
        steps: [[1, 'type-read', '57\n'], [2, 'type-read', '-6\n'], [3, 'type', '{Control+d}']],
        screen: session(['57\n', '-6\n'], [57, -6]),
    },
    // Text dropped on the screen goes into the line at its caret, as a paste.
    drop: {
        steps: [[1, 'type', '12{ArrowLeft}'], [1, 'drop', '3\n4'], [2, 'type', '\n'], [3, 'type', '{Control+d}']],
        screen: session(['13\n', '42\n'], [13, 42]),
    },
    // With JavaScript off, the page is its notice alone (Chromium alone can
    // turn it off).
    'no-script': { engines: ['chromium'], noScript: true, steps: [], screen: '' },
    // PageUp and PageDown in the line scroll the transcript back and forth.
    'page-keys': {
        steps: [[1, 'paste', '\n'.repeat(150)], [0, 'check-page-keys'], [0, 'type', '{Control+d}']],
        screen: session(['\n'.repeat(150)], []),
    },

    // The keys, edits, clipboard and drops the page takes, and those it leaves.
    // Keys that are not the page's leave the line as it is: an input
    // method's Enter, Z, D and U alone, with AltGr (Ctrl+Alt: ż on a Polish
    // layout) or with Ctrl+Meta; Ctrl-Y redoes.
    'keys-not-taken': {
        steps: thenEnd([[1, 'type', '12'], ...[{ key: 'Enter', code: 'Enter', isComposing: true },
            { key: 'Enter', code: 'Enter', keyCode: 229 }, { key: 'z', code: 'KeyZ' }, { key: 'ż', code: 'KeyZ', ctrlKey: true, altKey: true },
            { key: 'd', code: 'KeyD' }, { key: 'd', code: 'KeyD', ctrlKey: true, altKey: true },
            { key: 'd', code: 'KeyD', ctrlKey: true, metaKey: true }, { key: 'u', code: 'KeyU', ctrlKey: true, altKey: true }]
            .map((init) => [1, 'key', init]), [1, 'type', '3\n'], [2, 'type', '5{Control+z}{Control+y}6\n']], 2),
        screen: session(['123\n', '56\n'], [123, 56]),
    },
    // A phone's Enter and the Edit menu's Undo and Redo come as edits alone.
    'edits-without-keys': {
        steps: thenEnd([[1, 'type', '5'], [1, 'edit', 'historyUndo'], [1, 'edit', 'historyRedo'], [1, 'type', '6'],
            [1, 'edit', 'insertParagraph'], [2, 'type', '7'], [2, 'edit', 'historyUndo'], [2, 'type', '8'],
            [2, 'edit', 'insertLineBreak']], 2),
        screen: session(['56\n', '8\n'], [56, 8]),
    },
    // The browser's clipboard: a copy of a few characters, each of two
    // pastes undone alone, a cut and a copy of a long line (whole, beyond
    // the text control's part) and Ctrl+V on the screen, which pastes in the
    // line.
    clipboard: {
        steps: [[1, 'type', '12{Shift+Home}{Control+c}{End}{Control+v}{Control+v}{Control+z}'], [1, 'paste', `${' '.repeat(9000)}7`],
            [1, 'type', '{Control+a}{Control+x}{End}5\n'],
            [2, 'type', '{Shift+Tab}{Control+v}{Control+a}{Control+c}{Control+End} {Control+v}\n']],
        screen: session(['5\n', `1212${' '.repeat(9000)}7 1212${' '.repeat(9000)}7\n`], [5, 1212, 7, 1212]),
    },
    // A click in a long line that was all selected selects in the control
    // alone: Shift+ArrowRight and a 9 then replace one 9; an arrow that ends
    // a selection beyond the control's part puts the caret at its end, not
    // one further, as the browser's own arrow would.
    'long-line-click': {
        steps: thenEnd([[1, 'paste', `4 ${'9'.repeat(9000)} 7`], [1, 'type', '{Control+a}'], [1, 'mouse', '#line'],
            [1, 'type', '{Shift+ArrowRight}9{Control+End}{ArrowLeft}{Shift+Control+Home}{ArrowRight}5\n']], 3),
        screen: session([`4 ${'9'.repeat(9000)} 57\n`], [4, 2147483647, 57]),
    },
    // Text dropped on the line goes where it falls (its end), the
    // browser's drop (Chromium alone can be sent one); dropped on the screen
    // with the focus elsewhere, it goes in at the caret and the line has the focus.
    'drop-on-line': {
        engines: ['chromium'],
        steps: thenEnd([[1, 'type', '12{ArrowLeft}'], [1, 'drop-on-line', '9'], [1, 'type', '{End}'], [1, 'blur'], [1, 'drop', '4'],
            [1, 'check-focus'], [1, 'type', '\n']], 1),
        screen: session(['1294\n'], [1294]),
    },
    // A paste or a drop of no text (an image) leaves the line as it is, its
    // selection too; after the end, a drop is not the line's.
    'no-text': {
        steps: [[1, 'type', '12{Shift+ArrowLeft}'], [1, 'paste', { 'text/html': '<img src="scores.png" alt="">' }],
            [1, 'drop', { 'text/html': '<img src="scores.png" alt="">' }], [1, 'type', '{End}3\n'], [2, 'type', '{Control+d}'],
            [0, 'wait-end'], [0, 'drop', '5\n']],
        screen: session(['123\n'], [123]),
    },

    // The line's window: 8,192 code units of a longer line around the
    // caret, moved once the caret comes within 2,048 of its edge. A click at
    // the window's first or last character (line-edge), then an edit there:
    // a paste at each edge of a line of emoji goes between two, never into
    // one (after the first paste the window starts at the line's start, and
    // its end would fall in an emoji), and the caret is in view;
    'window-edge-emoji': {
        steps: [[1, 'paste', `1${'😀'.repeat(5000)}2`], [1, 'line-edge', 'start'], [1, 'paste', '34'], [1, 'check-caret'],
            [1, 'line-edge', 'end'], [1, 'paste', '5'], [1, 'type', '\n']],
        screen: session([`1${'😀'.repeat(905)}34${'😀'.repeat(3189)}5${'😀'.repeat(906)}2\n`], [1]),
    },
    // Backspace at the window's start and Delete at its end take the
    // character beyond it;
    'window-edge-delete': {
        steps: thenEnd([[1, 'paste', windowLine], [1, 'line-edge', 'start'], [1, 'type', '\b'], [1, 'line-edge', 'end'],
            [1, 'type', '{Delete}\n']], 1),
        screen: session([`${windowLine.slice(0, 11807)}${windowLine.slice(11808, 15904)}${windowLine.slice(15905)}\n`],
            [2147483647]),
    },
    // a click ends a selection that reaches beyond the window (Shift-Ctrl-Home
    // from the line's end) where it falls;
    'window-click-in-selection': {
        steps: thenEnd([[1, 'paste', windowLine], [1, 'type', '{Shift+Control+Home}'], [1, 'line-edge', 'end'],
            [1, 'type', '{ArrowLeft}3\n']], 1),
        screen: session([`${windowLine.slice(0, 8191)}3${windowLine.slice(8191)}\n`], [2147483647]),
    },
    // each arrow, Home, End, PageUp and PageDown ends a selection from the
    // middle to an end of the line at its start or its end, where the next
    // digit goes, in view; after Ctrl-Home, ArrowRight moves past the first
    // character;
    'window-selection-keys': {
        steps: thenEnd([[1, 'paste', windowLine], [1, 'line-edge', 'start'], [1, 'type', '{ArrowLeft}{Shift+Control+End}{ArrowLeft}'],
            [1, 'check-caret'], [1, 'type', '1{Shift+Control+Home}{ArrowRight}2{Shift+Control+End}{ArrowUp}3' +
                '{Shift+Control+Home}{ArrowDown}4{Shift+Control+End}{Home}5{Shift+Control+Home}{End}6' +
                '{Shift+Control+End}{PageUp}7{Shift+Control+Home}{PageDown}8{Control+Home}{ArrowRight}9\n']], 1),
        screen: session([`${windowLine[0]}9${windowLine.slice(1, 11807)}12345678${windowLine.slice(11807)}\n`], [2147483647]),
    },
    // Shift with Ctrl and an arrow selects a word, the line's digits, as far
    // as the window's edge, and Shift with an arrow then reaches beyond it,
    // backward and forward (Firefox's word moves stop where a row wraps);
    'window-word-select': {
        engines: ['chromium', 'webkit'],
        steps: thenEnd([[1, 'paste', windowLine], [1, 'line-edge', 'start'],
            [1, 'type', '{ArrowLeft}{Shift+Control+ArrowLeft}{Shift+ArrowLeft}5{Shift+Control+ArrowRight}{Shift+ArrowRight}6\n']], 1),
        screen: session([`${windowLine.slice(0, 7711)}56${windowLine.slice(15904)}\n`], [2147483647]),
    },
    // where a word move ends a selection beyond the window at its edge, a
    // key goes in at the caret the control shows, replacing nothing unseen;
    'window-word-collapse': {
        engines: ['chromium', 'webkit'],
        steps: thenEnd([[1, 'paste', windowLine], [1, 'type', '{Shift+Control+Home}{Shift+Control+ArrowRight}5\n']], 1),
        screen: session([`${windowLine.slice(0, 8192)}5${windowLine.slice(8192)}\n`], [2147483647]),
    },
    // Shift-Ctrl-End and Shift-Ctrl-Home keep the selection's far end where
    // it was, and Shift with an arrow moves its near end, forward and
    // backward: a paste replaces it all (Firefox's paste here is the editing
    // command's, which sends no beforeinput, unlike a paste of its own);
    'window-selection-ends': {
        engines: ['chromium', 'webkit'],
        steps: [[1, 'paste', windowLine], [1, 'line-edge', 'start'],
            [1, 'type', '{ArrowLeft}{Shift+Control+End}{Shift+Control+Home}{Shift+Control+End}{Shift+ArrowLeft}'], [1, 'paste', '9'],
            [1, 'type', '{Shift+Control+Home}{Shift+ArrowRight}'], [1, 'paste', '8'], [1, 'type', '\n'], [2, 'type', '{Control+d}']],
        screen: session(['180\n'], [180]),
    },
    // a copy, and a cut, of a selection beyond the window take all of it;
    'window-copy': {
        steps: [[1, 'paste', windowLine], [1, 'line-edge', 'start'], [1, 'type', '{ArrowLeft}{Shift+Control+Home}'],
            [1, 'copy', windowLine.slice(0, 11807)], [1, 'type', '{Shift+Control+End}'], [1, 'cut', windowLine.slice(11807)],
            [1, 'type', '\n'], [2, 'type', '{Control+d}']],
        screen: session([`${windowLine.slice(0, 11807)}\n`], [2147483647]),
    },
    // a line the control holds whole, pasted, shows its caret at its end,
    // and after Ctrl-Home at its start; a paste over a selection within it
    // replaces just that.
    'window-whole-line': {
        steps: [[1, 'paste', `7 ${windowLine.slice(0, 3000)}`], [1, 'check-caret'], [1, 'type', '{Control+Home}'], [1, 'check-caret'],
            [1, 'type', '8\n'], [3, 'type', '1234{ArrowLeft}{Shift+ArrowLeft}'], [3, 'paste', '5'], [3, 'type', '\n{Control+d}']],
        screen: session([`87 ${windowLine.slice(0, 3000)}\n`, '', '1254\n'], [87, 2147483647, 1254]),
    },

    // The screen's layout: the line's row, the view that follows it, a long write's blocks.
    // Where the prompt fills its row, the answer starts the next at the
    // left edge: the text made so large that the screen holds the prompt
    // and half a column (the line kept in view as it grows), in a narrow
    // window, where that text stays small enough for the page to hold its
    // bar for a prompt of any length.
    'answer-row-full': {
        steps: [[1, 'viewport', { width: 320, height: 640 }], [1, 'columns', promptSize + 0.5], [1, 'check-in-view'],
            [1, 'type', '9'], [1, 'check-row'], [1, 'type', '5\n'], [2, 'type', '{Control+d}']],
        screen: session(['95\n'], [95]),
    },
    // The view follows the line, as a terminal's its cursor: a narrower
    // window and larger text (a taller bar) keep the line in view; scrolled
    // back even by the bar's height, the view stays where it was; a write (a
    // blank line) brings the line back, on a row of its own after its line
    // end (a space and a line end, pasted). A screen reader hears the rule
    // between runs.
    // Firefox ESR scrolls back to the line's caret once after the page has
    // set the line's value (here by the paste), whatever the page does.
    'follow-the-line': {
        engines: ['chromium', 'webkit'], runs: 2,
        steps: [[1, 'type', '{Control+d}'], [0, 'wait-end'], [0, 'click', '#again'], [1, 'check-separators'],
            [1, 'paste', `${'\n'.repeat(40)}${'1234567890'.repeat(300)}\n`], [2, 'viewport', { width: 640, height: 800 }],
            [2, 'check-in-view'], [2, 'text-size', '125%'], [2, 'check-in-view'], [2, 'scroll-back'],
            [2, 'viewport', { width: 400, height: 800 }], [2, 'check-out-of-view'], [2, 'paste', ' \n'], [0, 'check-in-view'],
            [0, 'check-row'], [0, 'type', '{Control+d}']],
        screen: session([], []) + session([`${'\n'.repeat(40)}${'1234567890'.repeat(300)}\n`, ' \n'], [2147483647]),
    },
    // A long write in blocks (a digit, then a long line, each sent by End
    // input, with no line end, which the next lines continue), those far
    // back not laid out until in view: each takes the rows its text takes,
    // with lines longer than a row, empty lines and its last line end; laid
    // out, the blocks wrap the text as one block does (no row cut short), at
    // each width. Not yet so in WebKitGTK, whose rows are 21 px high, not
    // the 1.35em reckoned.
    'long-write-rows': {
        engines: ['chromium', 'firefox'], narrow: true,
        steps: [[1, 'type', '5'], [1, 'click', '#end'], [0, 'paste', '1234567890'.repeat(4000)], [0, 'click', '#end'],
            [0, 'paste', longLines], [0, 'wait-end'], [0, 'check-rows']],
        screen: session([`5${'1234567890'.repeat(4000)}${longLines}`], [2147483647, -3, 2147483647, 2147483647]),
    },
    // A character of two UTF-16 units is never parted between two blocks,
    // whose halves would each be drawn as a replacement character.
    'long-write-pairs': {
        steps: [[1, 'paste', astralLines], [0, 'check-whole-characters']],
        screen: session([astralLines], []),
    },
};

// The keeper: a shell outside this process's tree, process group and
// session, which waits for this process to end and then kills the process
// groups (the server, the browser) and removes the folders it was told of,
// unless told that they are done with. However this process ends (a signal,
// a SIGKILL at its time limit, CTest's kill of its tree), the keeper's pipe
// closes, and no signal to this process's group or terminal reaches the
// keeper. Its shell, started in a session of its own, leaves it running in
// the background and exits, so that it is nobody's child here.
const keeper = (() => {
    // Each list holds one name a line.
    const script = `(set -f
IFS='
'
groups= files= folders=
while IFS=" " read -r kind what; do
    case $kind in
    group) groups="$groups
$what" ;;
    pid-file) files="$files
$what" ;;
    folder) folders="$folders
$what" ;;
    done) exit 0 ;;
    esac
done
for file in $files; do groups="$groups
$(cat "$file")"; done 2>/dev/null
for group in $groups; do kill -s KILL -- "-$group"; done 2>/dev/null
# A process of a group killed in the midst of a call may still add a file
# as the folders are removed: they are removed once the groups are gone.
tries=0
for group in $groups; do
    while kill -s 0 -- "-$group" && [ $tries -lt 100 ]; do tries=$((tries + 1)); sleep 0.05; done
done 2>/dev/null
rm -rf $folders) <&3 3<&- &`;
    // Its pipe is descriptor 3: node closes a child's standard input when
    // the child ends, as this shell does at once.
    const shell = spawn('/bin/sh', ['-c', script], { detached: true, stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    shell.unref();
    const pipe = shell.stdio[3];
    pipe.unref();
    return {
        // A process group (the pid of a process started detached) or a folder.
        group: (child) => pipe.write(`group ${child.pid}\n`),
        folder: (path) => pipe.write(`folder ${path}\n`),
        // A file that will hold a process group's number.
        pidFile: (path) => pipe.write(`pid-file ${path}\n`),
        done: () => pipe.end('done\n'),
    };
})();

// A test whose ctest is gone (a signal to ctest's pid alone) has nobody to
// report to, so it ends, and the keeper clears what it started: its parent
// has changed. For WebKit the parent is xvfb-run, which ctest's end does not
// end, so xvfb-run's parent is watched too. Nothing further up is: ctest
// may outlive the shell that started it.
const parentGone = (() => {
    const parentOf = (pid) => {
        try {
            // "PID (NAME) STATE PPID ...", and NAME may hold anything.
            const [, name, ppid] = /^\d+ \((.*)\) \S (\d+)/s.exec(readFileSync(`/proc/${pid}/stat`, 'utf8'));
            return { name, ppid: Number(ppid) };
        } catch {
            return null;
        }
    };
    const watched = [];
    for (let pid = process.ppid; parentOf(pid)?.name === 'xvfb-run';) {
        watched.push([pid, parentOf(pid).ppid]);
        pid = parentOf(pid).ppid;
    }
    const parent = process.ppid;
    return () => process.ppid !== parent || watched.some(([pid, ppid]) => parentOf(pid)?.ppid !== ppid);
})();
setInterval(() => {
    if (parentGone()) {
        console.log(`FAILED ${engine}: ctest, or whatever started this test, has ended`);
        process.exit(1);
    }
}, 500).unref();

// The server: python3's, on a free port, with the page's folder two levels
// below its top, and beside it seven other copies: one without the module,
// one whose module traps at once, one whose module exits with status 7, one
// in a browser without WebAssembly, one whose module compiles only when
// the test says, one whose first compile fails and whose later ones wait
// for the test in the same way, and one whose module starts at each run
// only when the test says.
async function serve() {
    const top = mkdtempSync(join(tmpdir(), 'scores-page-'));
    keeper.folder(top);
    mkdirSync(join(top, 'any'));
    symlinkSync(resolve(pageFolder), join(top, 'any', 'folder'));
    for (const folder of ['missing', 'trap', 'exit', 'no-webassembly', 'held-compile', 'compile-fails-once', 'held']) {
        mkdirSync(join(top, folder));
        for (const file of ['index.html', 'scores.css', 'scores.js']) {
            copyFileSync(join(pageFolder, file), join(top, folder, file));
        }
    }
    // The module's script with other bytes:
    // (module (memory (export "memory") 1) (func (export "_start") unreachable))
    const moduleScript = readFileSync(join(pageFolder, 'scores-module.js'), 'utf8');
    writeFileSync(join(top, 'trap', 'scores-module.js'), moduleScript.replace(/'[0-9a-f]+'/,
        "'0061736d01000000010401600000030201000503010001071302066d656d6f727902" +
        "00065f737461727400000a05010300000b'"));
    // (module (import "wasi_snapshot_preview1" "proc_exit" (func (param i32))) (memory (export "memory") 1)
    //   (func (export "_start") i32.const 7 call 0))
    writeFileSync(join(top, 'exit', 'scores-module.js'), moduleScript.replace(/'[0-9a-f]+'/,
        "'0061736d0100000001080260017f0060000002240116776173695f736e617073686f745f70726576696577310970726f635f" +
        "657869740000030201010503010001071302066d656d6f72790200065f737461727400010a08010600410710000b'"));
    writeFileSync(join(top, 'no-webassembly', 'scores-module.js'), `${moduleScript}delete globalThis.WebAssembly;\n`);
    // Each compile waits until the test calls compileNow(); or the first
    // fails at once, as where memory is short, and the later ones wait.
    for (const [folder, failures] of [['held-compile', 0], ['compile-fails-once', 1]]) {
        writeFileSync(join(top, folder, 'scores-module.js'), `${moduleScript}{
    const compile = WebAssembly.compile.bind(WebAssembly);
    const held = new Promise((done) => { window.compileNow = done; });
    let failures = ${failures};
    WebAssembly.compile = (bytes) => (failures-- > 0 ? Promise.reject(new WebAssembly.CompileError('out of memory'))
        : held.then(() => compile(bytes)));
}\n`);
    }
    // Each run's module starts once the case calls startModule(): until then the page runs and the program does not read.
    writeFileSync(join(top, 'held', 'scores-module.js'), `${moduleScript}const instantiate = WebAssembly.instantiate;
WebAssembly.instantiate = (...args) => new Promise((done) => { window.startModule = () => done(instantiate.apply(WebAssembly, args)); });\n`);
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', top], {
        stdio: ['ignore', 'pipe', 'ignore'], detached: true,
    });
    keeper.group(server);
    const port = await new Promise((done, fail) => {
        let said = '';
        server.stdout.on('data', (chunk) => {
            said += chunk;
            const found = /port (\d+)/.exec(said);
            if (found) {
                done(found[1]);
            }
        });
        server.on('exit', () => fail(new Error('python3 -m http.server did not start')));
    });
    const slow = await holdingServer();
    return {
        url: (folder = 'any/folder') => `http://127.0.0.1:${port}/${folder}/`,
        file: pathToFileURL(join(resolve(pageFolder), 'index.html')).href,
        slow,
        stop: () => { server.kill(); slow.stop(); rmSync(top, { recursive: true }); },
    };
}

// The page on a server of its own, node's, that holds the module's script
// back from hold() until release(): a slow load, which the page's own
// scripts wait for. It serves until stop(), since a driver may load the
// page again (Firefox does, for a new viewport).
async function holdingServer() {
    let released = Promise.resolve(), release = () => {};
    const types = { html: 'text/html', css: 'text/css', js: 'text/javascript' };
    const server = createServer(async (request, response) => {
        const path = new URL(request.url, 'http://localhost').pathname;
        const file = path.endsWith('/') ? 'index.html' : basename(path);
        if (!existsSync(join(pageFolder, file))) {
            response.writeHead(404).end();
            return;
        }
        if (file === 'scores-module.js') {
            await released;
        }
        response.writeHead(200, { 'content-type': `${types[file.split('.').pop()]}; charset=utf-8` });
        response.end(readFileSync(join(pageFolder, file)));
    });
    await new Promise((done) => { server.listen(0, '127.0.0.1', done); });
    return {
        url: `http://127.0.0.1:${server.address().port}/slow/`,
        hold() {
            released = new Promise((done) => { release = done; });
        },
        release: () => release(),
        stop: () => { release(); server.closeAllConnections(); server.close(); },
    };
}

// An expression that waits in the page until fn(...args) holds, looking
// every 5 ms, for at most the case's time left. puppeteer's own wait makes
// its function with Function(), which the page's Content-Security-Policy
// forbids in Firefox ESR 140.
const until = (fn, args) => `new Promise((done, fail) => {
    const end = performance.now() + ${Math.max(0, caseEnd - performance.now())};
    const check = () => {
        if ((${fn}).apply(null, ${JSON.stringify(args)})) {
            done(true);
        } else if (performance.now() > end) {
            fail(new Error(${JSON.stringify(`the case's time ended, waiting for ${fn.name || fn}(${JSON.stringify(args).slice(1, -1)})`)}));
        } else {
            setTimeout(check, 5);
        }
    };
    check();
})`;
// When the case being run must have ended.
let caseEnd = Infinity;

// The keys TEXT stands for: '\n' Enter, '\b' Backspace, {NAME} or
// {HELD+...+NAME} the key of that name with those held, any other
// character its own key.
const keyPresses = (text) => [...text.matchAll(/\{([^}]+)\}|./gsu)].map(([token, named]) => {
    const parts = named ? named.split('+') : [{ '\n': 'Enter', '\b': 'Backspace' }[token] ?? token];
    return { key: parts.pop(), held: parts };
});

// Where a mouse's click or a drop falls on the element selected, of that
// box: its top left corner; on the line, whose first row starts with the
// prompt, near its right end (clear of a scroll bar), halfway down.
const pointIn = (selector, box) => (selector === '#line' ? [box.x + box.width - 40, box.y + box.height / 2] : [box.x + 5, box.y + 5]);

const desktop = { width: 1280, height: 800 };
const phone = { width: 390, height: 844, touch: true };
const narrow = { width: 320, height: 640, touch: true };

// Chromium and Firefox through puppeteer-core, headless, each with a new
// empty profile; the network is closed, so nothing may call out.
async function puppeteerBrowser() {
    const puppeteer = require('puppeteer-core');
    // The profile, the browser's temporary files (Chromium's singleton
    // socket) and the browser's pid, which it writes as it starts, before
    // puppeteer can tell it: the keeper ends the browser's group by it.
    const folder = mkdtempSync(join(tmpdir(), 'scores-browser-'));
    keeper.folder(folder);
    const profile = join(folder, 'profile');
    const starter = join(folder, 'start');
    writeFileSync(starter, `#!/bin/sh\necho $$ >"$0.pid"\nexec "${executable}" "$@"\n`, { mode: 0o700 });
    keeper.pidFile(`${starter}.pid`);
    // No signal handlers of puppeteer's: a signal ends this process, and
    // the keeper the rest.
    const options = { executablePath: starter, headless: true, userDataDir: profile, env: { ...process.env, TMPDIR: folder },
        handleSIGINT: false, handleSIGTERM: false, handleSIGHUP: false };
    if (engine === 'chromium') {
        options.args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync'];
        // Chromium's sandbox cannot start as root.
        if (process.getuid?.() === 0) {
            options.args.push('--no-sandbox');
        }
    } else {
        options.browser = 'firefox';
    }
    // puppeteer starts the browser in a process group of its own.
    const browser = await puppeteer.launch(options);
    // A new tab: keys pressed in Firefox's first one never activate a button.
    const page = await browser.newPage();
    const thrown = [];
    page.on('pageerror', (error) => thrown.push(error.message));
    return {
        // The errors the page's scripts threw and did not catch, since the last call.
        thrown: () => thrown.splice(0),
        open: (url) => page.goto(url, { waitUntil: 'load' }),
        // Starts to open the page: the promise is kept once it has loaded.
        openEarly: (url) => page.goto(url, { waitUntil: 'load' }),
        run: (fn, ...args) => page.evaluate(fn, ...args),
        waitFor: (fn, ...args) => page.evaluate(until(fn, args)),
        async type(text) {
            for (const { key, held } of keyPresses(text)) {
                for (const name of held) {
                    await page.keyboard.down(name);
                }
                await page.keyboard.press(key);
                for (const name of held.reverse()) {
                    await page.keyboard.up(name);
                }
            }
        },
        // A key pressed and held, which repeats when pressed again, and let go.
        down: (key) => page.keyboard.down(key),
        up: (key) => page.keyboard.up(key),
        // Chromium's own input method entry (CDP's Input.insertText); in
        // Firefox, the editing command an input method's text takes.
        async ime(text) {
            if (engine === 'chromium') {
                await page.keyboard.sendCharacter(text);
            } else {
                await page.evaluate((t) => document.execCommand('insertText', false, t), text);
            }
        },
        click: (selector) => page.click(selector),
        // Chromium: a drag from another program, as the browser gets it,
        // dropped on the element (pointIn), which the browser acts
        // on as on a real one (a drop the page does not take on the screen
        // is lost, one on the line goes where it falls).
        async drop(selector, items) {
            if (engine !== 'chromium') {
                await page.evaluate(drop, selector, items);
                return;
            }
            const [x, y] = pointIn(selector, await (await page.$(selector)).boundingBox());
            const cdp = await page.createCDPSession();
            const data = { items: Object.entries(items).map(([mimeType, value]) => ({ mimeType, data: value })), dragOperationsMask: 1 };
            for (const type of ['dragEnter', 'dragOver', 'drop']) {
                await cdp.send('Input.dispatchDragEvent', { type, x, y, data });
            }
            await cdp.detach();
        },
        async drag(selector) {
            const box = await (await page.$(selector)).boundingBox();
            await page.mouse.move(box.x + 2, box.y + 8);
            await page.mouse.down();
            await page.mouse.move(box.x + 150, box.y + 8, { steps: 5 });
            await page.mouse.up();
        },
        async tap(selector) {
            const [x, y] = pointIn(selector, await (await page.$(selector)).boundingBox());
            await page.touchscreen.tap(x, y);
        },
        async mouse(selector) {
            const [x, y] = pointIn(selector, await (await page.$(selector)).boundingBox());
            await page.mouse.click(x, y);
        },
        mouseAt: (x, y) => page.mouse.click(x, y),
        async size(viewport) {
            // Firefox ESR 140 sets the size but has no screen orientation to set with it.
            await page.setViewport({ width: viewport.width, height: viewport.height,
                hasTouch: Boolean(viewport.touch), isMobile: engine === 'chromium' && Boolean(viewport.touch) })
                .catch((error) => {
                    if (!/unknown command emulation\.setScreenOrientationOverride/.test(error.message)) {
                        throw error;
                    }
                });
        },
        beforeLoad: (fn, ...args) => page.evaluateOnNewDocument(fn, ...args),
        // puppeteer's emulateMediaFeatures knows no forced-colors.
        forcedColors: async (on) => (await page.createCDPSession()).send('Emulation.setEmulatedMedia',
            { features: [{ name: 'forced-colors', value: on ? 'active' : 'none' }] }),
        printMedia: (on) => page.emulateMediaType(on ? 'print' : null),
        scripting: (on) => page.setJavaScriptEnabled(on),
        // The names (or, what 'role', the roles) in Chromium's accessibility
        // tree, as a screen reader gets them.
        async accessibleNames(what = 'name') {
            if (engine !== 'chromium') {
                return null;
            }
            const names = [];
            const walk = (node) => {
                names.push(node[what] ?? '');
                (node.children ?? []).forEach(walk);
            };
            walk(await page.accessibility.snapshot({ interestingOnly: false }));
            return names;
        },
        close: async () => { await browser.close(); rmSync(folder, { recursive: true, force: true }); },
        kill() {
            process.kill(-browser.process().pid, 'SIGKILL');
            rmSync(folder, { recursive: true, force: true });
        },
    };
}

// WebKitGTK: WebKitWebDriver on a free port, starting Debian's MiniBrowser
// in its automation mode, spoken to with node's fetch.
async function webDriverBrowser() {
    // Debian keeps it in the architecture's library folder.
    const minibrowser = readdirSync('/usr/lib').map((folder) => join('/usr/lib', folder, 'webkit2gtk-4.1', 'MiniBrowser'))
        .find((path) => existsSync(path));
    if (!minibrowser) {
        throw new Error('no MiniBrowser in /usr/lib/*/webkit2gtk-4.1');
    }
    const port = 20000 + Math.floor(Math.random() * 20000);
    // With the MiniBrowser it starts, in a process group of its own.
    const driver = spawn(executable, [`--port=${port}`], { stdio: 'ignore', detached: true });
    keeper.group(driver);
    const stop = (signal = 'SIGTERM') => process.kill(-driver.pid, signal);
    const base = `http://127.0.0.1:${port}`;
    async function call(method, path, body) {
        const response = await fetch(base + path, {
            method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body),
        });
        const reply = await response.json();
        if (!response.ok) {
            throw new Error(`WebDriver ${path}: ${reply.value?.message ?? response.status}`);
        }
        return reply.value;
    }
    let session = null;
    for (let tries = 0; !session; ++tries) {
        try {
            session = await call('POST', '/session', { capabilities: { alwaysMatch: {
                'webkitgtk:browserOptions': { binary: minibrowser, args: ['--automation'] } } } });
        } catch (error) {
            if (tries === 50 || !/fetch failed/.test(error.message)) {
                stop();
                throw error;
            }
            await new Promise((done) => { setTimeout(done, 100); });
        }
    }
    const at = `/session/${session.sessionId}`;
    const run = (fn, ...args) => call('POST', `${at}/execute/sync`, {
        script: typeof fn === 'string' ? `return ${fn}` : `return (${fn}).apply(null, arguments)`, args });
    const keys = { Enter: '\uE007', Backspace: '\uE003', Tab: '\uE004', Shift: '\uE008', Control: '\uE009',
        End: '\uE010', Home: '\uE011', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
        Delete: '\uE017', PageUp: '\uE00E', PageDown: '\uE00F', Alt: '\uE00A', Meta: '\uE03D' };
    const actions = (list) => call('POST', `${at}/actions`, { actions: list });
    const element = async (selector) => Object.values(await call('POST', `${at}/element`, { using: 'css selector', value: selector }))[0];
    return {
        open: (url) => call('POST', `${at}/url`, { url }),
        run,
        waitFor: (fn, ...args) => run(until(fn, args)),
        type: (text) => actions([{ type: 'key', id: 'keyboard', actions: keyPresses(text).flatMap(({ key, held }) => {
            const values = [...held, key].map((name) => keys[name] ?? name);
            return [...values.map((value) => ({ type: 'keyDown', value })),
                ...values.reverse().map((value) => ({ type: 'keyUp', value }))];
        }) }]),
        down: (key) => actions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: keys[key] ?? key }] }]),
        up: (key) => actions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyUp', value: keys[key] ?? key }] }]),
        ime: (text) => run((t) => document.execCommand('insertText', false, t), text),
        click: async (selector) => call('POST', `${at}/element/${await element(selector)}/click`, {}),
        async drag(selector) {
            const box = await run((s) => document.querySelector(s).getBoundingClientRect().toJSON(), selector);
            const [x, y] = [Math.round(box.x + 2), Math.round(box.y + 8)];
            await actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
                { type: 'pointerMove', x, y, origin: 'viewport' }, { type: 'pointerDown', button: 0 },
                { type: 'pointerMove', x: x + 148, y, origin: 'viewport', duration: 100 }, { type: 'pointerUp', button: 0 }] }]);
        },
        async mouse(selector) {
            await this.mouseAt(...pointIn(selector, await run((s) => document.querySelector(s).getBoundingClientRect().toJSON(), selector)));
        },
        mouseAt: (x, y) => actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
            { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
            { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }]),
        tap: () => { throw new Error('no touch in WebKitWebDriver'); },
        drop: (selector, items) => run(drop, selector, items),
        size: (viewport) => call('POST', `${at}/window/rect`, { width: viewport.width, height: viewport.height }),
        close: async () => { await call('DELETE', at).catch(() => {}); stop(); },
        kill: () => stop('SIGKILL'),
    };
}

// In the page: the screen's text, the status, and what must hold of any
// screen.
const state = () => {
    return {
        screen: document.getElementById('screen').textContent,
        status: document.getElementById('status').textContent,
        animations: document.getAnimations().length,
        sideways: document.documentElement.scrollWidth > document.documentElement.clientWidth,
        again: !document.getElementById('again').hidden && document.activeElement === document.getElementById('again'),
        rules: document.querySelectorAll('#screen .rule').length,
    };
};
const endsWith = (text) => document.getElementById('screen').textContent.endsWith(text) &&
    !document.getElementById('line').disabled;
// A paste as the browser makes one, of text repeated times, then rest (made
// in the page, where it is long), with the text on a clipboard of its own,
// at the line, at the time kept in pasteStart; or of a clipboard that holds
// other types (an object of each type's data), whose text a text control
// takes if it has some. Firefox hands a page's own paste event an empty
// clipboard, so there the text goes in as the editing command inserts it,
// as a paste the page did not take would.
const paste = (text, times = 1, rest = '') => {
    const data = typeof text === 'string' ? { 'text/plain': text.repeat(times) + rest } : text;
    window.pasteStart = performance.now();
    const clipboard = new DataTransfer();
    for (const [type, value] of Object.entries(data)) {
        clipboard.setData(type, value);
    }
    const line = document.getElementById('line');
    if (line.dispatchEvent(new ClipboardEvent('paste', { clipboardData: clipboard, bubbles: true, cancelable: true })) &&
        data['text/plain']) {
        line.focus();
        document.execCommand('insertText', false, data['text/plain']);
    }
};
// A composition as the page sees one, its events made by the page: no
// driver here can end a composition that Chromium's Input.imeSetComposition
// began, and Firefox and WebKit offer none. Returns whether the screen
// stayed as it was until the composition ended: its text is not the
// input method's until then.
const compose = (text) => {
    const line = document.getElementById('line');
    const screen = document.getElementById('screen').textContent;
    line.dispatchEvent(new CompositionEvent('compositionstart', { bubbles: true }));
    line.setRangeText(text, line.selectionStart, line.selectionEnd, 'end');
    line.dispatchEvent(new InputEvent('input', { inputType: 'insertCompositionText', data: text, isComposing: true, bubbles: true }));
    const kept = document.getElementById('screen').textContent === screen;
    line.dispatchEvent(new CompositionEvent('compositionend', { data: text, bubbles: true }));
    return kept;
};
// Records each key pressed with Ctrl as the page leaves it: whether it
// took the key from the browser (whose Ctrl-D opens a bookmark dialog).
const recordCommandKeys = () => {
    window.commandKeys = [];
    document.addEventListener('keydown', (event) => {
        if (event.ctrlKey && event.key !== 'Control') {
            window.commandKeys.push({ key: event.key, taken: event.defaultPrevented });
        }
    });
};
const statusIs = (text) => document.getElementById('status').textContent.startsWith(text);
// The line has the focus, and the terminal shows it: its border differs with
// the focus and without, and from the page's background.
const focusShows = () => {
    const line = document.getElementById('line');
    const border = () => getComputedStyle(document.getElementById('terminal')).borderTopColor;
    if (document.activeElement !== line) {
        return 'the line has not the focus';
    }
    const focused = border();
    line.blur();
    const unfocused = border();
    line.focus();
    const background = getComputedStyle(document.body).backgroundColor;
    return focused !== unfocused && focused !== background && focused !== 'rgba(0, 0, 0, 0)' ? ''
        : `the terminal's border is ${focused} with the focus, ${unfocused} without, on ${background}`;
};
// The line's first row is the prompt's last row, and it starts after the
// prompt with room for a character; or, where the prompt leaves no room for
// one on its row, the line starts the next row at the left edge, as a
// terminal wraps, as it does after a line end: the boxes of the screen's
// last character and of the line, after the next frame or, atOnce, as they
// are.
const onPromptRow = async (atOnce) => {
    if (!atOnce) {
        await new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(done)); });
    }
    const screen = document.getElementById('screen');
    const line = document.getElementById('line');
    const texts = document.createTreeWalker(screen, NodeFilter.SHOW_TEXT);
    let last = null;
    while (texts.nextNode()) {
        last = texts.currentNode;
    }
    const end = document.createRange();
    end.setStart(last, last.length - 1);
    end.setEnd(last, last.length);
    const rects = end.getClientRects();
    const prompt = rects[rects.length - 1];
    const box = line.getBoundingClientRect();
    const style = getComputedStyle(line);
    const start = box.left + parseFloat(style.textIndent);
    const row = parseFloat(style.lineHeight);
    const sideways = line.scrollWidth > line.clientWidth || document.documentElement.scrollWidth > document.documentElement.clientWidth;
    if (last.data.endsWith('\n')) {
        const below = screen.getBoundingClientRect().bottom;
        return Math.abs(box.top - below) <= 1 && Math.abs(start - box.left) <= 1 && !sideways ? ''
            : `the screen ends in a line end at ${below}; the line starts at ${start},${box.top}`;
    }
    const room = prompt.right + prompt.width <= box.right + 1;
    const onRow = room ? box.top <= prompt.top + 1 && box.top + row >= prompt.bottom - 1 && start >= prompt.right - 1
        : Math.abs(box.top + row / 2 - (prompt.top + prompt.bottom) / 2 - row) < row / 4 && Math.abs(start - box.left) <= 1;
    return onRow && !sideways ? ''
        : `the prompt ends at ${prompt.right},${prompt.top}-${prompt.bottom}; the line starts at ${start},${box.top} ` +
          `(row ${row}, right ${box.right}, room ${room}, sideways ${sideways})`;
};
// The line's control shows all its text, up to its maximum height, and no
// blank row: a copy of its text, laid out alike, measures the text.
const fits = async () => {
    // An engine may take a frame or more to apply a new size after it says
    // it has (Firefox, on a busy machine): the line must fit within half a
    // second, a control that is never fitted again still fails.
    let wrong = '';
    for (const started = performance.now(); performance.now() - started < 500;) {
        await new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(done)); });
        const line = document.getElementById('line');
        const style = getComputedStyle(line);
        const copy = document.createElement('div');
        copy.textContent = line.value;
        Object.assign(copy.style, { position: 'absolute', visibility: 'hidden', width: `${line.clientWidth}px`, font: style.font,
            lineHeight: style.lineHeight, textIndent: style.textIndent, whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' });
        document.body.append(copy);
        const needed = Math.min(copy.getBoundingClientRect().height, parseFloat(style.maxHeight));
        copy.remove();
        // Engines round the control's height; a blank row is a whole row.
        const hidden = line.scrollHeight > line.clientHeight + 1 && needed < parseFloat(style.maxHeight);
        if (!hidden && line.clientHeight - needed < parseFloat(style.lineHeight) / 2) {
            return '';
        }
        wrong = `the line's control is ${line.clientHeight} px high, its text ${line.scrollHeight} px; it needs ${needed} px`;
    }
    return wrong;
};
// The screen's end (the listing) and the status are in view, the screen's
// above the bar.
const endInView = async () => {
    await new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(done)); });
    const screen = document.getElementById('screen').getBoundingClientRect();
    const bar = document.getElementById('bar').getBoundingClientRect();
    const status = document.getElementById('status').getBoundingClientRect();
    return screen.bottom <= bar.top + 1 && status.bottom <= document.documentElement.clientHeight + 1 ? ''
        : `the screen ends at ${screen.bottom}, the bar starts at ${bar.top}, the status ends at ${status.bottom}`;
};
// In print media: the page's text dark on the paper's white (7:1 or more),
// every block of the screen laid out, the controls not printed.
const printed = () => {
    const luminance = (colour) => {
        const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((c) => {
            const v = c / 255;
            return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const contrast = (colour) => 1.05 / (luminance(colour) + 0.05);
    const wrong = [];
    for (const [what, colour] of [['the title', getComputedStyle(document.querySelector('h1')).color],
        ['the screen', getComputedStyle(document.getElementById('screen')).color],
        ...[...document.querySelectorAll('#screen .rule')].map((rule) => ['a rule', getComputedStyle(rule).borderTopColor])]) {
        if (contrast(colour) < 7) {
            wrong.push(`${what} is ${colour}, ${contrast(colour).toFixed(1)}:1 on white`);
        }
    }
    for (const block of document.querySelectorAll('#screen > span:not(.rule)')) {
        if (!block.checkVisibility({ contentVisibilityAuto: true })) {
            wrong.push(`a block of ${block.textContent.length} characters is not laid out`);
        }
    }
    for (const id of ['help', 'line', 'bar']) {
        if (document.getElementById(id).getClientRects().length > 0) {
            wrong.push(`#${id} is printed`);
        }
    }
    return wrong.join('; ');
};
// The page shows its notice and nothing else of the page's own.
const noticeAlone = () => {
    const shown = (element) => element.getClientRects().length > 0;
    const wrong = ['help', 'terminal', 'bar'].filter((id) => shown(document.getElementById(id))).map((id) => `#${id} is shown`);
    return [...wrong, ...shown(document.querySelector('.notice')) ? [] : ['the notice is not shown']].join('; ');
};
// Watches the screen's changes until screenChanges() says what they were:
// the texts added, and any other change (a text changed or removed: read again).
const watchScreen = () => {
    const changes = [];
    const watcher = new MutationObserver((records) => {
        for (const record of records) {
            changes.push(...[...record.addedNodes].map((node) => (node.nodeType === Node.TEXT_NODE ? node.data : `<${node.nodeName}>`)),
                ...[...record.removedNodes].map(() => 'a removal'), ...(record.type === 'characterData' ? ['a text changed'] : []));
        }
    });
    watcher.observe(document.getElementById('screen'), { subtree: true, childList: true, characterData: true });
    window.screenChanges = () => {
        changes.push(...watcher.takeRecords().length > 0 ? ['(late)'] : []);
        watcher.disconnect();
        return changes;
    };
};
// The screen's last text (an echo) is laid out, as the accessibility tree
// needs it.
const echoShown = () => {
    const texts = document.createTreeWalker(document.getElementById('screen'), NodeFilter.SHOW_TEXT);
    let last = null;
    while (texts.nextNode()) {
        last = texts.currentNode;
    }
    return last.parentElement.checkVisibility({ contentVisibilityAuto: true });
};
// The line's control, first scrolled to its top (edge 'start') or its
// bottom (edge 'end') if asked, as the mouse's wheel scrolls it: its box,
// its text's indent and row, its view of its text (scrollTop to bottom),
// its caret's row (the middle of it, from the text's top) and its last
// character's box (from the text's top left), laid out in a copy of its
// text as the control lays it out.
const lineLayout = async (edge) => {
    const line = document.getElementById('line');
    // Firefox may scroll it back to its caret in the next frame.
    for (let frames = 0; edge && frames < 3; ++frames) {
        line.scrollTop = edge === 'start' ? 0 : line.scrollHeight;
        await new Promise((done) => { requestAnimationFrame(done); });
    }
    await new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(done)); });
    const style = getComputedStyle(line);
    const copy = document.createElement('div');
    const caret = document.createElement('span');
    caret.textContent = '\u200b';
    copy.append(line.value.slice(0, line.selectionDirection === 'backward' ? line.selectionStart : line.selectionEnd), caret);
    Object.assign(copy.style, { position: 'absolute', visibility: 'hidden', width: `${line.clientWidth}px`, font: style.font,
        lineHeight: style.lineHeight, textIndent: style.textIndent, whiteSpace: style.whiteSpace, overflowWrap: style.overflowWrap,
        wordBreak: style.wordBreak });
    document.body.append(copy);
    const [origin, mark] = [copy.getBoundingClientRect(), caret.getBoundingClientRect()];
    // The last character whole: a surrogate pair is one.
    const lastCharacter = document.createElement('span');
    lastCharacter.textContent = [...line.value.slice(-2)].pop() ?? '';
    copy.replaceChildren(line.value.slice(0, line.value.length - lastCharacter.textContent.length), lastCharacter);
    const last = lastCharacter.getBoundingClientRect();
    const layout = { box: line.getBoundingClientRect().toJSON(), indent: parseFloat(style.textIndent),
        row: parseFloat(style.lineHeight), scrollTop: line.scrollTop, bottom: line.scrollTop + line.clientHeight,
        caret: (mark.top + mark.bottom) / 2 - origin.top,
        last: { left: last.left - origin.left, right: last.right - origin.left, middle: (last.top + last.bottom) / 2 - origin.top } };
    copy.remove();
    return layout;
};
// Records what the next copy or cut puts on the clipboard: the text the
// page set, or the selection in the control that the browser copies.
const watchCopy = () => {
    window.copied = null;
    const record = (event) => {
        const line = document.getElementById('line');
        window.copied = event.defaultPrevented ? event.clipboardData.getData('text/plain')
            : line.value.slice(line.selectionStart, line.selectionEnd);
    };
    document.addEventListener('copy', record, { once: true });
    document.addEventListener('cut', record, { once: true });
};
// What a drag from elsewhere carries: text, or an object of each type's data.
const dragData = (text) => (typeof text === 'string' ? { 'text/plain': text } : text);
// Where no driver can drag from outside the page: the events of a drop on
// the element selected, made by the page, which the browser does not act on.
const drop = (selector, items) => {
    const data = new DataTransfer();
    for (const [type, value] of Object.entries(items)) {
        data.setData(type, value);
    }
    const target = document.querySelector(selector);
    for (const type of ['dragenter', 'dragover', 'drop']) {
        target.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
    }
};
// The window's scroll, once it has stopped moving (a browser may scroll
// smoothly), and the height of the view.
const settledScroll = () => new Promise((done) => {
    let last = NaN, still = 0;
    const end = performance.now() + 2000;
    const look = () => {
        still = window.scrollY === last ? still + 1 : 0;
        last = window.scrollY;
        if (still >= 3 || performance.now() > end) {
            done([last, document.documentElement.clientHeight]);
        } else {
            requestAnimationFrame(look);
        }
    };
    look();
});

// The root's font size at which the screen holds columns characters (its
// paddings follow the font too), found by halving: the width of the
// screen's last character (the prompt's) measures one.
const fitColumns = (columns) => {
    const screen = document.getElementById('screen');
    const texts = document.createTreeWalker(screen, NodeFilter.SHOW_TEXT);
    let last = null;
    while (texts.nextNode()) {
        last = texts.currentNode;
    }
    const end = document.createRange();
    end.setStart(last, last.length - 1);
    end.setEnd(last, last.length);
    let [low, high] = [1, 200];
    for (let k = 0; k < 40; ++k) {
        const size = (low + high) / 2;
        document.documentElement.style.fontSize = `${size}px`;
        if (screen.getBoundingClientRect().width / end.getBoundingClientRect().width > columns) {
            low = size;
        } else {
            high = size;
        }
    }
};
// After a long write: some block far back is not laid out, and each such
// is as high as its text laid out (a copy of it, laid out alike, measures
// that); then, with every block laid out, the screen is as high as its
// text in one block: no row is cut short.
const rowsAsWrapped = () => {
    const screen = document.getElementById('screen');
    const style = getComputedStyle(screen);
    const width = screen.getBoundingClientRect().width;
    const laidOut = (text) => {
        const copy = document.createElement('div');
        copy.textContent = text;
        Object.assign(copy.style, { position: 'absolute', visibility: 'hidden', width: `${width}px`, fontFamily: style.fontFamily,
            fontSize: style.fontSize, lineHeight: style.lineHeight, whiteSpace: style.whiteSpace, overflowWrap: style.overflowWrap,
            wordBreak: style.wordBreak });
        document.body.append(copy);
        const height = copy.getBoundingClientRect().height;
        copy.remove();
        return height;
    };
    const half = parseFloat(style.lineHeight) / 2;
    const blocks = [...screen.children];
    // A block's own box is shown even when what it holds is not laid out.
    const skipped = (block) => {
        const probe = block.appendChild(document.createElement('span'));
        const shown = probe.checkVisibility({ contentVisibilityAuto: true });
        probe.remove();
        return !shown;
    };
    const far = blocks.filter(skipped);
    const wrong = far.length > 0 ? [] : ['every block is laid out'];
    for (const block of far) {
        const [height, wanted] = [block.getBoundingClientRect().height, laidOut(block.textContent)];
        if (Math.abs(height - wanted) > half) {
            wrong.push(`a block of ${block.textContent.length} characters not laid out is ${height} px high, laid out ${wanted} px`);
        }
    }
    blocks.forEach((block) => { block.style.contentVisibility = 'visible'; });
    const [height, wanted] = [screen.getBoundingClientRect().height, laidOut(screen.textContent)];
    // A block that ends within a line ends at its row's end.
    const edge = screen.getBoundingClientRect().right;
    for (const block of blocks.slice(0, -1).filter((b) => b.lastChild && !b.textContent.endsWith('\n'))) {
        const end = document.createRange();
        end.setStart(block.lastChild, block.lastChild.length - 1);
        end.setEnd(block.lastChild, block.lastChild.length);
        const box = [...end.getClientRects()].at(-1);
        if (box.right + box.width <= edge + 1) {
            wrong.push(`a block of ${block.textContent.length} characters ends at ${box.right}, its row at ${edge}`);
        }
    }
    blocks.forEach((block) => { block.style.contentVisibility = ''; });
    if (Math.abs(height - wanted) > half) {
        wrong.push(`laid out, the screen is ${height} px high, its text in one block ${wanted} px`);
    }
    return wrong.join('; ');
};
// No character of two UTF-16 units is parted between two text nodes.
const charactersWhole = () => {
    const texts = document.createTreeWalker(document.getElementById('screen'), NodeFilter.SHOW_TEXT);
    let parted = 0;
    for (let before = null; texts.nextNode(); before = texts.currentNode) {
        parted += before && /[\uD800-\uDBFF]$/.test(before.data) && /^[\uDC00-\uDFFF]/.test(texts.currentNode.data) ? 1 : 0;
    }
    return parted > 0 ? `${parted} characters are parted between two blocks` : '';
};

async function axe(browser, when) {
    const found = await browser.run(`(() => { ${axeSource}; return axe.run(document, { resultTypes: ['violations'],
        rules: { 'color-contrast-enhanced': { enabled: true } } })
        .then((r) => r.violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '))); })()`);
    if (found.length > 0) {
        throw new Error(`axe-core, ${when}: ${found.join('; ')}`);
    }
}

// A check made in the page, which returns what is wrong, or ''.
async function check(browser, fn, ...args) {
    const wrong = await browser.run(fn, ...args);
    if (wrong) {
        throw new Error(wrong);
    }
}

async function play(browser, steps, axeMidway) {
    for (const [number, action, text] of steps) {
        if (number > 0) {
            await browser.waitFor(endsWith, prompt(number));
        }
        if (axeMidway && number === 3 && action === 'type') {
            await axe(browser, 'in the middle');
            await check(browser, focusShows);
        }
        if (action === 'type') {
            await browser.type(text);
        } else if (action === 'ime') {
            await browser.ime(text);
        } else if (action === 'paste') {
            await browser.run(paste, text);
        } else if (action === 'compose') {
            if (!(await browser.run(compose, text))) {
                throw new Error(`the line was sent before the composition of ${JSON.stringify(text)} ended`);
            }
        } else if (['click', 'tap', 'mouse', 'drag'].includes(action)) {
            await browser[action](text);
        } else if (action === 'key-down' || action === 'key-up') {
            await browser[action === 'key-down' ? 'down' : 'up'](text);
        } else if (action === 'activate') {
            // As a screen reader presses a button: a click event, with no key.
            await browser.run(() => document.activeElement.click());
        } else if (action === 'key') {
            await browser.run((init) => document.activeElement.dispatchEvent(
                new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true })), text);
        } else if (action === 'edit') {
            await browser.run((inputType) => document.getElementById('line').dispatchEvent(
                new InputEvent('beforeinput', { inputType, bubbles: true, cancelable: true })), text);
        } else if (action === 'edit-menu') {
            // As a browser does: a beforeinput, then, unless the page took it, the engine's own.
            await browser.run((type) => {
                const line = document.getElementById('line');
                if (line.dispatchEvent(new InputEvent('beforeinput', { inputType: type, bubbles: true, cancelable: true }))) {
                    document.execCommand(type === 'historyUndo' ? 'undo' : 'redo');
                }
            }, text);
        } else if (action === 'own') {
            // The engine's own undo or redo, with no beforeinput, as an engine that asks the page nothing.
            await browser.run((command) => document.execCommand(command), text);
        } else if (action === 'start-module') {
            await browser.run(() => window.startModule());
        } else if (action === 'check-selected') {
            if (!(await browser.run(() => {
                const selection = document.getSelection();
                return !selection.isCollapsed && document.getElementById('screen').contains(selection.getRangeAt(0).commonAncestorContainer);
            }))) {
                throw new Error('nothing on the screen is selected');
            }
        } else if (action === 'pause') {
            await new Promise((done) => { setTimeout(done, text); });
        } else if (action === 'blur') {
            await browser.run(() => document.activeElement.blur());
        } else if (action === 'wait-end') {
            await browser.waitFor(statusIs, ended);
        } else if (action === 'wait-status') {
            await browser.waitFor(statusIs, text);
        } else if (action === 'check-row') {
            await check(browser, onPromptRow, text === 'at once');
        } else if (action === 'check-focus') {
            await check(browser, focusShows);
        } else if (action === 'check-screen-focus') {
            if (!(await browser.run(() => document.activeElement === document.getElementById('screen')))) {
                throw new Error('the screen has not the focus');
            }
        } else if (action === 'check-status') {
            const status = await browser.run(() => document.getElementById('status').textContent);
            if (status !== text) {
                throw new Error(`the status is ${JSON.stringify(status)}, not ${JSON.stringify(text)}`);
            }
        } else if (action === 'compile') {
            await browser.run(() => window.compileNow());
        } else if (action === 'text-size') {
            await browser.run((size) => { document.documentElement.style.fontSize = size; }, text);
        } else if (action === 'forced-colors') {
            await browser.forcedColors(true);
        } else if (action === 'viewport') {
            await browser.size(text);
            // Firefox takes the size a frame or more after it says it has;
            // WebKit's is the window's, not the page's.
            if (engine !== 'webkit') {
                await browser.waitFor((width, height) => innerWidth === width && innerHeight === height, text.width, text.height);
            }
        } else if (action === 'check-fit') {
            await check(browser, fits);
        } else if (action === 'check-end-in-view') {
            await check(browser, endInView);
        } else if (action === 'check-print') {
            // The focus, which leaves a control that print media hide, is put back.
            const focused = await browser.run(() => document.activeElement.id);
            await browser.printMedia(true);
            try {
                await check(browser, printed);
            } finally {
                await browser.printMedia(false);
                await browser.run((id) => document.getElementById(id)?.focus(), focused);
            }
        } else if (action === 'type-read') {
            // The text typed, then at once: it was added as one text node (the
            // next prompt may follow), no text changed or removed, laid out, and
            // in Chromium's accessibility tree.
            await browser.run(watchScreen);
            await browser.type(text);
            const changes = await browser.run(() => window.screenChanges());
            const names = browser.accessibleNames ? await browser.accessibleNames() : null;
            const echo = text.replace('\n', '');
            if (changes[0] !== text || changes.some((change) => /^a /.test(change)) || !(await browser.run(echoShown)) ||
                (names && !names.some((name) => name.includes(echo)))) {
                throw new Error(`after ${JSON.stringify(text)} the screen's changes were ${JSON.stringify(changes)}, ` +
                    `laid out ${await browser.run(echoShown)}, in the accessibility tree ${names && names.some((n) => n.includes(echo))}`);
            }
        } else if (action === 'watch-row') {
            // Where the prompt of number text is written, in that task, the
            // line is looked at (check-watched-row says where it was).
            await browser.run(`(() => {
                const onPromptRow = ${onPromptRow};
                const screen = document.getElementById('screen');
                window.rowAtPrompt = null;
                const watcher = new MutationObserver(() => {
                    if (screen.textContent.endsWith(${JSON.stringify(prompt(text))})) {
                        watcher.disconnect();
                        window.rowAtPrompt = onPromptRow(true);
                    }
                });
                watcher.observe(screen, { subtree: true, childList: true, characterData: true });
            })()`);
        } else if (action === 'check-watched-row') {
            await browser.waitFor(() => window.rowAtPrompt);
            await check(browser, () => window.rowAtPrompt);
        } else if (action === 'drop' || action === 'drop-on-line') {
            await browser.drop(action === 'drop' ? '#screen' : '#line', dragData(text));
        } else if (action === 'check-caret') {
            // The caret is on a row the line's control shows.
            const { caret, scrollTop, bottom } = await browser.run(lineLayout);
            if (!(caret >= scrollTop && caret <= bottom)) {
                throw new Error(`the caret is ${caret} px down the line's text, of which its control shows ${scrollTop} to ${bottom} px`);
            }
        } else if (action === 'copy' || action === 'cut') {
            await browser.run(watchCopy);
            await browser.type(action === 'copy' ? '{Control+c}' : '{Control+x}');
            const copied = await browser.run(() => window.copied);
            if (copied !== text) {
                throw new Error(`the ${action} took ${copied === null ? 'nothing' : `${copied.length} characters`}, ` +
                    `not the ${text.length} selected`);
            }
        } else if (action === 'line-edge') {
            // A click just before the first character the control shows, or
            // within the right quarter of its last one, wherever the
            // prompt's length puts it on its row. WebKit lays its scroll bar
            // over the control's right edge, where it takes a click 20 px
            // in: a last character there is clicked on its left, and the
            // caret moved past it.
            const { box, indent, scrollTop, row, last } = await browser.run(lineLayout, text);
            const quarter = (last.right - last.left) / 4;
            const clear = box.left + last.right - quarter < box.right - 25;
            await browser.mouseAt(...(text === 'start' ? [box.left + indent + 1, box.top + row / 2]
                : [box.left + (clear ? last.right - quarter : last.left + quarter), box.top + last.middle - scrollTop]));
            if (text === 'end' && !clear) {
                await browser.type('{ArrowRight}');
            }
        } else if (action === 'check-page-keys') {
            // Each by the view above the bar less a row, which a browser's
            // own scroll by a page is not; with Alt, Ctrl or Meta, not at all.
            const [bottom] = await browser.run(settledScroll);
            const page = await browser.run(() => document.documentElement.clientHeight - document.getElementById('bar').offsetHeight -
                parseFloat(getComputedStyle(document.getElementById('screen')).lineHeight));
            const scrolls = [];
            for (const key of ['{PageUp}', '{PageUp}', '{Alt+PageUp}', '{Control+PageUp}', '{Meta+PageUp}', '{PageDown}',
                '{Alt+PageDown}', '{PageDown}']) {
                await browser.type(key);
                scrolls.push((await browser.run(settledScroll))[0]);
            }
            const want = [-1, -2, -2, -2, -2, -1, -1, 0].map((pages) => bottom + pages * page);
            if (scrolls.some((y, k) => Math.abs(y - want[k]) > 2)) {
                throw new Error(`from ${bottom}, PageUp twice, Alt-, Ctrl-, Meta-PageUp, PageDown, Alt-PageDown and PageDown ` +
                    `scrolled the view to ${scrolls.join(', ')}, not ${want.join(', ')}`);
            }
        } else if (action === 'columns') {
            await browser.run(fitColumns, text);
        } else if (action === 'check-rows') {
            await check(browser, rowsAsWrapped);
        } else if (action === 'check-whole-characters') {
            await check(browser, charactersWhole);
        } else if (action === 'check-separators') {
            // As many separators in Chromium's accessibility tree as rules on the screen.
            const roles = browser.accessibleNames ? await browser.accessibleNames('role') : null;
            const rules = await browser.run(() => document.querySelectorAll('#screen .rule').length);
            if (roles && !(rules > 0 && roles.filter((role) => role === 'separator').length === rules)) {
                throw new Error(`${rules} rules on the screen, ${roles.filter((role) => role === 'separator').length} separators`);
            }
        } else if (action === 'scroll-back') {
            // By the bar's height, as a mouse's wheel may.
            await browser.run(() => window.scrollBy({ top: -document.getElementById('bar').offsetHeight, behavior: 'instant' }));
            await browser.run(settledScroll);
        } else if (action === 'check-out-of-view') {
            // After the next frame: the line is still behind the bar or below it.
            const [line, bar] = await browser.run(async () => {
                await new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(done)); });
                return ['line', 'bar'].map((id) => document.getElementById(id).getBoundingClientRect().top);
            });
            if (line < bar - 1) {
                throw new Error(`the view moved to the line (at ${line}, the bar at ${bar})`);
            }
        } else if (action === 'check-in-view') {
            // After the next frame, when the page keeps it in view, above
            // End input and the status, which are in view too.
            const inView = await browser.run(async () => {
                await new Promise((done) => { requestAnimationFrame(() => requestAnimationFrame(done)); });
                const box = document.getElementById('line').getBoundingClientRect();
                const status = document.getElementById('status').getBoundingClientRect();
                const end = document.getElementById('end').getBoundingClientRect();
                return box.top >= -1 && box.bottom <= status.top + 1 && status.top >= 0 && end.bottom <= window.innerHeight + 1;
            });
            if (!inView) {
                throw new Error('the line being typed, the status or End input is out of view');
            }
        }
    }
}

// Waits until the page at url, still loading, has given its line the focus.
async function lineFocusedWhileLoading(browser, url) {
    const typable = (at) => location.href === at && document.readyState !== 'complete' &&
        document.activeElement === document.getElementById('line');
    for (let tries = 0; !(await browser.run(typable, url).catch(() => false)); ++tries) {
        if (tries === 1000) {
            throw new Error('the line has not the focus while the page loads');
        }
        await new Promise((done) => { setTimeout(done, 10); });
    }
}

// Opens the page on a holding server and types text while it loads, with
// the focus where the page puts it: the status says it is loading, and
// nothing is on the screen yet. Then lets the page load.
async function typeAhead(browser, slow, text) {
    slow.hold();
    try {
        // No script of the page runs until release, so what the line holds
        // then is the browser's own doing: on a busy machine Firefox has
        // dropped the first key typed into a page that had only just taken
        // the focus. Such a load is made again; the page is tested on what
        // its line holds when its scripts come.
        for (let loads = 1; ; ++loads) {
            const loaded = browser.openEarly(slow.url);
            // A case that fails before the load leaves it to fail on its own.
            loaded.catch(() => {});
            await lineFocusedWhileLoading(browser, slow.url);
            await browser.type(text);
            const early = await browser.run(state);
            const held = await browser.run(() => document.getElementById('line').value);
            if (early.screen !== '' || !/^Loading/.test(early.status)) {
                throw new Error(`while loading, the screen is ${JSON.stringify(early.screen)}, the status ${JSON.stringify(early.status)}`);
            }
            if (held === text) {
                slow.release();
                await loaded;
                return;
            }
            if (loads === 3) {
                throw new Error(`in ${loads} loads, the browser's line took ${JSON.stringify(held)} of the keys ${JSON.stringify(text)}`);
            }
            process.stderr.write(`note: ${engine} took ${JSON.stringify(held)} of the keys ${JSON.stringify(text)} before the page's scripts; loading it again\n`);
        }
    } finally {
        slow.release();
    }
}

async function runCase(browser, server, name, viewport) {
    const want = cases[name];
    if (want.noScript) {
        await browser.scripting(false);
        try {
            await browser.open(server.url());
            await check(browser, noticeAlone);
        } finally {
            await browser.scripting(true);
        }
        return;
    }
    browser.thrown?.();
    if (want.ahead) {
        await typeAhead(browser, server.slow, want.ahead);
    } else {
        await browser.open(want.file ? server.file : server.url(want.folder));
    }
    if (want.axe) {
        await browser.waitFor(endsWith, prompt(1));
        await axe(browser, 'at the start');
    }
    if (want.taken) {
        await browser.run(recordCommandKeys);
    }
    await play(browser, want.steps, want.axe);
    await browser.waitFor(statusIs, want.status ? 'scores ' : ended);
    const got = await browser.run(state);
    const problems = [];
    const kept = want.taken ? (await browser.run(() => window.commandKeys)).filter((key) => !key.taken) : [];
    if (kept.length > 0) {
        problems.push(`the browser's own action was not prevented for ${kept.map((key) => key.key).join(', ')}`);
    }
    const thrown = browser.thrown?.() ?? [];
    if (thrown.length > 0) {
        problems.push(`the page threw ${thrown.join('; ')}`);
    }
    if (got.screen !== want.screen) {
        // Split once: a screen of a mebibyte split at each character would take minutes.
        const wanted = [...want.screen];
        const at = [...got.screen].findIndex((c, k) => c !== wanted[k]);
        problems.push(`the screen differs at character ${at}: ${JSON.stringify(got.screen.slice(Math.max(0, at - 40), at + 40))} ` +
            `should be ${JSON.stringify(want.screen.slice(Math.max(0, at - 40), at + 40))}`);
    }
    if (want.status ? !want.status.test(got.status) : got.status !== ended) {
        problems.push(`the status is ${JSON.stringify(got.status)}`);
    }
    if (got.rules !== (want.runs ?? 1) - 1) {
        problems.push(`${got.rules} rules between runs`);
    }
    if (!got.again) {
        problems.push('Run again is not shown with the focus');
    }
    if (got.animations > 0 || got.sideways) {
        problems.push(`${got.animations} animations; sideways scroll ${got.sideways} at ${viewport.width} px`);
    }
    if (problems.length > 0) {
        throw new Error(problems.join('; '));
    }
    if (want.axe) {
        await axe(browser, 'at the end');
    }
}

const start = () => (engine === 'webkit' ? webDriverBrowser() : puppeteerBrowser());

// What the screen and the status show, for a failure's message: the
// screen's last characters, as many as a few rows of its lines.
async function shown(browser) {
    const got = await within(2000, browser.run(state)).catch(() => null);
    if (!got) {
        return 'the page does not answer';
    }
    const tail = [...got.screen].slice(-400).join('');
    return `the status is ${JSON.stringify(got.status)}; the screen (${got.screen.length} characters) ` +
        `ends ${JSON.stringify(tail)}`;
}

// A promise's value, or a failure once ms have passed.
function within(ms, promise) {
    let timer;
    const late = new Promise((_, fail) => {
        timer = setTimeout(() => fail(new Error(`the case took more than its ${caseTime / 1000} s`)), ms);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

async function runCases() {
    const names = chosen.length > 0 ? chosen : Object.keys(cases);
    const unknown = names.filter((name) => !cases[name]);
    if (unknown.length > 0) {
        throw new Error(`no case ${unknown.join(', ')}; the cases are ${Object.keys(cases).join(', ')}`);
    }
    const server = await serve();
    let browser = await start();
    let passed = 0, failed = 0;
    try {
        // WebKitWebDriver offers no touch and no phone's viewport; its
        // narrowest window is about 450 pixels wide, which stands for narrow.
        const sizes = engine === 'webkit' ? [['desktop', desktop], ['narrow', narrow]]
            : [['desktop', desktop], ['phone', phone], ['narrow', narrow]];
        for (const [label, viewport] of sizes) {
            if (firstFailure && failed > 0) {
                break;
            }
            await browser.size(viewport);
            const here = (n) => (label === 'desktop' ? n !== 'tap' : cases[n][label]) &&
                (!cases[n].engines || cases[n].engines.includes(engine));
            for (const name of names.filter(here)) {
                // The page's waits end at the case's end, and a second
                // later the case fails whatever the page does.
                caseEnd = performance.now() + caseTime;
                const run = runCase(browser, server, name, viewport);
                try {
                    await within(caseTime + 1000, run);
                    console.log(`ok ${engine} ${label} ${name}`);
                    ++passed;
                } catch (error) {
                    console.log(`FAILED ${engine} ${label} ${name}: ${error.message}; ${await shown(browser)}`);
                    ++failed;
                    if (/took more than/.test(error.message)) {
                        // A page that never answers may hold the browser: a new one.
                        run.catch(() => {});
                        await within(5000, browser.close()).catch(() => browser.kill());
                        browser = await start();
                        await browser.size(viewport);
                    }
                } finally {
                    if (cases[name].steps.some(([, action]) => action === 'forced-colors')) {
                        await browser.forcedColors(false);
                    }
                    if (cases[name].steps.some(([, action]) => action === 'viewport')) {
                        await browser.size(viewport);
                    }
                }
                if (firstFailure && failed > 0) {
                    break;
                }
            }
        }
    } finally {
        await browser.close();
        server.stop();
        keeper.done();
    }
    console.log(`${passed} passed, ${failed} failed`);
    return failed === 0;
}

// The benchmark's figures, each read in the page with performance.now().
async function runBench() {
    const server = await serve();
    const browser = await start();
    const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
    try {
        await browser.size(desktop);
        // The first prompt, read by a watcher added before the page's own
        // script, where the driver can add one (not WebDriver's).
        const firsts = [];
        for (let run = 0; run < 3 && browser.beforeLoad; ++run) {
            if (run === 0) {
                await browser.beforeLoad((p) => {
                    new MutationObserver((records, observer) => {
                        const screen = document.getElementById('screen');
                        if (screen && screen.textContent.endsWith(p)) {
                            window.firstPromptAt = performance.now();
                            observer.disconnect();
                        }
                    }).observe(document, { subtree: true, childList: true, characterData: true });
                }, prompt(1));
            }
            caseEnd = performance.now() + caseTime;
            await browser.open(`${server.url()}?run=${run}`);
            await browser.waitFor(() => window.firstPromptAt !== undefined);
            firsts.push(await browser.run(() =>
                window.firstPromptAt - performance.getEntriesByType('navigation')[0].loadEventStart));
        }
        const pasted = async (...text) => {
            caseEnd = performance.now() + caseTime;
            await browser.open(server.url());
            await browser.waitFor(endsWith, prompt(1));
            await browser.run(paste, ...text);
            await browser.waitFor(statusIs, ended);
            // The listing is laid out, as it is before it shows. Chromium
            // also tells the script heap's size, after a paste and at load.
            return browser.run(() => [document.body.offsetHeight && performance.now() - window.pasteStart,
                performance.memory ? performance.memory.usedJSHeapSize : null]);
        };
        const lines = Array.from({ length: 10000 }, (_, k) => `${k % 100}\n`).join('');
        if (firsts.length > 0) {
            console.log(`first-prompt ${median(firsts).toFixed(1)}`);
        }
        const [, loaded] = await browser.run(() => [0, performance.memory ? performance.memory.usedJSHeapSize : null]);
        const [mebibyteTime, heap] = await pasted(`${mebibyte}${'\n1'.repeat(answers.length - 1)}\n`);
        console.log(`paste-mebibyte ${mebibyteTime.toFixed(0)}`);
        console.log(`paste-lines ${(await pasted(lines))[0].toFixed(0)}`);
        // 10 MiB, on one line and in lines of 80 characters.
        console.log(`paste-10-mebibytes ${(await pasted('9', 10 << 20, '\n1\n2\n3\n'))[0].toFixed(0)}`);
        console.log(`paste-10-mebibytes-lines ${(await pasted(`${'9'.repeat(79)}\n`, (10 << 20) / 80))[0].toFixed(0)}`);
        // Each key after a paste of 1 MiB with no line end, from its keydown
        // to the next frame drawn: the median of five keys.
        caseEnd = performance.now() + caseTime;
        await browser.open(server.url());
        await browser.waitFor(endsWith, prompt(1));
        await browser.run(paste, '9', 1 << 20);
        await browser.run(() => {
            window.keyCosts = [];
            document.getElementById('line').addEventListener('keydown', () => {
                const start = performance.now();
                requestAnimationFrame(() => setTimeout(() => window.keyCosts.push(performance.now() - start), 0));
            }, true);
        });
        for (let key = 1; key <= 5; ++key) {
            await browser.type(String(key));
            await browser.waitFor((count) => window.keyCosts.length === count, key);
        }
        console.log(`key-after-mebibyte ${median(await browser.run(() => window.keyCosts)).toFixed(0)}`);
        if (heap !== null) {
            console.log(`heap-growth ${((heap - loaded) / 1048576).toFixed(1)}`);
        }
    } finally {
        await browser.close();
        server.stop();
        keeper.done();
    }
    return true;
}

const ok = await (bench ? runBench() : runCases()).catch((error) => {
    console.log(`FAILED ${engine}: ${error.message}`);
    return false;
});
process.exitCode = ok ? 0 : 1;
