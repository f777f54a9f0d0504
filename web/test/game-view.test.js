// One game shown the same everywhere: after each thing that changes the game or the point of it
// on the board, the FEN field holds the position on the board, the PGN field the game, and the
// move list its moves with that point marked.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { Game } from '../src/rules.js';
import { click_move, open_page, start_browser, state, wait_for_state } from './browser.js';

let session;
before(async () => (session = await start_browser()));
after(async () => session?.close());

// What the fields and the list show, checked against the game on the board.
async function check_shown(page, what) {
    const current = await state(page);
    const shown = await page.evaluate(() => ({
        fen: document.querySelector('#fen').value,
        pgn: document.querySelector('#pgn').value,
        moves: [...document.querySelectorAll('#moves .san')].map((move) =>
            move.textContent.replace(/[?!]+$/, ''),
        ),
        current: document.querySelector('#moves .current')?.dataset.ply ?? null,
    }));
    assert.equal(shown.fen, current.fen_shown, `${what}: the FEN field`);
    assert.deepEqual(shown.moves, current.moves, `${what}: the move list`);
    assert.equal(
        shown.current,
        current.ply ? String(current.ply) : null,
        `${what}: the move list's point`,
    );
    if (current.moves.length === 0 && current.start_fen === Game.standard().fen()) {
        assert.equal(shown.pgn, '', `${what}: the PGN field`);
    } else {
        const read = Game.from_pgn(shown.pgn);
        assert.ok('game' in read, `${what}: the PGN field reads back: ${shown.pgn}`);
        assert.deepEqual(
            read.game.moves.map((move) => move.san),
            current.moves,
            `${what}: the PGN field's moves`,
        );
        assert.equal(read.game.start_fen(), current.start_fen, `${what}: the PGN field's start`);
    }
    return current;
}

test('the FEN field, the PGN field and the move list follow the board after every change', async () => {
    const { page, problems } = await open_page(session);
    const opened = '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *';
    await page.goto(`${session.address}#pgn=${encodeURIComponent(opened)}`);
    await page.waitForSelector('body[data-engine="ready"]', { timeout: 30000 });
    let current = await check_shown(page, 'a link');
    assert.equal(current.ply, 6, 'a link opens its game at its last position');
    assert.equal(
        await page.inputValue('#fen'),
        'r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4',
    );

    await click_move(page, 'b5a4');
    await wait_for_state(page, (s) => s.moves.length === 7, { what: 'the move' });
    await check_shown(page, 'a move');
    await page.click('#analysis-back');
    current = await check_shown(page, 'a take-back');
    assert.equal(current.moves.length, 6);

    // A move in the list, then the arrow keys, go to other points of the game.
    await page.click('#moves [data-ply="2"]');
    current = await check_shown(page, 'a move in the list');
    assert.equal(current.ply, 2);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowLeft');
    current = await check_shown(page, 'the arrow keys');
    assert.equal(current.ply, 3);
    assert.equal(current.moves.length, 6, 'going through the game keeps it whole');

    await page.fill('#fen', '8/8/8/4k3/8/8/8/4K2R w K - 0 1');
    await page.click('#set-fen');
    current = await check_shown(page, 'Set FEN');
    assert.equal(current.fen, '8/8/8/4k3/8/8/8/4K2R w K - 0 1');

    await page.fill(
        '#pgn',
        '[White "A"]\n[Black "B"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0',
    );
    await page.click('#load-pgn');
    current = await check_shown(page, 'Load PGN');
    assert.equal(current.ply, 7);
    assert.match(
        await page.inputValue('#pgn'),
        /^\[White "A"\]\n\[Black "B"\]\n\n1\. e4 e5 2\. Bc4 Nc6 3\. Qh5 Nf6 4\. Qxf7# 1-0$/,
    );

    await page.click('#tab-review');
    await page.selectOption('#review-strength', { label: '1 M positions a move' });
    await page.click('#review-this');
    await wait_for_state(page, (s) => s.review.complete, { timeout: 60000, what: 'the review' });
    current = await check_shown(page, 'a review');
    assert.equal(current.ply, 0);
    await page.keyboard.press('End');
    await page.keyboard.press('ArrowLeft');
    current = await check_shown(page, 'the arrow keys in the review');
    assert.equal(current.ply, 6);
    assert.equal(await page.textContent('#moves .current'), 'Nf6??');

    await page.click('#moves [data-ply="4"]');
    await page.click('#review-analyse');
    current = await check_shown(page, 'Analyse from here');
    assert.equal(current.mode, 'analyse');
    assert.deepEqual(current.moves, ['e4', 'e5', 'Bc4', 'Nc6']);
    assert.deepEqual(problems, []);
    await page.close();
});
