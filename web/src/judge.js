// @ts-check
// Judging moves by the engine's scores, with no DOM: the same code runs in the page and in
// Node's tests.
//
// A score is the engine's, for the side to move: { cp } or { mate } (mate 0: the side to move
// is checkmated). It becomes winning chances on a logistic curve, 0 to 1, a forced mate at the
// ends. A move is judged by how much it lowered its mover's chances, from the position before
// it to the one after:
//   loss >= 0.05  inaccuracy ?!      (about half a pawn given away from an equal position)
//   loss >= 0.10  mistake    ?       (about a pawn)
//   loss >= 0.15  blunder    ??      (about a piece's worth of chances)
// Mates count even where the chances barely move: a forced mate let slip is at least an
// inaccuracy (the side still wins on the curve, but the mate was there), and a mate walked into
// is at least a mistake, a blunder unless the game was lost anyway.

/** @typedef {{ cp: number, mate?: undefined } | { mate: number, cp?: undefined }} Score */
/** @typedef {'w' | 'b'} Colour */
/** @typedef {'' | '?!' | '?' | '??'} Mark */

export const thresholds = { inaccuracy: 0.05, mistake: 0.1, blunder: 0.15 };
/** @type {Record<Exclude<Mark, ''>, string>} */
export const mark_names = { '?!': 'inaccuracy', '?': 'mistake', '??': 'blunder' };

// The curve that turns centipawns into chances: 0.5 at 0, 0.73 at +3 pawns, 0.91 at +6.
const slope = 0.00368208;

/** @param {Score} score for the side to move */
export function chances(score) {
    if (score.mate !== undefined) return score.mate > 0 ? 1 : 0;
    return 1 / (1 + Math.exp(-slope * score.cp));
}

/** @param {Score} score @param {Colour} turn the side to move */
export function white_chance(score, turn) {
    const own = chances(score);
    return turn === 'w' ? own : 1 - own;
}

// A score as the page shows it, from White's side: "+0.35", "-1.20", "#3", "#-2".
/** @param {Score} score @param {Colour} turn */
export function score_text(score, turn) {
    const sign = turn === 'w' ? 1 : -1;
    if (score.mate !== undefined) {
        // mate 0: the side to move is mated, so the other one is the winner.
        const white_mates = score.mate === 0 ? turn === 'b' : score.mate > 0 === (turn === 'w');
        return `#${white_mates ? '' : '-'}${Math.abs(score.mate)}`;
    }
    const pawns = (score.cp * sign) / 100;
    return `${pawns > 0 ? '+' : ''}${pawns.toFixed(2)}`;
}

// A PGN comment's evaluation, White's side, as [%eval ...] writes it: "0.35", "-1.2", "#3".
/** @param {Score} score @param {Colour} turn @returns {string | null} null for a position already mated */
export function eval_tag(score, turn) {
    const sign = turn === 'w' ? 1 : -1;
    if (score.mate === 0) return null;
    if (score.mate !== undefined) return `#${score.mate * sign}`;
    return ((score.cp * sign) / 100).toFixed(2);
}

// The centipawns a score stands for, from the side to move, a mate counted as 10 pawns: for
// the average loss that players know from servers.
/** @param {Score} score */
export function centipawns(score) {
    if (score.mate !== undefined) return score.mate > 0 ? 1000 : -1000;
    return Math.max(-1000, Math.min(1000, score.cp));
}

/**
 * @typedef {object} Verdict
 * @property {Mark} mark
 * @property {number} loss      of the mover's winning chances, 0 to 1
 * @property {number} cp_loss   in centipawns, for the average
 * @property {boolean} [book]   a move of the opening's named line: not judged, nor counted
 */

// The move between two scored positions: before (for its mover) and after (for the opponent).
/** @param {Score} before @param {Score} after @returns {Verdict} */
export function judge(before, after) {
    const was = chances(before);
    const now = 1 - chances(after);
    const loss = Math.max(0, was - now);
    const cp_loss = Math.max(0, centipawns(before) + centipawns(after));
    /** @type {Mark} */
    let mark =
        loss >= thresholds.blunder
            ? '??'
            : loss >= thresholds.mistake
              ? '?'
              : loss >= thresholds.inaccuracy
                ? '?!'
                : '';
    const had_mate = before.mate !== undefined && before.mate > 0;
    const kept_mate = after.mate !== undefined && after.mate <= 0;
    const was_mated = before.mate !== undefined && before.mate <= 0;
    const now_mated = after.mate !== undefined && after.mate > 0;
    if (had_mate && !kept_mate) mark = worst(mark, '?!');
    if (now_mated && !was_mated) mark = worst(mark, was < 0.1 ? '?' : '??');
    return { mark, loss, cp_loss };
}

// A move of the opening's book is not judged unless it is a blunder: the table of openings
// names a few traps by the move that falls into them (the Fool's Mate among them).
/** @param {Verdict} verdict @returns {Verdict} */
export function as_book(verdict) {
    return verdict.mark === '??' ? verdict : { ...verdict, mark: '', book: true };
}

/** @type {Mark[]} */
const order = ['', '?!', '?', '??'];
/** @param {Mark} a @param {Mark} b */
const worst = (a, b) => (order.indexOf(a) >= order.indexOf(b) ? a : b);

/**
 * @typedef {object} Side_summary
 * @property {number} moves
 * @property {number} inaccuracies
 * @property {number} mistakes
 * @property {number} blunders
 * @property {number} average_loss     of winning chances, in percent
 * @property {number} average_cp_loss
 */

// Each side's counts and average losses over the moves judged (book moves are not). verdicts[i]
// judges the move made from position i, whose mover is turns[i].
/** @param {Verdict[]} verdicts @param {Colour[]} turns @returns {Record<Colour, Side_summary>} */
export function summarise(verdicts, turns) {
    /** @returns {Side_summary} */
    const empty = () => ({
        moves: 0,
        inaccuracies: 0,
        mistakes: 0,
        blunders: 0,
        average_loss: 0,
        average_cp_loss: 0,
    });
    const sides = { w: empty(), b: empty() };
    verdicts.forEach((verdict, i) => {
        if (verdict.book) return;
        const side = sides[turns[i]];
        ++side.moves;
        if (verdict.mark === '?!') ++side.inaccuracies;
        if (verdict.mark === '?') ++side.mistakes;
        if (verdict.mark === '??') ++side.blunders;
        side.average_loss += verdict.loss * 100;
        side.average_cp_loss += verdict.cp_loss;
    });
    for (const side of Object.values(sides))
        if (side.moves) {
            side.average_loss /= side.moves;
            side.average_cp_loss /= side.moves;
        }
    return sides;
}
