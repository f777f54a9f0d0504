// A review's mistakes as exercises: which moves become one, what answer is accepted, the hint,
// and a move typed by a person.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { exercises_of, hint_of, judge_answer, known_answer, task_of } from '../../src/exercises.js';
import { Game } from '../../src/rules.js';

function game_of(fen, moves) {
    const game = fen ? Game.from_fen(fen).game : Game.standard();
    for (const uci of moves) game.play(game.move_from_uci(uci));
    return game;
}

const verdict = (mark) => ({ mark, loss: 0, cp_loss: 0 });

test("the chosen side's ? and ?? become exercises, never its ?! nor a move the engine itself chose", () => {
    const game = game_of('', ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1c4', 'c6d4', 'f3e5', 'd8g5']);
    const verdicts = [
        verdict(''),
        verdict(''),
        verdict('?!'),
        verdict(''),
        verdict('??'),
        verdict('?'),
        verdict('?'),
        verdict(''),
    ];
    const best = ['e2e4', 'e7e5', 'f1c4', 'g8f6', 'd2d4', 'g8f6', 'f3e5', 'd8g5'];
    assert.deepEqual(exercises_of({ game, verdicts, best, side: 'w' }), [
        { ply: 4, played: 'f1c4', best: 'd2d4' },
    ]);
    assert.deepEqual(exercises_of({ game, verdicts, best, side: 'b' }), [
        { ply: 5, played: 'c6d4', best: 'g8f6' },
    ]);
    assert.deepEqual(exercises_of({ game, verdicts, best: best.map(() => null), side: 'w' }), []);
});

test('an answer is accepted when the review would not mark it: under 5 points of chances, mates kept, none walked into', () => {
    // before: the exercise's position for its mover; after: the answer's position for the opponent.
    const cases = [
        ['as good as the best', { cp: 350 }, { cp: -340 }, 'good'],
        ['better than the engine thought', { cp: 100 }, { cp: -300 }, 'good'],
        ['four points of chances short', { cp: 200 }, { cp: -150 }, 'good'],
        ['a pawn short, eight points', { cp: 200 }, { cp: -110 }, 'worse'],
        ['the position thrown away', { cp: 480 }, { cp: 0 }, 'worse'],
        ['a slower mate', { mate: 2 }, { mate: -5 }, 'good'],
        ['the mate let go for a big lead', { mate: 2 }, { cp: -1500 }, 'worse'],
        ['a mate walked into', { cp: -50 }, { mate: 2 }, 'worse'],
        ['lost anyway, the longest resistance', { mate: -3 }, { mate: 3 }, 'good'],
    ];
    for (const [what, before, after, kind] of cases)
        assert.equal(judge_answer(before, after).kind, kind, what);
    assert.ok(Math.abs(judge_answer({ cp: 200 }, { cp: -110 }).loss - 0.076) < 0.001);
});

test("the engine's move and the game's own are known without a search; the hint names the piece to move", () => {
    const game = game_of('2r3k1/5ppp/8/3N4/8/8/5PPP/6K1 w - - 0 30', ['g1f1', 'g8f8']);
    const [exercise] = exercises_of({
        game,
        verdicts: [verdict('??'), verdict('')],
        best: ['d5e7', 'g8f8'],
        side: 'w',
    });
    assert.equal(known_answer(exercise, 'd5e7'), 'best');
    assert.equal(known_answer(exercise, 'g1f1'), 'played');
    assert.equal(known_answer(exercise, 'h2h3'), null);
    assert.deepEqual(hint_of(game, exercise), { square: 'd5', words: 'the knight on d5' });
    assert.equal(task_of(game, exercise), 'find a better move for White');
    // Castling in standard chess: the hint is the king's square, not its rook's.
    const castle = game_of('r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1', ['e8c8']);
    assert.deepEqual(hint_of(castle, { ply: 0, played: 'e8c8', best: 'e8g8' }), {
        square: 'e8',
        words: 'the king on e8',
    });
});

test('a typed move reads as SAN or as an engine writes it; anything else is no move', () => {
    const game = game_of('r3k2r/8/8/8/8/8/3P4/R3K2R w KQkq - 0 1', []);
    const cases = [
        ['Ke2', 'e1e2'],
        ['d4', 'd2d4'],
        ['O-O', 'e1g1'],
        ['0-0-0', 'e1c1'],
        ['d2d3', 'd2d3'],
        [' Ra2!? ', 'a1a2'],
        ['E1G1', 'e1g1'],
        ['Qd1', null],
        ['e2e5', null],
        ['', null],
        ['hello', null],
    ];
    for (const [text, uci] of cases) {
        const move = game.move_from_text(text);
        assert.equal(move ? game.uci_of(game.position, move) : null, uci, text);
    }
});
