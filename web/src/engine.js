import { Input_ring } from './input-ring.js';
import { parse_bestmove, parse_info, parse_option } from './uci.js';

const decoder = new TextDecoder();

// A line as the worker posts it, its bytes with their line feed.
function text_of(bytes) {
    return decoder.decode(bytes).replace(/\r?\n$/, '');
}

// Quill in its Web Worker, spoken to in UCI. Commands go through the input ring, so "stop"
// reaches the engine in the middle of a search; lines come back as messages. One search at a
// time: a new one waits until the last "bestmove" has come.
export class Engine {
    constructor({ worker_url, module_url, on_line = () => {}, on_exit = () => {} }) {
        this.worker_url = worker_url;
        this.module_url = module_url;
        this.on_line = on_line;
        this.on_exit = on_exit;
        this.identity = null;
        this.sent = []; // every command, for the page's log and its tests
        this.current = null; // the search in progress
        this.waiting_ready = [];
    }

    // Starts the worker and asks "uci"; resolves with { name, author, options } at "uciok".
    start() {
        this.identity = null;
        this.current = null;
        this.ring = new Input_ring();
        this.pending = new Uint8Array(0);
        this.worker = new Worker(this.worker_url);
        this.worker.onmessage = (event) => this.receive(event.data);
        this.worker.onerror = (event) => this.ended(`the worker failed: ${event.message}`);
        this.worker.postMessage({ input: this.ring.buffer, module_url: this.module_url });
        this.reply = { name: '', author: '', options: new Map() };
        const identified = new Promise((done) => (this.identified = done));
        this.send('uci');
        return identified;
    }

    send(line) {
        this.sent.push(line);
        const bytes = new TextEncoder().encode(line + '\n');
        const joined = new Uint8Array(this.pending.length + bytes.length);
        joined.set(this.pending);
        joined.set(bytes, this.pending.length);
        this.pending = joined;
        this.flush();
    }

    // The page's thread must not block: what does not fit in the ring waits here for the
    // engine to read (only a game of thousands of moves comes near the ring's 64 KiB).
    flush() {
        if (this.pending.length === 0) return;
        const taken = this.ring.write(this.pending);
        this.pending = this.pending.subarray(taken);
        if (this.pending.length > 0 && !this.flush_timer)
            this.flush_timer = setTimeout(() => {
                this.flush_timer = null;
                this.flush();
            }, 5);
    }

    receive(message) {
        if (message.line !== undefined) this.line(text_of(message.line));
        else if (message.error_line !== undefined) this.on_line(text_of(message.error_line), 'error');
        else if (message.exit !== undefined) this.ended(`the engine ended with status ${message.exit}`);
        else if (message.failure !== undefined) this.ended(`the engine failed: ${message.failure}`);
    }

    line(text) {
        const word = text.trimStart().split(/\s/, 1)[0];
        if (this.identity === null) {
            if (word === 'id') {
                const [, field, ...rest] = text.trim().split(/\s+/);
                if (field === 'name' || field === 'author') this.reply[field] = rest.join(' ');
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
            search.resolve({
                ...parse_bestmove(text),
                cancelled: search.cancelled,
                elapsed: performance.now() - search.started,
                stopped_at: search.stopped_at,
                received_at: performance.now(),
            });
        }
        this.on_line(text, 'output');
    }

    ended(reason) {
        this.worker?.terminate();
        this.worker = null;
        const search = this.current;
        this.current = null;
        search?.resolve({ move: null, cancelled: true, failed: true });
        this.on_exit(reason);
    }

    option(name) {
        return this.identity?.options.get(name) ?? null;
    }

    // Sends an option only when the engine announced it; waits for a running search first.
    async set_option(name, value) {
        if (!this.option(name)) return false;
        await this.idle();
        this.send(value === undefined ? `setoption name ${name}` : `setoption name ${name} value ${value}`);
        return true;
    }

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
    async search(position, go, on_info = () => {}) {
        await this.idle();
        const search = { on_info, cancelled: false, started: performance.now() };
        search.done = new Promise((done) => (search.resolve = done));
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
    cancel() {
        if (!this.current) return Promise.resolve();
        this.current.cancelled = true;
        this.stop();
        return this.current.done;
    }
}
