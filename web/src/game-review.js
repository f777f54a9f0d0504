// @ts-check
// A whole game reviewed, with no DOM and no engine of its own: the one source of the marks,
// sentences, accuracy and annotated PGN for the page and for the command line. It is handed a
// scorer, a function that asks some engine for its score, best move and line in a position of
// the game; the page's scorer speaks to the engine in its worker, quill-review's to native
// engines in child processes.
import { accuracies, phases_of, win_percent } from './accuracy.js';
import { explain, sentence } from './explain.js';
import { as_book, eval_tag, judge } from './judge.js';
import { opening_of } from './opening.js';
import { colour_name, piece_counts, repetition_key } from './rules.js';

/** @typedef {import('./judge.js').Score} Score */
/** @typedef {import('./judge.js').Verdict} Verdict */
/** @typedef {import('./rules.js').Game} Game */
/** @typedef {import('./rules.js').Colour} Colour */
/** @typedef {import('./explain.js').Segment} Segment */
/** @typedef {import('./opening.js').Opening} Opening */
/** @typedef {import('./opening.js').Table} Table */
/** @typedef {import('./accuracy.js').Side_accuracy} Side_accuracy */
/** @typedef {{ score: Score, best: string | null, pv: string[] }} Scored  a position's score, best move and line */
/** @typedef {(game: Game, ply: number) => Promise<Scored | null>} Scorer  null: no answer (stopped, or the engine ended) */
/**
 * @typedef {object} Judged
 * @property {Verdict[]} verdicts          by ply - 1: the move that leads to ply
 * @property {Segment[][]} explanations    by ply - 1: a marked move's sentence, empty for the others
 * @property {Record<Colour, Side_accuracy>} accuracy
 */
/** @typedef {Judged & { game: Game, scored: Scored[], opening: Opening | null }} Reviewed */

// What a search reported, as a review keeps it: the last report of the first line with a score
// and moves, and the move chosen; a last line that begins otherwise is cut to that move.
export function main_line() {
    /** @type {Score | null} */
    let score = null;
    /** @type {string[]} */
    let pv = [];
    return {
        /** @param {import('./uci.js').Info} info */
        take(info) {
            if (info.score && info.pv?.length && (info.multipv ?? 1) === 1) {
                score = info.score;
                pv = info.pv;
            }
        },
        /** @param {string | null} best @returns {Scored | null} */
        scored(best) {
            if (!score) return null;
            return { score, best, pv: pv[0] === best ? pv : best ? [best] : [] };
        },
    };
}

// A position's score: the rules' own when the game is over there, else the scorer's.
/** @param {Game} game @param {number} ply @param {Scorer} scorer @returns {Promise<Scored | null>} */
export async function score_position(game, ply, scorer) {
    const result = game.result(ply);
    if (result) return { score: result.winner ? { mate: 0 } : { cp: 0 }, best: null, pv: [] };
    return scorer(game, ply);
}

// Every position of the game from its start, in order; null as soon as one has no answer.
/** @param {Game} game @param {Scorer} scorer @param {(scored: Scored[]) => void} [on_scored] after each position */
export async function score_game(game, scorer, on_scored = () => {}) {
    /** @type {Scored[]} */
    const scored = [];
    for (let ply = 0; ply <= game.moves.length; ++ply) {
        const one = await score_position(game, ply, scorer);
        if (!one) return null;
        scored.push(one);
        on_scored(scored);
    }
    return scored;
}

// The opening of a standard game from the table, or null (a Chess960 game, or none named).
/** @param {Game} game @param {Table | null} table */
export function opening_in(game, table) {
    if (game.chess960 || !table) return null;
    return opening_of(
        table,
        [game.start, ...game.moves.map((played) => played.after)].map(repetition_key),
    );
}

// The moves judged and explained, and each side's accuracy, from the scores of every position.
/** @param {Game} game @param {Scored[]} scored @param {Opening | null} opening @returns {Judged} */
export function judge_game(game, scored, opening) {
    const book = opening?.book ?? 0;
    const verdicts = scored.slice(1).map((after, i) => {
        const verdict = judge(scored[i].score, after.score);
        return i < book ? as_book(verdict) : verdict;
    });
    const explanations = verdicts.map(({ mark, loss }, i) =>
        mark
            ? explain({ game, ply: i + 1, mark, loss, before: scored[i], after: scored[i + 1] })
            : [],
    );
    return { verdicts, explanations, accuracy: accuracy_of(game, scored, verdicts) };
}

/** @param {Game} game @param {Scored[]} scored @param {Verdict[]} verdicts */
function accuracy_of(game, scored, verdicts) {
    const plies = game.moves.map((_, i) => i);
    const positions = [...plies, game.moves.length].map((ply) => game.position_at(ply));
    return accuracies({
        wins: scored.map((one, ply) => win_percent(one.score, game.turn_at(ply))),
        movers: plies.map((ply) => game.turn_at(ply)),
        phases: phases_of(positions.map(piece_counts)).slice(0, -1),
        counted: verdicts.map((verdict) => !verdict.book),
    });
}

// A game reviewed from start to end, or null when the scorer stopped giving answers.
/**
 * @param {Game} game
 * @param {{ scorer: Scorer, table: Table | null, on_scored?: (scored: Scored[]) => void }} how
 * @returns {Promise<Reviewed | null>}
 */
export async function review_game(game, { scorer, table, on_scored }) {
    const scored = await score_game(game, scorer, on_scored);
    if (!scored) return null;
    const opening = opening_in(game, table);
    return { game, scored, opening, ...judge_game(game, scored, opening) };
}

// The game with each position's evaluation as [%eval], each move's mark as its symbol and a
// marked move's sentence beside its evaluation; the opening and each side's accuracy as tags.
/** @param {Reviewed} review @param {string} result */
export function annotated_pgn({ game, scored, verdicts, explanations, opening, accuracy }, result) {
    /** @type {Record<string, string>} */
    const headers = { Annotator: 'Quill' };
    if (opening) Object.assign(headers, { ECO: opening.eco, Opening: opening.name });
    for (const colour of /** @type {const} */ (['w', 'b'])) {
        const side = accuracy[colour].game;
        if (side !== null) headers[`${colour_name[colour]}Accuracy`] = side.toFixed(1);
    }
    return game.pgn({
        result,
        headers,
        annotate: (ply) => {
            const tag = eval_tag(scored[ply].score, game.turn_at(ply));
            const comment = [tag ? `[%eval ${tag}]` : '', sentence(explanations[ply - 1])]
                .filter(Boolean)
                .join(' ');
            return { symbol: verdicts[ply - 1].mark, comment: comment || undefined };
        },
    });
}
