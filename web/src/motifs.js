// @ts-check
// The tactic behind an engine's line, named only when its facts hold on the board: a fork, a
// pin, a skewer, a discovered attack or check, a double check, a piece taken for nothing, a
// mate threat, a promotion, and a back-rank mate. A line is a game from the position where it
// starts; its tactic is its side to move's, made by that side's first or second move, and it
// must win what it threatens: the line wins material, and the piece it goes for is taken.
import {
    attacked_from,
    attackers,
    behind,
    checkers,
    is_between,
    king_of,
    mating_moves,
    other,
    passed,
    piece_on,
    pieces_of,
    square_name,
    straight,
} from './attacks.js';
import { balance, settled, worth } from './line-material.js';
import { numbered } from './rules.js';

/** @typedef {import('./rules.js').Game} Game */
/** @typedef {import('./rules.js').Colour} Colour */
/** @typedef {import('./attacks.js').Piece} Piece */
/** @typedef {import('chessops').Chess} Chess */
/**
 * @typedef {object} Motif
 * @property {'fork' | 'pin' | 'skewer' | 'discovered attack' | 'discovered check' | 'double check' | 'hanging piece'
 *            | 'mate threat' | 'promotion' | 'back-rank mate'} kind
 * @property {number} at     how many of the line's moves lead up to the one that makes it, that one included
 * @property {string} words  what that move does, to follow it in a sentence: "forks the king and the rook on a8"
 * @property {string} [target]  the piece it goes for, where that is one: "the knight on e5"
 */
/** @typedef {{ line: Game, k: number, side: Colour, before: Chess, after: Chess, from: number, to: number }} Step */

// A tactic that wins less than this (in pawns) is not named: two is the exchange, or a piece
// for a pawn.
const least_gain = 2;
// How far into the line the side's tactic may come: its first move, or its second after a
// forcing first.
const motif_plies = [0, 2];

/** @type {Record<string, number>} */
const value = { ...worth, king: 100 };

/** @param {Game} line @returns {Motif | null} */
export function find_motif(line) {
    if (line.moves.length === 0) return null;
    const side = line.turn_at(0);
    const gain = balance(settled(line).position, side) - balance(line.start, side);
    if (gain < least_gain) return null;
    for (const k of motif_plies) {
        if (k >= line.moves.length) break;
        const found = motif_at(step_at(line, k));
        if (found) return found;
    }
    return promotion(line, side, gain);
}

/** @param {Game} line @param {number} k @returns {Step} */
function step_at(line, k) {
    const { move } = line.moves[k];
    return {
        line,
        k,
        side: line.turn_at(k),
        before: line.position_at(k),
        after: line.position_at(k + 1),
        from: move.from,
        to: move.to,
    };
}

/** @param {Step} step @returns {Motif | null} */
function motif_at(step) {
    if (is_castling(step)) return null;
    for (const find of [
        double_check,
        discovered_check,
        fork,
        skewer,
        pin,
        discovered_attack,
        hanging,
        mate_threat,
    ]) {
        const words = find(step);
        if (!words) continue;
        /** @type {Motif} */
        const found = { kind: /** @type {Motif['kind']} */ (find.motif), at: step.k + 1, words };
        if (find === hanging) found.target = piece_name(step.before, step.to);
        return found;
    }
    return null;
}

// chessops writes castling as the king onto its own rook.
/** @param {Step} step */
const is_castling = ({ before, from, to }) =>
    piece_on(before, from)?.role === 'king' &&
    piece_on(before, to)?.colour === piece_on(before, from)?.colour;

/** @param {Step} step */
function double_check({ after }) {
    return checkers(after).length >= 2 ? 'gives double check' : null;
}
double_check.motif = 'double check';

/** @param {Step} step */
function discovered_check({ after, from, to, side }) {
    const king = king_of(after, other(side));
    if (king === undefined) return null;
    const uncovered = checkers(after).find(
        (square) => square !== to && is_between(square, king, from),
    );
    return uncovered === undefined
        ? null
        : `uncovers a check from the ${piece_on(after, uncovered)?.role} on ${square_name(uncovered)}`;
}
discovered_check.motif = 'discovered check';

// Two or more pieces attacked at once by the piece that moved, each of them the king, worth
// more than the attacker, or undefended; and the line takes one of them.
/** @param {Step} step */
function fork(step) {
    const { after, to } = step;
    const attacker = /** @type {Piece} */ (piece_on(after, to));
    const targets = enemies_attacked(after, to).filter((square) => {
        const target = /** @type {Piece} */ (piece_on(after, square));
        if (target.role === 'pawn') return false;
        return (
            target.role === 'king' ||
            value[target.role] > value[attacker.role] ||
            undefended(after, square)
        );
    });
    if (
        targets.length < 2 ||
        exposed(after, to) ||
        !targets.some((square) => taken_later(step, square))
    )
        return null;
    return `forks ${listed(after, targets)}`;
}
fork.motif = 'fork';

// A line piece that attacks a piece which must stand aside for a lesser one behind it, taken
// once the front one has gone.
/** @param {Step} step */
function skewer(step) {
    const { after, to } = step;
    const attacker = /** @type {Piece} */ (piece_on(after, to));
    if (!is_slider(attacker)) return null;
    for (const front of enemies_attacked(after, to)) {
        const back = behind(after, to, front);
        if (back === undefined || piece_on(after, back)?.colour !== other(step.side)) continue;
        const [first, second] = [piece_on(after, front), piece_on(after, back)].map(
            (piece) => /** @type {Piece} */ (piece),
        );
        if (
            second.role === 'king' ||
            second.role === 'pawn' ||
            value[first.role] <= value[second.role]
        )
            continue;
        if (!undefended(after, back) && value[second.role] <= value[attacker.role]) continue;
        if (taken_later(step, back)) return `skewers ${listed(after, [front, back])}`;
    }
    return null;
}
skewer.motif = 'skewer';

// A piece that cannot leave a line without exposing the king, or a piece worth more that would
// be lost, and cannot move along the line either; named when the line takes it. The move makes
// the pin or attacks the pinned piece.
/** @param {Step} step */
function pin(step) {
    const { after, to, side } = step;
    for (const pinner of pieces_of(after, side)) {
        const slider = /** @type {Piece} */ (piece_on(after, pinner));
        if (!is_slider(slider)) continue;
        for (const pinned of enemies_attacked(after, pinner)) {
            const target = behind(after, pinner, pinned);
            if (target === undefined || piece_on(after, target)?.colour !== other(side)) continue;
            const [front, back] = [piece_on(after, pinned), piece_on(after, target)].map(
                (piece) => /** @type {Piece} */ (piece),
            );
            if (front.role === 'king' || !stuck(after, pinned, pinner)) continue;
            const worth_pinning =
                back.role === 'king' ||
                (value[back.role] > value[front.role] &&
                    (undefended(after, target) || value[back.role] > value[slider.role]));
            if (!worth_pinning || !taken_later(step, pinned)) continue;
            const to_what =
                back.role === 'king' ? 'the king' : `the ${back.role} on ${square_name(target)}`;
            if (pinner === to)
                return `pins the ${front.role} on ${square_name(pinned)} to ${to_what}`;
            if (attacked_from(after, to).includes(pinned))
                return `attacks the ${front.role} on ${square_name(pinned)}, pinned to ${to_what}`;
        }
    }
    return null;
}
pin.motif = 'pin';

// A line piece whose way the moved piece opened, now attacking a piece worth more than itself
// or undefended; named when the line takes that piece, or when it is a rook or queen and the
// move itself took or checked.
/** @param {Step} step */
function discovered_attack(step) {
    const { before, after, from, to, side } = step;
    const forcing = piece_on(before, to) !== undefined || checkers(after).length > 0;
    for (const opener of pieces_of(after, side)) {
        const slider = /** @type {Piece} */ (piece_on(after, opener));
        if (opener === to || !is_slider(slider)) continue;
        for (const target of enemies_attacked(after, opener)) {
            const piece = /** @type {Piece} */ (piece_on(after, target));
            if (piece.role === 'king' || piece.role === 'pawn' || !is_between(opener, target, from))
                continue;
            if (value[piece.role] <= value[slider.role] && !undefended(after, target)) continue;
            if (taken_later(step, target) || (forcing && value[piece.role] >= 5))
                return `uncovers an attack by the ${slider.role} on ${square_name(opener)} on the ${piece.role} on ${square_name(target)}`;
        }
    }
    return null;
}
discovered_attack.motif = 'discovered attack';

// The line's first move takes a piece that nothing defended, and nothing can take back.
/** @param {Step} step */
function hanging({ k, before, after, to, side }) {
    const taken = piece_on(before, to);
    if (k !== 0 || !taken || taken.role === 'pawn' || taken.colour === side) return null;
    if (attackers(before, to, other(side)).length || attackers(after, to, other(side)).length)
        return null;
    return `takes ${piece_name(before, to)} for nothing`;
}
hanging.motif = 'hanging piece';

// A quiet move after which, were it the same side's turn again, it would mate at once.
/** @param {Step} step */
function mate_threat({ after, side }) {
    const next = passed(after);
    const mate = next && mating_moves(next)[0];
    if (!next || !mate) return null;
    const number = side === 'w' ? after.fullmoves + 1 : after.fullmoves;
    return `threatens ${numbered([mate.san], number, side, true)[0]}`;
}
mate_threat.motif = 'mate threat';

/** @param {Game} line @param {Colour} side @param {number} gain @returns {Motif | null} */
function promotion(line, side, gain) {
    if (gain < worth.knight) return null;
    const k = line.moves.findIndex(
        (played, i) => line.turn_at(i) === side && played.move.promotion,
    );
    if (k < 0 || k >= settled(line).moves.length) return null;
    return { kind: 'promotion', at: k + 1, words: `promotes to a ${line.moves[k].move.promotion}` };
}

// The line ends in a mate by a rook or queen along the mated king's own back rank, its way
// forward shut by its own pieces.
/** @param {Game} line */
export function is_back_rank_mate(line) {
    const position = line.position;
    if (!position.isCheckmate()) return false;
    const mated = line.turn();
    const king = /** @type {number} */ (king_of(position, mated));
    const rank = Math.floor(king / 8);
    if (rank !== (mated === 'w' ? 0 : 7)) return false;
    const mater = checkers(position);
    if (mater.length !== 1 || Math.floor(mater[0] / 8) !== rank) return false;
    const role = piece_on(position, mater[0])?.role;
    if (role !== 'rook' && role !== 'queen') return false;
    const forward = mated === 'w' ? 8 : -8;
    const file = king % 8;
    return [file - 1, file, file + 1]
        .filter((f) => f >= 0 && f < 8)
        .every((f) => piece_on(position, rank * 8 + f + forward)?.colour === mated);
}

/** @param {Chess} position @param {number} square the enemy pieces the piece on square attacks */
function enemies_attacked(position, square) {
    const colour = piece_on(position, square)?.colour;
    return attacked_from(position, square).filter((target) => {
        const piece = piece_on(position, target);
        return piece !== undefined && piece.colour !== colour;
    });
}

// Whether the piece on the square can be taken with profit: it is undefended, or a lesser
// piece attacks it. Such a piece attacks nothing for long.
/** @param {Chess} position @param {number} square */
function exposed(position, square) {
    const piece = /** @type {Piece} */ (piece_on(position, square));
    const takers = attackers(position, square, other(piece.colour));
    if (takers.length === 0) return false;
    return (
        undefended(position, square) ||
        takers.some(
            (taker) =>
                value[/** @type {Piece} */ (piece_on(position, taker)).role] < value[piece.role],
        )
    );
}

/** @param {Chess} position @param {number} square */
function undefended(position, square) {
    const colour = /** @type {Piece} */ (piece_on(position, square)).colour;
    return attackers(position, square, colour).length === 0;
}

/** @param {Chess} position @param {number} square "the knight on e5" */
const piece_name = (position, square) =>
    `the ${piece_on(position, square)?.role} on ${square_name(square)}`;

/** @param {Piece} piece */
const is_slider = (piece) =>
    piece.role === 'bishop' || piece.role === 'rook' || piece.role === 'queen';

// Whether a pinned piece has no way out along its line: a move along it keeps it pinned, so
// its one way out is to take the pinner without loss. A knight never moves along a line, a
// rook only along a rank or file, a bishop along a diagonal, a pawn forward on its file.
/** @param {Chess} position @param {number} pinned @param {number} pinner */
function stuck(position, pinned, pinner) {
    const role = /** @type {Piece} */ (piece_on(position, pinned)).role;
    if (role === 'pawn' && pinned % 8 === pinner % 8) return false;
    const moves_along =
        role === 'queen' ||
        (role === 'rook' && straight(pinned, pinner)) ||
        (role === 'bishop' && !straight(pinned, pinner));
    if (!moves_along && !attacked_from(position, pinned).includes(pinner)) return true;
    const pinner_role = /** @type {Piece} */ (piece_on(position, pinner)).role;
    return !undefended(position, pinner) && value[pinner_role] < value[role];
}

// The line's side takes, later on, the piece that stands on the square after the step: followed
// where it goes, as a forked bishop that takes a pawn and is taken there.
/** @param {Step} step @param {number} square */
function taken_later({ line, k, side }, square) {
    let at = square;
    for (let j = k + 1; j < line.moves.length; ++j) {
        const { from, to } = line.moves[j].move;
        if (line.turn_at(j) === side && to === at) return true;
        if (line.turn_at(j) !== side && from === at) at = to;
    }
    return false;
}

// "the king and the rook on a8": the king first, then the others by worth.
/** @param {Chess} position @param {number[]} squares */
function listed(position, squares) {
    const pieces = squares
        .map((square) => ({ square, piece: /** @type {Piece} */ (piece_on(position, square)) }))
        .sort((a, b) => value[b.piece.role] - value[a.piece.role]);
    const names = pieces.map(({ square, piece }) =>
        piece.role === 'king' ? 'the king' : `the ${piece.role} on ${square_name(square)}`,
    );
    return names.length > 2
        ? `${names.slice(0, -1).join(', ')} and ${names.at(-1)}`
        : names.join(' and ');
}
