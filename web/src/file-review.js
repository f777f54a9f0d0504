// @ts-check
// A file of games on the Review tab: opened from a file, a drop or a paste, listed (players,
// result, date, opening, length; broken games named), filtered by a player's name, reviewed (all
// listed, or those ticked) by as many one-thread engines as the threads chosen, each game by one
// of them as quill-review does, each review kept in IndexedDB as it completes so that a reload
// shows them and goes on with the rest; the player's summary, and one annotated PGN of every
// game reviewed.
import { element as $ } from './dom.js';
import { date_of, player_summary, result_of, side_of, summary_csv } from './file-summary.js';
import { exercises_of } from './exercises.js';
import { annotated_pgn, judge_game, opening_in, score_game } from './game-review.js';
import { store } from './game-store.js';
import { load_table } from './opening.js';
import { read_games } from './rules.js';
import { chosen_go, score_with } from './review.js';

/** @typedef {import('./app.js').App} App */
/** @typedef {import('./rules.js').Game} Game */
/** @typedef {import('./game-review.js').Reviewed} Reviewed */
/** @typedef {import('./game-store.js').Stored_review} Stored_review */
/** @typedef {ReturnType<typeof read_games>[number]} Entry */
/** @typedef {import('./review.js').Review} Review */
/** @typedef {import('./engine.js').Engine} Engine */
/**
 * @typedef {object} Engines  where a run gets its engines
 * @property {() => number} count        how many review side by side
 * @property {() => Promise<Engine>} spare  a one-thread engine of its own, closed by the run
 */

export class File_review {
    /** @param {App} app @param {Review} review @param {Engines} engines */
    constructor(app, review, engines) {
        this.app = app;
        this.review = review;
        this.engines = engines;
        /** @type {Engine[]} the run's engines */
        this.pool = [];
        this.name = '';
        /** @type {Entry[]} */
        this.entries = [];
        /** @type {Map<number, Reviewed>} by the game's place in the file */
        this.reviewed = new Map();
        /** @type {Map<number, string>} the search each review was made with, which its exercises judge answers by */
        this.stored_go = new Map();
        this.running = false;
        // A paused run keeps its games for Resume; a cancelled one has none.
        this.paused = false;
        /** @type {number[] | null} the games of the run going on or paused, by place in the file */
        this.run_games = null;
        /** @type {Set<number>} the games ticked in the list */
        this.selected = new Set();
        /** @type {Map<number, number>} the games being reviewed, with their positions scored so far */
        this.under_way = new Map();
        this.generation = 0;
        this.started = 0;
        this.reviewed_this_run = 0;
        this.text = '';
        this.go = chosen_go();
        this.restored = false;
        /** @type {import('./opening.js').Table | null} */
        this.table = null;
        const input = /** @type {HTMLInputElement} */ ($('file-input'));
        input.addEventListener('change', async () => {
            const file = input.files?.[0];
            if (file) await this.open(file.name, await file.text());
        });
        $('file-paste-open').addEventListener('click', () =>
            this.open('pasted games', /** @type {HTMLTextAreaElement} */ ($('file-paste')).value),
        );
        const box = $('file-review');
        box.addEventListener('dragover', (event) => event.preventDefault());
        box.addEventListener('drop', async (event) => {
            event.preventDefault();
            const file = /** @type {DragEvent} */ (event).dataTransfer?.files[0];
            if (file) await this.open(file.name, await file.text());
        });
        $('file-player').addEventListener('input', () => this.show());
        $('file-review-all').addEventListener('click', () => this.run());
        $('file-pause').addEventListener('click', () => this.pause());
        $('file-resume').addEventListener('click', () => this.resume());
        $('file-cancel').addEventListener('click', () => this.cancel());
        $('file-export').addEventListener('click', () => this.export());
        $('file-csv').addEventListener('click', () => this.export_csv());
        $('file-forget').addEventListener('click', () => this.forget());
    }

    // What the last visit left: the file, its reviews, and a run to go on with.
    async restore() {
        this.restored = true;
        try {
            const file = await store.file();
            if (!file) return;
            const reviews = await store.reviews();
            await this.load_table();
            this.load(file.name, file.text);
            for (const stored of reviews) this.add(stored);
            this.show();
            if (file.running) await this.run(file.go, file.games);
            else if (file.paused) this.paused_at(file.go ?? this.go, file.games ?? this.chosen());
        } catch {
            // no database (a private window): a file lasts for this visit
        }
    }

    /** @param {string} name @param {string} text */
    async open(name, text) {
        await this.end_run();
        this.load(name, text);
        this.show();
        try {
            await store.clear();
            await store.save_file({ name, text, running: false });
        } catch {
            // kept for this visit only
        }
    }

    // The table of openings, if it loads (offline before its first use it may not).
    async load_table() {
        this.table ??= await load_table().catch(() => null);
    }

    /** @param {string} name @param {string} text */
    load(name, text) {
        this.name = name;
        this.text = text;
        this.entries = read_games(text);
        this.reviewed = new Map();
        this.stored_go = new Map();
        this.selected = new Set();
    }

    /** @returns {{ index: number, game: Game }[]} the readable games */
    games() {
        return this.entries.flatMap((entry, index) =>
            'game' in entry ? [{ index, game: entry.game }] : [],
        );
    }

    // The games the list shows: those of the player named, or all.
    shown() {
        const player = /** @type {HTMLInputElement} */ ($('file-player')).value;
        return this.games().filter(({ game }) => !player.trim() || side_of(game, player) !== null);
    }

    // What "Review" takes: the games ticked among those shown, or else all shown.
    chosen() {
        const shown = this.shown().map(({ index }) => index);
        const ticked = shown.filter((index) => this.selected.has(index));
        return ticked.length ? ticked : shown;
    }

    /** @param {Stored_review} stored */
    add(stored) {
        const entry = this.entries[stored.index];
        if (!entry || !('game' in entry) || stored.scored.length !== entry.game.moves.length + 1)
            return;
        const game = entry.game;
        const opening = opening_in(game, this.table);
        this.stored_go.set(stored.index, stored.go);
        // Reviewed, it has no tick box: it is no longer for the next run to take.
        this.selected.delete(stored.index);
        this.reviewed.set(stored.index, {
            game,
            scored: stored.scored,
            opening,
            ...judge_game(game, stored.scored, opening),
        });
    }

    // Reviews the games not yet reviewed among those chosen, in their order, each engine of the
    // run taking the next one when it is free; a run resumed after a pause or a reload keeps the
    // games and the amount of search it began with.
    /** @param {string} [go] @param {number[]} [games] by place in the file */
    async run(go = chosen_go(), games = this.chosen()) {
        const engine = this.app.engine;
        if (!engine || this.running) return;
        const generation = ++this.generation;
        this.running = true;
        this.paused = false;
        this.run_games = games;
        this.started = performance.now();
        this.reviewed_this_run = 0;
        this.review.stop();
        this.app.mode_to('review');
        await this.load_table();
        this.go = go;
        await this.remember();
        // The page's engine rests while the run's own engines search.
        await engine.cancel();
        const queue = games.filter((index) => {
            const entry = this.entries[index];
            return entry && 'game' in entry && !this.reviewed.has(index);
        });
        const failed = await this.review_queue(queue, go, generation);
        if (generation !== this.generation) return;
        this.close_pool();
        this.running = false;
        this.under_way.clear();
        this.run_games = null;
        await this.remember();
        this.app.status(
            `${this.reviewed.size} of ${this.games().length} games of ${this.name} reviewed${failed ? `; ${failed}` : ''}`,
        );
        this.show();
    }

    // The queue shared out among the run's engines; what stopped one of them, if anything did.
    /** @param {number[]} queue @param {string} go @param {number} generation @returns {Promise<string>} */
    async review_queue(queue, go, generation) {
        if (!queue.length) return '';
        const count = Math.min(Math.max(1, this.engines.count()), queue.length);
        let failed = '';
        let next = 0;
        const reviewer = async () => {
            const engine = await this.engines.spare().catch((error) => {
                failed = `an engine did not start (${error.message})`;
                return null;
            });
            if (!engine) return;
            if (generation !== this.generation) return engine.close();
            this.pool.push(engine);
            while (next < queue.length && generation === this.generation) {
                const index = queue[next++];
                if (!(await this.review_one(engine, index, go, generation))) {
                    if (generation === this.generation)
                        failed = `an engine stopped during game ${index + 1}`;
                    break;
                }
            }
            engine.close();
        };
        await Promise.all(Array.from({ length: count }, reviewer));
        return failed;
    }

    // One game by one engine from a fresh table, so that its marks are those quill-review gives
    // it; false when it stopped unfinished.
    /** @param {Engine} engine @param {number} index @param {string} go @param {number} generation */
    async review_one(engine, index, go, generation) {
        const game = /** @type {{ game: Game }} */ (this.entries[index]).game;
        this.under_way.set(index, 0);
        this.show();
        await engine.new_game(game.chess960);
        const scorer = (/** @type {Game} */ line, /** @type {number} */ ply) =>
            generation === this.generation
                ? score_with(engine, line, ply, go)
                : Promise.resolve(null);
        const scored = await score_game(game, scorer, (so_far) => {
            this.under_way.set(index, so_far.length);
            this.show_progress();
        });
        this.under_way.delete(index);
        if (!scored || generation !== this.generation) return false;
        const stored = { index, scored, go };
        this.add(stored);
        ++this.reviewed_this_run;
        this.show();
        await store.save_review(stored).catch(() => {});
        return true;
    }

    close_pool() {
        for (const engine of this.pool) engine.close();
        this.pool = [];
    }

    async remember() {
        const { name, text, running, paused, go } = this;
        await store
            .save_file({ name, text, running, paused, go, games: this.run_games ?? undefined })
            .catch(() => {});
    }

    // The engine stops; the game under way is started again on Resume, from a fresh table, so
    // that its marks are those of a run never paused.
    pause() {
        if (!this.running) return;
        this.halt();
        this.paused = true;
        void this.remember();
        this.show();
    }

    resume() {
        if (this.paused) void this.run(this.go, this.run_games ?? this.chosen());
    }

    // A run paused by the last visit, shown as it was left.
    /** @param {string} go @param {number[]} games */
    paused_at(go, games) {
        this.go = go;
        this.run_games = games;
        this.paused = true;
        this.show();
    }

    // Ends the run: the games done keep their reviews, the others stay unreviewed for a later one.
    cancel() {
        if (!this.running && !this.paused) return;
        const games = this.run_games ?? [];
        const done = games.filter((index) => this.reviewed.has(index)).length;
        void this.end_run();
        this.app.status(
            `The review of ${this.name} is cancelled: ${done} of its ${games.length} games reviewed`,
        );
    }

    async end_run() {
        const had_run = this.running || this.paused;
        this.halt();
        this.paused = false;
        this.run_games = null;
        this.show();
        if (had_run) await this.remember();
    }

    halt() {
        if (this.running) {
            ++this.generation;
            this.close_pool();
        }
        this.running = false;
        this.under_way.clear();
    }

    async forget() {
        const name = this.name;
        await this.end_run();
        this.load('', '');
        this.show();
        await store.clear().catch(() => {});
        this.app.status(`${name || 'The file'} and its reviews are forgotten`);
    }

    // Every reviewed game, annotated, in the file's order.
    export() {
        const text = this.filed()
            .map(({ review }) => annotated_pgn(review, result_of(review.game)))
            .join('\n');
        if (text) download(text, 'quill-reviews.pgn', 'application/x-chess-pgn');
    }

    export_csv() {
        if (this.reviewed.size)
            download(summary_csv(this.filed()), 'quill-reviews.csv', 'text/csv');
    }

    // The reviewed games in the file's order.
    filed() {
        return [...this.reviewed]
            .sort(([a], [b]) => a - b)
            .map(([index, review]) => ({ index, review }));
    }

    /** @param {number} index @param {number | null} [ply] */
    open_game(index, ply = null) {
        const review = this.reviewed.get(index);
        if (review)
            void this.review.show_reviewed(review.game, review.scored, result_of(review.game), ply);
    }

    show_progress() {
        const games = this.run_games ?? this.chosen();
        const total = games.length;
        const done = games.filter((index) => this.reviewed.has(index)).length;
        const bar = /** @type {HTMLProgressElement} */ ($('file-progress'));
        bar.max = total;
        bar.value = done;
        const per_game = this.reviewed_this_run
            ? (performance.now() - this.started) / this.reviewed_this_run
            : 0;
        const left =
            per_game && this.running
                ? `, about ${Math.ceil((per_game * (total - done)) / 60000)} min left`
                : '';
        const under_way = [...this.under_way]
            .sort(([a], [b]) => a - b)
            .map(([index, positions]) => {
                const game = /** @type {{ game: Game }} */ (this.entries[index]).game;
                return `; game ${index + 1}, ${players(game)}: ${positions} of ${game.moves.length + 1} positions`;
            })
            .join('');
        $('file-progress-text').textContent =
            `${done} of ${total} games${under_way}${left}${this.paused ? ', paused' : ''}`;
    }

    show() {
        $('file-name').textContent = this.name
            ? `${this.name}: ${this.games().length} games${this.entries.length > this.games().length ? `, ${this.entries.length - this.games().length} unreadable` : ''}`
            : '';
        this.show_buttons();
        const finished = this.reviewed.size > 0;
        $('file-export').hidden = !finished;
        $('file-csv').hidden = !finished;
        $('file-forget').hidden = !this.entries.length;
        if (this.running || this.paused) this.show_progress();
        this.show_list();
        this.show_summary();
    }

    show_buttons() {
        const run = this.running || this.paused;
        $('file-running').hidden = !run;
        $('file-pause').hidden = !this.running;
        $('file-resume').hidden = !this.paused;
        $('file-cancel').hidden = !run;
        const button = $('file-review-all');
        button.hidden = run || !this.entries.length;
        const ticked = this.shown().filter(({ index }) => this.selected.has(index)).length;
        button.textContent = ticked ? `Review the ${ticked} selected` : 'Review the games listed';
    }

    show_list() {
        const table = /** @type {HTMLTableElement} */ ($('file-list'));
        table.replaceChildren();
        if (!this.entries.length) return;
        head(table, ['#', 'White', 'Black', 'result', 'date', 'opening', 'moves', 'accuracy']);
        const player = /** @type {HTMLInputElement} */ ($('file-player')).value;
        this.entries.forEach((entry, index) => {
            if ('error' in entry) {
                const row = table.insertRow();
                row.className = 'broken';
                row.insertCell().textContent = String(index + 1);
                const cell = row.insertCell();
                cell.colSpan = 7;
                cell.textContent = `${entry.headers.get('White') ?? '?'} - ${entry.headers.get('Black') ?? '?'}: not read, ${entry.error}`;
                return;
            }
            const game = entry.game;
            if (player.trim() && side_of(game, player) === null) return;
            const review = this.reviewed.get(index);
            const row = table.insertRow();
            row.dataset.index = String(index);
            if (review) row.dataset.reviewed = '';
            if (this.under_way.has(index)) row.className = 'current';
            const number = row.insertCell();
            if (review) {
                const button = Object.assign(document.createElement('button'), {
                    textContent: String(index + 1),
                    title: 'show its review',
                });
                button.addEventListener('click', () => this.open_game(index));
                number.append(button);
            } else {
                number.append(this.tick_box(index), ` ${index + 1}`);
            }
            const opening = review?.opening
                ? `${review.opening.eco} ${review.opening.name}`
                : (game.headers.Opening ?? '');
            const accuracy = review
                ? `${percent(review.accuracy.w.game)} · ${percent(review.accuracy.b.game)}`
                : '';
            for (const text of [
                game.headers.White ?? '?',
                game.headers.Black ?? '?',
                result_of(game),
                date_of(game),
                opening,
                String(Math.ceil(game.moves.length / 2)),
                accuracy,
            ])
                row.insertCell().textContent = text;
        });
    }

    // The box that picks a game not yet reviewed for the next "Review".
    /** @param {number} index */
    tick_box(index) {
        const box = Object.assign(document.createElement('input'), {
            type: 'checkbox',
            checked: this.selected.has(index),
        });
        box.setAttribute('aria-label', `review game ${index + 1}`);
        box.addEventListener('change', () => {
            if (box.checked) this.selected.add(index);
            else this.selected.delete(index);
            this.show_buttons();
        });
        return box;
    }

    show_summary() {
        const box = $('file-summary');
        box.replaceChildren();
        const player = /** @type {HTMLInputElement} */ ($('file-player')).value.trim();
        if (!player || !this.reviewed.size) return;
        const summary = player_summary(this.filed(), player);
        if (!summary.games) return;
        const paragraph = (/** @type {string} */ text) =>
            Object.assign(document.createElement('p'), { textContent: text });
        box.append(
            paragraph(
                `${player}: ${summary.games} games reviewed, accuracy ${percent(summary.mean_accuracy)}; by game ${summary.accuracy.map((one) => percent(one.accuracy)).join(', ')}.`,
            ),
            paragraph(
                `Marks by phase (?! / ? / ??): ${summary.by_phase.map(({ phase, marks }) => `${phase} ${marks.join('/')}`).join(', ')}.`,
            ),
            paragraph(
                summary.by_motif.length
                    ? `Tactics: ${summary.by_motif.map(({ motif, count }) => `${motif} ${count}`).join(', ')}.`
                    : 'No tactic named in the marked moves.',
            ),
            chart(summary.accuracy.map((one) => one.accuracy)),
            paragraph(`Won positions not won: ${summary.won_not_won} of ${summary.games} games.`),
            paragraph(
                `Openings, best first: ${summary.by_opening.map(({ name, games, accuracy }) => `${name} (${games}, ${percent(accuracy)})`).join('; ')}.`,
            ),
        );
        const worst = document.createElement('ol');
        worst.id = 'file-worst';
        for (const moment of summary.worst) {
            const item = document.createElement('li');
            const button = Object.assign(document.createElement('button'), {
                className: 'san',
                textContent: `game ${moment.index + 1}`,
            });
            button.addEventListener('click', () => this.open_game(moment.index, moment.ply));
            item.append(button, ` ${moment.words}`);
            worst.append(item);
        }
        if (summary.worst.length) box.append(paragraph('The moves that gave away most:'), worst);
        const items = this.practice_items(summary.worst, player);
        if (items.length) {
            const button = Object.assign(document.createElement('button'), {
                id: 'file-practise',
                textContent: `Practise these (${items.length})`,
            });
            button.addEventListener('click', () => this.review.practise_items(items));
            box.append(button);
        }
    }

    // The worst moments that are mistakes or blunders, as exercises, each from its game's review.
    /** @param {import('./file-summary.js').Moment[]} moments @param {string} player @returns {import('./practice.js').Item[]} */
    practice_items(moments, player) {
        return moments.flatMap(({ index, ply }) => {
            const review = this.reviewed.get(index);
            const side = review && side_of(review.game, player);
            if (!review || !side) return [];
            const best = review.scored.map((one) => one.best);
            const exercise = exercises_of({
                game: review.game,
                verdicts: review.verdicts,
                best,
                side,
            }).find((one) => one.ply === ply - 1);
            if (!exercise) return [];
            const go = this.stored_go.get(index) ?? this.go;
            /** @type {import('./practice.js').Source} */
            const source = {
                ...review,
                score: (line, at) => this.review.score_alone(line, at, go),
                segment: (segment) => this.review.segment(segment, $('practice-solution-text')),
                back: (at) => this.open_game(index, at),
            };
            return [{ source, exercise }];
        });
    }
}

/** @param {Game} game */
const players = (game) => `${game.headers.White ?? '?'} - ${game.headers.Black ?? '?'}`;
const percent = (/** @type {number | null} */ value) =>
    value === null ? '–' : `${value.toFixed(1)}%`;

/** @param {string} text @param {string} name @param {string} type */
function download(text, name, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The player's accuracy game by game, in the file's order, as a line from 0 to 100 %.
/** @param {(number | null)[]} values */
function chart(values) {
    const ns = 'http://www.w3.org/2000/svg';
    const svg = document.createElementNS(ns, 'svg');
    const width = 300;
    const height = 60;
    svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
    svg.setAttribute('preserveAspectRatio', 'none');
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', 'accuracy game by game');
    svg.id = 'file-chart';
    const x = (/** @type {number} */ i) =>
        values.length > 1 ? (i / (values.length - 1)) * width : width / 2;
    const points = values.flatMap((value, i) =>
        value === null
            ? []
            : [`${x(i).toFixed(1)},${(height - (value / 100) * height).toFixed(1)}`],
    );
    const line = document.createElementNS(ns, 'polyline');
    line.setAttribute('points', points.join(' '));
    svg.append(line);
    for (const point of points) {
        const [cx, cy] = point.split(',');
        const dot = document.createElementNS(ns, 'circle');
        Object.entries({ cx, cy, r: '2.5' }).forEach(([key, value]) =>
            dot.setAttribute(key, value),
        );
        svg.append(dot);
    }
    return svg;
}

/** @param {HTMLTableElement} table @param {string[]} titles */
function head(table, titles) {
    const row = table.insertRow();
    for (const text of titles)
        row.append(Object.assign(document.createElement('th'), { textContent: text }));
}
