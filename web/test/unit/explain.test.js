// A marked move in one sentence: mates walked into or let slip, material lost on the expected
// line (not when the better line loses it too) with the tactic walked into, else the tactic
// missed, else the chances given away; the better line.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { explain, material_words, sentence } from '../../src/explain.js';
import { Game, material } from '../../src/rules.js';

/** A game from a FEN (or the start) and its moves in UCI. */
function game_of(fen, moves) {
    const game = fen ? Game.from_fen(fen).game : Game.standard();
    for (const uci of moves) game.play(game.move_from_uci(uci));
    return game;
}

test('the sentence names the mate, the material lost with its line, or the chances, then the better line', () => {
    const cases = [
        [
            'a mate walked into',
            game_of('', ['e2e4', 'e7e5', 'f1c4', 'b8c6', 'd1h5', 'g8f6']),
            '??',
            0.5,
            { score: { cp: -40 }, pv: ['g7g6', 'h5f3', 'g8f6', 'g1e2', 'f8g7'] },
            { score: { mate: 1 }, pv: ['h5f7'] },
            '3...Nf6?? walks into mate in one (4.Qxf7#). Better was 3...g6 4.Qf3 Nf6 5.Ne2.',
        ],
        [
            'a mate let slip',
            game_of('6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1', ['d1d7']),
            '?!',
            0.01,
            { score: { mate: 1 }, pv: ['d1d8'] },
            { score: { cp: -500 }, pv: ['g8f8', 'd7b7'] },
            '1.Rd7?! lets a back-rank mate in one slip (1.Rd8#). Better was 1.Rd8#.',
        ],
        [
            'a piece lost',
            game_of('6k1/5ppp/5b2/8/8/8/5PPP/3N2K1 w - - 0 1', ['d1c3']),
            '??',
            0.3,
            { score: { cp: 0 }, pv: ['d1e3', 'g8f8', 'g1f1', 'f8e7', 'f1e2'] },
            { score: { cp: 300 }, pv: ['f6c3', 'g1f1'] },
            '1.Nc3?? leaves the knight on c3 hanging: 1...Bxc3. Better was 1.Ne3 Kf8 2.Kf1 Ke7.',
        ],
        [
            'a fork missed',
            game_of('2r3k1/5ppp/8/3N4/8/8/5PPP/6K1 w - - 0 11', ['g1f1']),
            '??',
            0.3,
            { score: { cp: 480 }, pv: ['d5e7', 'g8f8', 'e7c8', 'f8e8'] },
            { score: { cp: 0 }, pv: ['c8c2'] },
            '11.Kf1?? misses a fork: 11.Ne7+ forks the king and the rook on c8 (+4.80 to 0.00). Better was 11.Ne7+ Kf8 12.Nxc8 Ke8.',
        ],
        [
            'a fork walked into: a piece for a pawn, the exchange ended',
            game_of('6k1/5ppp/5n2/4p3/8/5N2/2B2PPP/6K1 w - - 0 12', ['c2d3']),
            '?',
            0.12,
            { score: { cp: 250 }, pv: ['f3e5', 'g8f8', 'e5d3', 'f8e7'] },
            { score: { cp: 20 }, pv: ['e5e4', 'd3e4', 'f6e4'] },
            '12.Bd3? walks into a fork: 12...e4 forks the bishop on d3 and the knight on f3, and loses a bishop for a pawn: 12...e4 13.Bxe4 Nxe4. Better was 12.Nxe5 Kf8 13.Nd3 Ke7.',
        ],
        [
            'an exchange the line stops in the middle of, played out',
            game_of('6k1/5ppp/8/8/3n4/8/1P3PPP/3Q1BK1 w - - 0 1', ['d1e2']),
            '??',
            0.6,
            { score: { cp: 900 }, pv: ['d1d4', 'g8f8'] },
            { score: { cp: 300 }, pv: ['d4e2'] },
            '1.Qe2?? loses the queen for a knight: 1...Nxe2+ 2.Bxe2. It misses the knight on d4, free to take: 1.Qxd4. Better was 1.Qxd4 Kf8.',
        ],
        [
            'a pawn lost',
            game_of('6k1/5ppp/8/8/8/1r6/P4PPP/6K1 w - - 0 30', ['a2a3']),
            '?',
            0.1,
            { score: { cp: -60 }, pv: ['a2a4', 'b3b4', 'a4a5', 'b4a4', 'g1f1'] },
            { score: { cp: 160 }, pv: ['b3a3', 'g1f1', 'a3a1', 'f1e2'] },
            '30.a3? loses a pawn: 30...Rxa3. Better was 30.a4 Rb4 31.a5 Ra4.',
        ],
        [
            'material the better line loses too',
            game_of('6k1/8/8/8/8/8/PPr2PPP/6K1 w - - 0 1', ['h2h3']),
            '?!',
            0.06,
            { score: { cp: -120 }, pv: ['b2b4', 'c2a2', 'b4b5', 'a2a5'] },
            { score: { cp: 160 }, pv: ['c2b2', 'g1f1'] },
            '1.h3?! gives away 6% of the winning chances (-1.20 to -1.60), though the better move loses as much material. Better was 1.b4 Rxa2 2.b5 Ra5.',
        ],
        [
            'only positional',
            game_of('', ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1c4', 'c6d4']),
            '?!',
            0.07,
            { score: { cp: -20 }, pv: ['g8f6', 'f3g5', 'd7d5', 'e4d5'] },
            { score: { cp: 60 }, pv: ['f3d4', 'e5d4', 'e1g1'] },
            '3...Nd4?! gives away 7% of the winning chances without losing material (+0.20 to +0.60). Better was 3...Nf6 4.Ng5 d5 5.exd5.',
        ],
    ];
    for (const [what, game, mark, loss, before, after, expected] of cases) {
        const segments = explain({ game, ply: game.moves.length, mark, loss, before, after });
        assert.equal(sentence(segments), expected, what);
    }
});

test('a line in the sentence is a game from its start: the page steps through its moves', () => {
    const game = game_of('', ['e2e4', 'e7e5', 'f1c4', 'b8c6', 'd1h5', 'g8f6']);
    const segments = explain({
        game,
        ply: 6,
        mark: '??',
        loss: 0.5,
        before: { score: { cp: -40 }, pv: ['g7g6', 'h5f3'] },
        after: { score: { mate: 1 }, pv: ['h5f7'] },
    });
    const lines = segments.filter((segment) => 'line' in segment);
    assert.deepEqual(
        lines.map((segment) => segment.labels),
        [['4.Qxf7#'], ['3...g6', '4.Qf3']],
    );
    assert.equal(
        lines[0].line.fen_at(1),
        'r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4',
    );
    assert.equal(lines[1].line.start_fen(), game.fen_at(5));
    // The played move is the engine's best: no better move to name.
    const same = explain({
        game,
        ply: 6,
        mark: '??',
        loss: 0.5,
        before: { score: { cp: -40 }, pv: ['g8f6'] },
        after: { score: { mate: 1 }, pv: [] },
    });
    assert.equal(sentence(same), '3...Nf6?? walks into mate in one.');
});

test('material named by what went, and for what', () => {
    const count = (fen) => material(Game.from_fen(fen).game.start);
    const cases = [
        ['4k3/8/8/8/8/8/8/R3K3 w - - 0 1', '4k3/8/8/8/8/8/8/4K3 w - - 0 1', 'w', 'a rook'],
        ['4k3/8/8/8/8/8/PP6/4K3 w - - 0 1', '4k3/8/8/8/8/8/8/4K3 w - - 0 1', 'w', 'two pawns'],
        ['1n2k3/8/8/8/8/8/8/R3K3 w - - 0 1', '4k3/8/8/8/8/8/8/4K3 w - - 0 1', 'w', 'the exchange'],
        [
            '3qk3/p7/8/8/8/8/8/R3K3 b - - 0 1',
            '4k3/8/8/8/8/8/8/4K3 b - - 0 1',
            'b',
            'the queen and a pawn for a rook',
        ],
        ['4k3/8/8/8/8/8/8/4K3 w - - 0 1', '4k3/8/8/8/8/8/8/4K3 w - - 0 1', 'w', 'material'],
        [
            '1n1bk3/8/8/8/8/8/PP6/1N2K3 w - - 0 1',
            '3bk3/8/8/8/8/8/8/4K3 w - - 0 1',
            'w',
            'two pawns',
        ],
    ];
    for (const [was, now, mover, words] of cases)
        assert.equal(material_words(count(was), count(now), mover), words, words);
});
