// A file of games such as a player downloads from a server, made from engine games: one player's
// games against many opponents, with the usual headers (event, site, date, players and their
// ratings, time control, result, termination) and the clock left after each move as [%clk].
// The engine games are match.mjs's: the first engine of each file (the level its name starts
// with) becomes the player, the other side an opponent. Games are drawn from all the files in
// turn, in an order fixed by the seed.
//
//   node measure/make-games-file.mjs [--games 200] [--seed 1] [--player NAME] FILE.pgn... > OUT.pgn
import { readFileSync } from 'node:fs';
import { basename } from 'node:path';
import { parseArgs } from 'node:util';
import { makePgn, parsePgn } from 'chessops/pgn';

const { values, positionals } = parseArgs({
    allowPositionals: true,
    options: {
        games: { type: 'string', default: '200' },
        seed: { type: 'string', default: '1' },
        player: { type: 'string', default: 'robin_k' },
    },
});
const wanted = Number(values.games);
if (positionals.length === 0 || !(wanted > 0)) {
    console.error(
        'usage: node measure/make-games-file.mjs [--games N] [--seed S] FILE.pgn... > OUT.pgn',
    );
    process.exit(2);
}

// A small generator of our own, so that the same seed makes the same file everywhere.
let state = Number(values.seed) >>> 0 || 1;
function random() {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) / 2 ** 32;
}

const opponents = [
    'maple_fox',
    'Kasimir77',
    'queenless',
    'tal_fan',
    'Ostrich',
    'pawnstorm_j',
    'Lindqvist',
    'nf3_enjoyer',
    'quietmove',
    'Bea_T',
    'rook_lift',
    'HelgaS',
    'castle_late',
    'zugzwang12',
    'marcoP',
    'd4d5',
    'ElenaV',
    'blunderbuss',
    'Kingwalk',
    'sacrifice_it',
];

// The rating a side's options claim, or a plausible one for the full-strength opponent.
/** @param {string} name */
function rating_of(name) {
    const found = name.match(/UCI_Elo=(\d+)/);
    return found ? Number(found[1]) : 2000;
}

// The clock after each move, from the seconds each move took as match.mjs writes them.
/** @param {number} seconds */
function clock_text(seconds) {
    const whole = Math.max(0, seconds);
    const hours = Math.floor(whole / 3600);
    const minutes = Math.floor((whole % 3600) / 60);
    const rest = (whole % 60).toFixed(1).padStart(4, '0');
    return `${hours}:${String(minutes).padStart(2, '0')}:${rest}`;
}

/** @param {import('chessops/pgn').Game<import('chessops/pgn').PgnNodeData>} game */
function with_clocks(game) {
    const [base, increment] = (game.headers.get('TimeControl') ?? '10+0.1').split('+').map(Number);
    const left = [base, base];
    let side = 0;
    for (const node of game.moves.mainline()) {
        const spent = (node.comments ?? []).join(' ').match(/([\d.]+)s/);
        // The opening's moves were given, not played: they took nothing.
        if (spent) left[side] = left[side] - Number(spent[1]) + increment;
        node.comments = [`[%clk ${clock_text(left[side])}]`];
        side = 1 - side;
    }
}

const sources = positionals.map((file) => {
    const level = basename(file).match(/^[a-z]+-(\d+)/)?.[1];
    const games = parsePgn(readFileSync(file, 'utf8'));
    for (let i = games.length - 1; i > 0; --i) {
        const j = Math.floor(random() * (i + 1));
        [games[i], games[j]] = [games[j], games[i]];
    }
    return { level, games };
});

const start = Date.UTC(2026, 0, 1);
const out = [];
for (let taken = 0; out.length < wanted; ++taken) {
    const source = sources[taken % sources.length];
    const game = source.games[Math.floor(taken / sources.length)];
    if (!game) {
        if (sources.every((one) => Math.floor(taken / sources.length) >= one.games.length)) break;
        continue;
    }
    const white = game.headers.get('White') ?? '';
    const player_is_white =
        white.includes(`UCI_Elo=${source.level}`) && !white.includes('Stockfish');
    const opponent = opponents[Math.floor(random() * opponents.length)];
    const them = player_is_white ? (game.headers.get('Black') ?? '') : white;
    const us = player_is_white ? white : (game.headers.get('Black') ?? '');
    const day = new Date(start + Math.floor((out.length / wanted) * 340 + random() * 5) * 86400000);
    const date = day.toISOString().slice(0, 10).replaceAll('-', '.');
    const headers = new Map([
        ['Event', 'Rated blitz game'],
        ['Site', 'Quill measurement'],
        ['Date', date],
        ['Round', '-'],
        ['White', player_is_white ? values.player : opponent],
        ['Black', player_is_white ? opponent : values.player],
        ['Result', game.headers.get('Result') ?? '*'],
        ['WhiteElo', String(rating_of(player_is_white ? us : them))],
        ['BlackElo', String(rating_of(player_is_white ? them : us))],
        ['TimeControl', game.headers.get('TimeControl') ?? '-'],
        ['Termination', game.headers.get('Termination') ?? 'Normal'],
    ]);
    with_clocks(game);
    out.push(makePgn({ headers, moves: game.moves }));
}
process.stdout.write(out.join('\n'));
