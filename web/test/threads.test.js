import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { open_page, set_fen, start_browser, state, wait_for_state } from './browser.js';

let isolated;
let open;
before(async () => {
    isolated = await start_browser();
    open = await start_browser({ isolated: false });
});
after(async () => {
    await isolated?.close();
    await open?.close();
});

const selected_threads = (page) =>
    page.$eval('#threads', (select) => ({
        value: Number(select.value),
        choices: [...select.options].map((option) => Number(option.value)),
    }));

// The cores stand in for the browser's; the engine offers as many threads as it was told of.
test('an isolated page searches with threads up to the cores, half of them by default; one core keeps one thread', async () => {
    const cases = [
        { cores: 4, engine_max: 4, choices: [1, 2, 3, 4], chosen: 2, note: null },
        { cores: 3, engine_max: 3, choices: [1, 2, 3], chosen: 1, note: null },
        { cores: 1, engine_max: 1, choices: null, chosen: null, note: /single core/ },
    ];
    for (const { cores, engine_max, choices, chosen, note } of cases) {
        const { page, problems } = await open_page(isolated, { cores });
        const current = await state(page);
        const what = `${cores} cores`;
        assert.equal(current.engine.option_details.Threads.max, engine_max, what);
        assert.equal(await page.isVisible('#threads-row'), choices !== null, what);
        if (choices)
            assert.deepEqual(await selected_threads(page), { value: chosen, choices }, what);
        // The engine starts at its own default, 1: a default of more is sent before any search.
        assert.equal(
            current.engine.sent.includes(`setoption name Threads value ${chosen}`),
            chosen > 1,
            what,
        );
        assert.equal(await page.isVisible('#threads-note'), note !== null, what);
        if (note) assert.match(await page.textContent('#threads-note'), note);
        assert.deepEqual(problems, [], what);
        await page.close();
    }
});

// Black's third move walks into a mate in one.
const scholar = '[White "A"]\n[Black "B"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0';

// Reviews the game at 1 M positions a move and checks that the blunder is marked with its mate.
async function review_scholar(page, timeout) {
    await page.click('#tab-review');
    await page.selectOption('#review-strength', { label: '1 M positions a move' });
    await page.click('#tab-analyse');
    await page.fill('#pgn', scholar);
    await page.click('#load-pgn');
    await page.click('#review-from-analysis');
    const done = await wait_for_state(page, (s) => s.review.complete, {
        timeout,
        what: 'the review',
    });
    const marks = done.review.verdicts.map((verdict) => verdict.mark);
    assert.equal(marks[5], '??', `3... Nf6 is the blunder: ${marks}`);
    assert.deepEqual(done.review.scores[6], { mate: 1 }, 'White mates in one after 3... Nf6');
    return done;
}

test('a review searches with the threads chosen and still finds the blunder', async () => {
    const { page, problems } = await open_page(isolated, { cores: 4 });
    await page.selectOption('#threads', '2');
    const done = await review_scholar(page, 60000);
    const sent = done.engine.sent;
    assert.equal(
        sent.filter((line) => line.startsWith('setoption name Threads')).at(-1),
        'setoption name Threads value 2',
    );
    assert.ok(
        sent.lastIndexOf('setoption name Threads value 2') < sent.indexOf('go nodes 1000000'),
        'set before the review',
    );
    assert.equal(done.review.scores.length, 8);
    assert.deepEqual(problems, []);
    await page.close();
});

// Without isolation there is no shared memory: the page runs the one-threaded engine that takes
// its commands as worker messages, and must still hear them in the middle of a search.
test('a page served without isolation runs the engine fed by messages, with one thread and a note saying why', async () => {
    const { page, problems } = await open_page(open, { cores: 4 });
    assert.equal(await page.evaluate(() => window.crossOriginIsolated), false);
    const current = await state(page);
    assert.equal(current.engine.option_details.Threads?.max ?? 1, 1);
    assert.equal(await page.isVisible('#threads-row'), false);
    assert.match(
        await page.textContent('#threads-note'),
        /One thread: .*cross-origin isolated.*did not send the headers/,
    );
    assert.equal(await page.isVisible('#unsupported'), false);

    await review_scholar(page, 90000);

    // An endless analysis ends only when "stop" reaches the search between two of its parts.
    await page.click('#tab-analyse');
    await set_fen(page, 'r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8');
    await page.click('#analyse');
    await wait_for_state(page, (s) => s.analysis.running && s.analysis.depth >= 6, {
        timeout: 60000,
        what: 'depth 6',
    });
    await page.waitForTimeout(1000);
    await page.click('#analyse');
    const stopped = await wait_for_state(page, (s) => !s.analysis.running, {
        timeout: 5000,
        what: 'bestmove',
    });
    assert.match(stopped.analysis.bestmove, /^[a-h][1-8][a-h][1-8][qrbn]?$/);
    console.log(`# stop latency without isolation: ${stopped.analysis.stop_latency.toFixed(1)} ms`);
    assert.deepEqual(problems, []);
    await page.close();
});
