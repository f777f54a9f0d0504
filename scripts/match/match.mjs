// Engine-vs-engine match runner for UCI engines.
//
//   cd scripts/match && npm ci          (once: installs chess.js, which knows the rules)
//   node scripts/match/match.mjs [options] --engine CMD [NAME=VALUE ...] --engine CMD [NAME=VALUE ...]
//
// The first --engine is A, the second B; the results are A's. CMD is split on blanks (so
// "quill --flag" works; paths with blanks do not); each NAME=VALUE after it becomes
// "setoption name NAME value VALUE" (quote it when the name has blanks: "Slow Mover=300").
//   --games N          games to play, colours alternating, each opening twice (default 2)
//   --tc BASE+INC      clock in seconds, e.g. 10+0.1 (default); the runner keeps it itself,
//                      from writing "go" to reading "bestmove", the increment added after the move
//   --tolerance MS     a move may overdraw the clock by this much before it loses (default 0)
//   --max-moves N      adjudicate a draw after N moves by each side (default 0: no cap)
//   --concurrency N    games at once, each with its own engine pair (default 1, as for calibration)
//   --pgn FILE         write the games (with each move's time) to FILE
//   --seed N           opening order (default: from the clock, printed so a run can be repeated)
//   --selftest         check the adjudication and the runner's own latency, then exit
// Example, a calibration match (Debian's Stockfish is a plain SSE2 build; on a busy machine it
// overdraws its default 10 ms Move Overhead and loses on time, hence the 100):
//   node scripts/match/match.mjs --games 40 --tc 10+0.1 --engine build/quill \
//       --engine /usr/games/stockfish UCI_LimitStrength=true UCI_Elo=1500 "Move Overhead=100" \
//       --pgn /tmp/m.pgn
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { performance } from 'node:perf_hooks';
import { appendFileSync, writeFileSync } from 'node:fs';
import { Chess } from 'chess.js';

// Short, common, roughly balanced lines; each is played once with each colour, so 104 games
// play each once.
const OPENINGS = [
    ['Ruy Lopez', 'e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6'],
    ['Italian', 'e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6'],
    ['Petroff', 'e4 e5 Nf3 Nf6 Nxe5 d6 Nf3 Nxe4'],
    ['Scotch', 'e4 e5 Nf3 Nc6 d4 exd4 Nxd4 Nf6'],
    ['Sicilian Najdorf', 'e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6'],
    ['Sicilian Taimanov', 'e4 c5 Nf3 e6 d4 cxd4 Nxd4 Nc6'],
    ['Closed Sicilian', 'e4 c5 Nc3 Nc6 g3 g6 Bg2 Bg7'],
    ['French', 'e4 e6 d4 d5 Nc3 Nf6 Bg5 Be7'],
    ['Caro-Kann', 'e4 c6 d4 d5 Nc3 dxe4 Nxe4 Bf5'],
    ['Scandinavian', 'e4 d5 exd5 Qxd5 Nc3 Qa5 d4 Nf6'],
    ['Pirc', 'e4 d6 d4 Nf6 Nc3 g6 Nf3 Bg7'],
    ["Queen's Gambit Declined", 'd4 d5 c4 e6 Nc3 Nf6 Bg5 Be7'],
    ['Slav', 'd4 d5 c4 c6 Nf3 Nf6 Nc3 dxc4'],
    ["King's Indian", 'd4 Nf6 c4 g6 Nc3 Bg7 e4 d6'],
    ['Nimzo-Indian', 'd4 Nf6 c4 e6 Nc3 Bb4 e3 O-O'],
    ["Queen's Indian", 'd4 Nf6 c4 e6 Nf3 b6 g3 Bb7'],
    ['Dutch', 'd4 f5 g3 Nf6 Bg2 e6 Nf3 Be7'],
    ['English', 'c4 e5 Nc3 Nf6 g3 d5 cxd5 Nxd5'],
    ['Reti', 'Nf3 d5 g3 Nf6 Bg2 c6 O-O Bg4'],
    ['London', 'd4 d5 Bf4 Nf6 e3 c5 c3 Nc6'],
    ['Berlin', 'e4 e5 Nf3 Nc6 Bb5 Nf6 O-O Nxe4'],
    ['Two Knights', 'e4 e5 Nf3 Nc6 Bc4 Nf6 d3 Be7'],
    ['Four Knights', 'e4 e5 Nf3 Nc6 Nc3 Nf6 Bb5 Bb4'],
    ['Vienna', 'e4 e5 Nc3 Nf6 g3 d5 exd5 Nxd5'],
    ["King's Gambit Accepted", 'e4 e5 f4 exf4 Nf3 d6 d4 g5'],
    ['Philidor', 'e4 e5 Nf3 d6 d4 Nf6 Nc3 Nbd7'],
    ['Sicilian Dragon', 'e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 g6'],
    ['Sicilian Scheveningen', 'e4 c5 Nf3 e6 d4 cxd4 Nxd4 Nf6 Nc3 d6'],
    ['Sicilian Alapin', 'e4 c5 c3 Nf6 e5 Nd5 d4 cxd4'],
    ['Sicilian Rossolimo', 'e4 c5 Nf3 Nc6 Bb5 g6 O-O Bg7'],
    ['French Winawer', 'e4 e6 d4 d5 Nc3 Bb4 e5 c5'],
    ['French Tarrasch', 'e4 e6 d4 d5 Nd2 Nf6 e5 Nfd7'],
    ['French Advance', 'e4 e6 d4 d5 e5 c5 c3 Nc6'],
    ['Caro-Kann Advance', 'e4 c6 d4 d5 e5 Bf5 Nf3 e6'],
    ['Alekhine', 'e4 Nf6 e5 Nd5 d4 d6 Nf3 Bg4'],
    ['Modern', 'e4 g6 d4 Bg7 Nc3 d6 Be3 a6'],
    ['Scandinavian with Nf6', 'e4 d5 exd5 Nf6 d4 Nxd5 Nf3 g6'],
    ["Queen's Gambit Accepted", 'd4 d5 c4 dxc4 Nf3 Nf6 e3 e6'],
    ['Semi-Slav', 'd4 d5 c4 c6 Nf3 Nf6 Nc3 e6'],
    ['Tarrasch Defence', 'd4 d5 c4 e6 Nc3 c5 cxd5 exd5'],
    ['Chigorin', 'd4 d5 c4 Nc6 Nc3 dxc4 Nf3 Nf6'],
    ['Gruenfeld', 'd4 Nf6 c4 g6 Nc3 d5 cxd5 Nxd5'],
    ['Benoni', 'd4 Nf6 c4 c5 d5 e6 Nc3 exd5'],
    ['Bogo-Indian', 'd4 Nf6 c4 e6 Nf3 Bb4+ Bd2 Qe7'],
    ['Catalan', 'd4 Nf6 c4 e6 g3 d5 Bg2 Be7'],
    ['Trompowsky', 'd4 Nf6 Bg5 e6 e4 h6 Bxf6 Qxf6'],
    ['Colle', 'd4 d5 Nf3 Nf6 e3 e6 Bd3 c5'],
    ['English Symmetrical', 'c4 c5 Nc3 Nc6 g3 g6 Bg2 Bg7'],
    ['English Four Knights', 'c4 e5 Nc3 Nf6 Nf3 Nc6 g3 d5'],
    ['Bird', 'f4 d5 Nf3 Nf6 e3 g6 Be2 Bg7'],
    ["King's Indian Attack", 'Nf3 d5 g3 Nf6 Bg2 e6 O-O Be7 d3 O-O'],
    ['Nimzo-Larsen', 'b3 e5 Bb2 Nc6 e3 d5 Bb5 Bd6'],
].map(([name, san]) => {
    const chess = new Chess();
    const uci = san.split(' ').map((m) => {
        const mv = chess.move(m);
        return mv.from + mv.to + (mv.promotion ?? '');
    });
    return { name, uci };
});

class EngineError extends Error {
    constructor(kind, message) {
        super(message ?? kind);
        this.kind = kind; // 'timeout' or 'crash'
    }
}

// One UCI engine as a child process. Lines other than "info" are kept until a waiter takes them;
// the arrival time of the last line is kept so a move's time excludes our own processing.
class Engine {
    constructor(setup, label) {
        this.setup = setup;
        this.label = label;
        this.alive = false;
    }

    async start() {
        const [cmd, ...args] = this.setup.argv;
        this.buffer = [];
        this.waiter = null;
        this.exitMessage = '';
        this.alive = true;
        const proc = spawn(cmd, args, { stdio: ['pipe', 'pipe', 'ignore'] });
        this.proc = proc;
        // A killed predecessor may still report; only the current process speaks for the engine.
        const current =
            (f) =>
            (...x) =>
                proc === this.proc && f(...x);
        proc.on(
            'error',
            current((e) => this.onClose(`cannot start: ${e.message}`)),
        );
        // 'close', not 'exit': a bestmove written just before exiting must still be read.
        proc.on(
            'close',
            current((code, signal) => this.onClose(`exited with ${signal ?? code}`)),
        );
        proc.stdin.on('error', () => {}); // writing to a dead engine is noticed via 'close'
        createInterface({ input: proc.stdout }).on(
            'line',
            current((line) => this.onLine(line)),
        );
        this.send('uci');
        await this.waitFor((l) => l.trim() === 'uciok', 10000);
        this.name =
            this.buffer
                .find((l) => l.startsWith('id name '))
                ?.slice(8)
                .trim() ?? cmd;
        const announced = this.buffer.filter((l) => l.startsWith('option name '));
        for (const [name, value] of this.setup.options) {
            if (!announced.some((l) => l.slice(12).startsWith(name + ' type')))
                console.log(`warning: ${this.label} (${this.name}) has no option "${name}"`);
            this.send(`setoption name ${name} value ${value}`);
        }
        await this.ready();
    }

    onLine(line) {
        this.lastLineAt = performance.now();
        if (line.startsWith('info')) {
            const t = / time (\d+)/.exec(line);
            if (t) this.reportedTime = Number(t[1]);
            return;
        }
        if (line.trim() === '') return;
        const w = this.waiter;
        if (w && w.pred(line)) {
            this.waiter = null;
            this.answeredAt = this.lastLineAt;
            w.resolve(line);
        } else {
            this.buffer.push(line);
            if (this.buffer.length > 1000) this.buffer.shift();
        }
    }

    onClose(message) {
        if (!this.alive) return;
        this.alive = false;
        this.exitMessage = message;
        const w = this.waiter;
        this.waiter = null;
        w?.reject(new EngineError('crash', message));
    }

    send(line) {
        if (this.alive) this.proc.stdin.write(line + '\n');
    }

    waitFor(pred, ms) {
        return new Promise((resolve, reject) => {
            const i = this.buffer.findIndex(pred);
            if (i >= 0) return resolve(this.buffer.splice(0, i + 1)[i]);
            if (!this.alive) return reject(new EngineError('crash', this.exitMessage));
            const timer = setTimeout(() => {
                this.waiter = null;
                reject(new EngineError('timeout', `no answer in ${Math.round(ms)} ms`));
            }, ms);
            const done = (f) => (x) => (clearTimeout(timer), f(x));
            this.waiter = { pred, resolve: done(resolve), reject: done(reject) };
        });
    }

    async ready() {
        this.send('isready');
        await this.waitFor((l) => l.trim() === 'readyok', 10000);
    }

    // Returns the bestmove line and the time from writing "go" to reading it.
    async go(position, go, limitMs) {
        this.buffer = [];
        this.reportedTime = null;
        this.send(position);
        const t0 = performance.now();
        this.send(go);
        const line = await this.waitFor((l) => l.startsWith('bestmove'), limitMs);
        return { line, used: this.answeredAt - t0 };
    }

    // After a flag: the engine must still answer "stop", or it is replaced before the next game.
    async abandonSearch() {
        this.send('stop');
        try {
            await this.waitFor((l) => l.startsWith('bestmove'), 5000);
        } catch {
            this.kill();
        }
    }

    kill() {
        if (this.proc && this.proc.exitCode === null) this.proc.kill('SIGKILL');
        this.onClose('killed');
    }

    async quit() {
        if (!this.alive) return;
        this.send('quit');
        const closed = new Promise((r) => this.proc.once('close', r));
        const timer = setTimeout(() => this.kill(), 1000);
        await closed;
        clearTimeout(timer);
    }
}

// The rules that end a game by themselves; null while it goes on.
function adjudicate(chess) {
    const draw = (reason) => ({ result: '1/2-1/2', reason });
    if (chess.isCheckmate())
        return { result: chess.turn() === 'w' ? '0-1' : '1-0', reason: 'checkmate' };
    if (chess.isStalemate()) return draw('stalemate');
    if (chess.isInsufficientMaterial()) return draw('insufficient material');
    if (chess.isThreefoldRepetition()) return draw('threefold repetition');
    if (chess.isDrawByFiftyMoves()) return draw('fifty moves');
    return null;
}

// A loss for `side`, except that a flag against a bare king cannot be won.
function lossFor(chess, side, reason) {
    const opponent = side === 'w' ? 'b' : 'w';
    const bare = chess
        .board()
        .flat()
        .every((p) => !p || p.color !== opponent || p.type === 'k');
    if (reason.startsWith('time') && bare)
        return { result: '1/2-1/2', reason: reason + ' vs bare king', loser: side };
    return { result: side === 'w' ? '0-1' : '1-0', reason, loser: side };
}

// Plays from the opening's end; returns the result, the reason and each colour's clock and usage.
async function playGame(engines, opening, opts) {
    const chess = new Chess();
    for (const m of opening.uci) chess.move(uciMove(m));
    const moves = [...opening.uci];
    const clock = { w: opts.base, b: opts.base };
    const usage = { w: { ms: 0, moves: 0, lag: [] }, b: { ms: 0, moves: 0, lag: [] } };
    const finish = (end) => ({ ...end, chess, clock, usage, plies: moves.length });
    for (const side of ['w', 'b']) {
        try {
            engines[side].send('ucinewgame');
            await engines[side].ready();
        } catch (e) {
            return finish(lossFor(chess, side, e.kind === 'crash' ? 'crash' : 'no answer'));
        }
    }
    for (;;) {
        const end = adjudicate(chess);
        if (end) return finish(end);
        if (opts.maxMoves && moves.length >= 2 * opts.maxMoves)
            return finish({ result: '1/2-1/2', reason: 'move cap' });
        const side = chess.turn();
        const eng = engines[side];
        const position = 'position startpos' + (moves.length ? ' moves ' + moves.join(' ') : '');
        const [wt, bt] = [clock.w, clock.b].map((t) => Math.max(0, Math.round(t)));
        const inc = Math.round(opts.inc);
        const go = `go wtime ${wt} btime ${bt} winc ${inc} binc ${inc}`;
        let reply;
        try {
            reply = await eng.go(position, go, clock[side] + opts.tolerance + 1);
        } catch (e) {
            if (e.kind === 'crash') return finish(lossFor(chess, side, `crash (${e.message})`));
            clock[side] = -(opts.tolerance + 1);
            await eng.abandonSearch();
            return finish(lossFor(chess, side, eng.alive ? 'time' : 'time, no answer to stop'));
        }
        clock[side] -= reply.used;
        usage[side].ms += reply.used;
        usage[side].moves += 1;
        if (eng.reportedTime !== null) usage[side].lag.push(reply.used - eng.reportedTime);
        if (clock[side] < -opts.tolerance) return finish(lossFor(chess, side, 'time'));
        clock[side] += opts.inc;
        const text = reply.line.split(/\s+/)[1] ?? '';
        const move = uciMove(text);
        try {
            if (!move) throw new Error();
            chess.move(move);
        } catch {
            return finish(lossFor(chess, side, `illegal move "${text}"`));
        }
        chess.setComment(`${(reply.used / 1000).toFixed(3)}s`);
        moves.push(text);
    }
}

function uciMove(text) {
    const m = /^([a-h][1-8])([a-h][1-8])([qrbn]?)$/.exec(text);
    return m && { from: m[1], to: m[2], ...(m[3] && { promotion: m[3] }) };
}

// Elo from the score, with a 95 % interval from the spread of the per-game scores (open-ended
// when the score is near 0 or 100 %).
function eloEstimate(w, d, l) {
    const n = w + d + l;
    const p = (w + d / 2) / n;
    const elo = (x) => (x <= 0 ? -Infinity : x >= 1 ? Infinity : -400 * Math.log10(1 / x - 1));
    const sd = Math.sqrt((w * (1 - p) ** 2 + d * (0.5 - p) ** 2 + l * p ** 2) / n / n);
    return { elo: elo(p), low: elo(p - 1.96 * sd), high: elo(p + 1.96 * sd) };
}

function mulberry32(seed) {
    return () => {
        seed = (seed + 0x6d2b79f5) | 0;
        let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
        t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

function parseArgs(argv) {
    const opts = { games: 2, base: 10000, inc: 100, tcText: '10+0.1', tolerance: 0, maxMoves: 0 };
    Object.assign(opts, { concurrency: 1, pgn: null, seed: null, selftest: false, engines: [] });
    const number = (v, what) => {
        const x = Number(v);
        if (v === undefined || !Number.isFinite(x) || x < 0)
            fail(`${what} needs a number >= 0, got "${v}"`);
        return x;
    };
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        const next = () => argv[++i];
        if (a === '--engine') {
            const cmd = next();
            if (!cmd) fail('--engine needs a command');
            const options = [];
            while (i + 1 < argv.length && !argv[i + 1].startsWith('--')) {
                const kv = next();
                const eq = kv.indexOf('=');
                if (eq <= 0) fail(`engine option "${kv}" is not NAME=VALUE`);
                options.push([kv.slice(0, eq), kv.slice(eq + 1)]);
            }
            opts.engines.push({ argv: cmd.trim().split(/\s+/), options });
        } else if (a === '--games') opts.games = Math.floor(number(next(), a));
        else if (a === '--tc') {
            const m = /^(\d+(?:\.\d+)?)\+(\d+(?:\.\d+)?)$/.exec(next() ?? '');
            if (!m) fail('--tc needs BASE+INC in seconds, e.g. 10+0.1');
            [opts.base, opts.inc, opts.tcText] = [Number(m[1]) * 1000, Number(m[2]) * 1000, m[0]];
        } else if (a === '--tolerance') opts.tolerance = number(next(), a);
        else if (a === '--max-moves') opts.maxMoves = Math.floor(number(next(), a));
        else if (a === '--concurrency')
            opts.concurrency = Math.max(1, Math.floor(number(next(), a)));
        else if (a === '--pgn') opts.pgn = next() ?? fail('--pgn needs a file name');
        else if (a === '--seed') opts.seed = Math.floor(number(next(), a));
        else if (a === '--selftest') opts.selftest = true;
        else fail(`unknown argument "${a}" (the usage is at the top of match.mjs)`);
    }
    if (!opts.selftest && opts.engines.length !== 2) fail('give exactly two --engine');
    return opts;
}

function fail(message) {
    console.error(`match: ${message}`);
    process.exit(2);
}

const scoreOfA = (g) => (g.result === '1/2-1/2' ? 0.5 : (g.result === '1-0') === g.aWhite ? 1 : 0);
const seconds = (ms) => (ms / 1000).toFixed(3) + 's';
const mean = (xs) => (xs.length ? xs.reduce((a, b) => a + b, 0) / xs.length : NaN);

function pgnText(game, names, opts) {
    const { chess } = game;
    const headers = {
        Event: 'Quill match',
        Date: new Date().toISOString().slice(0, 10).replaceAll('-', '.'),
        Round: String(game.number),
        White: names[game.aWhite ? 0 : 1],
        Black: names[game.aWhite ? 1 : 0],
        Result: game.result,
        TimeControl: `${opts.base / 1000}+${opts.inc / 1000}`,
        Opening: game.opening,
        Termination: game.reason,
    };
    for (const [k, v] of Object.entries(headers)) chess.setHeader(k, v);
    return chess.pgn() + '\n\n';
}

function printSummary(games, names, opts) {
    const a = { w: 0, d: 0, l: 0 };
    const perEngine = [0, 1].map(() => ({ ms: 0, moves: 0, left: [], lag: [] }));
    perEngine.forEach((e) => Object.assign(e, { time: 0, illegal: 0, crash: 0 }));
    for (const g of games) {
        const aScore = scoreOfA(g);
        a[aScore === 1 ? 'w' : aScore === 0 ? 'l' : 'd'] += 1;
        [g.aWhite ? 'w' : 'b', g.aWhite ? 'b' : 'w'].forEach((side, k) => {
            const e = perEngine[k];
            e.ms += g.usage[side].ms;
            e.moves += g.usage[side].moves;
            e.left.push(g.clock[side]);
            e.lag.push(...g.usage[side].lag);
            if (g.loser !== side) return;
            if (g.reason.startsWith('time')) e.time += 1;
            if (g.reason.startsWith('illegal')) e.illegal += 1;
            if (/^(crash|no answer)/.test(g.reason)) e.crash += 1;
        });
    }
    const n = games.length;
    const points = a.w + a.d / 2;
    const { elo, low, high } = eloEstimate(a.w, a.d, a.l);
    const signed = (x) =>
        (x >= 0 ? '+' : '-') + (Number.isFinite(x) ? Math.abs(x).toFixed(0) : 'inf');
    const percent = ((100 * points) / n).toFixed(1);
    console.log(`\nScore of A (${names[0]}) vs B (${names[1]}): ${points}/${n} = ${percent} %`);
    console.log(
        `  W/D/L ${a.w}/${a.d}/${a.l}, Elo difference ${signed(elo)} (95 %: ${signed(low)} to ${signed(high)})`,
    );
    perEngine.forEach((e, k) => {
        const lag = e.lag.length
            ? `, measured minus last reported time ${mean(e.lag).toFixed(1)} ms`
            : '';
        console.log(
            `  ${'AB'[k]}: ${(e.ms / Math.max(1, e.moves)).toFixed(0)} ms a move over ${e.moves} moves, ` +
                `time left at the end ${seconds(mean(e.left))} (min ${seconds(Math.min(...e.left))}), ` +
                `flags ${e.time}, illegal moves ${e.illegal}, crashes or no answer ${e.crash}${lag}`,
        );
    });
}

async function runMatch(opts) {
    const seed = opts.seed ?? Date.now() % 2147483647;
    const random = mulberry32(seed);
    const order = OPENINGS.map((o) => [random(), o])
        .sort((x, y) => x[0] - y[0])
        .map(([, o]) => o);
    const labels = opts.engines.map((setup) =>
        setup.options.map(([n, v]) => ` ${n}=${v}`).join(''),
    );
    if (opts.pgn) writeFileSync(opts.pgn, '');
    const games = [];
    let nextGame = 0;
    let names = null;
    const worker = async () => {
        const pair = opts.engines.map((setup, k) => new Engine(setup, 'AB'[k]));
        for (;;) {
            for (const e of pair) {
                if (e.alive) continue;
                await e.start().catch((err) => {
                    pair.forEach((x) => x.alive && x.kill());
                    fail(
                        `engine ${e.label} (${e.setup.argv.join(' ')}) did not start: ${err.message}`,
                    );
                });
            }
            names ??= pair.map((e, k) => e.name + labels[k]);
            if (nextGame >= opts.games) break;
            const number = ++nextGame;
            const aWhite = number % 2 === 1;
            const opening = order[Math.floor((number - 1) / 2) % order.length];
            const engines = aWhite ? { w: pair[0], b: pair[1] } : { w: pair[1], b: pair[0] };
            const g = await playGame(engines, opening, opts);
            Object.assign(g, { number, aWhite, opening: opening.name });
            games.push(g);
            const left = aWhite ? [g.clock.w, g.clock.b] : [g.clock.b, g.clock.w];
            const score = games.reduce((s, x) => s + scoreOfA(x), 0);
            const colour = aWhite ? 'White' : 'Black';
            console.log(
                `game ${number}/${opts.games}: A is ${colour}, ${g.result} ${g.reason}, ${g.plies} plies, ` +
                    `left A ${seconds(left[0])} B ${seconds(left[1])}, ${opening.name}; ` +
                    `A ${score}/${games.length}`,
            );
            if (opts.pgn) appendFileSync(opts.pgn, pgnText(g, names, opts));
        }
        await Promise.all(pair.map((e) => e.quit()));
    };
    // An interrupted match still reports the games it finished; the engines end with our pipes.
    for (const signal of ['SIGINT', 'SIGTERM'])
        process.once(signal, () => {
            console.log(`\n${signal}: the match stops after ${games.length} games`);
            if (games.length) printSummary(games, names, opts);
            process.exit(130);
        });
    console.log(
        `${opts.games} games at ${opts.tcText}, seed ${seed}, concurrency ${opts.concurrency}`,
    );
    await Promise.all(
        Array.from({ length: Math.min(opts.concurrency, Math.max(1, opts.games)) }, worker),
    );
    opts.engines.forEach((setup, k) =>
        console.log(`${'AB'[k]} = ${names[k]} (${setup.argv.join(' ')})`),
    );
    if (games.length) printSummary(games, names, opts);
}

async function selftest() {
    const cases = [
        ['rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3', '0-1', 'checkmate'],
        ['7k/6Q1/6K1/8/8/8/8/8 b - - 100 80', '1-0', 'checkmate'], // mate outranks the fifty moves
        ['7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', '1/2-1/2', 'stalemate'],
        ['8/8/8/4k3/8/8/8/4KB2 w - - 0 1', '1/2-1/2', 'insufficient material'],
        ['8/8/8/4k3/8/8/3R4/4K3 w - - 100 80', '1/2-1/2', 'fifty moves'],
        ['8/8/8/4k3/8/8/3R4/4K3 w - - 99 80', null, null],
    ];
    let bad = 0;
    const check = (ok, what) => ok || (console.log(`FAIL ${what}`), (bad += 1));
    for (const [fen, result, reason] of cases) {
        const end = adjudicate(new Chess(fen));
        const ok = (end?.result ?? null) === result && (end?.reason ?? null) === reason;
        check(ok, `${fen}: ${JSON.stringify(end)}`);
    }
    const rep = new Chess();
    for (const m of 'Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8'.split(' ')) rep.move(m);
    check(adjudicate(rep)?.reason === 'threefold repetition', 'threefold repetition');
    const bare = new Chess('8/8/8/4k3/8/8/3R4/4K3 w - - 0 1');
    check(lossFor(bare, 'w', 'time').result === '1/2-1/2', 'a flag against a bare king draws');
    check(lossFor(bare, 'b', 'time').result === '1-0', 'a flag against a rook loses');
    check(
        lossFor(bare, 'w', 'illegal move "e1e3"').result === '0-1',
        'an illegal move loses even so',
    );
    check(uciMove('e7e8q')?.promotion === 'q' && !uciMove('e2e9') && !uciMove('0000'), 'move text');
    check(Math.abs(eloEstimate(3, 0, 1).elo - 190.8) < 0.1, 'Elo estimate at 75 %');
    check(
        eloEstimate(2, 2, 2).elo === 0 && eloEstimate(0, 1, 0).high === 0,
        'Elo estimate at 50 %',
    );
    check(
        eloEstimate(39, 0, 1).high === Infinity && eloEstimate(0, 0, 2).elo === -Infinity,
        'Elo near the ends',
    );
    // The runner's own overhead: an engine that answers at once.
    const echo =
        "require('readline').createInterface({input:process.stdin}).on('line',l=>{" +
        "if(l==='uci')console.log('id name echo\\nuciok');if(l==='isready')console.log('readyok');" +
        "if(l.startsWith('go'))console.log('bestmove e2e4');if(l==='quit')process.exit(0)})";
    const engine = new Engine({ argv: [process.execPath, '-e', echo], options: [] }, 'echo');
    await engine.start();
    const times = [];
    for (let i = 0; i < 200; i++)
        times.push((await engine.go('position startpos', 'go', 1000)).used);
    await engine.quit();
    times.sort((x, y) => x - y);
    const at = (q) => times[Math.floor(q * (times.length - 1))].toFixed(2);
    console.log(
        `round trip to an instant engine: median ${at(0.5)}, 99th pct ${at(0.99)}, max ${at(1)} ms`,
    );
    // Only the median is checked: the tail is the scheduler's, and grows with the machine's load.
    check(times[100] < 5, 'runner overhead under 5 ms');
    console.log(bad ? `${bad} checks failed` : 'all checks passed');
    process.exitCode = bad ? 1 : 0;
}

const opts = parseArgs(process.argv.slice(2));
await (opts.selftest ? selftest() : runMatch(opts));
