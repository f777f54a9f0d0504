// @ts-check
// The address holds the board, so that a copied address reopens it: #fen=<FEN> for a position,
// #pgn=<PGN> for a game (both URL-encoded), nothing for the standard start. It follows the
// board without adding to the browser's history, and an address typed or pasted is read.
import { Game, standard_fen } from './rules.js';

// The fragment for a game: a FEN while no move has been made, else the game as short PGN.
/** @param {Game} game @param {string} [result] */
export function fragment_of(game, result = '*') {
    if (game.moves.length === 0)
        return game.start_fen() === standard_fen && !game.chess960
            ? ''
            : `#fen=${encodeURIComponent(game.start_fen())}`;
    const pgn = game.pgn({ roster: false, result }).trim();
    return `#pgn=${encodeURIComponent(pgn)}`;
}

// What a fragment holds: nothing, a game, or the reason it cannot be read.
/** @param {string} fragment location.hash, with its "#" @returns {null | { game: Game } | { error: string }} */
export function read_fragment(fragment) {
    const text = fragment.replace(/^#/, '');
    if (text === '') return null;
    const match = /^(fen|pgn)=(.*)$/s.exec(text);
    if (!match) return { error: 'it holds neither #fen= nor #pgn=' };
    let value;
    try {
        value = decodeURIComponent(match[2]);
    } catch {
        return { error: 'its encoding is broken' };
    }
    if (match[1] === 'fen') {
        const made = Game.from_fen(value);
        return 'error' in made ? { error: `not a usable FEN: ${made.error}` } : made;
    }
    const made = Game.from_pgn(value);
    return 'error' in made ? { error: `not a usable PGN: ${made.error}` } : { game: made.game };
}

export class Address {
    /** @param {(read: { game: Game } | { error: string }) => void} open what a new address holds */
    constructor(open) {
        this.open = open;
        this.written = location.hash;
        window.addEventListener('hashchange', () => {
            if (location.hash === this.written) return;
            this.written = location.hash;
            this.read();
        });
    }

    // The address at its opening or after a change by hand.
    read() {
        const read = read_fragment(location.hash);
        if (read) this.open(read);
    }

    /** @param {Game} game @param {string} [result] */
    write(game, result) {
        const fragment = fragment_of(game, result);
        if (fragment === this.written || (fragment === '' && this.written === '#')) return;
        this.written = fragment;
        history.replaceState(null, '', fragment || location.pathname + location.search);
    }
}
