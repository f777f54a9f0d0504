// @ts-check
// Who attacks what on a board, for the motif finder: the rules library's attack tables behind
// a few questions asked of a position. Squares are numbers, a1 = 0 to h8 = 63, as the library
// counts them; colours are 'w' and 'b', as the rest of the page writes them.
import { attacks, between, ray } from 'chessops/attacks';
import { makeSan } from 'chessops/san';
import { makeSquare } from 'chessops/util';

/** @typedef {import('chessops').Chess} Chess */
/** @typedef {'w' | 'b'} Colour */
/** @typedef {'pawn' | 'knight' | 'bishop' | 'rook' | 'queen' | 'king'} Piece_role */
/** @typedef {{ role: Piece_role, colour: Colour }} Piece */

/** @param {Colour} colour */
export const other = (colour) => (colour === 'w' ? 'b' : 'w');
/** @param {Colour} colour */
const side = (colour) => (colour === 'w' ? 'white' : 'black');

/** @param {number} square */
export const square_name = (square) => makeSquare(square);

/** @param {Chess} position @param {number} square @returns {Piece | undefined} */
export function piece_on(position, square) {
    const piece = position.board.get(square);
    return piece && { role: piece.role, colour: piece.color === 'white' ? 'w' : 'b' };
}

/** @param {Chess} position @param {Colour} colour @returns {number[]} */
export function pieces_of(position, colour) {
    return [...position.board[side(colour)]];
}

/** @param {Chess} position @param {Colour} colour */
export function king_of(position, colour) {
    return position.board.kingOf(side(colour));
}

// The squares the piece on a square attacks, with the board's pieces blocking its lines.
/** @param {Chess} position @param {number} square @returns {number[]} */
export function attacked_from(position, square) {
    const piece = position.board.get(square);
    return piece ? [...attacks(piece, square, position.board.occupied)] : [];
}

// The squares of a colour's pieces that attack a square (an attack on one's own piece is its
// defence).
/** @param {Chess} position @param {number} square @param {Colour} colour @returns {number[]} */
export function attackers(position, square, colour) {
    return [...position.kingAttackers(square, side(colour), position.board.occupied)];
}

/** @param {Chess} position @returns {number[]} the pieces that give check */
export function checkers(position) {
    const king = position.board.kingOf(position.turn);
    if (king === undefined) return [];
    return [
        ...position.kingAttackers(
            king,
            position.turn === 'white' ? 'black' : 'white',
            position.board.occupied,
        ),
    ];
}

// The first piece behind `through` on the line from `from`, or undefined: what a slider on
// `from` would hit next if `through` stood aside.
/** @param {Chess} position @param {number} from @param {number} through */
export function behind(position, from, through) {
    const line = ray(from, through);
    if (line.isEmpty()) return undefined;
    const occupied = position.board.occupied;
    const step = Math.sign(through - from);
    for (const square of step > 0 ? line : line.reversed())
        if ((square - through) * step > 0 && occupied.has(square)) return square;
    return undefined;
}

// Whether a square lies strictly between two others on one line.
/** @param {number} a @param {number} b @param {number} square */
export const is_between = (a, b, square) => between(a, b).has(square);

/** @param {number} a @param {number} b whether the two squares share a rank or a file */
export const straight = (a, b) => a % 8 === b % 8 || Math.floor(a / 8) === Math.floor(b / 8);

// The position as if the side to move passed, or null where it is in check: what the other
// side threatens.
/** @param {Chess} position */
export function passed(position) {
    if (position.isCheck()) return null;
    const next = position.clone();
    next.turn = next.turn === 'white' ? 'black' : 'white';
    next.epSquare = undefined;
    return next.isCheck() ? null : next;
}

// The moves that mate at once, with their SAN.
/** @param {Chess} position @returns {{ move: import('chessops').NormalMove, san: string }[]} */
export function mating_moves(position) {
    /** @type {{ move: import('chessops').NormalMove, san: string }[]} */
    const mates = [];
    for (const [from, dests] of position.allDests()) {
        for (const to of dests) {
            const promotes = position.board.getRole(from) === 'pawn' && (to < 8 || to >= 56);
            /** @type {import('chessops').NormalMove} */
            const move = promotes ? { from, to, promotion: 'queen' } : { from, to };
            const next = position.clone();
            next.play(move);
            if (next.isCheckmate()) mates.push({ move, san: makeSan(position, move) });
        }
    }
    return mates;
}
