// The accuracy of each level's moves over games quill-review has annotated: each player's
// games (a player is the name in the White or Black header, which match.mjs writes with the
// engine's options), the mean of that side's accuracy header per game with its 95 % interval.
//
//   quill-review --nodes 300000 docs/levels/FILE.pgn > annotated.pgn
//   node scripts/match/level-accuracy.mjs annotated.pgn [more.pgn ...]
import { readFileSync } from 'node:fs';
import { parsePgn } from 'chessops/pgn';

const files = process.argv.slice(2);
if (files.length === 0) {
    console.error('usage: node scripts/match/level-accuracy.mjs ANNOTATED.pgn [...]');
    process.exit(2);
}

/** @type {Map<string, number[]>} */
const by_player = new Map();
for (const file of files)
    for (const game of parsePgn(readFileSync(file, 'utf8')))
        for (const side of ['White', 'Black']) {
            const accuracy = Number(game.headers.get(`${side}Accuracy`));
            if (!Number.isFinite(accuracy)) continue;
            const name = `${file}: ${game.headers.get(side)}`;
            if (!by_player.has(name)) by_player.set(name, []);
            by_player.get(name).push(accuracy);
        }

for (const [name, values] of by_player) {
    const mean = values.reduce((sum, value) => sum + value, 0) / values.length;
    const variance =
        values.reduce((sum, value) => sum + (value - mean) ** 2, 0) /
        Math.max(values.length - 1, 1);
    const half = 1.96 * Math.sqrt(variance / values.length);
    console.log(`${name}: ${values.length} games, ${mean.toFixed(1)} % ± ${half.toFixed(1)}`);
}
