import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { click_move, start_browser, state, wait_for_state } from './browser.js';

let session;
before(async () => (session = await start_browser()));
after(async () => session?.close());

async function open_at(fragment) {
    const page = await session.browser.newPage({ viewport: { width: 1200, height: 820 } });
    const problems = [];
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    await page.goto(session.address + fragment);
    await page.waitForSelector('body[data-engine="ready"]', { timeout: 30000 });
    return { page, problems };
}

const start = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

test('an address with #fen= or #pgn= opens that board, and the address follows the board', async () => {
    const fen = 'r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4';
    let { page, problems } = await open_at(`#fen=${encodeURIComponent(fen)}`);
    let current = await state(page);
    assert.equal(current.mode, 'analyse');
    assert.equal(current.fen, fen);
    await page.close();

    ({ page, problems } = await open_at(
        `#pgn=${encodeURIComponent('1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *')}`,
    ));
    current = await state(page);
    assert.deepEqual(current.moves, ['e4', 'e5', 'Nf3', 'Nc6', 'Bb5', 'a6']);
    // A move on the board, then the address reopened: the same game.
    await click_move(page, 'b5a4');
    await wait_for_state(page, (s) => s.moves.length === 7, { what: 'the move on the board' });
    const address = await page.evaluate(() => location.href);
    assert.match(
        decodeURIComponent(address.split('#')[1]),
        /^pgn=1\. e4 e5 2\. Nf3 Nc6 3\. Bb5 a6 4\. Ba4 \*$/,
    );
    await page.goto('about:blank');
    await page.goto(address);
    await page.waitForSelector('body[data-engine="ready"]');
    current = await state(page);
    assert.deepEqual(current.moves, ['e4', 'e5', 'Nf3', 'Nc6', 'Bb5', 'a6', 'Ba4']);
    // An address changed by hand is read at once.
    await page.evaluate(
        (f) => (location.hash = `#fen=${encodeURIComponent(f)}`),
        '8/8/8/4k3/8/8/8/4K2R w K - 0 1',
    );
    current = await wait_for_state(page, (s) => s.fen === '8/8/8/4k3/8/8/8/4K2R w K - 0 1', {
        what: 'the new position',
    });
    assert.deepEqual(current.moves, []);
    assert.deepEqual(problems, []);
    await page.close();
});

test('a garbage fragment opens the start position with a message, at opening and when changed', async () => {
    for (const garbage of [
        '#nonsense',
        '#fen=this%20is%20no%20fen',
        '#pgn=1.%20e4%20e5%202.%20Ke3',
        '#fen=%E0%A4%A',
    ]) {
        const { page, problems } = await open_at(garbage);
        const current = await state(page);
        assert.equal(current.fen, start, garbage);
        assert.match(
            await page.textContent('#status'),
            /^The address holds no usable board \(.+\): the start position instead$/,
            garbage,
        );
        assert.deepEqual(problems, [], garbage);
        await page.close();
    }
    const { page, problems } = await open_at(
        `#fen=${encodeURIComponent('8/8/8/4k3/8/8/8/4K2R w K - 0 1')}`,
    );
    await page.evaluate(() => (location.hash = '#pgn=%%%'));
    const current = await wait_for_state(page, (s) => s.fen === start, {
        what: 'the start position',
    });
    assert.equal(current.mode, 'analyse');
    assert.match(await page.textContent('#status'), /encoding is broken/);
    // The page works on: a move on the board.
    await click_move(page, 'e2e4');
    await wait_for_state(page, (s) => s.moves.length === 1 && s.moves[0] === 'e4', {
        what: 'e4 on the board',
    });
    assert.deepEqual(problems, []);
    await page.close();
});
