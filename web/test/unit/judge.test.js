// Judging moves by the chances they give away, mates included, and the PGN evaluations.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { chances, eval_tag, judge, score_text, summarise } from '../../src/judge.js';

test('a move is marked by the winning chances its mover gave away, and mates count', () => {
    // before: for the mover; after: for the opponent, as the engine scores each position.
    const cases = [
        ['kept the balance', { cp: 30 }, { cp: -25 }, ''],
        ['gained', { cp: 0 }, { cp: -150 }, ''],
        ['half a pawn', { cp: 20 }, { cp: 45 }, '?!'],
        ['a pawn and a bit', { cp: 20 }, { cp: 100 }, '?'],
        ['a piece', { cp: 50 }, { cp: 250 }, '??'],
        ['a pawn when far ahead barely moves the chances', { cp: 900 }, { cp: -800 }, ''],
        ['walked into a mate from an equal game', { cp: 0 }, { mate: 1 }, '??'],
        ['walked into a mate from a lost game', { cp: -900 }, { mate: 3 }, '?'],
        ['a longer mate against, already mated', { mate: -2 }, { mate: 1 }, ''],
        ['let a mate slip, still winning', { mate: 2 }, { cp: -900 }, '?!'],
        ['let a mate slip into a draw', { mate: 3 }, { cp: 0 }, '??'],
        ['a slower mate is still a mate', { mate: 2 }, { mate: -4 }, ''],
        ['mated the opponent', { mate: 1 }, { mate: 0 }, ''],
        ['stalemated the opponent from a won game', { cp: 800 }, { cp: 0 }, '??'],
    ];
    for (const [what, before, after, mark] of cases)
        assert.equal(judge(before, after).mark, mark, what);
    assert.ok(Math.abs(chances({ cp: 0 }) - 0.5) < 1e-9);
    assert.equal(chances({ mate: 0 }), 0);
});

test("scores read from White's side, on the page and in [%eval]", () => {
    const cases = [
        [{ cp: 35 }, 'w', '+0.35', '0.35'],
        [{ cp: 35 }, 'b', '-0.35', '-0.35'],
        [{ cp: 0 }, 'b', '0.00', '0.00'],
        [{ mate: 3 }, 'w', '#3', '#3'],
        [{ mate: 3 }, 'b', '#-3', '#-3'],
        [{ mate: -1 }, 'b', '#1', '#1'],
        [{ mate: 0 }, 'w', '#-0', null],
        [{ mate: 0 }, 'b', '#0', null],
    ];
    for (const [score, turn, text, tag] of cases) {
        assert.equal(score_text(score, turn), text, JSON.stringify([score, turn]));
        assert.equal(eval_tag(score, turn), tag, JSON.stringify([score, turn]));
    }
});

test("the summary counts each side's marks and averages its losses", () => {
    const verdicts = [
        { mark: '', loss: 0, cp_loss: 0 },
        { mark: '?!', loss: 0.06, cp_loss: 60 },
        { mark: '??', loss: 0.5, cp_loss: 1000 },
        { mark: '?', loss: 0.12, cp_loss: 120 },
    ];
    const sides = summarise(verdicts, ['w', 'b', 'w', 'b']);
    assert.deepEqual(sides.w, {
        moves: 2,
        inaccuracies: 0,
        mistakes: 0,
        blunders: 1,
        average_loss: 25,
        average_cp_loss: 500,
    });
    assert.equal(sides.b.inaccuracies, 1);
    assert.equal(sides.b.mistakes, 1);
    assert.ok(Math.abs(sides.b.average_loss - 9) < 1e-9);
});
