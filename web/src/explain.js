// @ts-check
// A marked move explained in one sentence from the engine's own facts, with no DOM: a mate
// walked into or let slip, else the material the expected line takes from the mover, else the
// winning chances given away; then the better move and the start of its line. Lines stay lines
// (a game from their start and each move's label), so the page can step through them.
import { score_text } from './judge.js';
import { captures_on, line_labels, material, material_roles, numbered, play_line } from './rules.js';

/** @typedef {import('./judge.js').Score} Score */
/** @typedef {import('./judge.js').Mark} Mark */
/** @typedef {import('./rules.js').Game} Game */
/** @typedef {import('./rules.js').Colour} Colour */
/** @typedef {import('./rules.js').Role} Role */
/** @typedef {{ score: Score, pv: string[] }} Seen  the engine's score and line in a position */
/** @typedef {{ text: string } | { line: Game, labels: string[] }} Segment  words, or the first moves of a line */

/** @type {Record<Role, number>} */
const worth = { pawn: 1, knight: 3, bishop: 3, rook: 5, queen: 9 };
const number_words = ['no', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine', 'ten'];
// How far into a line its material is counted, and how much of the better line is shown.
const counted_plies = 8;
const better_plies = 4;

/** @param {number} n */
const in_words = (n) => number_words[n] ?? String(n);

/**
 * The move that leads to ply, explained.
 * @param {{ game: Game, ply: number, mark: Mark, loss: number, before: Seen, after: Seen }} facts
 *   before: the position the move was made in, for its mover; after: the one it led to, for
 *   the opponent; loss: the mover's winning chances given away, 0 to 1
 * @returns {Segment[]}
 */
export function explain({ game, ply, mark, loss, before, after }) {
    const mover = game.turn_at(ply - 1);
    const played = game.moves[ply - 1];
    const start = game.position_at(ply - 1);
    const label = numbered([played.san], start.fullmoves, mover, true)[0] + mark;
    const expected = play_line(game, ply, after.pv);
    const better = play_line(game, ply - 1, before.pv);
    /** @type {Segment[]} */
    const segments = [{ text: `${label} ` }, ...reason({ game, ply, loss, before, after, expected, better })];
    if (better.moves.length && better.moves[0].uci !== played.uci)
        segments.push({ text: ' Better was ' }, first_moves(better, better_plies), { text: '.' });
    return segments;
}

/**
 * @param {{ game: Game, ply: number, loss: number, before: Seen, after: Seen, expected: Game, better: Game }} facts
 * @returns {Segment[]}
 */
function reason({ game, ply, loss, before, after, expected, better }) {
    const mated_after = after.score.mate !== undefined && after.score.mate > 0;
    if (mated_after) {
        const lost_anyway = before.score.mate !== undefined && before.score.mate <= 0;
        return [{ text: `${lost_anyway ? 'allows' : 'walks into'} mate in ${in_words(after.score.mate ?? 0)}` },
            ...in_brackets(expected), { text: '.' }];
    }
    const mating_before = before.score.mate !== undefined && before.score.mate > 0;
    if (mating_before)
        return [{ text: `lets a mate in ${in_words(before.score.mate ?? 0)} slip` }, ...in_brackets(better), { text: '.' }];

    const mover = game.turn_at(ply - 1);
    const base = game.position_at(ply - 1);
    const counted = settled(expected);
    const lost = balance(base, mover) - balance(counted.position, mover);
    const lost_anyway = balance(base, mover) - balance(settled(better).position, mover);
    if (lost >= 1 && lost - lost_anyway >= 1) {
        const words = material_words(material(base), material(counted.position), mover);
        const shown = last_change(counted, mover);
        return shown ? [{ text: `loses ${words}: ` }, first_moves(counted, shown), { text: '.' }] : [{ text: `loses ${words}.` }];
    }
    const was = score_text(before.score, mover);
    const now = score_text(after.score, game.turn_at(ply));
    const chances = `gives away ${Math.round(loss * 100)}% of the winning chances`;
    if (lost >= 1) return [{ text: `${chances} (${was} to ${now}), though the better move loses as much material.` }];
    return [{ text: `${chances} without losing material (${was} to ${now}).` }];
}

/** @param {Game} line @param {number} count @returns {Segment} */
function first_moves(line, count) {
    return { line, labels: line_labels(line, true).slice(0, count) };
}

/** @param {Game} line @returns {Segment[]} */
function in_brackets(line) {
    return line.moves.length ? [{ text: ' (' }, first_moves(line, 1), { text: ')' }] : [];
}

// The line up to where its material can be counted: the furthest point (within the counted
// plies) not in the middle of an exchange, that is with no capture as the line's next move. At
// the line's own end (an engine's line may stop after a capture) the exchange on that square is
// played out as far as it pays each side.
/** @param {Game} line */
function settled(line) {
    const capture_at = (/** @type {number} */ k) => k < line.moves.length && line.moves[k].san.includes('x');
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
        worth_going[i] = i % 2 === 0 ? Math.max(balances[i], worth_going[i + 1]) : Math.min(balances[i], worth_going[i + 1]);
    let taken = 0;
    while (taken < balances.length - 1 && worth_going[taken] !== balances[taken]) ++taken;
    line.truncate(start + taken);
}

// The number of the line's moves up to its last change of material.
/** @param {Game} line @param {Colour} mover */
function last_change(line, mover) {
    for (let k = line.moves.length; k > 0; --k)
        if (balance(line.position_at(k), mover) !== balance(line.position_at(k - 1), mover)) return k;
    return 0;
}

/** @param {import('chessops').Chess} position @param {Colour} mover the mover's material less the opponent's, in pawns */
function balance(position, mover) {
    const counts = material(position);
    let total = 0;
    for (const role of material_roles) total += (counts[mover][role] - counts[mover === 'w' ? 'b' : 'w'][role]) * worth[role];
    return total;
}

// What the mover lost between two counts, and what for: "a knight", "two pawns", "the exchange",
// "a bishop for a pawn".
/** @param {Record<Colour, Record<Role, number>>} was @param {Record<Colour, Record<Role, number>>} now @param {Colour} mover */
export function material_words(was, now, mover) {
    const opponent = mover === 'w' ? 'b' : 'w';
    // A knight for a knight is no part of it: what each side lost, less what the other lost.
    /** @param {Colour} side @param {Colour} other */
    const gone = (side, other) => material_roles.flatMap((role) => {
        const count = was[side][role] - now[side][role] - Math.max(0, was[other][role] - now[other][role]);
        return count > 0 ? [{ role, count }] : [];
    });
    const lost = gone(mover, opponent);
    const taken = gone(opponent, mover);
    if (lost.length === 1 && lost[0].role === 'rook' && lost[0].count === 1 && taken.length === 1 && taken[0].count === 1
        && (taken[0].role === 'knight' || taken[0].role === 'bishop'))
        return 'the exchange';
    if (lost.length === 0) return 'material';
    const name = (/** @type {{ role: Role, count: number }} */ { role, count }) =>
        count > 1 ? `${in_words(count)} ${role}s` : role === 'queen' ? 'the queen' : `a ${role}`;
    const words = lost.map(name).join(' and ');
    return taken.length ? `${words} for ${taken.map(name).join(' and ')}` : words;
}

// The sentence as text, for the annotated PGN.
/** @param {Segment[]} segments */
export function sentence(segments) {
    return segments.map((segment) => ('text' in segment ? segment.text : segment.labels.join(' '))).join('');
}
