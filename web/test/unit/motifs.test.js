// The tactic behind a line, named only where its facts hold: each motif on a small position
// where it wins something, and near-misses that look like it but must not be named.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { find_motif, is_back_rank_mate } from '../../src/motifs.js';
import { Game } from '../../src/rules.js';

/** A line: a FEN and its moves in UCI. */
function line_of(fen, moves) {
    const game = Game.from_fen(fen).game;
    for (const uci of moves) {
        const move = game.move_from_uci(uci);
        assert.ok(move, `${uci} is legal in ${game.fen()}`);
        game.play(move);
    }
    return game;
}

test('each motif is named, with what it hits, where the line wins by it', () => {
    const cases = [
        [
            'a knight fork of king and rook',
            '2r3k1/5ppp/8/3N4/8/8/5PPP/6K1 w - - 0 1',
            ['d5e7', 'g8f8', 'e7c8'],
            'fork',
            1,
            'forks the king and the rook on c8',
        ],
        [
            'a pawn fork of two pieces that take and are taken',
            '6k1/5ppp/5n2/4p3/8/3B1N2/5PPP/6K1 b - - 0 12',
            ['e5e4', 'd3e4', 'f6e4'],
            'fork',
            1,
            'forks the bishop on d3 and the knight on f3',
        ],
        [
            'a fork after a sacrifice that draws the king',
            '6k1/5ppp/4q3/8/8/3B1N2/5PPP/6K1 w - - 0 1',
            ['d3h7', 'g8h7', 'f3g5', 'h7g8', 'g5e6', 'f7e6'],
            'fork',
            3,
            'forks the king and the queen on e6',
        ],
        [
            'an absolute pin, the pinned piece attacked',
            '4k3/8/2n5/1B6/3P4/8/8/4K3 w - - 0 1',
            ['d4d5', 'e8e7', 'd5c6'],
            'pin',
            1,
            'attacks the knight on c6, pinned to the king',
        ],
        [
            'a pin made by the move',
            '3q2k1/7p/3n4/8/4P3/8/6PP/R5K1 w - - 0 1',
            ['a1d1', 'h7h6', 'e4e5', 'g8f8', 'e5d6'],
            'pin',
            1,
            'pins the knight on d6 to the queen on d8',
        ],
        [
            'a skewer of king and rook',
            'r7/8/2k5/8/8/8/8/1B2K3 w - - 0 1',
            ['b1e4', 'c6c5', 'e4a8'],
            'skewer',
            1,
            'skewers the king and the rook on a8',
        ],
        [
            'a discovered attack on the queen, with check',
            '6k1/4q2p/8/8/4N3/8/8/4R1K1 w - - 0 1',
            ['e4f6', 'g8f7', 'e1e7'],
            'discovered attack',
            1,
            'uncovers an attack by the rook on e1 on the queen on e7',
        ],
        [
            'a discovered check that takes the queen',
            '4k3/8/8/2q5/4N3/8/8/4R1K1 w - - 0 1',
            ['e4c5', 'e8f7'],
            'discovered check',
            1,
            'uncovers a check from the rook on e1',
        ],
        [
            'a double check',
            '4k3/8/3q4/8/4N3/8/8/4R1K1 w - - 0 1',
            ['e4d6', 'e8d7', 'd6f7'],
            'double check',
            1,
            'gives double check',
        ],
        [
            'a piece taken for nothing',
            '4k3/8/8/4n3/8/8/1B6/4K3 w - - 0 1',
            ['b2e5'],
            'hanging piece',
            1,
            'takes the knight on e5 for nothing',
        ],
        [
            'a mate threat that wins a rook',
            '6k1/5ppp/8/r7/8/8/5PPP/3Q2K1 w - - 0 1',
            ['d1d5', 'g7g6', 'd5a5'],
            'mate threat',
            1,
            'threatens 2.Qd8#',
        ],
        [
            'a promotion',
            '8/1P2k3/8/8/8/8/8/4K3 w - - 0 50',
            ['b7b8q', 'e7d7'],
            'promotion',
            1,
            'promotes to a queen',
        ],
    ];
    for (const [what, fen, moves, kind, at, words] of cases) {
        const found = find_motif(line_of(fen, moves));
        assert.deepEqual(
            found && { kind: found.kind, at: found.at, words: found.words },
            { kind, at, words },
            what,
        );
    }
});

test('no name where the facts do not hold or the line wins nothing by them', () => {
    const cases = [
        // Both targets defended and worth no more than the knight: a double attack that wins nothing.
        [
            'a double attack on defended pieces',
            '6k1/1p1p4/2b1b3/8/8/5N2/8/6K1 w - - 0 1',
            ['f3d4', 'g8f7', 'd4c6', 'b7c6'],
        ],
        // The rook on the e-file may move along it: attacked, not pinned (it is lost all the same).
        [
            'a "pin" of a rook along its own file',
            '4k3/7p/8/4r3/8/3P4/8/4Q1K1 w - - 0 1',
            ['d3d4', 'h7h6', 'd4e5'],
        ],
        [
            'a knight taken that was defended',
            '4k3/8/3p4/4n3/8/8/1B6/4K3 w - - 0 1',
            ['b2e5', 'd6e5'],
        ],
        ['a new queen taken at once', '1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1', ['a7a8q', 'b8a8']],
        ['a check that wins nothing', '4k3/8/8/8/8/8/8/R3K3 w - - 0 1', ['a1a8', 'e8e7']],
        ['no line', '4k3/8/8/8/8/8/8/R3K3 w - - 0 1', []],
    ];
    for (const [what, fen, moves] of cases)
        assert.equal(find_motif(line_of(fen, moves)), null, what);
});

test('a back-rank mate: by a rook or queen along the rank, the king shut in by its own pieces', () => {
    const cases = [
        ['behind its own pawns', '6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1', ['d1d8'], true],
        ['by a queen, White mated', 'q5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1', ['a8a1'], true],
        [
            'the king shut in by the enemy king, not its own pieces',
            '6k1/8/6K1/8/8/8/8/3R4 w - - 0 1',
            ['d1d8'],
            false,
        ],
        ['not a mate', '6k1/5pp1/8/8/8/8/5PPP/3R2K1 w - - 0 1', ['d1d8'], false],
    ];
    for (const [what, fen, moves, expected] of cases)
        assert.equal(is_back_rank_mate(line_of(fen, moves)), expected, what);
});
