// What quill-review says of a run: a line for each game reviewed, one for each game skipped and
// why, and the totals of each player with more than one game.
import { summarise } from '../src/judge.js';

/** @typedef {import('../src/game-review.js').Reviewed} Reviewed */
/** @typedef {import('../src/rules.js').Colour} Colour */
/**
 * @typedef {object} Game_figures
 * @property {Record<Colour, string>} players
 * @property {string} result
 * @property {number} moves
 * @property {string | null} opening
 * @property {Record<Colour, number | null>} accuracy
 * @property {Record<Colour, [number, number, number]>} marks  ?!, ? and ??
 */

/** @param {Reviewed} review @param {string} result @returns {Game_figures} */
export function figures_of(review, result) {
    const { game } = review;
    const sides = summarise(
        review.verdicts,
        game.moves.map((_, i) => game.turn_at(i)),
    );
    /** @param {Colour} colour @returns {[number, number, number]} */
    const marks = (colour) => [
        sides[colour].inaccuracies,
        sides[colour].mistakes,
        sides[colour].blunders,
    ];
    return {
        players: { w: game.headers.White ?? '?', b: game.headers.Black ?? '?' },
        result,
        moves: Math.ceil(game.moves.length / 2),
        opening: review.opening ? `${review.opening.eco} ${review.opening.name}` : null,
        accuracy: { w: review.accuracy.w.game, b: review.accuracy.b.game },
        marks: { w: marks('w'), b: marks('b') },
    };
}

const percent = (/** @type {number | null} */ value) =>
    value === null ? '–' : `${value.toFixed(1)}%`;

/** @param {number} number @param {Game_figures} figures */
export function game_line(number, { players, result, moves, accuracy, marks }) {
    const side = (/** @type {Colour} */ colour) =>
        `${players[colour]} ${percent(accuracy[colour])} (${marks[colour].join('/')})`;
    return `game ${number}: ${side('w')} - ${side('b')}, ${result}, ${moves} move${moves === 1 ? '' : 's'}`;
}

// Each player's games, mean accuracy and marks, for those met in more than one game: in a file
// of one's own games, oneself.
/** @param {Game_figures[]} games */
export function player_totals(games) {
    /** @type {Map<string, { games: number, accuracy: number[], marks: [number, number, number] }>} */
    const players = new Map();
    for (const figures of games)
        for (const colour of /** @type {Colour[]} */ (['w', 'b'])) {
            const name = figures.players[colour];
            const totals = players.get(name) ?? { games: 0, accuracy: [], marks: [0, 0, 0] };
            ++totals.games;
            const accuracy = figures.accuracy[colour];
            if (accuracy !== null) totals.accuracy.push(accuracy);
            figures.marks[colour].forEach((count, i) => (totals.marks[i] += count));
            players.set(name, totals);
        }
    return [...players]
        .filter(([, totals]) => totals.games > 1)
        .map(([name, totals]) => ({
            name,
            games: totals.games,
            accuracy: totals.accuracy.length
                ? totals.accuracy.reduce((a, b) => a + b, 0) / totals.accuracy.length
                : null,
            marks: totals.marks,
        }))
        .sort((a, b) => b.games - a.games || a.name.localeCompare(b.name));
}

/**
 * @param {{ figures: (Game_figures | null)[], skipped: { number: number, reason: string }[], seconds: number }} run
 *   figures by the game's place in the file, null for one not reviewed
 */
export function summary_text({ figures, skipped, seconds }) {
    const reviewed = figures.flatMap((one, i) => (one ? [{ number: i + 1, one }] : []));
    const lines = reviewed.map(({ number, one }) => game_line(number, one));
    for (const { number, reason } of skipped) lines.push(`game ${number}: skipped, ${reason}`);
    for (const player of player_totals(reviewed.map(({ one }) => one)))
        lines.push(
            `${player.name}: ${player.games} games, accuracy ${percent(player.accuracy)}, ${player.marks[0]} ?!, ${player.marks[1]} ?, ${player.marks[2]} ??`,
        );
    lines.push(
        `${reviewed.length} games reviewed, ${skipped.length} skipped, in ${Math.round(seconds)} s`,
    );
    return `${lines.join('\n')}\n`;
}
