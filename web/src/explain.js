// @ts-check
// A marked move explained in one sentence from the engine's own facts, with no DOM: a mate
// walked into or let slip, else the material the expected line takes from the mover (and the
// tactic it walked into, or missed), else the tactic missed, else the winning chances given
// away; then the better move and the start of its line. Lines stay lines
// (a game from their start and each move's label), so the page can step through them.
import { score_text } from './judge.js';
import { balance, last_change, settled } from './line-material.js';
import { find_motif, is_back_rank_mate } from './motifs.js';
import { line_labels, material, material_roles, numbered, play_line } from './rules.js';

/** @typedef {import('./judge.js').Score} Score */
/** @typedef {import('./judge.js').Mark} Mark */
/** @typedef {import('./rules.js').Game} Game */
/** @typedef {import('./rules.js').Colour} Colour */
/** @typedef {import('./rules.js').Role} Role */
/** @typedef {import('./rules.js').Side_material} Side_material */
/** @typedef {import('./motifs.js').Motif} Motif */
/** @typedef {{ score: Score, pv: string[] }} Seen  the engine's score and line in a position */
/** @typedef {{ text: string } | { line: Game, labels: string[] }} Segment  words, or the first moves of a line */

const number_words = [
    'no',
    'one',
    'two',
    'three',
    'four',
    'five',
    'six',
    'seven',
    'eight',
    'nine',
    'ten',
];
// How much of the better line is shown.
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
    const segments = [
        { text: `${label} ` },
        ...reason({ game, ply, loss, before, after, expected, better }),
    ];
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
        return [
            {
                text: `${lost_anyway ? 'allows' : 'walks into'} ${mate_words(after.score.mate ?? 0, expected)}`,
            },
            ...in_brackets(expected),
            { text: '.' },
        ];
    }
    const mating_before = before.score.mate !== undefined && before.score.mate > 0;
    if (mating_before)
        return [
            { text: `lets ${mate_words(before.score.mate ?? 0, better)} slip` },
            ...in_brackets(better),
            { text: '.' },
        ];

    const mover = game.turn_at(ply - 1);
    const base = game.position_at(ply - 1);
    const counted = settled(expected);
    const lost = balance(base, mover) - balance(counted.position, mover);
    const lost_anyway = balance(base, mover) - balance(settled(better).position, mover);
    const missed = better.moves[0]?.uci !== game.moves[ply - 1].uci ? find_motif(better) : null;
    if (lost >= 1 && lost - lost_anyway >= 1) {
        const words = material_words(material(base), material(counted.position), mover);
        const shown = last_change(counted, mover);
        const walked = find_motif(expected);
        const loses = shown
            ? [{ text: `loses ${words}: ` }, first_moves(counted, shown), { text: '.' }]
            : [{ text: `loses ${words}.` }];
        if (walked?.kind === 'hanging piece') {
            // The piece left hanging says what is lost, unless more goes with it.
            const just_it = walked.target?.startsWith(`the ${words.slice(2)} on`);
            return just_it
                ? [
                      { text: `leaves ${walked.target} hanging: ` },
                      first_moves(counted, shown),
                      { text: '.' },
                  ]
                : [{ text: `leaves ${walked.target} hanging and ` }, ...loses];
        }
        if (walked)
            return [
                ...motif_words(`walks into a ${walked.kind}`, expected, walked),
                { text: ', and ' },
                ...loses,
            ];
        if (missed)
            return [...loses, { text: ' It ' }, ...missed_words(missed, better), { text: '.' }];
        return loses;
    }
    const was = score_text(before.score, mover);
    const now = score_text(after.score, game.turn_at(ply));
    if (missed) return [...missed_words(missed, better), { text: ` (${was} to ${now}).` }];
    const chances = `gives away ${Math.round(loss * 100)}% of the winning chances`;
    if (lost >= 1)
        return [
            {
                text: `${chances} (${was} to ${now}), though the better move loses as much material.`,
            },
        ];
    return [{ text: `${chances} without losing material (${was} to ${now}).` }];
}

// "mate in two", or "a back-rank mate in two" where the line shows one.
/** @param {number} moves @param {Game} line */
function mate_words(moves, line) {
    return `${is_back_rank_mate(line) ? 'a back-rank mate' : 'mate'} in ${in_words(moves)}`;
}

// "misses a fork: 11.Nc7+ forks the king and the rook on a8", "misses the knight on d4, free to
// take: 11.Qxd4"
/** @param {Motif} motif @param {Game} line @returns {Segment[]} */
function missed_words(motif, line) {
    if (motif.kind === 'hanging piece')
        return [{ text: `misses ${motif.target}, free to take: ` }, first_moves(line, motif.at)];
    return motif_words(`misses a ${motif.kind}`, line, motif);
}

/** @param {string} what @param {Game} line @param {Motif} motif @returns {Segment[]} */
function motif_words(what, line, motif) {
    return [{ text: `${what}: ` }, first_moves(line, motif.at), { text: ` ${motif.words}` }];
}

/** @param {Game} line @param {number} count @returns {Segment} */
function first_moves(line, count) {
    return { line, labels: line_labels(line, true).slice(0, count) };
}

/** @param {Game} line @returns {Segment[]} */
function in_brackets(line) {
    return line.moves.length ? [{ text: ' (' }, first_moves(line, 1), { text: ')' }] : [];
}

// What the mover lost between two counts, and what for: "a knight", "two pawns", "the exchange",
// "a bishop for a pawn".
/** @param {Record<Colour, Side_material>} was @param {Record<Colour, Side_material>} now @param {Colour} mover */
export function material_words(was, now, mover) {
    const opponent = mover === 'w' ? 'b' : 'w';
    const went = (/** @type {Colour} */ side) => was[side].subtract(now[side]);
    // A knight for a knight is no part of it: what each side lost, less what the other lost.
    /** @param {Colour} side @param {Colour} other */
    const gone = (side, other) =>
        material_roles.flatMap((role) => {
            const count = went(side)[role] - Math.max(0, went(other)[role]);
            return count > 0 ? [{ role, count }] : [];
        });
    const lost = gone(mover, opponent);
    const taken = gone(opponent, mover);
    if (
        lost.length === 1 &&
        lost[0].role === 'rook' &&
        lost[0].count === 1 &&
        taken.length === 1 &&
        taken[0].count === 1 &&
        (taken[0].role === 'knight' || taken[0].role === 'bishop')
    )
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
    return segments
        .map((segment) => ('text' in segment ? segment.text : segment.labels.join(' ')))
        .join('');
}
