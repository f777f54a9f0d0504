// quill-review, the command line's review of a file of games with the native engine: its
// annotated games are the page's, byte for byte, at the same amount of search; a broken game is
// named and skipped, the rest kept; an interrupted run goes on from its state file. The engine is
// $QUILL_ENGINE, else the checkout's build/quill (the release preset's).
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';

import { open_page, start_browser, state, wait_for_state, web_root } from './browser.js';

const cli = join(web_root, 'cli/quill-review.mjs');
const engine = process.env.QUILL_ENGINE || resolve(web_root, '../build/quill');
const folder = mkdtempSync(join(tmpdir(), 'quill-review-'));

const games = [
    '[Event "Fork"]\n[White "Fork"]\n[Black "Other"]\n[Result "*"]\n[FEN "2r3k1/5ppp/8/3N4/8/8/5PPP/6K1 w - - 0 30"]\n[SetUp "1"]\n\n30. Kf1 Kf8 *',
    '[Event "Broken"]\n[White "X"]\n[Black "Y"]\n[Result "*"]\n\n1. e4 e5 2. Ke3 *',
    '[Event "Scholar"]\n[White "Me"]\n[Black "You"]\n[Result "1-0"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0',
    '[Event "Trap"]\n[White "You"]\n[Black "Me"]\n[Result "0-1"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Nd4 4. Nxe5 Qg5 5. Nxf7 Qxg2 6. Rf1 Qxe4+ 7. Be2 Nf3# 0-1',
];
const file = join(folder, 'games.pgn');
writeFileSync(file, `${games.join('\n\n')}\n`);
const search = ['--nodes', '1000000'];

/** The annotated games of quill-review's output, one text each. */
const split = (output) => output.split(/\n(?=\[Event )/).map((one) => one.trim());

let session;
let full;
before(async () => {
    assert.ok(
        existsSync(engine),
        `the native engine ${engine} is built (cmake --preset release && cmake --build --preset release)`,
    );
    session = await start_browser();
});
after(async () => session?.close());

test('quill-review annotates a file of games as the page does, and names the broken game it skips', async () => {
    const run = spawnSync(
        process.execPath,
        [cli, '--engine', engine, ...search, '--jobs', '2', file],
        { encoding: 'utf8' },
    );
    assert.equal(run.status, 0, run.stderr);
    assert.match(run.stderr, /game 2 \(X - Y\) is skipped: move 2\. Ke3 is not legal there/);
    assert.match(
        run.stderr,
        /^game 3: Me \d+\.\d% \(0\/0\/0\) - You \d+\.\d% \(0\/0\/1\), 1-0, 4 moves$/m,
    );
    assert.match(run.stderr, /^Me: 2 games, accuracy \d+\.\d%/m);
    assert.match(run.stderr, /^3 games reviewed, 1 skipped, in \d+ s$/m);
    full = run.stdout;
    const annotated = split(run.stdout);
    assert.deepEqual(
        annotated.map((one) => /\[Event "(\w+)"\]/.exec(one)[1]),
        ['Fork', 'Scholar', 'Trap'],
    );

    const { page, problems } = await open_page(session);
    await page.click('#tab-review');
    await page.selectOption('#review-strength', { label: '1 M positions a move' });
    for (const [i, game] of [games[0], games[2], games[3]].entries()) {
        await page.click('#tab-analyse');
        await page.fill('#pgn', game);
        await page.click('#load-pgn');
        await page.click('#review-from-analysis');
        await wait_for_state(page, (s) => s.review.complete, {
            timeout: 90000,
            what: 'the review',
        });
        const [download] = await Promise.all([
            page.waitForEvent('download'),
            page.click('#review-download'),
        ]);
        assert.equal(readFileSync(await download.path(), 'utf8').trim(), annotated[i]);
    }
    assert.deepEqual(problems, []);
    await page.close();
});

// Two threads chosen, the page reviews two games at once, each by a one-thread engine of its
// own: the marks no longer hang on how the threads met, and equal quill-review's, also when a
// pause closed both engines in the middle of their games and Resume started them again.
test("the page's file review with two engines, paused and resumed, annotates the file as quill-review does", async () => {
    const { page, problems } = await open_page(session);
    await page.selectOption('#threads', '2');
    await page.click('#tab-review');
    await page.selectOption('#review-strength', { label: '1 M positions a move' });
    await page.click('#file-review summary');
    await page.fill('#file-paste', readFileSync(file, 'utf8'));
    await page.click('#file-paste-open');
    await page.click('#file-review-all');
    await wait_for_state(page, (s) => s.files.under_way.length === 2 && s.files.engines === 2, {
        timeout: 30000,
        what: 'two games under way at once',
    });
    await page.click('#file-pause');
    const paused = await state(page);
    assert.deepEqual(
        [paused.files.engines, paused.files.under_way, paused.files.paused],
        [0, [], true],
    );
    await page.click('#file-resume');
    await wait_for_state(page, (s) => s.files.reviewed.length === 3 && !s.files.running, {
        timeout: 120000,
        what: 'the file reviewed',
    });
    const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.click('#file-export'),
    ]);
    const exported = split(readFileSync(await download.path(), 'utf8'));
    assert.deepEqual(exported, split(full ?? ''));
    assert.deepEqual(problems, []);
    await page.close();
});

test('an interrupted run goes on from its state file, reviewing only what was left', async () => {
    const state = join(folder, 'state');
    const first = spawn(process.execPath, [
        cli,
        '--engine',
        engine,
        ...search,
        '--jobs',
        '1',
        '--state',
        state,
        file,
    ]);
    first.stderr.resume();
    first.stdout.resume();
    const ended = new Promise((done) => first.on('exit', done));
    const lines = () =>
        existsSync(state) ? readFileSync(state, 'utf8').split('\n').filter(Boolean).length : 0;
    while (lines() < 2) await new Promise((done) => setTimeout(done, 20));
    first.kill('SIGINT');
    assert.equal(await ended, 130);
    const kept = lines() - 1;
    assert.ok(kept >= 1 && kept < 3, `${kept} games kept`);

    const again = spawnSync(
        process.execPath,
        [cli, '--engine', engine, ...search, '--jobs', '1', '--state', state, file],
        { encoding: 'utf8' },
    );
    assert.equal(again.status, 0, again.stderr);
    assert.equal(again.stdout, full ?? again.stdout, 'the same games as a run from the start');
    assert.equal(split(again.stdout).length, 3);
    assert.match(
        again.stderr,
        new RegExp(`^quill-review: ${kept + 1}/3 games`, 'm'),
        'the first game reviewed now is the next one',
    );
    assert.equal(lines(), 4, 'each game once in the state');

    // Other settings do not take the state as theirs.
    const other = spawnSync(
        process.execPath,
        [cli, '--engine', engine, '--nodes', '2000', '--state', state, file],
        { encoding: 'utf8' },
    );
    assert.equal(other.status, 1);
    assert.match(other.stderr, /was made with other settings/);
});
