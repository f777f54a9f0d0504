// A short Chess960 match between two UCI engines, refereed by chessops (chess.js, which
// match.mjs uses, knows no Chess960). Random start positions, each played with both colours and
// given as X-FEN (KQkq); both engines get UCI_Chess960 true and play castling as the king taking
// its rook. The runner keeps the clocks; an illegal move or an overdrawn clock loses.
//
//   cd scripts/match && npm ci && cd ../../web && npm ci   (the page's rules number the starts)
//   node scripts/match/match960.mjs GAMES BASE INC ENGINE_A ENGINE_B [SEED]
//   e.g. node scripts/match/match960.mjs 4 5 0.05 build/quill /usr/games/stockfish 7
//
// One line per game (A's colour, result, reason, plies, A's clock left, the castling moves
// played), then A's score, illegal moves and losses on time.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { performance } from 'node:perf_hooks';
import { Chess } from 'chessops/chess';
import { parseFen, makeFen } from 'chessops/fen';
import { parseUci } from 'chessops/util';
// The page's own numbering of the 960 starts, so that a start number means one position everywhere.
import { chess960_fen } from '../../web/src/rules.js';

const [games, base, inc, cmdA, cmdB, seedArg] = process.argv.slice(2);
let seed = Number(seedArg ?? 1);
const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
};

class Engine {
    constructor(cmd) {
        this.proc = spawn(cmd, [], { stdio: ['pipe', 'pipe', 'ignore'] });
        this.lines = [];
        this.waiter = null;
        createInterface({ input: this.proc.stdout }).on('line', (line) => {
            if (this.waiter && this.waiter.test(line)) {
                const w = this.waiter;
                this.waiter = null;
                w.resolve(line);
            }
        });
    }
    send(line) {
        this.proc.stdin.write(line + '\n');
    }
    wait(prefix) {
        return new Promise((resolve) => {
            this.waiter = { test: (l) => l.startsWith(prefix), resolve };
        });
    }
    quit() {
        this.send('quit');
    }
}

const engines = [new Engine(cmdA), new Engine(cmdB)];
for (const e of engines) {
    e.send('uci');
    await e.wait('uciok');
    e.send('setoption name UCI_Chess960 value true');
}
const score = { win: 0, draw: 0, loss: 0, illegal: 0, time: 0 };
for (let g = 0; g < Number(games); ++g) {
    const number = g % 2 === 0 ? Math.floor(random() * 960) : undefined;
    if (number !== undefined) globalThis.start = { number, fen: chess960_fen(number) };
    const { number: n, fen } = globalThis.start;
    const aWhite = g % 2 === 0;
    const pos = Chess.fromSetup(parseFen(fen).unwrap()).unwrap();
    const clocks = [Number(base) * 1000, Number(base) * 1000]; // [white, black]
    const moves = [];
    const seen = new Map();
    const castled = [];
    let result = null,
        reason = '';
    for (const e of engines) {
        e.send('ucinewgame');
        e.send('isready');
        await e.wait('readyok');
    }
    while (!result) {
        if (pos.isEnd()) {
            result = pos.isCheckmate() ? (pos.turn === 'white' ? '0-1' : '1-0') : '1/2-1/2';
            reason = pos.isCheckmate() ? 'mate' : 'draw';
            break;
        }
        if (pos.halfmoves >= 100) {
            result = '1/2-1/2';
            reason = 'fifty';
            break;
        }
        const key = makeFen(pos.toSetup()).split(' ').slice(0, 4).join(' ');
        seen.set(key, (seen.get(key) ?? 0) + 1);
        if (seen.get(key) >= 3) {
            result = '1/2-1/2';
            reason = 'repetition';
            break;
        }
        if (moves.length >= 400) {
            result = '1/2-1/2';
            reason = 'length';
            break;
        }
        const side = pos.turn === 'white' ? 0 : 1;
        const engine = engines[(side === 0) === aWhite ? 0 : 1];
        engine.send(`position fen ${fen}${moves.length ? ' moves ' + moves.join(' ') : ''}`);
        const t0 = performance.now();
        engine.send(
            `go wtime ${Math.round(clocks[0])} btime ${Math.round(clocks[1])} winc ${Number(inc) * 1000} binc ${Number(inc) * 1000}`,
        );
        const line = await engine.wait('bestmove');
        clocks[side] -= performance.now() - t0;
        const text = line.split(' ')[1];
        const move = parseUci(text);
        if (clocks[side] < 0) {
            result = side === 0 ? '0-1' : '1-0';
            reason = `time (${text})`;
            break;
        }
        if (!move || !pos.isLegal(move)) {
            result = side === 0 ? '0-1' : '1-0';
            reason = `illegal ${text}`;
            break;
        }
        clocks[side] += Number(inc) * 1000;
        const mover = pos.board.get(move.from),
            target = pos.board.get(move.to);
        if (mover?.role === 'king' && target?.color === pos.turn)
            castled.push(`${engine === engines[0] ? 'A' : 'B'}:${text}`);
        pos.play(move);
        moves.push(text);
    }
    const aScore = result === '1/2-1/2' ? 0.5 : (result === '1-0') === aWhite ? 1 : 0;
    const loserIsA = aScore === 0;
    if (aScore === 1) score.win++;
    else if (aScore === 0.5) score.draw++;
    else score.loss++;
    if (reason.startsWith('illegal') && loserIsA) score.illegal++;
    if (reason.startsWith('time') && loserIsA) score.time++;
    console.log(
        `game ${g + 1}: #${n} A ${aWhite ? 'white' : 'black'} ${result} ${reason} after ${moves.length} plies; A clock left ${Math.round(clocks[aWhite ? 0 : 1])} ms; castled ${castled.join(' ') || 'none'}; ${fen}`,
    );
}
console.log(
    `A: +${score.win} =${score.draw} -${score.loss}; A's illegal moves ${score.illegal}, A's time losses ${score.time}`,
);
for (const e of engines) e.quit();
