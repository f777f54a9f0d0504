// @ts-check
// What keeps going wrong, across the reviewed games of one player, with no DOM: accuracy game by
// game, the marks by phase and by the tactic the sentences name, the openings by accuracy, and
// the ten moves that gave away most.
import { phases, phases_of } from './accuracy.js';
import { sentence } from './explain.js';
import { white_chance } from './judge.js';
import { piece_counts } from './rules.js';

/** @typedef {import('./rules.js').Game} Game */
/** @typedef {import('./rules.js').Colour} Colour */
/** @typedef {import('./accuracy.js').Phase} Phase */
/** @typedef {import('./game-review.js').Reviewed} Reviewed */
/** @typedef {{ index: number, review: Reviewed }} Filed  a reviewed game and its place in the file */
/**
 * @typedef {object} Moment
 * @property {number} index  the game's place in the file
 * @property {number} ply    the point of the game after the move
 * @property {number} loss   of winning chances, 0 to 1
 * @property {string} words  the move's sentence
 */

// The side a player had in a game, by the name in its tags (any case), or null.
/** @param {Game} game @param {string} player @returns {Colour | null} */
export function side_of(game, player) {
    const name = player.trim().toLowerCase();
    if (!name) return null;
    if ((game.headers.White ?? '').trim().toLowerCase() === name) return 'w';
    if ((game.headers.Black ?? '').trim().toLowerCase() === name) return 'b';
    return null;
}

// The tactic a sentence names: "misses a fork: ...", "walks into a pin: ...", "leaves ... hanging".
/** @param {string} words */
export function motif_named(words) {
    if (/ leaves .* hanging/.test(words) || /free to take/.test(words)) return 'hanging piece';
    return (
        /(?:walks into|misses) an? ([a-z -]+?):/.exec(words)?.[1] ??
        (/back-rank mate/.test(words) ? 'back-rank mate' : null)
    );
}

/** @param {Filed[]} games @param {string} player */
export function player_summary(games, player) {
    const mine = games.flatMap((filed) => {
        const side = side_of(filed.review.game, player);
        return side ? [{ ...filed, side: /** @type {Colour} */ (side) }] : [];
    });
    /** @type {Record<Phase, [number, number, number]>} ?!, ? and ?? */
    const by_phase = { opening: [0, 0, 0], middlegame: [0, 0, 0], endgame: [0, 0, 0] };
    /** @type {Map<string, number>} */
    const by_motif = new Map();
    /** @type {Map<string, { games: number, accuracy: number[] }>} */
    const by_opening = new Map();
    /** @type {Moment[]} */
    const moments = [];
    let won_not_won = 0;
    const accuracy = mine.map(({ index, review, side }) => {
        const { game, verdicts, explanations } = review;
        const phase_of = phases_of(
            [...game.moves.map((_, i) => game.position_at(i)), game.position].map(piece_counts),
        );
        verdicts.forEach((verdict, i) => {
            if (game.turn_at(i) !== side || !verdict.mark) return;
            by_phase[phase_of[i]][['?!', '?', '??'].indexOf(verdict.mark)] += 1;
            const words = sentence(explanations[i]);
            const motif = motif_named(words);
            if (motif) by_motif.set(motif, (by_motif.get(motif) ?? 0) + 1);
            moments.push({ index, ply: i + 1, loss: verdict.loss, words });
        });
        if (was_won(review, side) && result_of(game) !== (side === 'w' ? '1-0' : '0-1'))
            ++won_not_won;
        const value = review.accuracy[side].game;
        const name = review.opening
            ? `${review.opening.eco} ${review.opening.name}`
            : 'no named opening';
        const opening = by_opening.get(name) ?? { games: 0, accuracy: [] };
        ++opening.games;
        if (value !== null) opening.accuracy.push(value);
        by_opening.set(name, opening);
        return { index, accuracy: value };
    });
    const known = accuracy.flatMap((one) => (one.accuracy === null ? [] : [one.accuracy]));
    return {
        games: mine.length,
        accuracy,
        mean_accuracy: mean(known),
        by_phase: phases.map((phase) => ({ phase, marks: by_phase[phase] })),
        by_motif: [...by_motif]
            .map(([motif, count]) => ({ motif, count }))
            .sort((a, b) => b.count - a.count || a.motif.localeCompare(b.motif)),
        by_opening: [...by_opening]
            .map(([name, { games: count, accuracy: values }]) => ({
                name,
                games: count,
                accuracy: mean(values),
            }))
            .sort(
                (a, b) => (b.accuracy ?? -1) - (a.accuracy ?? -1) || a.name.localeCompare(b.name),
            ),
        won_not_won,
        worst: moments
            .sort((a, b) => b.loss - a.loss || a.index - b.index || a.ply - b.ply)
            .slice(0, 10),
    };
}

// A won position: the engine gave the player at least nine chances in ten (about six pawns up).
/** @param {Reviewed} review @param {Colour} side */
function was_won({ game, scored }, side) {
    return scored.some((one, ply) => {
        const white = white_chance(one.score, game.turn_at(ply));
        return (side === 'w' ? white : 1 - white) >= 0.9;
    });
}

// A game's date, or nothing where the tag is PGN's "????.??.??".
/** @param {Game} game */
export const date_of = (game) => (game.headers.Date ?? '').replace(/^[?.]*$/, '');

/** @param {Game} game */
export const result_of = (game) =>
    game.result()?.score ?? (game.moves.length ? game.declared : '*');

// One row a reviewed game, for a spreadsheet: its tags, each side's accuracy and marks.
/** @param {Filed[]} games */
export function summary_csv(games) {
    const quote = (/** @type {string | number | null} */ value) => {
        const text = value === null ? '' : String(value);
        return /[",\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
    };
    const head = [
        'game',
        'white',
        'black',
        'result',
        'date',
        'opening',
        'moves',
        'white accuracy',
        'black accuracy',
        'white ?!',
        'white ?',
        'white ??',
        'black ?!',
        'black ?',
        'black ??',
    ];
    const rows = games.map(({ index, review }) => {
        const { game, verdicts, accuracy, opening } = review;
        /** @param {Colour} side @param {string} mark */
        const count = (side, mark) =>
            verdicts.filter((verdict, i) => verdict.mark === mark && game.turn_at(i) === side)
                .length;
        return [
            index + 1,
            game.headers.White ?? '',
            game.headers.Black ?? '',
            result_of(game),
            date_of(game),
            opening ? `${opening.eco} ${opening.name}` : '',
            Math.ceil(game.moves.length / 2),
            accuracy.w.game === null ? null : accuracy.w.game.toFixed(1),
            accuracy.b.game === null ? null : accuracy.b.game.toFixed(1),
            count('w', '?!'),
            count('w', '?'),
            count('w', '??'),
            count('b', '?!'),
            count('b', '?'),
            count('b', '??'),
        ];
    });
    return [head, ...rows].map((row) => row.map(quote).join(',')).join('\n') + '\n';
}

/** @param {number[]} values */
const mean = (values) => (values.length ? values.reduce((a, b) => a + b, 0) / values.length : null);
