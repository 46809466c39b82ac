// SPDX-License-Identifier: MIT
// The web page in a real browser, as a person uses it: the page's folder is
// served by python3 -m http.server, with no special headers, from a folder
// below the server's top (the page's URLs are relative), and every answer is
// typed key by key at the prompt the program has written. The screen's text
// is compared exactly, and so is the line that says the program has ended.
//
// Usage: node page-test.mjs BROWSER EXECUTABLE PAGE-FOLDER MODULES [CASE...]
//        node page-test.mjs --first-prompt EXECUTABLE PAGE-FOLDER MODULES
//   BROWSER is chromium or firefox; MODULES the folder whose node_modules
//   holds puppeteer-core (tests/browser/install). Without CASE, every case
//   runs. --first-prompt loads the page three times in Chromium and prints
//   the milliseconds from the load event to the first prompt on the screen,
//   each time and their median.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, symlinkSync, mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const [mode, executable, pageFolder, modules, ...chosen] = process.argv.slice(2);
if (!mode || !executable || !pageFolder || !modules) {
    console.error('usage: page-test.mjs BROWSER|--first-prompt EXECUTABLE PAGE-FOLDER MODULES [CASE...]');
    process.exit(2);
}
const puppeteer = createRequire(join(resolve(modules), 'package.json'))('puppeteer-core');
const tests = join(dirname(fileURLToPath(import.meta.url)), '..');

// The sample, as tests/sample-answers and tests/sample-output hold it, and as
// a terminal shows it: each answer echoed after its prompt.
const answers = readFileSync(join(tests, 'sample-answers'), 'utf8').split('\n').filter((a) => a !== '');
const piped = readFileSync(join(tests, 'sample-output'), 'utf8');
const prompt = (k) => `Please enter score ${k}: `;
const header = 'Please enter 4 scores as integers.\n';
const listing = (scores) => {
    const rule = '------------\n';
    return rule + scores.map((s) => `${String(s).padStart(12)}\n`).join('') + rule;
};
const sampleSession = answers.reduce((text, answer, k) => text.replace(prompt(k + 1), `${prompt(k + 1)}${answer}\n`), piped);
const ended = 'scores has ended, with exit status 0.';

// Each case: what is typed at each prompt, in order ('^D' is Ctrl-D, '\b'
// Backspace, '\n' Enter), and the whole screen at the end. A step waits for
// the prompt of its number before it types.
const cases = {
    sample: {
        steps: answers.map((answer, k) => [k + 1, `${answer}\n`]),
        screen: sampleSession,
    },
    word: {
        steps: [[1, 'abc\n']],
        screen: `${header}${prompt(1)}abc\n${prompt(2)}${prompt(3)}${prompt(4)}${listing([0, 0, 0, 0])}`,
    },
    'ctrl-d': {
        steps: [[1, '90\n'], [2, '^D']],
        screen: `${header}${prompt(1)}90\n${prompt(2)}${prompt(3)}${prompt(4)}${listing([90, 0, 0, 0])}`,
    },
    backspace: {
        steps: [[1, '95\b0\n'], [2, '7\b\b-75\n'], [3, '3\n'], [4, '100\n']],
        screen: `${header}${prompt(1)}90\n${prompt(2)}-75\n${prompt(3)}3\n${prompt(4)}100\n${listing([90, -75, 3, 100])}`,
    },
    'two-on-a-line': {
        steps: [[1, '90 75\n'], [3, '-3   100\n']],
        screen: `${header}${prompt(1)}90 75\n${prompt(2)}${prompt(3)}-3   100\n${prompt(4)}${listing([90, 75, -3, 100])}`,
    },
    'run-again': {
        steps: [[1, '^D']],
        screen: `${header}${prompt(1)}${prompt(2)}${prompt(3)}${prompt(4)}${listing([0, 0, 0, 0])}`,
        again: { steps: [[1, '1 2 3 4\n']], screen: `${header}${prompt(1)}1 2 3 4\n${prompt(2)}${prompt(3)}${prompt(4)}${listing([1, 2, 3, 4])}` },
    },
};

// The server: python3's, on a free port, with the page's folder two levels
// below its top.
async function serve() {
    const top = mkdtempSync(join(tmpdir(), 'scores-page-'));
    mkdirSync(join(top, 'any'));
    symlinkSync(resolve(pageFolder), join(top, 'any', 'folder'));
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', top], {
        stdio: ['ignore', 'pipe', 'ignore'],
    });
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
    return { url: `http://127.0.0.1:${port}/any/folder/`, stop: () => { server.kill(); rmSync(top, { recursive: true }); } };
}

// Debian's browsers, headless, with a profile of their own in a new folder:
// the network is closed, so nothing may call out.
async function launch(browser) {
    const profile = mkdtempSync(join(tmpdir(), 'scores-browser-'));
    const options = { executablePath: executable, headless: true, userDataDir: profile };
    if (browser === 'chromium') {
        options.args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync'];
        // Chromium's sandbox cannot start as root.
        if (process.getuid?.() === 0) {
            options.args.push('--no-sandbox');
        }
    } else {
        options.browser = 'firefox';
    }
    const instance = await puppeteer.launch(options);
    return { instance, close: async () => { await instance.close(); rmSync(profile, { recursive: true, force: true }); } };
}

const screenText = (page) => page.$eval('#screen', (screen) => screen.textContent);
const statusText = (page) => page.$eval('#status', (status) => status.textContent);

async function play(page, steps) {
    for (const [number, keys] of steps) {
        await page.waitForFunction((p) => document.getElementById('screen').textContent.endsWith(p),
            { timeout: 10000 }, prompt(number));
        for (let k = 0; k < keys.length; ++k) {
            if (keys.startsWith('^D', k)) {
                await page.keyboard.down('Control');
                await page.keyboard.press('d');
                await page.keyboard.up('Control');
                ++k;
            } else if (keys[k] === '\n') {
                await page.keyboard.press('Enter');
            } else if (keys[k] === '\b') {
                await page.keyboard.press('Backspace');
            } else {
                await page.keyboard.type(keys[k]);
            }
        }
    }
    await page.waitForFunction((e) => document.getElementById('status').textContent === e, { timeout: 10000 }, ended);
}

async function check(page, name, want) {
    const [screen, status] = [await screenText(page), await statusText(page)];
    if (screen !== want.screen || status !== ended) {
        throw new Error(`${name}: the screen is\n${JSON.stringify(screen)}\nand should be\n${JSON.stringify(want.screen)}\n` +
            `the status is ${JSON.stringify(status)}`);
    }
}

async function runCases(browser) {
    const names = chosen.length > 0 ? chosen : Object.keys(cases);
    const server = await serve();
    const { instance, close } = await launch(browser);
    let passed = 0, failed = 0;
    try {
        const page = await instance.newPage();
        for (const name of names) {
            const want = cases[name];
            try {
                if (!want) {
                    throw new Error(`no case ${name}; the cases are ${Object.keys(cases).join(', ')}`);
                }
                await page.goto(server.url, { waitUntil: 'load' });
                await play(page, want.steps);
                await check(page, name, want);
                if (want.again) {
                    await page.click('#again');
                    await play(page, want.again.steps);
                    await check(page, `${name}, run again`, want.again);
                }
                console.log(`ok ${browser} ${name}`);
                ++passed;
            } catch (error) {
                console.log(`FAILED ${browser} ${name}: ${error.message}`);
                ++failed;
            }
        }
    } finally {
        await close();
        server.stop();
    }
    console.log(`${passed} passed, ${failed} failed`);
    return failed === 0;
}

// The first prompt's delay after the load event, read in the page from a
// watcher that the test adds before the page's own script runs.
async function firstPrompt() {
    const server = await serve();
    const { instance, close } = await launch('chromium');
    const delays = [];
    try {
        for (let run = 0; run < 3; ++run) {
            const page = await instance.newPage();
            await page.evaluateOnNewDocument((p) => {
                new MutationObserver((records, observer) => {
                    const screen = document.getElementById('screen');
                    if (screen && screen.textContent.endsWith(p)) {
                        window.firstPromptAt = performance.now();
                        observer.disconnect();
                    }
                }).observe(document, { subtree: true, childList: true, characterData: true });
            }, prompt(1));
            await page.goto(`${server.url}?run=${run}`, { waitUntil: 'load' });
            await page.waitForFunction(() => window.firstPromptAt !== undefined, { timeout: 10000 });
            delays.push(await page.evaluate(() =>
                window.firstPromptAt - performance.getEntriesByType('navigation')[0].loadEventStart));
            await page.close();
        }
    } finally {
        await close();
        server.stop();
    }
    const median = [...delays].sort((a, b) => a - b)[1];
    console.log(`first prompt after the load event: ${delays.map((d) => d.toFixed(1)).join(', ')} ms; median ${median.toFixed(1)} ms`);
    return true;
}

const ok = await (mode === '--first-prompt' ? firstPrompt() : runCases(mode));
process.exitCode = ok ? 0 : 1;
