// Compares the blunder marks (??) of two annotated PGN files of the same games in the same order,
// such as the page's export and quill-review's output, or two strengths of review.
//
//   node measure/compare-marks.mjs A.pgn B.pgn [--games N]
import { readFileSync } from 'node:fs';
import { parseArgs } from 'node:util';
import { parsePgn } from 'chessops/pgn';

const blunder_nag = 4;

const { values, positionals } = parseArgs({
    allowPositionals: true,
    options: { games: { type: 'string' } },
});
if (positionals.length !== 2) {
    console.error('usage: node measure/compare-marks.mjs A.pgn B.pgn [--games N]');
    process.exit(2);
}

// Each game's blunders as "ply SAN", in the order played along the main line.
function blunders(file) {
    return parsePgn(readFileSync(file, 'utf8')).map((game) => {
        const marked = [];
        let ply = 0;
        for (const node of game.moves.mainline()) {
            ++ply;
            if (node.nags?.includes(blunder_nag)) marked.push(`${ply} ${node.san}`);
        }
        return { name: `${game.headers.get('White')} - ${game.headers.get('Black')}`, marked };
    });
}

const [a, b] = positionals.map(blunders);
const count = Math.min(Number(values.games || Infinity), a.length, b.length);
let same = 0;
for (let index = 0; index < count; ++index) {
    const left = a[index].marked.join(', ');
    const right = b[index].marked.join(', ');
    if (left === right) ++same;
    console.log(`${index + 1}. ${a[index].name}: ${left === right ? 'same' : 'differ'}`);
    console.log(`   ${left || '(none)'}${left === right ? '' : `\n   ${right || '(none)'}`}`);
}
console.log(`${same} of ${count} games have the same ?? marks`);
