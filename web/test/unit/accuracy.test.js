// Accuracy by lichess's published method: a move's from the chances it gave away, a side's
// from its moves' weighted and harmonic means; and the phases a game's moves fall in.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { accuracies, move_accuracy, phases_of, win_percent } from '../../src/accuracy.js';
import { Game, piece_counts } from '../../src/rules.js';

const near = (actual, expected, what) =>
    assert.ok(Math.abs(actual - expected) < 0.05, `${what}: ${actual} is not ${expected}`);

test("winning chances and a move's accuracy on lichess's curves", () => {
    near(win_percent({ cp: 0 }, 'w'), 50, 'an equal game');
    near(
        win_percent({ cp: 300 }, 'b'),
        24.9,
        'Black to move, three pawns up for Black: White has a quarter',
    );
    near(win_percent({ mate: 3 }, 'w'), 97.5, 'a mate counts as ten pawns');
    near(win_percent({ cp: 2500 }, 'w'), 97.5, 'and so does a score past ten pawns');
    const moves = [
        ['nothing given away', 60, 60, 100],
        ['chances gained', 40, 55, 100],
        ['five points', 50, 45, 80.8],
        ['ten points', 50, 40, 64.6],
        ['thirty points', 70, 40, 25.8],
        ['everything', 100, 0, 0],
    ];
    for (const [what, before, after, expected] of moves)
        near(move_accuracy(before, after), expected, what);
});

test("a side's accuracy: perfect play scores 100, a blunder pulls it down, book moves do not count", () => {
    // White's chances after each move of six: Black (moves 2, 4, 6) throws the game away at move 4.
    const wins = [50, 50, 50, 50, 90, 90, 90];
    const movers = ['w', 'b', 'w', 'b', 'w', 'b'];
    const phases = ['opening', 'opening', 'opening', 'middlegame', 'middlegame', 'endgame'];
    const counted = [true, true, true, true, true, true];
    const sides = accuracies({ wins, movers, phases, counted });
    near(sides.w.game, 100, 'White lost nothing');
    assert.deepEqual(
        [sides.w.opening, sides.w.middlegame, sides.w.endgame].map((v) => v && Math.round(v)),
        [100, 100, null],
    );
    assert.ok(sides.b.game < 50, `one move in three gave away 40 points: ${sides.b.game}`);
    near(sides.b.opening, 100, "Black's opening");
    near(sides.b.middlegame, 15.9, "Black's middlegame is that one move");
    const without_book = accuracies({
        wins,
        movers,
        phases,
        counted: [true, true, true, false, true, true],
    });
    near(without_book.b.game, 100, 'the blunder as a book move is not counted');
    assert.equal(without_book.b.middlegame, null);
});

test('the phases: the middlegame once pieces are developed or traded, the endgame with 6 pieces or fewer', () => {
    const phase_at = (fen) => phases_of([piece_counts(Game.from_fen(fen).game.start)])[0];
    const cases = [
        ['the start', 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', 'opening'],
        [
            'both sides developed but keep 4 on their first rank',
            'r2qk2r/pppbbppp/2np1n2/4p3/4P3/2NP1N2/PPPBBPPP/R2QK2R w KQkq - 0 1',
            'opening',
        ],
        [
            'castled, the queen out too',
            'r4rk1/pppbbppp/2np1n2/4p2q/4P2Q/2NP1N2/PPPBBPPP/R4RK1 w - - 0 1',
            'middlegame',
        ],
        ['ten pieces left', 'r2qkb1r/pppppppp/8/8/8/8/PPPPPPPP/R2QKB1R w KQkq - 0 1', 'middlegame'],
        ['rooks and a minor piece each', '2r3k1/5ppp/4b3/8/8/4B3/5PPP/2R3K1 w - - 0 1', 'endgame'],
    ];
    for (const [what, fen, expected] of cases) assert.equal(phase_at(fen), expected, what);
    // Once reached, a phase stays: the positions of a game never go back to the opening.
    const counts = [
        { minor_major: 14, back_rank: { w: 8, b: 8 } },
        { minor_major: 14, back_rank: { w: 3, b: 8 } },
        { minor_major: 14, back_rank: { w: 5, b: 8 } },
        { minor_major: 6, back_rank: { w: 5, b: 8 } },
    ];
    assert.deepEqual(phases_of(counts), ['opening', 'middlegame', 'middlegame', 'endgame']);
});
