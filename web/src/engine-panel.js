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

        $('hash').addEventListener('change', () => this.set('Hash', Number(/** @type {HTMLSelectElement} */ ($('hash')).value)));
        $('threads').addEventListener('change', () => this.set('Threads', Number(/** @type {HTMLSelectElement} */ ($('threads')).value)));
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

    async start() {
        const engine = new Engine({
            worker_url: new URL('engine-worker.js', document.baseURI).href,
            module_url: new URL('quill.js', document.baseURI).href,
            on_line: (text, kind) => this.line(text, kind),
            on_exit: (reason) => {
                this.log(`${reason}; starting it again`);
                // A fatal refusal (a table the browser cannot grow its memory for) ends the
                // engine: it comes back with the smallest table.
                this.hash_choice = null;
                this.hooks.ended();
                this.start();
            },
        });
        this.engine = engine;
        const identity = await engine.start();
        this.show(identity);
        if (this.hash_choice) await engine.set_option('Hash', this.hash_choice);
        if (this.threads_choice) await engine.set_option('Threads', this.threads_choice);
        await engine.ready();
        this.hooks.ready();
    }

    /** @param {import('./engine.js').Identity} identity */
    show(identity) {
        const engine = /** @type {Engine} */ (this.engine);
        $('engine-name').textContent = identity.name || 'an unnamed engine';
        $('engine-identity').textContent = `${identity.name}${identity.author ? ' by ' + identity.author : ''}`;
        $('engine-name').dataset.ready = 'true';

        // Table sizes from the engine's own range, in powers of two.
        const hash = engine.option('Hash');
        $('hash-row').hidden = !hash;
        if (hash) {
            /** @type {Set<number>} */
            const sizes = new Set([hash.min ?? 1]);
            for (let size = 1; size <= (hash.max ?? 1); size *= 2) if (size >= (hash.min ?? 1)) sizes.add(size);
            sizes.add(hash.max ?? 1);
            fill_select('hash', [...sizes].sort((a, b) => a - b), this.hash_choice ?? Number(hash.default));
        }
        $('clear-hash').hidden = !engine.option('Clear Hash');

        // Threads up to the browser's cores, and only when the engine can use more than one.
        const threads = engine.option('Threads');
        const most = Math.min(threads?.max ?? 1, navigator.hardwareConcurrency || 1);
        $('threads-row').hidden = !threads || most <= 1;
        if (threads && most > 1) {
            const counts = Array.from({ length: most - Math.max(1, threads.min ?? 1) + 1 }, (_, i) => i + Math.max(1, threads.min ?? 1));
            fill_select('threads', counts, this.threads_choice ?? (Number(threads.default) || 1));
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
