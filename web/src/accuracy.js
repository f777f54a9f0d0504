// @ts-check
// Accuracy as lichess publishes it, with no DOM. A position's winning chances for White, in
// percent, come from its centipawns on the curve the marks use (a mate counts as ten pawns, a
// score past ten pawns as ten). A move's accuracy falls with the chances its mover gave away:
//   103.1668 * exp(-0.04354 * (before - after)) - 3.1669, plus 1 for the engine's own error,
// 100 for a move that lost nothing, between 0 and 100. A side's accuracy over some of its moves
// is the mean of two means of those moves' accuracies: one weighted by how much White's chances
// swung around each move (the standard deviation over a window of positions, 0.5 to 12), so
// that a calm stretch counts less, and the harmonic mean, which a few bad moves pull down.
//
// Phases, by the position a move is played from, and never back once reached: the endgame from
// the first position with at most 6 queens, rooks, bishops and knights on the board; before it,
// the middlegame from the first with at most 10 of them, or with fewer than 4 of a side's own
// pieces left on its first rank; the opening before that.
import { centipawns } from './judge.js';

/** @typedef {import('./judge.js').Score} Score */
/** @typedef {import('./rules.js').Colour} Colour */
/** @typedef {'opening' | 'middlegame' | 'endgame'} Phase */
/** @typedef {{ game: number | null } & Record<Phase, number | null>} Side_accuracy  null where no move counts */

export const phases = /** @type {const} */ (['opening', 'middlegame', 'endgame']);
const slope = 0.00368208;

// White's winning chances in percent, from a score for the side to move.
/** @param {Score} score @param {Colour} turn */
export function win_percent(score, turn) {
    const cp = centipawns(score) * (turn === 'w' ? 1 : -1);
    return 100 / (1 + Math.exp(-slope * cp));
}

/** @param {number} before @param {number} after the mover's winning chances in percent */
export function move_accuracy(before, after) {
    if (after >= before) return 100;
    const raw =
        103.1668100711649 * Math.exp(-0.04354415386753951 * (before - after)) -
        3.166924740191411 +
        1;
    return Math.max(0, Math.min(100, raw));
}

/**
 * Each side's accuracy, for the game and by phase.
 * @param {{ wins: number[], movers: Colour[], phases: Phase[], counted: boolean[] }} game
 *   wins: White's chances in percent at each position, the start included; movers, phases and
 *   counted: each move's side, phase, and whether it counts (a book move does not)
 * @returns {Record<Colour, Side_accuracy>}
 */
export function accuracies({ wins, movers, phases: move_phases, counted }) {
    const weights = swing_weights(wins);
    const accuracy = movers.map((mover, i) => {
        const [before, after] =
            mover === 'w' ? [wins[i], wins[i + 1]] : [100 - wins[i], 100 - wins[i + 1]];
        return move_accuracy(before, after);
    });
    /** @param {Colour} side @param {Phase} [phase] */
    const over = (side, phase) => {
        const moves = movers.flatMap((mover, i) =>
            mover === side && counted[i] && (!phase || move_phases[i] === phase) ? [i] : [],
        );
        if (moves.length === 0) return null;
        const weighted =
            moves.reduce((sum, i) => sum + accuracy[i] * weights[i], 0) /
            moves.reduce((sum, i) => sum + weights[i], 0);
        const harmonic =
            moves.length / moves.reduce((sum, i) => sum + 1 / Math.max(1, accuracy[i]), 0);
        return (weighted + harmonic) / 2;
    };
    /** @param {Colour} side @returns {Side_accuracy} */
    const side = (side) => ({
        game: over(side),
        opening: over(side, 'opening'),
        middlegame: over(side, 'middlegame'),
        endgame: over(side, 'endgame'),
    });
    return { w: side('w'), b: side('b') };
}

// A weight per move: the standard deviation of White's chances over a window of positions
// around it, its size a tenth of the moves (2 to 8); the first moves share the first window.
/** @param {number[]} wins */
function swing_weights(wins) {
    const moves = wins.length - 1;
    const size = Math.max(2, Math.min(8, Math.floor(moves / 10)));
    const window_of = (/** @type {number} */ i) =>
        wins.slice(Math.max(0, i - (size - 2)), Math.max(0, i - (size - 2)) + size);
    return Array.from({ length: moves }, (_, i) =>
        Math.max(0.5, Math.min(12, deviation(window_of(i)))),
    );
}

/** @param {number[]} values */
function deviation(values) {
    const mean = values.reduce((sum, v) => sum + v, 0) / values.length;
    return Math.sqrt(values.reduce((sum, v) => sum + (v - mean) ** 2, 0) / values.length);
}

/**
 * The phase of each position of a game, from its pieces.
 * @param {{ minor_major: number, back_rank: Record<Colour, number> }[]} counts
 *   per position: the queens, rooks, bishops and knights on the board, and each side's own
 *   pieces on its first rank
 * @returns {Phase[]}
 */
export function phases_of(counts) {
    /** @type {Phase} */
    let phase = 'opening';
    return counts.map(({ minor_major, back_rank }) => {
        if (minor_major <= 6) phase = 'endgame';
        else if (phase === 'opening' && (minor_major <= 10 || back_rank.w < 4 || back_rank.b < 4))
            phase = 'middlegame';
        return phase;
    });
}
