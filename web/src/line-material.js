// @ts-check
// The material a line of moves wins or loses, counted where it can be: not in the middle of an
// exchange, and no further than a few moves in, where an engine's line grows unreliable.
import { captures_on, material, material_roles } from './rules.js';

/** @typedef {import('./rules.js').Game} Game */
/** @typedef {import('./rules.js').Colour} Colour */
/** @typedef {import('./rules.js').Role} Role */

/** @type {Record<Role, number>} */
export const worth = { pawn: 1, knight: 3, bishop: 3, rook: 5, queen: 9 };
// How far into a line its material is counted.
export const counted_plies = 8;

// The line up to where its material can be counted: the furthest point (within the counted
// plies) not in the middle of an exchange, that is with no capture as the line's next move. At
// the line's own end (an engine's line may stop after a capture) the exchange on that square is
// played out as far as it pays each side.
/** @param {Game} line */
export function settled(line) {
    const capture_at = (/** @type {number} */ k) =>
        k < line.moves.length && line.moves[k].san.includes('x');
    const end = Math.min(line.moves.length, counted_plies);
    let k = end;
    while (k > 0 && capture_at(k)) --k;
    if (capture_at(k)) k = end; // no quiet point: counted where the window ends
    const counted = line.copy();
    counted.truncate(k);
    if (k === line.moves.length) finish_exchange(counted);
    return counted;
}

// Captures back and forth on the square of the line's last capture, the least valuable piece
// first, as long as each side gains by going on (a side may always stop taking).
/** @param {Game} line */
function finish_exchange(line) {
    const last = line.moves.at(-1);
    if (!last?.san.includes('x')) return;
    const square = last.squares[1];
    const side = line.turn();
    const start = line.moves.length;
    /** @type {number[]} the balance for the side to move at the line's end, after each capture */
    const balances = [balance(line.position, side)];
    for (let move; balances.length <= 8 && (move = captures_on(line, square)[0]);) {
        line.play(move);
        balances.push(balance(line.position, side));
    }
    // Backwards: what each capture is worth to the side making it, if it may stop after.
    const worth_going = balances.slice();
    for (let i = balances.length - 2; i >= 0; --i)
        worth_going[i] =
            i % 2 === 0
                ? Math.max(balances[i], worth_going[i + 1])
                : Math.min(balances[i], worth_going[i + 1]);
    let taken = 0;
    while (taken < balances.length - 1 && worth_going[taken] !== balances[taken]) ++taken;
    line.truncate(start + taken);
}

// The number of the line's moves up to its last change of material.
/** @param {Game} line @param {Colour} mover */
export function last_change(line, mover) {
    for (let k = line.moves.length; k > 0; --k)
        if (balance(line.position_at(k), mover) !== balance(line.position_at(k - 1), mover))
            return k;
    return 0;
}

/** @param {import('chessops').Chess} position @param {Colour} mover the mover's material less the opponent's, in pawns */
export function balance(position, mover) {
    const counts = material(position);
    const ahead = counts[mover].subtract(counts[mover === 'w' ? 'b' : 'w']);
    return material_roles.reduce((total, role) => total + ahead[role] * worth[role], 0);
}
