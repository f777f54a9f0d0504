// The state file that lets an interrupted run go on: a first line with the settings the run
// reviews with, then one line of JSON for each game as it completes (its place in the file, a
// key of its moves and tags, its annotated PGN and its figures). A run with the same file
// and settings takes the games already there as done; a line cut short by an interruption is
// read as not done.
import { createHash } from 'node:crypto';
import { appendFileSync, existsSync, readFileSync, writeFileSync } from 'node:fs';

/** @typedef {import('./summary.mjs').Game_figures} Game_figures */
/** @typedef {{ index: number, key: string, pgn: string, figures: Game_figures }} Done */

// What identifies a game of the file: its place, tags and moves.
/** @param {number} index @param {import('../src/rules.js').Game} game */
export function game_key(index, game) {
    return createHash('sha256')
        .update(`${index}\n${game.pgn({ result: game.declared })}`)
        .digest('hex')
        .slice(0, 24);
}

export class Run_state {
    /** @param {string | null} path no file: nothing is kept @param {Record<string, unknown>} settings */
    constructor(path, settings) {
        this.path = path;
        this.settings = JSON.stringify(settings);
        /** @type {Map<string, Done>} by key */
        this.done = new Map();
    }

    // Reads what an earlier run finished; an error names a file made with other settings.
    /** @returns {string | null} */
    load() {
        if (!this.path) return null;
        if (!existsSync(this.path)) {
            writeFileSync(
                this.path,
                `${JSON.stringify({ quill_review: 1, settings: JSON.parse(this.settings) })}\n`,
            );
            return null;
        }
        const [head, ...lines] = readFileSync(this.path, 'utf8').split('\n');
        let settings = null;
        try {
            settings = JSON.stringify(JSON.parse(head).settings);
        } catch {
            return `${this.path} is not a state file of quill-review`;
        }
        if (settings !== this.settings)
            return `${this.path} was made with other settings (${settings}); use them again or another state file`;
        for (const line of lines) {
            try {
                const done = /** @type {Done} */ (JSON.parse(line));
                if (typeof done.key === 'string' && typeof done.pgn === 'string')
                    this.done.set(done.key, done);
            } catch {
                // a line cut short: its game is reviewed again
            }
        }
        // A last line cut short is ended, so that the next line written stands on its own.
        const text = readFileSync(this.path, 'utf8');
        if (text && !text.endsWith('\n')) appendFileSync(this.path, '\n');
        return null;
    }

    /** @param {Done} done */
    save(done) {
        this.done.set(done.key, done);
        if (this.path) appendFileSync(this.path, `${JSON.stringify(done)}\n`);
    }
}
