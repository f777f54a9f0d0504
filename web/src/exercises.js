// @ts-check
// A review's mistakes as exercises, with no DOM: each ? and ?? of the side chosen becomes the
// position before it, to be answered with a better move. An answer is accepted when the review
// itself would have left it unmarked: it gives away less than an inaccuracy's 5 points of
// winning chances (lichess's curve, judge.js) against the engine's score of the position, keeps
// a forced mate the position had and walks into none. The engine's own best move is accepted as
// it stands, since a second search of it could land a little either side of the line.
import { judge } from './judge.js';
import { colour_name } from './rules.js';

/** @typedef {import('./judge.js').Score} Score */
/** @typedef {import('./judge.js').Verdict} Verdict */
/** @typedef {import('./rules.js').Game} Game */
/** @typedef {import('./rules.js').Colour} Colour */
/**
 * @typedef {object} Exercise
 * @property {number} ply      the position to move from: the game after that many moves
 * @property {string} played   the move the game went on with, as the engine writes it
 * @property {string} best     the engine's move there
 */

/** @typedef {'best' | 'good' | 'played' | 'worse'} Answer_kind */

// The exercises of a review, in the game's order. A marked move whose position the engine
// scored with that very move as its best (a search that changed its mind) has nothing better to
// find and is left out.
/**
 * @param {{ game: Game, verdicts: Verdict[], best: (string | null)[], side: Colour }} review
 *   verdicts[i] judges the move from position i; best[i] is the engine's move in position i
 * @returns {Exercise[]}
 */
export function exercises_of({ game, verdicts, best, side }) {
    return verdicts.flatMap((verdict, ply) => {
        const engine_move = best[ply];
        const played = game.moves[ply].uci;
        const wanted = verdict.mark === '?' || verdict.mark === '??';
        return wanted && game.turn_at(ply) === side && engine_move && engine_move !== played
            ? [{ ply, played, best: engine_move }]
            : [];
    });
}

// What an answer is, before any search: the engine's move, the game's own, or one to score.
/** @param {Exercise} exercise @param {string} answer as the engine writes it @returns {Answer_kind | null} */
export function known_answer(exercise, answer) {
    if (answer === exercise.best) return 'best';
    if (answer === exercise.played) return 'played';
    return null;
}

// An answer the engine has scored: before is the exercise's position for its mover, after the
// position the answer leads to for the opponent, both at the review's amount of search.
/** @param {Score} before @param {Score} after @returns {{ kind: Answer_kind, loss: number }} */
export function judge_answer(before, after) {
    const verdict = judge(before, after);
    return { kind: verdict.mark ? 'worse' : 'good', loss: verdict.loss };
}

// The hint: which piece to move. "the knight on d5"
/** @param {Game} game @param {Exercise} exercise */
export function hint_of(game, exercise) {
    const move = game.move_from_uci(exercise.best, exercise.ply);
    const [from] = move
        ? game.board_squares(game.position_at(exercise.ply), move)
        : [exercise.best.slice(0, 2)];
    const piece = move ? game.position_at(exercise.ply).board.get(move.from) : undefined;
    return { square: from, words: `the ${piece?.role ?? 'piece'} on ${from}` };
}

/** @param {Game} game @param {Exercise} exercise */
export const task_of = (game, exercise) =>
    `find a better move for ${colour_name[game.turn_at(exercise.ply)]}`;
