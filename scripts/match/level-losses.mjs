// How much a level's moves lose, judged by the engine at full strength: in ordinary middlegame
// positions and in the same positions with the mover a rook down, where a level must go on
// defending at its own level rather than give material away.
//
//   cd scripts/match && npm ci          (once)
//   node scripts/match/level-losses.mjs --engine build/quill [--elos 800,1100,1350,1800]
//       [--seeds 5] [--depth 10]
//
// Each level plays every position `seeds` times (its choice is drawn at random, "go nodes"
// so that no thinking time is waited out); the judge searches the best move and each move
// played to `depth` (searchmoves). A move's loss is the best score less the move's, never below
// 0, capped at 1000 (a mate counts as that). Printed per level: the mean loss (with its 95 %
// interval) and the share of moves losing 200 or more, in both sets.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { Chess } from 'chess.js';

// Middlegames reached from common openings: each opening's moves, then a few more of a plain
// line, so that both sides have all their pieces and a rook or two to lose.
const POSITIONS = [
    'r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7',
    'r1bqk2r/2ppbppp/p1n2n2/1p2p3/4P3/1B3N2/PPPP1PPP/RNBQR1K1 b kq - 1 7',
    'rnbqk2r/ppp1bppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR w KQkq - 2 5',
    'r1bqkb1r/pp3ppp/2nppn2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 6',
    'rnbqk2r/ppp2ppp/4pn2/3p4/1bPP4/2N1PN2/PP3PPP/R1BQKB1R b KQkq - 1 5',
    'r2qkbnr/pp1nppp1/2p3bp/8/3P3P/6N1/PPP1NPP1/R1BQKB1R w KQkq - 1 9',
    'rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP3PPP/R1BQKB1R w KQ - 1 6',
    'r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4',
    'rnbqkb1r/1p3ppp/p2ppn2/8/3NP3/2N1B3/PPP2PPP/R2QKB1R b KQkq - 1 7',
    'r1bqk2r/ppp1bppp/2n1pn2/3p4/2PP4/2N2N2/PP2PPPP/R1BQKB1R w KQkq - 2 6',
    'rn1qkb1r/pb1p1ppp/1p2pn2/8/2PP4/5NP1/PP2PPBP/RNBQK2R w KQkq - 2 6',
    'rnbq1rk1/ppp1bppp/4pn2/3p4/2PP4/5NP1/PP2PPBP/RNBQ1RK1 b - - 3 6',
    'r1bqkbnr/pp1ppppp/2n5/8/3NP3/8/PPP2PPP/RNBQKB1R b KQkq - 0 4',
    'rnbqkb1r/ppp2ppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 0 5',
    'r2qkb1r/ppp2ppp/2n1bn2/3pp3/4P3/2NP1N2/PPP1BPPP/R1BQK2R w KQkq - 4 6',
    'rnbqk2r/pp2ppbp/3p1np1/8/3NP3/2N5/PPP1BPPP/R1BQK2R w KQkq - 2 7',
    'r1bq1rk1/pppnbppp/4pn2/3p2B1/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 3 7',
    'rnb1kb1r/pp3ppp/2p1pn2/q2p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQkq - 1 7',
    'r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5',
    'rnbqr1k1/ppp1bppp/3p1n2/4p3/4P3/2NP1N2/PPP1BPPP/R1BQ1RK1 w - - 4 7',
];

// The same position with the mover's rook nearest its a-file corner taken off.
function rookDown(fen) {
    const chess = new Chess(fen);
    const us = chess.turn();
    const rooks = chess
        .board()
        .flat()
        .filter((p) => p && p.type === 'r' && p.color === us)
        .map((p) => p.square);
    if (rooks.length === 0) return null;
    chess.remove(rooks.sort()[0]);
    return chess.fen();
}

class Engine {
    constructor(command) {
        const [cmd, ...args] = command.split(' ');
        this.child = spawn(cmd, args, { stdio: ['pipe', 'pipe', 'inherit'] });
        this.lines = createInterface({ input: this.child.stdout });
        this.waiting = null;
        this.buffer = [];
        this.lines.on('line', (line) => {
            this.buffer.push(line);
            if (this.waiting && line.startsWith(this.waiting.prefix)) {
                const { resolve } = this.waiting;
                this.waiting = null;
                const got = this.buffer;
                this.buffer = [];
                resolve(got);
            }
        });
    }
    send(line) {
        this.child.stdin.write(line + '\n');
    }
    until(prefix) {
        return new Promise((resolve) => {
            this.waiting = { prefix, resolve };
        });
    }
    async ask(lines, prefix) {
        const done = this.until(prefix);
        for (const line of lines) this.send(line);
        return done;
    }
    quit() {
        this.send('quit');
    }
}

// The last score of a search, for the side to move, mates at ±1000.
function lastScore(lines) {
    let score = null;
    for (const line of lines) {
        const m = line.match(/ score (cp|mate) (-?\d+)/);
        if (!m) continue;
        const value = Number(m[2]);
        score = m[1] === 'cp' ? Math.max(-1000, Math.min(1000, value)) : value > 0 ? 1000 : -1000;
    }
    return score;
}

function parseArgs(argv) {
    const opts = { engine: 'build/quill', elos: [800, 1100, 1350, 1800], seeds: 5, depth: 10 };
    for (let i = 0; i < argv.length; i++) {
        const next = () => argv[++i];
        if (argv[i] === '--engine') opts.engine = next();
        else if (argv[i] === '--elos') opts.elos = next().split(',').map(Number);
        else if (argv[i] === '--seeds') opts.seeds = Number(next());
        else if (argv[i] === '--depth') opts.depth = Number(next());
        else throw new Error(`unknown argument ${argv[i]}`);
    }
    return opts;
}

async function main() {
    const opts = parseArgs(process.argv.slice(2));
    const judge = new Engine(opts.engine);
    await judge.ask(['uci', 'setoption name Hash value 64', 'isready'], 'readyok');
    const scoreCache = new Map();
    const judged = async (fen, move) => {
        const key = fen + ' ' + (move ?? '');
        if (!scoreCache.has(key)) {
            const go = `go depth ${opts.depth}` + (move ? ` searchmoves ${move}` : '');
            const lines = await judge.ask(['ucinewgame', `position fen ${fen}`, go], 'bestmove');
            scoreCache.set(key, lastScore(lines));
        }
        return scoreCache.get(key);
    };
    const sets = { ordinary: POSITIONS, 'a rook down': POSITIONS.map(rookDown).filter(Boolean) };
    console.log(`judge depth ${opts.depth}, ${opts.seeds} moves a position`);
    console.log('| UCI_Elo | set | moves | mean loss | moves losing 200 or more |');
    console.log('|---|---|---|---|---|');
    for (const elo of opts.elos) {
        const level = new Engine(opts.engine);
        await level.ask(
            [
                'uci',
                'setoption name UCI_LimitStrength value true',
                `setoption name UCI_Elo value ${elo}`,
                'isready',
            ],
            'readyok',
        );
        for (const [name, fens] of Object.entries(sets)) {
            const losses = [];
            let big = 0;
            for (const fen of fens) {
                const best = await judged(fen, null);
                for (let s = 0; s < opts.seeds; s++) {
                    const lines = await level.ask(
                        ['ucinewgame', `position fen ${fen}`, 'go nodes 100000000'],
                        'bestmove',
                    );
                    const move = lines[lines.length - 1].split(' ')[1];
                    const loss = Math.max(0, best - (await judged(fen, move)));
                    losses.push(loss);
                    big += loss >= 200 ? 1 : 0;
                }
            }
            const moves = losses.length;
            const mean = losses.reduce((a, b) => a + b, 0) / moves;
            const spread = Math.sqrt(losses.reduce((a, b) => a + (b - mean) ** 2, 0) / (moves - 1));
            const error = (1.96 * spread) / Math.sqrt(moves);
            console.log(
                `| ${elo} | ${name} | ${moves} | ${mean.toFixed(0)} ± ${error.toFixed(0)} | ${((100 * big) / moves).toFixed(1)} % |`,
            );
        }
        level.quit();
    }
    judge.quit();
}

main().catch((e) => {
    console.error(e);
    process.exit(1);
});
