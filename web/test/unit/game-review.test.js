// The review shared by the page and quill-review, driven by a scorer that answers from a table:
// the positions it is asked for, the book left unjudged, the sentence, the annotated PGN, and a
// scorer that stops.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { annotated_pgn, review_game } from '../../src/game-review.js';
import { Game } from '../../src/rules.js';

const scholar = Game.from_pgn(
    '[White "A"]\n[Black "B"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0',
).game;
const table = {
    'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -': {
        eco: 'B00',
        name: "King's Pawn Game",
    },
};

// The engine's view of each position of the scholar's mate, by ply, before the mate itself.
const views = [
    { score: { cp: 30 }, best: 'e2e4', pv: ['e2e4'] },
    { score: { cp: -30 }, best: 'e7e5', pv: ['e7e5'] },
    { score: { cp: 35 }, best: 'g1f3', pv: ['g1f3'] },
    { score: { cp: -30 }, best: 'g8f6', pv: ['g8f6'] },
    { score: { cp: 30 }, best: 'g1f3', pv: ['g1f3'] },
    { score: { cp: -40 }, best: 'g7g6', pv: ['g7g6', 'h5f3', 'g8f6'] },
    { score: { mate: 1 }, best: 'h5f7', pv: ['h5f7'] },
];

test('a game reviewed from a scorer: the mate scored by the rules, the book unjudged, the blunder explained, the PGN', async () => {
    const asked = [];
    const scorer = async (game, ply) => {
        asked.push(ply);
        return views[ply];
    };
    const progress = [];
    const review = await review_game(scholar, {
        scorer,
        table,
        on_scored: (scored) => progress.push(scored.length),
    });
    assert.deepEqual(asked, [0, 1, 2, 3, 4, 5, 6], 'the mated position is not asked for');
    assert.deepEqual(progress, [1, 2, 3, 4, 5, 6, 7, 8]);
    assert.deepEqual(review.opening, { eco: 'B00', name: "King's Pawn Game", book: 1 });
    assert.deepEqual(
        review.verdicts.map((verdict) => verdict.mark),
        ['', '', '', '', '', '??', ''],
    );
    assert.equal(review.verdicts[0].book, true);
    const [tags, moves] = annotated_pgn(review, '1-0').split('\n\n');
    assert.match(
        tags,
        /\[White "A"\]\n\[Black "B"\]\n\[Annotator "Quill"\]\n\[ECO "B00"\]\n\[Opening "King's Pawn Game"\]\n\[WhiteAccuracy "\d+\.\d"\]\n\[BlackAccuracy "\d+\.\d"\]\n\[Result "1-0"\]$/,
    );
    assert.match(
        moves.replace(/\n/g, ' '),
        /3\. Qh5 \{ \[%eval 0\.40\] \} 3\.\.\. Nf6\?\? \{ \[%eval #1\] 3\.\.\.Nf6\?\? walks into mate in one \(4\.Qxf7#\)\. Better was 3\.\.\.g6 4\.Qf3 Nf6\. \} 4\. Qxf7# 1-0 $/,
    );
});

test('a scorer that stops gives no review', async () => {
    const scorer = async (game, ply) => (ply < 3 ? views[ply] : null);
    assert.equal(await review_game(scholar, { scorer, table: null }), null);
});
