// How well each level played over games quill-review has annotated: for each player (the name
// in the White or Black header, which match.mjs writes with the engine's options), the mean over
// its games of the side's accuracy header, of its average loss a move in centipawns, and of its
// blunders (??) a game, each with its 95 % interval.
//
// The loss is read from the [%eval] tags the review wrote, the way the page's own summary counts
// it: what the mover's score fell by, a side's score held within ten pawns and a mate counted as
// ten. The game's first move has no score before it and is not counted; nor is a mating move,
// whose position has no score after it.
//
//   quill-review --nodes 300000 docs/levels/FILE.pgn > annotated.pgn
//   node scripts/match/level-accuracy.mjs [--games N] annotated.pgn [more.pgn ...]
//   --games N   only the first N games of each file
import { readFileSync } from 'node:fs';
import { parsePgn } from 'chessops/pgn';

const args = process.argv.slice(2);
let games_wanted = Infinity;
const at = args.indexOf('--games');
if (at >= 0) {
    games_wanted = Number(args[at + 1]);
    args.splice(at, 2);
}
if (args.length === 0 || !(games_wanted > 0)) {
    console.error('usage: node scripts/match/level-accuracy.mjs [--games N] ANNOTATED.pgn [...]');
    process.exit(2);
}

const cap = 1000;

// A [%eval] tag as centipawns from White's side, within the cap; null where there is none.
/** @param {string[] | undefined} comments */
function white_centipawns(comments) {
    const found = (comments ?? []).join(' ').match(/\[%eval (#?)(-?[\d.]+)\]/);
    if (!found) return null;
    const value = Number(found[2]);
    if (found[1] === '#') return value > 0 ? cap : -cap;
    return Math.max(-cap, Math.min(cap, Math.round(value * 100)));
}

// Each side's average loss a move and its blunders, over one game.
function losses(game) {
    const sides = {
        White: { loss: 0, moves: 0, blunders: 0 },
        Black: { loss: 0, moves: 0, blunders: 0 },
    };
    let before = null;
    let side = 'White';
    for (const node of game.moves.mainline()) {
        const after = white_centipawns(node.comments);
        if (before !== null && after !== null) {
            sides[side].loss += Math.max(0, side === 'White' ? before - after : after - before);
            ++sides[side].moves;
        }
        if ((node.nags ?? []).includes(4)) ++sides[side].blunders;
        before = after;
        side = side === 'White' ? 'Black' : 'White';
    }
    return sides;
}

/** @param {number[]} values */
function mean_and_half_width(values) {
    const mean = values.reduce((sum, value) => sum + value, 0) / values.length;
    const variance =
        values.reduce((sum, value) => sum + (value - mean) ** 2, 0) /
        Math.max(values.length - 1, 1);
    return [mean, 1.96 * Math.sqrt(variance / values.length)];
}

/** @type {Map<string, { accuracy: number[], loss: number[], blunders: number[] }>} */
const by_player = new Map();
for (const file of args)
    for (const game of parsePgn(readFileSync(file, 'utf8')).slice(0, games_wanted)) {
        const lost = losses(game);
        for (const side of ['White', 'Black']) {
            const accuracy = Number(game.headers.get(`${side}Accuracy`));
            if (!Number.isFinite(accuracy)) continue;
            const name = `${file}: ${game.headers.get(side)}`;
            if (!by_player.has(name)) by_player.set(name, { accuracy: [], loss: [], blunders: [] });
            const player = by_player.get(name);
            player.accuracy.push(accuracy);
            if (lost[side].moves) player.loss.push(lost[side].loss / lost[side].moves);
            player.blunders.push(lost[side].blunders);
        }
    }

for (const [name, player] of by_player) {
    const [accuracy, accuracy_half] = mean_and_half_width(player.accuracy);
    const [loss, loss_half] = mean_and_half_width(player.loss);
    const [blunders, blunders_half] = mean_and_half_width(player.blunders);
    console.log(
        `${name}: ${player.accuracy.length} games, accuracy ${accuracy.toFixed(1)} % ± ` +
            `${accuracy_half.toFixed(1)}, average loss ${loss.toFixed(0)} cp ± ` +
            `${loss_half.toFixed(0)}, ?? a game ${blunders.toFixed(1)} ± ${blunders_half.toFixed(1)}`,
    );
}
