// A player's summary over a file's reviews, from reviews made with a scorer of fixed answers: the
// side taken from the name, the marks by phase and tactic, openings ranked, the worst moments.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { motif_named, player_summary, side_of, summary_csv } from '../../src/file-summary.js';
import { review_game } from '../../src/game-review.js';
import { Game } from '../../src/rules.js';

const table = {
    'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -': {
        eco: 'B00',
        name: "King's Pawn Game",
    },
};

/** A review whose positions the engine scores as the list says, its line the move it names. */
async function reviewed(pgn, views) {
    const game = Game.from_pgn(pgn).game;
    return review_game(game, { scorer: async (_, ply) => views[ply], table });
}

const view = (cp, best) => ({ score: { cp }, best, pv: [best] });

test("a player's summary: their side by name, marks by phase and tactic, openings by accuracy, the worst moments first", async () => {
    const fork = await reviewed(
        '[White "Me"]\n[Black "Other"]\n[FEN "2r3k1/5ppp/8/3N4/8/8/5PPP/6K1 w - - 0 30"]\n\n30. Kf1 Kf8 *',
        [
            { score: { cp: 900 }, best: 'd5e7', pv: ['d5e7', 'g8f8', 'e7c8'] },
            view(0, 'c8c2'),
            view(0, 'f1e1'),
        ],
    );
    const scholar = await reviewed(
        '[White "You"]\n[Black "me"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0',
        [
            view(30, 'e2e4'),
            view(-30, 'e7e5'),
            view(35, 'g1f3'),
            view(-30, 'g8f6'),
            view(30, 'g1f3'),
            { score: { cp: -40 }, best: 'g7g6', pv: ['g7g6', 'h5f3'] },
            { score: { mate: 1 }, best: 'h5f7', pv: ['h5f7'] },
        ],
    );
    const theirs = await reviewed('[White "You"]\n[Black "Other"]\n\n1. d4 d5 *', [
        view(20, 'd2d4'),
        view(-20, 'd7d5'),
        view(20, 'c2c4'),
    ]);
    assert.equal(side_of(scholar.game, ' ME '), 'b');
    assert.equal(side_of(theirs.game, 'Me'), null);

    const summary = player_summary(
        [
            { index: 0, review: fork },
            { index: 2, review: scholar },
            { index: 5, review: theirs },
        ],
        'Me',
    );
    assert.equal(summary.games, 2);
    assert.deepEqual(
        summary.accuracy.map((one) => one.index),
        [0, 2],
    );
    assert.ok(
        Math.abs(summary.mean_accuracy - (fork.accuracy.w.game + scholar.accuracy.b.game) / 2) <
            1e-9,
    );
    assert.deepEqual(summary.by_phase, [
        { phase: 'opening', marks: [0, 0, 1] },
        { phase: 'middlegame', marks: [0, 0, 0] },
        { phase: 'endgame', marks: [0, 0, 1] },
    ]);
    assert.deepEqual(summary.by_motif, [{ motif: 'fork', count: 1 }]);
    assert.deepEqual(summary.by_opening.map((one) => one.name).sort(), [
        "B00 King's Pawn Game",
        'no named opening',
    ]);
    assert.ok(
        summary.by_opening[0].accuracy >= summary.by_opening[1].accuracy,
        'the best opening first',
    );
    assert.deepEqual(
        summary.worst.map((moment) => [moment.index, moment.ply]),
        [
            [0, 1],
            [2, 6],
        ],
    );
    assert.match(summary.worst[0].words, /^30\.Kf1\?\? misses a fork/);
    assert.equal(summary.won_not_won, 1, 'the fork game, nine pawns up and left unfinished');

    theirs.game.headers.White = 'You, the first';
    assert.deepEqual(
        summary_csv([
            { index: 0, review: fork },
            { index: 5, review: theirs },
        ]).split('\n'),
        [
            'game,white,black,result,date,opening,moves,white accuracy,black accuracy,white ?!,white ?,white ??,black ?!,black ?,black ??',
            `1,Me,Other,*,,,1,${fork.accuracy.w.game.toFixed(1)},${fork.accuracy.b.game.toFixed(1)},0,0,1,0,0,0`,
            `6,"You, the first",Other,*,,,1,${theirs.accuracy.w.game.toFixed(1)},${theirs.accuracy.b.game.toFixed(1)},0,0,0,0,0,0`,
            '',
        ],
    );
});

test('the tactic a sentence names, and none where it names none', () => {
    const cases = [
        [
            '30.Kf1?? misses a fork: 30.Ne7+ forks the king and the rook on c8 (+4.80 to 0.00).',
            'fork',
        ],
        ['12.Bd3? walks into a discovered attack: 12...e4 ...', 'discovered attack'],
        ['1.Nc3?? leaves the knight on c3 hanging: 1...Bxc3.', 'hanging piece'],
        [
            '1.Qe2?? loses the queen for a knight: 1...Nxe2+ 2.Bxe2. It misses the knight on d4, free to take: 1.Qxd4.',
            'hanging piece',
        ],
        ['1.Rd7?! lets a back-rank mate in one slip (1.Rd8#).', 'back-rank mate'],
        ['3...Nf6?? walks into mate in one (4.Qxf7#).', null],
        [
            '3...Nd4?! gives away 8% of the winning chances without losing material (+0.15 to +1.01).',
            null,
        ],
    ];
    for (const [words, motif] of cases) assert.equal(motif_named(words), motif, words);
});
