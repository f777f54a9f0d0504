#!/usr/bin/env node
// quill-review: every game of a PGN file reviewed by the native engine, as the page reviews one
// (the same judging and sentences, from web/src/game-review.js), the annotated games to
// standard output in the file's order, progress and a summary to standard error. Games are
// reviewed in parallel, one engine process each; a state file lets an interrupted run go on.
// The Linux packages carry it bundled into one file with what it imports (vite.review.config.js).
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { annotated_pgn, review_game } from '../src/game-review.js';
import { load_table } from '../src/opening.js';
import { read_games } from '../src/rules.js';
import { Engine_process } from './engine-process.mjs';
import { Run_state, game_key } from './run-state.mjs';
import { figures_of, summary_text } from './summary.mjs';

/** @typedef {import('../src/rules.js').Game} Game */
/** @typedef {import('./summary.mjs').Game_figures} Game_figures */

const usage = `Usage: quill-review [options] [FILE.pgn]
Reviews every game of FILE (or standard input) with the native engine and writes them,
annotated, to standard output; progress and a summary go to standard error.
  --engine PATH    the UCI engine (default: $QUILL_ENGINE, the quill beside this program,
                   in a checkout build/quill, else quill on the PATH)
  --jobs N         engines, and games reviewed at once (default: the cores, ${availableParallelism()} here)
  --nodes N        positions searched for each position of a game (default 3000000, as the page)
  --depth N        a depth to search each position to, in place of --nodes
  --hash MB        the engine's table size (default: the engine's own, as the page)
  --state FILE     keeps each finished game there; run again with it to go on after an interruption
  --summary FILE   the summary to FILE in place of standard error
  --help`;

// The message of a bad use, then the usage, and exit status 2.
/** @param {string} message @returns {never} */
function refuse(message) {
    process.stderr.write(`quill-review: ${message}\n${usage}\n`);
    process.exit(2);
}

function read_options() {
    let parsed;
    try {
        parsed = parseArgs({
            allowPositionals: true,
            options: {
                engine: { type: 'string' },
                jobs: { type: 'string' },
                nodes: { type: 'string' },
                depth: { type: 'string' },
                hash: { type: 'string' },
                state: { type: 'string' },
                summary: { type: 'string' },
                help: { type: 'boolean' },
            },
        });
    } catch (error) {
        refuse(error instanceof Error ? error.message : String(error));
    }
    const { values, positionals } = parsed;
    if (values.help) {
        process.stdout.write(`${usage}\n`);
        process.exit(0);
    }
    if (positionals.length > 1) refuse('one file at a time');
    const count = (
        /** @type {string} */ name,
        /** @type {string | undefined} */ text,
        /** @type {number} */ fallback,
    ) => {
        if (text === undefined) return fallback;
        const value = Number(text);
        return Number.isInteger(value) && value > 0
            ? value
            : refuse(`--${name} takes a whole number above 0, not "${text}"`);
    };
    if (values.nodes !== undefined && values.depth !== undefined)
        refuse('--nodes or --depth, not both');
    const go =
        values.depth !== undefined
            ? `go depth ${count('depth', values.depth, 0)}`
            : `go nodes ${count('nodes', values.nodes, 3000000)}`;
    return {
        file: positionals[0] ?? '-',
        engine: values.engine ?? process.env.QUILL_ENGINE ?? default_engine(),
        jobs: count('jobs', values.jobs, availableParallelism()),
        go,
        hash: values.hash === undefined ? undefined : count('hash', values.hash, 0),
        state: values.state ?? null,
        summary: values.summary ?? null,
    };
}

// The engine beside this program, as the packages install them; run from a checkout
// (web/cli/quill-review.mjs), the release build's; else the one on the PATH.
function default_engine() {
    const program = fileURLToPath(import.meta.url);
    const beside = resolve(dirname(program), 'quill');
    const built = resolve(dirname(program), '../../build/quill');
    if (existsSync(beside)) return beside;
    if (program.endsWith('.mjs') && existsSync(built)) return built;
    return 'quill';
}

/** @param {Game} game */
const result_of = (game) => game.result()?.score ?? (game.moves.length ? game.declared : '*');

class Progress {
    /** @param {number} total @param {number} done already, from the state file */
    constructor(total, done) {
        this.total = total;
        this.done = done;
        this.at_start = done;
        this.started = Date.now();
        this.terminal = process.stderr.isTTY;
    }

    one_done() {
        ++this.done;
        const rate = (Date.now() - this.started) / Math.max(1, this.done - this.at_start);
        const left = Math.round((rate * (this.total - this.done)) / 60000);
        const text = `${this.done}/${this.total} games, about ${left} min left`;
        if (!this.terminal) {
            process.stderr.write(`quill-review: ${text}\n`);
            return;
        }
        const width = 30;
        const filled = Math.round((this.done / Math.max(1, this.total)) * width);
        process.stderr.write(
            `\r[${'#'.repeat(filled)}${'.'.repeat(width - filled)}] ${text}\x1b[K`,
        );
    }

    end() {
        if (this.terminal) process.stderr.write('\n');
    }
}

/** @param {string} message */
const say = (message) => process.stderr.write(`quill-review: ${message}\n`);

async function main() {
    const options = read_options();
    let text;
    try {
        text = readFileSync(options.file === '-' ? 0 : options.file, 'utf8');
    } catch (error) {
        say(`${options.file} cannot be read: ${error instanceof Error ? error.message : error}`);
        process.exit(1);
    }
    const started = Date.now();
    const read = read_games(text);
    const state = new Run_state(options.state, { go: options.go, hash: options.hash ?? null });
    const refused = state.load();
    if (refused) {
        say(refused);
        process.exit(1);
    }
    const table = await load_table();

    /** @type {(string | null)[]} the annotated game of each place in the file, once known */
    const outputs = read.map(() => null);
    /** @type {(Game_figures | null)[]} */
    const figures = read.map(() => null);
    /** @type {{ number: number, reason: string }[]} */
    const skipped = [];
    /** @type {{ index: number, game: Game, key: string }[]} */
    const queue = [];
    read.forEach((one, index) => {
        if ('error' in one) {
            const who = `${one.headers.get('White') ?? '?'} - ${one.headers.get('Black') ?? '?'}`;
            skipped.push({ number: index + 1, reason: `${who}: ${one.error}` });
            say(`game ${index + 1} (${who}) is skipped: ${one.error}`);
            outputs[index] = '';
            return;
        }
        const key = game_key(index, one.game);
        const done = state.done.get(key);
        if (done) {
            outputs[index] = done.pgn;
            figures[index] = done.figures;
        } else {
            queue.push({ index, game: one.game, key });
        }
    });

    let written = 0;
    const write_ready = () => {
        for (; written < outputs.length && outputs[written] !== null; ++written)
            if (outputs[written]) process.stdout.write(`${outputs[written]}\n`);
    };
    write_ready();
    const progress = new Progress(
        read.length - skipped.length,
        read.length - skipped.length - queue.length,
    );
    const engines = [];
    process.on('SIGINT', () => {
        progress.end();
        say(
            `interrupted${options.state ? `: the games finished are kept in ${options.state}` : ''}`,
        );
        for (const engine of engines) engine.child.kill();
        process.exit(130);
    });

    const jobs = Math.max(1, Math.min(options.jobs, queue.length));
    let next = 0;
    const worker = async () => {
        let engine = await start_engine(options);
        engines.push(engine);
        while (next < queue.length) {
            const { index, game, key } = queue[next++];
            const outcome = await review_one(engine, game, options.go, table);
            if ('error' in outcome) {
                skipped.push({ number: index + 1, reason: outcome.error });
                say(`game ${index + 1} is skipped: ${outcome.error}`);
                outputs[index] = '';
                engine.child.kill();
                engine = await start_engine(options);
                engines.push(engine);
            } else {
                outputs[index] = outcome.pgn;
                figures[index] = outcome.figures;
                state.save({ index, key, pgn: outcome.pgn, figures: outcome.figures });
                progress.one_done();
            }
            write_ready();
        }
        await engine.quit();
    };
    await Promise.all(Array.from({ length: jobs }, worker));
    write_ready();
    progress.end();
    skipped.sort((a, b) => a.number - b.number);
    const summary = summary_text({ figures, skipped, seconds: (Date.now() - started) / 1000 });
    if (options.summary) writeFileSync(options.summary, summary);
    else process.stderr.write(summary);
}

/** @param {{ engine: string, hash?: number }} options */
async function start_engine(options) {
    const engine = new Engine_process(options.engine, { hash: options.hash });
    try {
        await engine.start();
    } catch (error) {
        say(
            `${error instanceof Error ? error.message : error} (the engine is named by --engine PATH)`,
        );
        process.exit(1);
    }
    return engine;
}

/**
 * @param {Engine_process} engine @param {Game} game @param {string} go @param {import('../src/opening.js').Table} table
 * @returns {Promise<{ pgn: string, figures: Game_figures } | { error: string }>}
 */
async function review_one(engine, game, go, table) {
    try {
        await engine.new_game(game.chess960);
        const review = await review_game(game, { scorer: engine.scorer(go), table });
        if (!review) return { error: 'the engine gave no answer' };
        const result = result_of(game);
        return { pgn: annotated_pgn(review, result), figures: figures_of(review, result) };
    } catch (error) {
        return { error: error instanceof Error ? error.message : String(error) };
    }
}

// Not awaited at the top: the bundle is a CommonJS file, which Node.js 18 runs without a
// package.json beside it.
main().catch((error) => {
    say(`stopped: ${error instanceof Error ? error.message : error}`);
    process.exit(1);
});
