import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { open_page, results, set_fen, start_browser, state, wait_for_state } from './browser.js';

let session;
before(async () => (session = await start_browser()));
after(async () => session?.close());

const middlegame = 'r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8';

async function start(page) {
    await page.click('#analyse');
    await wait_for_state(page, (s) => s.analysis.running, { what: 'the analysis running' });
}

test('analysis shows lines that deepen, in SAN with a score, and "stop" brings "bestmove" within 200 ms', async () => {
    const { page, problems } = await open_page(session);
    await set_fen(page, middlegame);
    await start(page);
    const first = await wait_for_state(page, (s) => s.analysis.lines.length > 0, {
        what: 'a line',
    });
    const deeper = await wait_for_state(
        page,
        (s) => s.analysis.depth >= first.analysis.depth + 2 && s.analysis.depth >= 6,
        { timeout: 60000, what: 'deeper lines' },
    );
    assert.ok(deeper.analysis.nps > 0);
    const shown = await page.textContent('#lines li');
    // "+0.35  depth 7  8. Bd3 dxc4 9. Bxc4 …"
    assert.match(shown, /^[+-]?\d+\.\d\d\s*depth \d+\s*8\. [NBRQK]?[a-h]?[1-8]?x?[a-h][1-8]/);
    assert.ok(await page.isVisible('#board svg.cg-shapes g'), 'the best move is drawn as an arrow');
    assert.notEqual(
        await page.evaluate(() => document.querySelector('#eval-fill').style.height),
        '',
    );

    // Some more seconds of thought, so that the stop lands deep in a search.
    await page.waitForTimeout(2000);
    await page.screenshot({ path: join(results, 'analysis.png') });
    await page.click('#analyse');
    const stopped = await wait_for_state(page, (s) => !s.analysis.running, {
        timeout: 5000,
        what: 'bestmove',
    });
    assert.match(stopped.analysis.bestmove, /^[a-h][1-8][a-h][1-8][qrbn]?$/);
    console.log(`# stop latency in the browser: ${stopped.analysis.stop_latency.toFixed(1)} ms`);
    assert.ok(
        stopped.analysis.stop_latency <= 200,
        `stop took ${stopped.analysis.stop_latency} ms`,
    );
    assert.deepEqual(problems, []);
    await page.close();
});

test('MultiPV 3 shows three lines', async (t) => {
    const { page, problems } = await open_page(session);
    const options = (await state(page)).engine.options;
    if (!options.includes('MultiPV')) {
        t.skip('the engine announces no MultiPV option');
        return page.close();
    }
    await set_fen(page, middlegame);
    await page.selectOption('#multipv', '3');
    await start(page);
    const current = await wait_for_state(
        page,
        (s) => s.analysis.lines.length === 3 && s.analysis.lines.every((line) => line.depth >= 4),
        { timeout: 60000, what: 'three lines' },
    );
    assert.equal(
        new Set(current.analysis.lines.map((line) => line.pv[0])).size,
        3,
        'three different first moves',
    );
    assert.equal(await page.locator('#lines li').count(), 3);
    assert.ok(current.engine.sent.includes('setoption name MultiPV value 3'));
    await page.click('#analyse');
    await wait_for_state(page, (s) => !s.analysis.running, { timeout: 5000, what: 'bestmove' });
    assert.deepEqual(problems, []);
    await page.close();
});

test('a mate in one shows "#1", from either side', async () => {
    const { page, problems } = await open_page(session);
    for (const [fen, mate, best] of [
        ['6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1', '#1', 'd1d8'],
        ['3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1', '#-1', 'd8d1'],
    ]) {
        await set_fen(page, fen);
        await start(page);
        // The engine ends its own search at a mate; a stop is sent only if it has not.
        const current = await wait_for_state(
            page,
            (s) => s.analysis.lines.length > 0 && s.analysis.lines[0].score.mate !== undefined,
            { what: 'a mate score' },
        );
        assert.equal(current.analysis.lines[0].pv[0], best);
        assert.match(await page.textContent('#lines li .score'), new RegExp(`^${mate}$`));
        assert.equal(await page.textContent('#eval-text'), mate);
        if (current.analysis.running) await page.click('#analyse');
        await wait_for_state(page, (s) => !s.analysis.running, { what: 'bestmove' });
        assert.equal((await state(page)).analysis.bestmove, best);
    }
    assert.deepEqual(problems, []);
    await page.close();
});

test('a position set by FEN, by PGN or by moves on the board is the one the engine is sent', async () => {
    const { page, problems } = await open_page(session);
    await set_fen(page, 'this is no FEN');
    assert.match(await page.textContent('#status'), /^Not a usable FEN/);

    await page.fill('#pgn', '[Event "?"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 *');
    await page.click('#load-pgn');
    let current = await state(page);
    assert.deepEqual(current.moves, ['e4', 'e5', 'Nf3', 'Nc6', 'Bb5']);
    await start(page);
    await wait_for_state(page, (s) => s.analysis.lines.length > 0, { what: 'a line' });
    current = await state(page);
    assert.ok(current.engine.sent.includes('position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5'));
    // A move on the board while analysing: the analysis follows the new position.
    const { click_move } = await import('./browser.js');
    await click_move(page, 'a7a6');
    current = await wait_for_state(
        page,
        (s) => s.analysis.running && s.analysis.fen.includes(' w ') && s.analysis.lines.length > 0,
        { what: 'the analysis of the new position' },
    );
    assert.ok(
        current.engine.sent.includes('position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6'),
    );
    await page.click('#analyse');
    await wait_for_state(page, (s) => !s.analysis.running, { what: 'bestmove' });

    await page.fill('#pgn', '1. e4 e5 2. Qh5 Ke7 3. Qxe5#');
    await page.click('#load-pgn');
    assert.match(await page.textContent('#status'), /^Checkmate: White wins/);
    await page.fill('#pgn', '1. e4 e5 2. Ke3');
    await page.click('#load-pgn');
    assert.match(await page.textContent('#status'), /^Not a usable PGN/);
    assert.deepEqual(problems, []);
    await page.close();
});
