import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { chess960_fen } from '../src/rules.js';

import { click_move, open_page, replay, start_browser, state, wait_for_state } from './browser.js';

let session;
before(async () => (session = await start_browser()));
after(async () => session?.close());

// Start 692 is RBBQKNNR: once the two knights are out the king castles short as in standard
// chess, onto g1 with the rook on f1, and the engine writes that castling as e1h1.
const start_number = 692;

test('a Chess960 game by start number: castling done on the board, and the engine answers every move legally', async (t) => {
    const { page, problems } = await open_page(session);
    if (!(await state(page)).engine.options.includes('UCI_Chess960')) {
        t.skip('the engine announces no UCI_Chess960 option');
        return page.close();
    }
    await page.selectOption('#variant', '960');
    await page.fill('#start-number', String(start_number));
    await page.selectOption('#side', 'w');
    await page.check('#timed');
    await page.fill('#minutes', '0.25');
    await page.fill('#increment', '0.1');
    await page.click('#new-game');
    let current = await wait_for_state(page, (s) => s.play.running && s.moves.length === 0, {
        what: 'the new game',
    });
    const start_fen = chess960_fen(start_number);
    assert.equal(current.start_fen, start_fen);
    assert.equal(current.chess960, true);
    assert.equal(current.play.start_number, start_number);

    // The test's moves: both knights out, the king clicked onto its castling square, then a few
    // ordinary moves. Each waits for the engine's answer, checked against the rules.
    const moves = ['f1e3', 'g1f3', 'e1g1', 'c2c3', 'b2b3', 'h2h3'];
    for (const [index, square_move] of moves.entries()) {
        const before_count = current.moves.length;
        await click_move(page, square_move);
        current = await wait_for_state(
            page,
            (s) => !s.play.running || (s.moves.length === before_count + 2 && !s.play.thinking),
            { timeout: 60000, what: `the answer to ${square_move}` },
        );
        assert.equal(
            current.play.running,
            true,
            `the game goes on after ${square_move}: ${current.play.result_text}\n${current.engine.sent.join('\n')}\n${current.engine.log.join('\n')}`,
        );
        assert.deepEqual(current.play.errors, [], 'no move of the engine was refused');
        const replayed = replay(current.uci_moves, { fen: start_fen, chess960: true });
        assert.equal(replayed.fen(), current.fen);
        if (index === 2) {
            // The castling, in the Chess960 spelling, put the king on g1 and the rook on f1.
            assert.equal(current.uci_moves[before_count], 'e1h1');
            assert.match(current.moves[before_count], /^O-O[+#]?$/);
            const rank = current.fen.split(' ')[0].split('/')[7];
            assert.match(rank, /RK1$/, `white's back rank after castling: ${rank}`);
            assert.doesNotMatch(current.fen.split(' ')[2], /[KH]/, 'white has no castling left');
        }
    }
    // The engine was told the game is Chess960 before its first search, and was sent the
    // start position as a FEN.
    const sent = current.engine.sent;
    const variant = sent.indexOf('setoption name UCI_Chess960 value true');
    assert.ok(
        variant >= 0 && variant < sent.findIndex((line) => line.startsWith('go ')),
        sent.join('\n'),
    );
    assert.ok(
        sent.some((line) => line.startsWith(`position fen ${start_fen} moves f1e3`)),
        sent.join('\n'),
    );
    assert.doesNotMatch(await page.textContent('#status'), /error|illegal|refused/i);
    assert.deepEqual(problems, []);
    await page.close();
});
