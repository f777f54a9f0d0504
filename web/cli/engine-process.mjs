// A native UCI engine in a child process, as a scorer for the review: the same commands the
// page sends its engine in the worker (a new game, full strength, one line, the go command of
// the chosen amount of search), so that both give the same scores.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

import { main_line } from '../src/game-review.js';
import { parse_bestmove, parse_info } from '../src/uci.js';

/** @typedef {import('../src/game-review.js').Scored} Scored */
/** @typedef {import('../src/rules.js').Game} Game */

export class Engine_process {
    /** @param {string} path @param {{ hash?: number }} [options] */
    constructor(path, { hash } = {}) {
        this.path = path;
        this.hash = hash;
        this.child = spawn(path, [], { stdio: ['pipe', 'pipe', 'inherit'] });
        /** @type {((line: string) => void) | null} */
        this.listener = null;
        /** @type {string | null} why the engine cannot be used, once it cannot */
        this.failed = null;
        /** @type {boolean | null} the variant last sent */
        this.chess960 = null;
        /** @type {Set<string>} */
        this.options = new Set();
        this.exited = new Promise((done) => {
            this.child.on('error', (error) =>
                this.fail(`${path} could not be started: ${error.message}`, done),
            );
            this.child.on('exit', (code, signal) =>
                this.fail(`${path} ended (${signal ?? `exit status ${code}`})`, done),
            );
        });
        this.child.stdin.on('error', () => {});
        createInterface({ input: this.child.stdout }).on('line', (line) => this.listener?.(line));
    }

    /** @param {string} reason @param {(value: unknown) => void} done */
    fail(reason, done) {
        this.failed ??= reason;
        this.listener?.('');
        done(undefined);
    }

    /** @param {string} line */
    send(line) {
        if (!this.failed) this.child.stdin.write(`${line}\n`);
    }

    // Sends a command and reads lines until one of them answers it.
    /** @param {string} command @param {(line: string) => boolean} ends @param {(line: string) => void} [each] */
    ask(command, ends, each = () => {}) {
        return new Promise((resolve, reject) => {
            if (this.failed) return reject(new Error(this.failed));
            this.listener = (line) => {
                if (this.failed) {
                    this.listener = null;
                    reject(new Error(this.failed));
                    return;
                }
                each(line);
                if (!ends(line)) return;
                this.listener = null;
                resolve(line);
            };
            this.send(command);
        });
    }

    async start() {
        await this.ask(
            'uci',
            (line) => line.trim() === 'uciok',
            (line) => {
                const name = /^option name (.+?) type /.exec(line)?.[1];
                if (name) this.options.add(name);
            },
        );
        if (this.hash !== undefined) this.send(`setoption name Hash value ${this.hash}`);
        await this.ask('isready', (line) => line.trim() === 'readyok');
    }

    // A fresh table for each game, as the page does before a review.
    /** @param {boolean} chess960 */
    async new_game(chess960) {
        if (this.chess960 !== chess960 && this.options.has('UCI_Chess960'))
            this.send(`setoption name UCI_Chess960 value ${chess960}`);
        this.chess960 = chess960;
        this.send('ucinewgame');
        await this.ask('isready', (line) => line.trim() === 'readyok');
    }

    // The scorer of the review: the last full line of the main variation and the move chosen.
    /** @param {string} go @returns {(game: Game, ply: number) => Promise<Scored>} */
    scorer(go) {
        return async (game, ply) => {
            const line = main_line();
            this.send(game.position_command(ply));
            const last = await this.ask(
                go,
                (text) => text.startsWith('bestmove'),
                (text) => {
                    if (text.startsWith('info ')) line.take(parse_info(text));
                },
            );
            const scored = line.scored(parse_bestmove(last)?.move ?? null);
            if (!scored) throw new Error(`${this.path} gave no score for ${game.fen_at(ply)}`);
            return scored;
        };
    }

    async quit() {
        this.send('quit');
        const timer = setTimeout(() => this.child.kill(), 2000);
        await this.exited;
        clearTimeout(timer);
    }
}
