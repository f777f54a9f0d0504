// quill-review's own parts: the summary's arithmetic on a few games' figures, and the state
// file that an interrupted run goes on from.
import assert from 'node:assert/strict';
import { appendFileSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { Run_state } from '../../cli/run-state.mjs';
import { player_totals, summary_text } from '../../cli/summary.mjs';

const figures = (white, black, accuracy, marks) => ({
    players: { w: white, b: black },
    result: '1-0',
    moves: 30,
    opening: null,
    accuracy,
    marks,
});

test("the summary: a line a game, the skipped ones and why, each recurring player's mean accuracy and marks", () => {
    const games = [
        figures('Me', 'Ann', { w: 80, b: 70 }, { w: [1, 0, 1], b: [0, 2, 0] }),
        null,
        figures('Bob', 'Me', { w: 90, b: 60 }, { w: [0, 0, 0], b: [2, 1, 1] }),
        figures('Me', 'Bob', { w: null, b: 50 }, { w: [0, 0, 0], b: [0, 0, 3] }),
    ];
    assert.deepEqual(player_totals(games.filter(Boolean)), [
        { name: 'Me', games: 3, accuracy: 70, marks: [3, 1, 2] },
        { name: 'Bob', games: 2, accuracy: 70, marks: [0, 0, 3] },
    ]);
    assert.equal(
        summary_text({
            figures: games,
            skipped: [{ number: 2, reason: 'move 2. Ke3 is not legal there' }],
            seconds: 61.4,
        }),
        [
            'game 1: Me 80.0% (1/0/1) - Ann 70.0% (0/2/0), 1-0, 30 moves',
            'game 3: Bob 90.0% (0/0/0) - Me 60.0% (2/1/1), 1-0, 30 moves',
            'game 4: Me – (0/0/0) - Bob 50.0% (0/0/3), 1-0, 30 moves',
            'game 2: skipped, move 2. Ke3 is not legal there',
            'Me: 3 games, accuracy 70.0%, 3 ?!, 1 ?, 2 ??',
            'Bob: 2 games, accuracy 70.0%, 0 ?!, 0 ?, 3 ??',
            '3 games reviewed, 1 skipped, in 61 s',
            '',
        ].join('\n'),
    );
});

test('the state file: games kept as they finish, a line cut short read as not done, other settings refused', () => {
    const path = join(mkdtempSync(join(tmpdir(), 'quill-review-')), 'state');
    const settings = { go: 'go nodes 1000', hash: null };
    const first = new Run_state(path, settings);
    assert.equal(first.load(), null);
    first.save({
        index: 0,
        key: 'a',
        pgn: '1. e4 *',
        figures: figures('A', 'B', { w: 1, b: 2 }, { w: [0, 0, 0], b: [0, 0, 0] }),
    });
    appendFileSync(path, '{"index": 1, "key": "b", "pg');

    const again = new Run_state(path, settings);
    assert.equal(again.load(), null);
    assert.deepEqual([...again.done.keys()], ['a']);
    assert.equal(again.done.get('a').pgn, '1. e4 *');
    again.save({ index: 1, key: 'b', pgn: '1. d4 *', figures: null });
    const third = new Run_state(path, settings);
    third.load();
    assert.deepEqual([...third.done.keys()], ['a', 'b'], readFileSync(path, 'utf8'));

    assert.match(
        new Run_state(path, { go: 'go depth 5', hash: null }).load(),
        /was made with other settings/,
    );
    writeFileSync(path, 'not a state\n');
    assert.match(new Run_state(path, settings).load(), /is not a state file of quill-review/);
});
