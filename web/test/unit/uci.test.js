// The UCI readers of src/uci.js on the lines engines write, lenient where engines differ.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { parse_bestmove, parse_info, parse_option } from '../../src/uci.js';

test('option lines: names with blanks, every type, and lines that are no option', () => {
    const cases = [
        [
            'option name Hash type spin default 16 min 1 max 1024',
            { name: 'Hash', type: 'spin', default: '16', min: 1, max: 1024, vars: [] },
        ],
        [
            'option name Clear Hash type button',
            { name: 'Clear Hash', type: 'button', default: '', vars: [] },
        ],
        [
            'option  name   Skill Level  type spin default 20 min 0 max 20',
            { name: 'Skill Level', type: 'spin', default: '20', min: 0, max: 20, vars: [] },
        ],
        [
            'option name UCI_Chess960 type check default false',
            { name: 'UCI_Chess960', type: 'check', default: 'false', vars: [] },
        ],
        [
            'option name Style type combo default Normal var Solid var Normal var Risky',
            { name: 'Style', type: 'combo', default: 'Normal', vars: ['Solid', 'Normal', 'Risky'] },
        ],
        // "default" inside a name belongs to the name: only "type" ends it.
        [
            'option name Use default book type check default true',
            { name: 'Use default book', type: 'check', default: 'true', vars: [] },
        ],
        [
            'option name Book File type string default <empty>',
            { name: 'Book File', type: 'string', default: '<empty>', vars: [] },
        ],
        ['option name type spin', null],
        ['option type spin', null],
        ['id name Quill', null],
        ['', null],
    ];
    for (const [line, expected] of cases) assert.deepEqual(parse_option(line), expected, line);
});

test('info lines: scores, bounds, numbers, pv and string; unknown and broken words passed over', () => {
    const cases = [
        [
            'info depth 12 seldepth 18 multipv 2 score cp -35 nodes 123456 nps 789000 time 156 hashfull 12 pv e2e4 e7e5 g1f3',
            {
                depth: 12,
                seldepth: 18,
                multipv: 2,
                score: { cp: -35 },
                nodes: 123456,
                nps: 789000,
                time: 156,
                hashfull: 12,
                pv: ['e2e4', 'e7e5', 'g1f3'],
            },
        ],
        [
            'info depth 3 score mate -2 pv d8d1 e1e2 d1e1',
            { depth: 3, score: { mate: -2 }, pv: ['d8d1', 'e1e2', 'd1e1'] },
        ],
        [
            'info depth 9 score cp 20 lowerbound nodes 50',
            { depth: 9, score: { cp: 20 }, bound: 'lowerbound', nodes: 50 },
        ],
        [
            'info depth 9 score cp 20 upperbound',
            { depth: 9, score: { cp: 20 }, bound: 'upperbound' },
        ],
        ['info currmove e2e4 currmovenumber 1', { currmove: 'e2e4', currmovenumber: 1 }],
        ['info string Hash   resized to 64 MB', { string: 'Hash   resized to 64 MB' }],
        [
            'info depth 5 string depth is not read after string',
            { depth: 5, string: 'depth is not read after string' },
        ],
        // A promotion and a castling move in the king-takes-rook spelling are moves; junk is not.
        ['info pv a7a8q b1a1 junk e2e4', { pv: ['a7a8q', 'b1a1', 'e2e4'] }],
        ['info depth x nodes 10 score cp y pv', { nodes: 10, pv: [] }],
        ['info   depth  4  wdl 500 400 100 score  cp 7', { depth: 4, score: { cp: 7 } }],
        ['bestmove e2e4', null],
    ];
    for (const [line, expected] of cases) assert.deepEqual(parse_info(line), expected, line);
});

test('bestmove lines: with and without ponder, no move, junk', () => {
    const cases = [
        ['bestmove e2e4 ponder e7e5', { move: 'e2e4', ponder: 'e7e5' }],
        ['bestmove e7e8n', { move: 'e7e8n', ponder: null }],
        ['bestmove  g1f3   ponder  (none)', { move: 'g1f3', ponder: null }],
        ['bestmove 0000', { move: null, ponder: null }],
        ['bestmove (none)', { move: null, ponder: null }],
        ['bestmove', { move: null, ponder: null }],
        ['info bestmove e2e4', null],
    ];
    for (const [line, expected] of cases) assert.deepEqual(parse_bestmove(line), expected, line);
});
