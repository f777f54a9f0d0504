// The page's rules on chessops: Chess960 starts, castling in both spellings, PGN in and out,
// results, and the address fragment.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fragment_of, read_fragment } from '../../src/address.js';
import { chess960_fen, Game, read_games, standard_fen } from '../../src/rules.js';

test('Chess960 starts by number: the known ones, and only 0 to 959', () => {
    assert.equal(chess960_fen(518), standard_fen);
    assert.equal(chess960_fen(0), 'bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1');
    assert.match(chess960_fen(959), /^rkrnnqbb\//);
    const backs = new Set();
    for (let n = 0; n < 960; ++n) {
        const back = chess960_fen(n).split('/')[0];
        backs.add(back);
        // Bishops on squares of both colours, the king between the rooks.
        const bishops = [...back].flatMap((piece, file) => (piece === 'b' ? [file % 2] : []));
        assert.deepEqual(bishops.sort(), [0, 1], back);
        assert.match(back, /r.*k.*r/, back);
    }
    assert.equal(backs.size, 960);
    for (const bad of [-1, 960, 1.5, NaN]) assert.throws(() => chess960_fen(bad), RangeError);
});

test('castling: the king two squares in standard chess, onto its rook in Chess960, either from the board', () => {
    const standard = Game.from_fen('r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1').game;
    assert.equal(standard.chess960, false);
    const short = standard.move_from_squares('e1', 'g1');
    assert.equal(standard.play(short).uci, 'e1g1');
    assert.equal(standard.moves[0].san, 'O-O');
    assert.equal(standard.play(standard.move_from_uci('e8c8')).san, 'O-O-O');
    assert.equal(
        standard.position_command(),
        'position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8',
    );

    // Start 0: BBQNNRKR, the king on g1; the long side's rook on f1, its castling square c1.
    const fischer = Game.from_fen(chess960_fen(0), true).game;
    for (const uci of [
        'e2e4',
        'e7e5',
        'd1e3',
        'd8e6',
        'e1d3',
        'e8d6',
        'c2c3',
        'c7c6',
        'c1c2',
        'c8c7',
    ])
        fischer.play(fischer.move_from_uci(uci));
    const dests = fischer.dests().get('g1');
    assert.ok(
        dests.includes('f1') && dests.includes('c1'),
        `g1 may go onto its rook or to c1: ${dests}`,
    );
    // King onto its rook, or to its castling square: the same castling.
    const long = fischer.move_from_squares('g1', 'c1');
    assert.deepEqual(long, fischer.move_from_squares('g1', 'f1'));
    const played = fischer.play(long);
    assert.equal(played.uci, 'g1f1');
    assert.equal(played.san, 'O-O-O');
    assert.deepEqual(played.squares, ['g1', 'f1']);
    assert.equal(fischer.fen().split(' ')[0].split('/')[7], 'BBKR3R');
    assert.equal(fischer.position_command().split(' ').at(-1), 'g1f1');
    assert.ok(fischer.position_command().startsWith(`position fen ${chess960_fen(0)} moves `));
});

test('PGN: read with its tags and marks, written back with comments; moves the rules refuse are named', () => {
    const read = Game.from_pgn(
        '[Event "x"]\n[Result "0-1"]\n\n1. f3 e5 2. g4?? {a blunder} Qh4# 0-1',
    );
    assert.deepEqual(
        read.game.moves.map((move) => move.san),
        ['f3', 'e5', 'g4', 'Qh4#'],
    );
    assert.deepEqual(read.game.result(), {
        text: 'Checkmate: Black wins',
        score: '0-1',
        winner: 'b',
    });
    const written = read.game.pgn({
        result: '0-1',
        annotate: (ply) => (ply === 3 ? { symbol: '??', comment: '[%eval #-1]' } : {}),
    });
    assert.match(written, /^\[Event "x"\]\n/, 'the tags read are written back');
    assert.match(written, /\n\n1\. f3 e5 2\. g4\?\? \{ \[%eval #-1\] \} 2\.\.\. Qh4# 0-1\n$/);
    assert.deepEqual(
        Game.from_pgn(written).game.moves.map((move) => move.san),
        ['f3', 'e5', 'g4', 'Qh4#'],
    );

    const from_fen = Game.from_pgn(
        '[FEN "4k3/8/8/8/8/8/8/4K2R b K - 3 40"]\n\n40... Kd7 41. O-O *',
    ).game;
    assert.equal(from_fen.moves.at(-1).uci, 'e1g1');
    assert.match(
        from_fen.pgn(),
        /\[FEN "4k3\/8\/8\/8\/8\/8\/8\/4K2R b K - 3 40"\]\n\n40\.\.\. Kd7 41\. O-O \*/,
    );

    for (const [text, reason] of [
        ['1. e4 e5 2. Ke3', /^move 2\. Ke3 is not legal there$/],
        ['1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 Qxc6', /^move 4… Qxc6 is not legal there$/],
        ['[FEN "8/8/8/8/8/8/8/8 w - - 0 1"]\n\n*', /start position is not usable/],
        ['[Variant "Atomic"]\n\n1. e4 *', /variant/],
    ])
        assert.match(Game.from_pgn(text).error, reason, text);
});

test('a file of games: each read in order with its comments and variations left aside; a broken one named, the rest kept', () => {
    const file = [
        '[White "A"]\n[Black "B"]\n[Result "1-0"]\n\n1. e4 {a comment} e5 (1... c5 2. Nf3) 2. Qh5 $2 Nc6 1-0',
        '[White "C"]\n[Black "D"]\n\n1. e4 e5 2. Ke3 *',
        '[White "E"]\n[FEN "8/8/8/8/8/8/8/8 w - - 0 1"]\n[SetUp "1"]\n\n1. e4 *',
        '[White "F"]\n[Black "G"]\n\n1. d4 d5 2. c4 1/2-1/2',
    ].join('\n\n');
    const games = read_games(file);
    assert.deepEqual(
        games.map((one) =>
            'error' in one ? one.error : one.game.moves.map((played) => played.san).join(' '),
        ),
        [
            'e4 e5 Qh5 Nc6',
            'move 2. Ke3 is not legal there',
            'its start position is not usable: the board is empty',
            'd4 d5 c4',
        ],
    );
    assert.deepEqual(
        games.map((one) => one.headers.get('White')),
        ['A', 'C', 'E', 'F'],
    );
    assert.equal(games[3].game.declared, '1/2-1/2');
    assert.deepEqual(read_games(''), []);
});

test('results by the rules: repetition counts positions, not moves; fifty moves; insufficient material', () => {
    const game = Game.standard();
    for (const uci of ['g1f3', 'g8f6', 'f3g1', 'f6g8', 'g1f3', 'g8f6', 'f3g1'])
        game.play(game.move_from_uci(uci));
    assert.equal(game.result(), null);
    game.play(game.move_from_uci('f6g8'));
    assert.equal(game.result().text, 'Threefold repetition: draw');
    assert.equal(Game.from_fen('4k3/8/8/8/8/8/8/4KR2 w - - 99 80').game.result(), null);
    const fifty = Game.from_fen('4k3/8/8/8/8/8/8/4KR2 w - - 99 80').game;
    fifty.play(fifty.move_from_uci('f1f2'));
    assert.match(fifty.result().text, /^Fifty moves/);
    assert.match(
        Game.from_fen('4k3/8/8/8/8/8/8/4KB2 w - - 0 1').game.result().text,
        /^Insufficient material/,
    );
});

test('the address fragment: a position, a game, and anything else a clear error', () => {
    assert.equal(fragment_of(Game.standard()), '');
    const fen = '4k3/8/8/8/8/8/8/4K2R w K - 0 1';
    const position = Game.from_fen(fen).game;
    assert.equal(fragment_of(position), `#fen=${encodeURIComponent(fen)}`);
    assert.equal(read_fragment(fragment_of(position)).game.fen(), fen);
    const game = Game.from_pgn('1. e4 e5 2. Nf3 Nc6 *').game;
    const fragment = fragment_of(game);
    assert.match(fragment, /^#pgn=1\.%20e4/);
    assert.deepEqual(
        read_fragment(fragment).game.moves.map((move) => move.san),
        ['e4', 'e5', 'Nf3', 'Nc6'],
    );
    assert.equal(read_fragment(''), null);
    assert.equal(read_fragment('#'), null);
    for (const [garbage, reason] of [
        ['#hello', /neither/],
        ['#fen=%E0%A4%A', /encoding/],
        ['#fen=not%20a%20fen', /^not a usable FEN/],
        ['#fen=', /^not a usable FEN/],
        ['#pgn=1.%20e5', /^not a usable PGN: move 1\. e5/],
    ])
        assert.match(read_fragment(garbage).error, reason, garbage);
});
