// SPDX-License-Identifier: MIT
// Mutation testing of the page's script, web/scores.js, for a developer (CI
// does not run it): StrykerJS makes each mutant of the script and, with its
// command runner, runs this file's --mutant mode on it, which runs the page's
// tests as the build tree's ctest has them, in the order given, the page's
// cases each within a few seconds, and stops at the first that fails. A page
// has no process.env, where Stryker's switch looks for the active mutant, so
// each run makes a copy of the page whose script names the active mutant
// itself. At the end it says how many mutants each test was the first to
// tell apart (or kept waiting past Stryker's time).
//
// Usage: node tests/browser/mutation.mjs BUILD [TEST...] [-- STRYKER-OPTION...]
//   BUILD is the wasi preset's tree (build/wasi); each TEST is web.TEST:
//   wasi-layer (the WASI layer's under node), chromium, firefox or webkit
//   (wasi-layer chromium unless given); each STRYKER-OPTION goes to stryker
//   run (--concurrency 5, --mutate scores.js:100-200 for lines 100 to 200).
//   StrykerJS is installed, by tests/browser/install --dev, beside the
//   tests' modules (MODULES-mutation); the work and the report are in
//   BUILD/mutation (reports/mutation/mutation.html).
import { spawnSync } from 'node:child_process';
import { appendFileSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
// A case's time in a run of a mutant: a mutant that makes the page wait
// fails its case soon.
const caseTime = 5;

// The tests' commands, as the build tree's ctest runs them.
function testCommands(build, names) {
    const ctest = spawnSync('ctest', ['--test-dir', build, '--show-only=json-v1'], { encoding: 'utf8' });
    if (ctest.status !== 0) {
        throw new Error(`ctest --test-dir ${build} --show-only=json-v1 failed: ${ctest.stderr}`);
    }
    const { tests } = JSON.parse(ctest.stdout);
    return names.map((name) => {
        const test = tests.find((t) => t.name === `web.${name}`);
        if (!test || !test.command.some((word) => /(page|wasi)-test\.mjs$/.test(word))) {
            throw new Error(`${build} has no test web.${name} that runs the page's tests`);
        }
        return { name, command: test.command };
    });
}

// The run of one mutant, in Stryker's sandbox: the page, copied with its
// script, names the active mutant before the mutants' switch first looks.
function runMutant() {
    const { web, commands, log } = JSON.parse(readFileSync('tests.json', 'utf8'));
    const mutant = process.env.__STRYKER_ACTIVE_MUTANT__;
    const page = mkdtempSync(join(process.cwd(), 'page-'));
    try {
        for (const file of ['index.html', 'scores.css', 'scores-module.js']) {
            copyFileSync(join(web, file), join(page, file));
        }
        const active = `globalThis.__stryker__ = { activeMutant: ${JSON.stringify(mutant)} };\n`;
        const script = readFileSync('scores.js', 'utf8');
        const at = script.search(/^function stryNS_/m);
        writeFileSync(join(page, 'scores.js'), script.slice(0, at) + active + script.slice(at));
        for (const { name, command } of commands) {
            const words = command.flatMap((word) => {
                if (word === web) {
                    return [page];
                }
                if (word === join(web, 'scores.js')) {
                    return [join(page, 'scores.js')];
                }
                return word.endsWith('page-test.mjs') ? [word, '--first-failure', `--case-time=${caseTime}`] : [word];
            });
            // Each test as it starts, so that a mutant Stryker stops is the last test's.
            appendFileSync(log, `${mutant} ${name}\n`);
            if (spawnSync(words[0], words.slice(1), { stdio: 'ignore' }).status !== 0) {
                appendFileSync(log, `${mutant} ${name} failed\n`);
                return 1;
            }
        }
        appendFileSync(log, `${mutant} passed\n`);
        return 0;
    } finally {
        rmSync(page, { recursive: true, force: true });
    }
}

function run(args) {
    const split = args.indexOf('--');
    const [build, ...names] = split < 0 ? args : args.slice(0, split);
    const options = split < 0 ? [] : args.slice(split + 1);
    if (!build || !names.every((n) => ['wasi-layer', 'chromium', 'firefox', 'webkit'].includes(n))) {
        console.error('usage: mutation.mjs BUILD [wasi-layer|chromium|firefox|webkit...] [-- STRYKER-OPTION...]');
        return 2;
    }
    const tree = resolve(build);
    const commands = testCommands(tree, names.length > 0 ? names : ['wasi-layer', 'chromium']);
    const web = join(tree, 'web');
    // An engine's test ends in the modules' folder.
    const engine = commands.find(({ name }) => name !== 'wasi-layer') ?? testCommands(tree, ['chromium'])[0];
    const modules = `${engine.command.at(-1)}-mutation`;
    if (spawnSync(join(here, 'install'), ['--dev', modules], { stdio: 'inherit' }).status !== 0) {
        return 1;
    }
    const work = join(tree, 'mutation');
    rmSync(work, { recursive: true, force: true });
    mkdirSync(work);
    copyFileSync(join(web, 'scores.js'), join(work, 'scores.js'));
    const log = join(work, 'runs.log');
    writeFileSync(join(work, 'tests.json'), JSON.stringify({ web, commands, log }));
    writeFileSync(join(work, 'stryker.config.json'), JSON.stringify({
        testRunner: 'command',
        commandRunner: { command: `"${process.execPath}" "${fileURLToPath(import.meta.url)}" --mutant` },
        mutate: ['scores.js'],
        coverageAnalysis: 'off',
        concurrency: 5,
        // Beyond the unchanged page's time: a case that waits fails by its
        // own time first.
        timeoutMS: 10000,
        reporters: ['html', 'json', 'clear-text', 'progress'],
    }, null, 4));
    const stryker = join(modules, 'node_modules', '.bin', 'stryker');
    const status = spawnSync(stryker, ['run', 'stryker.config.json', ...options], { cwd: work, stdio: 'inherit' }).status ?? 1;
    const report = join(work, 'reports', 'mutation', 'mutation.json');
    if (existsSync(log) && existsSync(report)) {
        // The test each mutant's run ended in: the one that failed, or was
        // running when Stryker stopped it (a timeout).
        const last = new Map(readFileSync(log, 'utf8').split('\n').filter(Boolean).map((line) => {
            const [id, name] = line.split(' ');
            return [id, name];
        }));
        const { mutants } = Object.values(JSON.parse(readFileSync(report, 'utf8')).files)[0];
        for (const { name } of commands) {
            const by = (status) => mutants.filter((m) => m.status === status && last.get(m.id) === name).length;
            console.log(`web.${name}: the first to tell ${by('Killed')} mutants apart; ${by('Timeout')} timed out in it`);
        }
    }
    return status;
}

process.exitCode = process.argv[2] === '--mutant' ? runMutant() : run(process.argv.slice(2));
