// @ts-check
import { Input_ring } from './input-ring.js';
import { parse_bestmove, parse_info, parse_option } from './uci.js';

/** @typedef {import('./uci.js').Option} Option */
/** @typedef {import('./uci.js').Info} Info */
/** @typedef {{ name: string, author: string, options: Map<string, Option> }} Identity */
/**
 * @typedef {object} Answer
 * @property {string | null} move
 * @property {string | null} [ponder]
 * @property {boolean} cancelled
 * @property {boolean} [failed]
 * @property {number} [elapsed]
 * @property {number} [stopped_at]
 * @property {number} [received_at]
 */
/**
 * @typedef {object} Search
 * @property {(info: Info) => void} on_info
 * @property {boolean} cancelled
 * @property {number} started
 * @property {number} [stopped_at]
 * @property {Promise<Answer>} done
 * @property {(answer: Answer) => void} resolve
 */

const decoder = new TextDecoder();

// A line as the worker posts it, its bytes with their line feed.
/** @param {Uint8Array} bytes */
function text_of(bytes) {
    return decoder.decode(bytes).replace(/\r?\n$/, '');
}

// Quill in its Web Worker, spoken to in UCI. Commands go through the input ring, so "stop"
// reaches the engine in the middle of a search; lines come back as messages. Without shared
// memory (a page that is not cross-origin isolated) the commands are posted as messages too, to
// the message-fed engine, which lets them in between parts of its search. One search at a
// time: a new one waits until the last "bestmove" has come.
export class Engine {
    /**
     * @param {{ worker_url: string, module_url: string, cores?: number, messages?: boolean,
     *           on_line?: (text: string, kind: 'output' | 'error') => void,
     *           on_exit?: (reason: string) => void }} settings
     */
    constructor({
        worker_url,
        module_url,
        cores = 1,
        messages = false,
        on_line = () => {},
        on_exit = () => {},
    }) {
        this.worker_url = worker_url;
        this.module_url = module_url;
        this.cores = cores;
        this.messages = messages;
        this.on_line = on_line;
        this.on_exit = on_exit;
        /** @type {Identity | null} */
        this.identity = null;
        /** @type {string[]} every command, for the page's log and its tests */
        this.sent = [];
        /** @type {Search | null} the search in progress */
        this.current = null;
        /** @type {(() => void)[]} */
        this.waiting_ready = [];
        /** @type {Identity} */
        this.reply = { name: '', author: '', options: new Map() };
        /** @type {Input_ring | null} */
        this.ring = null;
        this.pending = new Uint8Array(0);
        /** @type {Worker | null} */
        this.worker = null;
        /** @type {ReturnType<typeof setTimeout> | null} */
        this.flush_timer = null;
        /** @type {(identity: Identity) => void} */
        this.identified = () => {};
        /** @type {(reason: Error) => void} */
        this.refused = () => {};
        /** @type {boolean | null} the UCI_Chess960 value last sent */
        this.chess960 = null;
    }

    // Starts the worker and asks "uci"; resolves with { name, author, options } at "uciok", and
    // fails if the engine ends before it.
    /** @returns {Promise<Identity>} */
    start() {
        this.identity = null;
        this.current = null;
        this.ring = this.messages ? null : new Input_ring();
        this.pending = new Uint8Array(0);
        this.worker = new Worker(this.worker_url);
        this.worker.onmessage = (event) => this.receive(event.data);
        this.worker.onerror = (event) => this.ended(`the worker failed: ${event.message}`);
        const channel = this.ring ? { input: this.ring.buffer } : { messages: true };
        this.worker.postMessage({ ...channel, module_url: this.module_url, cores: this.cores });
        this.reply = { name: '', author: '', options: new Map() };
        /** @type {Promise<Identity>} */
        const identified = new Promise((done, fail) => {
            this.identified = done;
            this.refused = fail;
        });
        this.send('uci');
        return identified;
    }

    /** @param {string} line */
    send(line) {
        this.sent.push(line);
        const bytes = new TextEncoder().encode(line + '\n');
        if (!this.ring) {
            this.worker?.postMessage({ input: bytes }, [bytes.buffer]);
            return;
        }
        const joined = new Uint8Array(this.pending.length + bytes.length);
        joined.set(this.pending);
        joined.set(bytes, this.pending.length);
        this.pending = joined;
        this.flush();
    }

    // The page's thread must not block: what does not fit in the ring waits here for the
    // engine to read (only a game of thousands of moves comes near the ring's 64 KiB).
    flush() {
        if (this.pending.length === 0 || !this.ring) return;
        const taken = this.ring.write(this.pending);
        this.pending = this.pending.subarray(taken);
        if (this.pending.length > 0 && !this.flush_timer)
            this.flush_timer = setTimeout(() => {
                this.flush_timer = null;
                this.flush();
            }, 5);
    }

    /** @param {{ line?: Uint8Array, error_line?: Uint8Array, exit?: number, failure?: string }} message */
    receive(message) {
        if (message.line !== undefined) this.line(text_of(message.line));
        else if (message.error_line !== undefined)
            this.on_line(text_of(message.error_line), 'error');
        else if (message.exit !== undefined)
            this.ended(`the engine ended with status ${message.exit}`);
        else if (message.failure !== undefined) this.ended(`the engine failed: ${message.failure}`);
    }

    /** @param {string} text */
    line(text) {
        const word = text.trimStart().split(/\s/, 1)[0];
        if (this.identity === null) {
            if (word === 'id') {
                const [, field, ...rest] = text.trim().split(/\s+/);
                if (field === 'name') this.reply.name = rest.join(' ');
                if (field === 'author') this.reply.author = rest.join(' ');
            } else if (word === 'option') {
                const option = parse_option(text);
                if (option) this.reply.options.set(option.name, option);
            } else if (word === 'uciok') {
                this.identity = this.reply;
                this.identified(this.identity);
            }
        }
        if (word === 'readyok') this.waiting_ready.shift()?.();
        if (word === 'info' && this.current) {
            const info = parse_info(text);
            if (info && !this.current.cancelled) this.current.on_info(info);
        }
        if (word === 'bestmove' && this.current) {
            const search = this.current;
            this.current = null;
            const best = parse_bestmove(text);
            search.resolve({
                move: best?.move ?? null,
                ponder: best?.ponder ?? null,
                cancelled: search.cancelled,
                elapsed: performance.now() - search.started,
                stopped_at: search.stopped_at,
                received_at: performance.now(),
            });
        }
        this.on_line(text, 'output');
    }

    /** @param {string} reason */
    ended(reason) {
        this.shut(true);
        if (!this.identity) this.refused(new Error(reason));
        this.on_exit(reason);
    }

    // The worker ended for good, by the page and not by a failure: no on_exit.
    close() {
        this.shut(false);
    }

    /** @param {boolean} failed */
    shut(failed) {
        this.worker?.terminate();
        this.worker = null;
        const search = this.current;
        this.current = null;
        search?.resolve({ move: null, cancelled: true, failed });
    }

    /** @param {string} name */
    option(name) {
        return this.identity?.options.get(name) ?? null;
    }

    // Sends an option only when the engine announced it; waits for a running search first.
    /** @param {string} name @param {string | number} [value] */
    async set_option(name, value) {
        if (!this.option(name)) return false;
        await this.idle();
        this.send(
            value === undefined
                ? `setoption name ${name}`
                : `setoption name ${name} value ${value}`,
        );
        return true;
    }

    // The variant of the games that follow, sent when it changes; false when the engine
    // cannot play the one asked for.
    /** @param {boolean} chess960 */
    async variant(chess960) {
        if (!this.option('UCI_Chess960')) return !chess960;
        if (this.chess960 !== chess960) {
            await this.set_option('UCI_Chess960', chess960 ? 'true' : 'false');
            this.chess960 = chess960;
        }
        return true;
    }

    // A new game: a fresh table, so that what was searched before leaves no trace in what
    // follows, and its variant.
    /** @param {boolean} chess960 */
    async new_game(chess960) {
        this.send('ucinewgame');
        return this.variant(chess960);
    }

    /** @returns {Promise<void>} */
    ready() {
        return new Promise((done) => {
            this.waiting_ready.push(done);
            this.send('isready');
        });
    }

    async idle() {
        while (this.current) await this.current.done;
    }

    // position: the "position ..." line; go: the "go ..." line; on_info(info) for each report.
    // Resolves with { move, ponder, cancelled, elapsed } at the search's "bestmove".
    /** @param {string} position @param {string} go @param {(info: Info) => void} [on_info] */
    async search(position, go, on_info = () => {}) {
        await this.idle();
        /** @type {(answer: Answer) => void} */
        let resolve = () => {};
        /** @type {Promise<Answer>} */
        const done = new Promise((settle) => (resolve = settle));
        /** @type {Search} */
        const search = { on_info, cancelled: false, started: performance.now(), done, resolve };
        this.current = search;
        this.send(position);
        this.send(go);
        return search.done;
    }

    // Ends the search now; its "bestmove" still comes and closes it.
    stop() {
        if (!this.current || this.current.stopped_at) return;
        this.current.stopped_at = performance.now();
        this.send('stop');
    }

    // Ends the search and marks its result as unwanted (a take-back, a new position).
    /** @returns {Promise<Answer | void>} */
    cancel() {
        if (!this.current) return Promise.resolve();
        this.current.cancelled = true;
        this.stop();
        return this.current.done;
    }
}
