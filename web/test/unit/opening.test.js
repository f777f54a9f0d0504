// The opening named from the table of openings, and the book moves it covers.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { load_table, opening_of } from '../../src/opening.js';
import { Game, repetition_key } from '../../src/rules.js';

/** @param {string} text a PGN */
function keys_of(text) {
    const game = Game.from_pgn(text).game;
    return [game.start, ...game.moves.map((played) => played.after)].map(repetition_key);
}

test('the opening is the last named position the game reaches, its moves up to there the book', async () => {
    const table = await load_table();
    const cases = [
        [
            'the Blackburne-Shilling trap',
            '1. e4 e5 2. Nf3 Nc6 3. Bc4 Nd4 4. Nxe5 Qg5 5. Nxf7 Qxg2 6. Rf1 Qxe4+ 7. Be2 Nf3# 0-1',
            { eco: 'C50', name: 'Italian Game: Blackburne-Kostić Gambit', book: 6 },
        ],
        [
            "a scholar's mate",
            '1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0',
            { eco: 'C23', name: "Bishop's Opening", book: 3 },
        ],
        // Reached by another order of moves.
        [
            "the Queen's Gambit Declined by transposition",
            '1. c4 e6 2. Nc3 d5 3. d4 *',
            { eco: 'D31', name: "Queen's Gambit Declined: Queen's Knight Variation", book: 5 },
        ],
        [
            'unnamed moves between named ones',
            '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 *',
            { eco: 'C95', name: 'Ruy Lopez: Closed, Breyer Defense, Zaitsev Hybrid', book: 20 },
        ],
    ];
    for (const [what, pgn, expected] of cases)
        assert.deepEqual(opening_of(table, keys_of(pgn)), expected, what);
    // A game that leaves the table for good does not come back into it by chance.
    const wandering = keys_of('1. e4 e5 2. Qh5 Ke7 3. Qd1 Ke8 4. Qh5 Ke7 *');
    assert.equal(opening_of(table, wandering)?.book, 3);
    assert.equal(
        opening_of(table, keys_of('[FEN "4k3/8/8/8/8/8/8/4K2R w K - 0 1"]\n\n1. Rh8+ *')),
        null,
        'no opening from an endgame',
    );
});
