// @ts-check
// The engine in its worker: started (and started again when it ends), identified, and its
// options offered as controls. Every control comes from the engine's "uci" reply: an option it
// does not announce has none.
import { element as $ } from './dom.js';
import { Engine } from './engine.js';

/**
 * @typedef {object} Panel_hooks
 * @property {() => Promise<void>} pause    a setting the engine takes only between searches
 * @property {() => void} resume
 * @property {(identity: import('./engine.js').Identity) => void} identified  the other panels' controls
 * @property {() => void} ready
 * @property {() => void} ended             the engine stopped; it is starting again
 */

// Threads need a page that is cross-origin isolated, where the engine's helpers, in workers of
// their own, can share its memory; and a second core. Otherwise the one-threaded engine, a
// little faster on one thread; and without isolation, no shared memory even for the input
// ring, the one-threaded engine that takes its commands as worker messages.
/** @param {boolean} isolated @param {number} cores */
export function engine_module(isolated, cores) {
    if (!isolated) return 'quill-async.js';
    return cores > 1 ? 'quill-threads.js' : 'quill.js';
}

// Half the cores: the other half keep the page, the browser and the rest of the computer
// responsive while the engine thinks.
/** @param {number} cores */
export function default_threads(cores) {
    return Math.max(1, Math.floor(cores / 2));
}

// What the Engine panel says when the engine searches with one thread for want of the above.
/** @param {boolean} isolated @param {number} cores */
export function one_thread_note(isolated, cores) {
    if (!isolated)
        return (
            'One thread: searching with several needs a cross-origin isolated page, and this ' +
            'server did not send the headers for it.'
        );
    if (cores <= 1) return 'One thread: the browser reports a single core.';
    return '';
}

export class Engine_panel {
    /** @param {Panel_hooks} hooks */
    constructor(hooks) {
        this.hooks = hooks;
        /** @type {Engine | null} */
        this.engine = null;
        /** @type {string[]} */
        this.log_lines = [];
        /** @type {number | null} */
        this.hash_choice = null;
        /** @type {number | null} */
        this.threads_choice = null;

        $('hash').addEventListener('change', () =>
            this.set('Hash', Number(/** @type {HTMLSelectElement} */ ($('hash')).value)),
        );
        $('threads').addEventListener('change', () =>
            this.set('Threads', Number(/** @type {HTMLSelectElement} */ ($('threads')).value)),
        );
        $('clear-hash').addEventListener('click', async () => {
            await this.hooks.pause();
            await this.engine?.set_option('Clear Hash');
            this.hooks.resume();
        });
    }

    /** @param {'Hash' | 'Threads'} name @param {number} value */
    async set(name, value) {
        if (name === 'Hash') this.hash_choice = value;
        else this.threads_choice = value;
        await this.hooks.pause();
        await this.engine?.set_option(name, value);
        await this.engine?.ready();
        this.hooks.resume();
    }

    /** @param {string} text */
    log(text) {
        this.log_lines.push(text);
        const item = document.createElement('li');
        item.textContent = text;
        const list = $('engine-log');
        list.append(item);
        while (list.children.length > 50) list.firstChild?.remove();
    }

    /** @param {string} text @param {'output' | 'error'} kind */
    line(text, kind) {
        const trimmed = text.trim();
        if (kind === 'error') this.log(`stderr: ${trimmed}`);
        else if (trimmed.startsWith('info string')) this.log(trimmed.slice('info '.length));
        else if (/^(WARNING|ERROR)/.test(trimmed)) this.log(trimmed);
    }

    // One thread or several, and why; shown before the engine starts, and when it cannot.
    show_threads_note() {
        const note = one_thread_note(
            window.crossOriginIsolated,
            navigator.hardwareConcurrency || 1,
        );
        $('threads-note').textContent = note;
        $('threads-note').hidden = !note;
    }

    // An engine in its worker, the module that this page and the cores given can run, its lines
    // logged here.
    /** @param {number} cores @param {(reason: string) => void} on_exit */
    engine_for(cores, on_exit) {
        const isolated = window.crossOriginIsolated && typeof SharedArrayBuffer === 'function';
        return new Engine({
            worker_url: new URL('engine-worker.js', document.baseURI).href,
            module_url: new URL(engine_module(isolated, cores), document.baseURI).href,
            cores,
            messages: !isolated,
            on_line: (text, kind) => this.line(text, kind),
            on_exit,
        });
    }

    async start() {
        this.show_threads_note();
        const engine = this.engine_for(navigator.hardwareConcurrency || 1, (reason) => {
            this.log(`${reason}; starting it again`);
            // A fatal refusal (a table the browser cannot grow its memory for) ends the
            // engine: it comes back with the smallest table.
            this.hash_choice = null;
            this.hooks.ended();
            this.start();
        });
        this.engine = engine;
        // An engine that ends before its "uciok" is started again by on_exit.
        const identity = await engine.start().catch(() => null);
        if (!identity) return;
        this.show(identity);
        if (this.hash_choice) await engine.set_option('Hash', this.hash_choice);
        const threads = engine.option('Threads');
        const wanted = Number(/** @type {HTMLSelectElement} */ ($('threads')).value);
        if (threads && !$('threads-row').hidden && wanted !== Number(threads.default))
            await engine.set_option('Threads', wanted);
        await engine.ready();
        this.hooks.ready();
    }

    // How many engines may share out work that splits into independent parts (a file's games):
    // as many as the threads chosen, each its own one-thread engine.
    engines_to_share() {
        if ($('threads-row').hidden) return 1;
        return Number(/** @type {HTMLSelectElement} */ ($('threads')).value) || 1;
    }

    // A one-thread engine beside the page's own, with the table size chosen here. Its searches
    // repeat exactly (helper threads would not), so a game it reviews gets the marks that
    // quill-review gives it. Closed by its user; a failure is logged.
    /** @returns {Promise<Engine>} */
    async spare_engine() {
        const engine = this.engine_for(1, (reason) => this.log(`a reviewing engine: ${reason}`));
        await engine.start();
        if (this.hash_choice) await engine.set_option('Hash', this.hash_choice);
        await engine.ready();
        return engine;
    }

    /** @param {import('./engine.js').Identity} identity */
    show(identity) {
        const engine = /** @type {Engine} */ (this.engine);
        $('engine-name').textContent = identity.name || 'an unnamed engine';
        $('engine-identity').textContent =
            `${identity.name}${identity.author ? ' by ' + identity.author : ''}`;
        $('engine-name').dataset.ready = 'true';

        // Table sizes from the engine's own range, in powers of two.
        const hash = engine.option('Hash');
        $('hash-row').hidden = !hash;
        if (hash) {
            /** @type {Set<number>} */
            const sizes = new Set([hash.min ?? 1]);
            for (let size = 1; size <= (hash.max ?? 1); size *= 2)
                if (size >= (hash.min ?? 1)) sizes.add(size);
            sizes.add(hash.max ?? 1);
            fill_select(
                'hash',
                [...sizes].sort((a, b) => a - b),
                this.hash_choice ?? Number(hash.default),
            );
        }
        $('clear-hash').hidden = !engine.option('Clear Hash');

        // Threads up to the browser's cores, and only when the engine can use more than one.
        const threads = engine.option('Threads');
        const cores = navigator.hardwareConcurrency || 1;
        const most = Math.min(threads?.max ?? 1, cores);
        $('threads-row').hidden = !threads || most <= 1;
        if (threads && most > 1) {
            const counts = Array.from(
                { length: most - Math.max(1, threads.min ?? 1) + 1 },
                (_, i) => i + Math.max(1, threads.min ?? 1),
            );
            fill_select('threads', counts, this.threads_choice ?? default_threads(cores));
        }
        this.hooks.identified(identity);
    }
}

/** @param {string} id @param {number[]} values @param {number} chosen */
export function fill_select(id, values, chosen) {
    const select = /** @type {HTMLSelectElement} */ ($(id));
    select.replaceChildren(...values.map((value) => new Option(String(value), String(value))));
    select.value = String(values.includes(chosen) ? chosen : values[0]);
}
