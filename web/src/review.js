// @ts-check
// Reviewing a whole game on the page: the engine in its worker scores every position at the
// chosen amount of search, game-review.js judges and explains the moves (as quill-review does
// on the command line), and the Review tab draws White's chances, counts each side's marks,
// walks the chosen side's moments, offers them as exercises and writes the annotated PGN. It
// offers the game on the board, or says how to get one.
import { phases } from './accuracy.js';
import { element as $ } from './dom.js';
import { annotated_pgn, judge_game, main_line, opening_in, score_game } from './game-review.js';
import { score_text, summarise, white_chance } from './judge.js';
import { load_table } from './opening.js';
import { Practice } from './practice.js';
import { colour_name } from './rules.js';

/** @typedef {import('./app.js').App} App */
/** @typedef {import('./judge.js').Score} Score */
/** @typedef {import('./judge.js').Verdict} Verdict */
/** @typedef {import('./rules.js').Game} Game */
/** @typedef {import('./explain.js').Segment} Segment */
/** @typedef {import('./opening.js').Opening} Opening */
/** @typedef {import('./accuracy.js').Side_accuracy} Side_accuracy */
/** @typedef {import('./rules.js').Colour} Colour */
/** @typedef {import('./game-review.js').Scored} Scored */

// Per position, an amount of search rather than a time, so that the engine's threads (which
// share the amount) finish a review sooner instead of searching the same time deeper, and the
// marks do not depend on how busy the computer is. The default reviews a 40-move game (81
// positions) in under a minute on one thread.
export const strengths = [
    { label: '1 M positions a move', go: 'go nodes 1000000' },
    { label: '3 M positions a move', go: 'go nodes 3000000', default: true },
    { label: '8 M positions a move', go: 'go nodes 8000000' },
    { label: 'depth 12', go: 'go depth 12' },
];

const svg_ns = 'http://www.w3.org/2000/svg';
// The side whose moments the review shows first, kept for the next visit.
const side_key = 'quill.review-side';

export class Review {
    /** @param {App} app */
    constructor(app) {
        this.app = app;
        /** @type {Game | null} */
        this.game = null;
        /** @type {Scored[]} by ply: the position after that many moves */
        this.scored = [];
        /** @type {Verdict[]} by ply - 1: the move that leads to ply */
        this.verdicts = [];
        /** @type {Segment[][]} by ply - 1: a marked move's sentence, empty for the others */
        this.explanations = [];
        /** @type {Opening | null} */
        this.opening = null;
        /** @type {Record<Colour, Side_accuracy> | null} */
        this.accuracy = null;
        this.running = false;
        this.done = 0;
        this.generation = 0;
        /** the moves reviewed, as the engine reads them */
        this.moves = '';
        this.result = '*';
        this.elapsed = 0;
        /** what must stop before a review takes the engine: main.js pauses a file's run */
        this.before_start = () => {};
        /** the amount of search the review was made with, which practice judges answers by */
        this.go = strengths[1].go;
        this.practice = new Practice(app, () => {
            if (this.game) this.app.board.set_game(this.game);
        });

        const select = /** @type {HTMLSelectElement} */ ($('review-strength'));
        strengths.forEach((strength, i) => {
            select.append(
                new Option(strength.label, String(i), strength.default, strength.default),
            );
        });
        for (const id of ['review-this', 'review-from-play', 'review-from-analysis'])
            $(id).addEventListener('click', () =>
                this.start(this.app.board.game.copy(), this.app.result()),
            );
        $('review-cancel').addEventListener('click', () => this.cancel());
        $('review-copy').addEventListener('click', () => {
            navigator.clipboard?.writeText(this.pgn()).catch(() => {});
        });
        $('review-download').addEventListener('click', () => this.download());
        $('review-graph').addEventListener('click', (event) =>
            this.graph_click(/** @type {MouseEvent} */ (event)),
        );
        $('review-analyse').addEventListener('click', () => this.analyse_here());
        const side = /** @type {HTMLSelectElement} */ ($('review-side'));
        side.value = read_side();
        side.addEventListener('change', () => {
            try {
                localStorage.setItem(side_key, side.value);
            } catch {
                // a browser that keeps nothing: the choice lasts for this visit
            }
            if (this.current) this.app.select(this.first_moment());
        });
        $('review-previous').addEventListener('click', () => this.step_moment(-1));
        $('review-next').addEventListener('click', () => this.step_moment(1));
        $('practise').addEventListener('click', () => this.practise());
        document.addEventListener('keydown', (event) => {
            const target = event.target;
            if (this.app.mode !== 'review' || event.ctrlKey || event.metaKey || event.altKey)
                return;
            if (
                target instanceof HTMLInputElement ||
                target instanceof HTMLTextAreaElement ||
                target instanceof HTMLSelectElement
            ) {
                if (event.key === 'Escape' && this.practice.active) target.blur();
                return;
            }
            const action = this.practice.active
                ? this.practice_keys()[event.key]
                : { n: () => this.step_moment(1), p: () => this.step_moment(-1) }[event.key];
            if (!action) return;
            event.preventDefault();
            action();
        });
    }

    /** @returns {Record<string, () => void>} */
    practice_keys() {
        const practice = this.practice;
        return {
            h: () => practice.hint(),
            s: () => practice.solution(),
            n: () => practice.go(practice.index + 1),
            p: () => practice.go(practice.index - 1),
            Escape: () => practice.end(),
        };
    }

    // The chosen side's ? and ?? as exercises, judged at the review's amount of search.
    practise() {
        const game = this.game;
        if (!this.current || !game) return;
        this.before_start();
        const side = read_side();
        const started = this.practice.start(
            {
                game,
                verdicts: this.verdicts,
                scored: this.scored,
                explanations: this.explanations,
                score: (line, ply) => this.score_alone(line, ply, this.go),
                segment: (segment) => this.segment(segment, $('practice-solution-text')),
            },
            side,
        );
        if (!started) this.app.status(`${colour_name[side]} made no mistake to practise`);
        this.show();
    }

    // One position scored at full strength, outside a review: play may have set a level since.
    /** @param {Game} game @param {number} ply @param {string} go */
    async score_alone(game, ply, go) {
        const engine = this.app.engine;
        if (!engine) return null;
        await engine.set_option('UCI_LimitStrength', 'false');
        await engine.variant(game.chess960);
        return this.score(game, ply, go);
    }

    // Exercises gathered elsewhere (a file's worst moments), each with its own review.
    /** @param {import('./practice.js').Item[]} items */
    practise_items(items) {
        this.before_start();
        this.app.mode_to('review');
        if (!this.practice.begin(items)) this.app.status('No mistake to practise');
        this.show();
    }

    get complete() {
        return !!this.game && !this.running && this.scored.length === this.game.moves.length + 1;
    }

    // The review done is of the game on the board: a new game, or moves taken back and played
    // otherwise on the same one, make another.
    get current() {
        const game = this.app.board.game;
        return this.complete && this.game === game && moves_of(game) === this.moves;
    }

    /** @param {Game} game @param {string} result */
    async start(game, result) {
        if (game.moves.length === 0) {
            this.app.status('A review needs a game: play one or load a PGN');
            return;
        }
        const engine = this.app.engine;
        if (!engine) return;
        this.before_start();
        const generation = ++this.generation;
        this.app.mode_to('review');
        this.practice.quit();
        this.game = game;
        this.moves = moves_of(game);
        this.result = result;
        this.scored = [];
        this.verdicts = [];
        this.explanations = [];
        this.opening = null;
        this.accuracy = null;
        this.running = true;
        this.done = 0;
        this.app.board.set_game(game, 0);
        this.show();
        const started = performance.now();
        const table = load_opening_table(game);
        await engine.cancel();
        const restore = await prepare_engine(engine, game);
        const go = chosen_go();
        this.go = go;
        const scorer = (/** @type {Game} */ line, /** @type {number} */ ply) =>
            generation === this.generation ? this.score(line, ply, go) : Promise.resolve(null);
        const scored = await score_game(game, scorer, (so_far) => {
            this.scored = so_far;
            this.done = so_far.length;
            this.show_progress();
        });
        await restore();
        // The opening is waited for while the review still runs: it is complete only judged.
        const opening = opening_in(game, await table);
        if (generation !== this.generation) return;
        this.running = false;
        this.elapsed = performance.now() - started;
        if (!scored) {
            this.app.status('The review stopped: the engine ended');
            this.game = null;
            this.show();
            return;
        }
        this.judged(game, scored, opening);
        this.app.status(
            `Reviewed ${game.moves.length} moves in ${(this.elapsed / 1000).toFixed(0)} s`,
        );
        this.app.select(this.first_moment());
    }

    /** @param {Game} game @param {Scored[]} scored @param {Opening | null} opening */
    judged(game, scored, opening) {
        this.scored = scored;
        this.opening = opening;
        ({
            verdicts: this.verdicts,
            explanations: this.explanations,
            accuracy: this.accuracy,
        } = judge_game(game, scored, opening));
    }

    // A review done before (one of a file's), shown as if just made, at a move of it.
    /** @param {Game} game @param {Scored[]} scored @param {string} result @param {number | null} [ply] the chosen side's first moment when null */
    async show_reviewed(game, scored, result, ply = null) {
        ++this.generation;
        this.running = false;
        this.practice.quit();
        this.app.mode_to('review');
        this.game = game;
        this.moves = moves_of(game);
        this.result = result;
        this.judged(game, scored, opening_in(game, await load_opening_table(game)));
        this.app.board.set_game(game, 0);
        this.app.select(ply ?? this.first_moment());
    }

    // The chosen side's marked moves, by ply: the moments a review walks through.
    moments() {
        const game = this.game;
        if (!game) return [];
        const side = read_side();
        return this.verdicts.flatMap((verdict, i) =>
            verdict.mark && game.turn_at(i) === side ? [i + 1] : [],
        );
    }

    // Where a review opens: the chosen side's first marked move, else the start.
    first_moment() {
        return this.moments()[0] ?? 0;
    }

    /** @param {number} direction 1 for the next marked move, -1 for the one before */
    step_moment(direction) {
        if (!this.current) return;
        const ply = this.app.board.ply;
        const moments = this.moments();
        const to =
            direction > 0 ? moments.find((at) => at > ply) : moments.findLast((at) => at < ply);
        const side = colour_name[read_side()];
        if (to !== undefined) this.app.select(to);
        else if (moments.length)
            this.app.status(
                `No marked move of ${side}'s ${direction > 0 ? 'after' : 'before'} this one`,
            );
        else this.app.status(`${side} made no marked move`);
    }

    // A position's score, best move and line from the engine in its worker.
    /** @param {Game} game @param {number} ply @param {string} go @returns {Promise<Scored | null>} */
    async score(game, ply, go) {
        const engine = this.app.engine;
        return engine ? score_with(engine, game, ply, go) : null;
    }

    // Stops an unfinished review; the game goes back to the analysis board as it was.
    cancel() {
        if (!this.running || !this.game) return;
        const game = this.game;
        this.stop();
        this.app.analyse(game);
        this.app.status('Review cancelled');
    }

    // Leaving the review's tab stops an unfinished review and ends practice.
    stop() {
        if (this.practice.active) {
            this.app.engine?.cancel();
            this.practice.quit();
        }
        if (!this.running) return;
        ++this.generation;
        this.running = false;
        this.game = null;
        this.app.engine?.cancel();
        this.show();
    }

    show_progress() {
        const total = this.game ? this.game.moves.length + 1 : 0;
        const bar = /** @type {HTMLProgressElement} */ ($('review-progress'));
        bar.max = total;
        bar.value = this.done;
        $('review-progress-text').textContent = `${this.done} of ${total} positions`;
    }

    // The marks shown after the moves' SAN, by ply, while the board shows the game reviewed.
    marks() {
        if (!this.current) return undefined;
        /** @type {Map<number, string>} */
        const marks = new Map();
        this.verdicts.forEach((verdict, i) => {
            if (verdict.mark) marks.set(i + 1, verdict.mark);
        });
        return marks;
    }

    // The panel: the game on the board to review (or how to get one), the progress, or the
    // review done with the point the board shows.
    show() {
        const game = this.app.board.game;
        const practising = this.practice.active;
        const current = this.current && !practising;
        $('review-start').hidden = this.running || current || practising;
        $('review-this').hidden = game.moves.length === 0;
        $('review-empty').hidden = this.running || current || practising || game.moves.length > 0;
        $('review-running').hidden = !this.running;
        $('review-done').hidden = !current;
        this.practice.show();
        if (this.running) this.show_progress();
        if (!current) return;
        this.draw_graph();
        this.show_summary();
        this.show_move();
        this.show_practise();
    }

    show_practise() {
        const count = this.practice.count(
            { game: /** @type {Game} */ (this.game), verdicts: this.verdicts, scored: this.scored },
            read_side(),
        );
        const button = /** @type {HTMLButtonElement} */ ($('practise'));
        button.disabled = count === 0;
        button.textContent = count ? `Practise my mistakes (${count})` : 'No mistakes to practise';
    }

    // The selected move: its sentence, the better move as an arrow, and the evaluation.
    show_move() {
        const game = /** @type {Game} */ (this.game);
        const ply = this.app.board.ply;
        const scored = this.scored[ply];
        const turn = game.turn_at(ply);
        /** @type {import('./board.js').Shape[]} */
        const arrows = [];
        const box = $('review-move');
        box.replaceChildren();
        if (ply > 0 && this.verdicts[ply - 1].mark) {
            const best = this.scored[ply - 1].best;
            const move = best ? game.move_from_uci(best, ply - 1) : null;
            if (move && best !== game.moves[ply - 1].uci) {
                const [orig, dest] = game.board_squares(game.position_at(ply - 1), move);
                arrows.push({
                    orig: /** @type {any} */ (orig),
                    dest: /** @type {any} */ (dest),
                    brush: 'blue',
                });
            }
            box.append(...this.explanations[ply - 1].map((segment) => this.segment(segment)), ' ');
        }
        box.append(`Evaluation ${score_text(scored.score, turn)}.`);
        this.app.board.arrows(arrows);
        const share = white_chance(scored.score, turn);
        $('eval-fill').style.height = `${(share * 100).toFixed(1)}%`;
        $('eval-text').textContent = score_text(scored.score, turn);
    }

    // White's chances, one point per position from the start to the end, White's side up.
    draw_graph() {
        const game = /** @type {Game} */ (this.game);
        const svg = $('review-graph');
        const width = 600;
        const height = 120;
        const count = this.scored.length;
        const x = (/** @type {number} */ ply) =>
            count > 1 ? (ply / (count - 1)) * width : width / 2;
        const points = this.scored.map((scored, ply) => [
            x(ply),
            (1 - white_chance(scored.score, game.turn_at(ply))) * height,
        ]);
        const line = points.map(([px, py]) => `${px.toFixed(1)},${py.toFixed(1)}`).join(' ');
        svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
        svg.replaceChildren(
            shape('polygon', {
                points: `0,${height} ${line} ${width},${height}`,
                class: 'white-area',
            }),
            shape('line', { x1: 0, y1: height / 2, x2: width, y2: height / 2, class: 'middle' }),
            shape('polyline', { points: line, class: 'curve' }),
            shape('line', {
                x1: x(this.app.board.ply),
                y1: 0,
                x2: x(this.app.board.ply),
                y2: height,
                class: 'current',
            }),
            ...points.map(([px, py], ply) => {
                const mark = ply > 0 ? this.verdicts[ply - 1].mark : '';
                const point = shape('circle', {
                    cx: px,
                    cy: py,
                    r: mark ? 4 : 2,
                    class: `point${mark ? ' marked' : ''}`,
                });
                point.dataset.ply = String(ply);
                if (mark) point.dataset.mark = mark;
                return point;
            }),
        );
    }

    // Words as they are; a line's moves as buttons that show it on the board, move by move.
    /** @param {Segment} segment @param {HTMLElement} [box] where the sentence stands */
    segment(segment, box = $('review-move')) {
        if ('text' in segment) return segment.text;
        const span = Object.assign(document.createElement('span'), { className: 'line' });
        segment.labels.forEach((label, i) => {
            const button = Object.assign(document.createElement('button'), {
                className: 'san',
                textContent: label,
            });
            button.addEventListener('click', () => {
                for (const other of box.querySelectorAll('.line .current'))
                    other.classList.remove('current');
                button.classList.add('current');
                this.app.board.preview(segment.line, i + 1);
            });
            span.append(...(i ? [' ', button] : [button]));
        });
        return span;
    }

    /** @param {MouseEvent} event */
    graph_click(event) {
        if (!this.current) return;
        const box = $('review-graph').getBoundingClientRect();
        const count = this.scored.length;
        this.app.select(Math.round(((event.clientX - box.left) / box.width) * (count - 1)));
    }

    show_summary() {
        const game = /** @type {Game} */ (this.game);
        const turns = game.moves.map((_, i) => game.turn_at(i));
        const sides = summarise(this.verdicts, turns);
        const opening = this.opening;
        $('review-opening').textContent = opening ? `${opening.eco} ${opening.name}` : '';
        $('review-opening').hidden = !opening;
        const table = /** @type {HTMLTableElement} */ ($('review-summary'));
        table.replaceChildren();
        head_row(table, ['', 'accuracy', '?!', '?', '??', 'average loss']);
        for (const colour of /** @type {const} */ (['w', 'b'])) {
            const side = sides[colour];
            const row = side_row(table, colour);
            percent_cell(row, this.accuracy?.[colour].game ?? null, 'accuracy');
            for (const [field, value] of [
                ['inaccuracies', side.inaccuracies],
                ['mistakes', side.mistakes],
                ['blunders', side.blunders],
            ]) {
                const cell = row.insertCell();
                cell.textContent = String(value);
                cell.dataset.field = String(field);
            }
            row.insertCell().textContent = `${side.average_loss.toFixed(1)}% · ${side.average_cp_loss.toFixed(0)} cp`;
        }
        const by_phase = /** @type {HTMLTableElement} */ ($('review-phases'));
        by_phase.replaceChildren();
        head_row(by_phase, ['accuracy', ...phases]);
        for (const colour of /** @type {const} */ (['w', 'b'])) {
            const row = side_row(by_phase, colour);
            for (const phase of phases)
                percent_cell(row, this.accuracy?.[colour][phase] ?? null, phase);
        }
    }

    // The game with each position's evaluation as [%eval], each move's mark as its symbol and a
    // marked move's sentence beside its evaluation.
    pgn() {
        const { game, scored, verdicts, explanations, opening, accuracy } = this;
        if (!game || !accuracy || !this.complete) return '';
        return annotated_pgn(
            { game, scored, verdicts, explanations, opening, accuracy },
            this.result,
        );
    }

    download() {
        const text = this.pgn();
        if (!text) return;
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([text], { type: 'application/x-chess-pgn' }));
        link.download = 'quill-review.pgn';
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }

    // The selected point of the game, on the analysis board.
    analyse_here() {
        if (!this.game) return;
        const game = this.game.copy();
        game.truncate(this.app.board.ply);
        this.app.mode_to('analyse');
        this.app.analyse(game);
    }
}

// A fresh table for each review, so that its marks do not hang on what was searched before it
// (and quill-review, which does the same, gives the same ones); full strength and one line, as
// a level or extra lines left from play or analysis would weaken or slow every search. Returns
// what puts the lines back.
/** @param {import('./engine.js').Engine} engine @param {Game} game */
export async function prepare_engine(engine, game) {
    await engine.new_game(game.chess960);
    await engine.set_option('UCI_LimitStrength', 'false');
    const lines = engine.option('MultiPV')
        ? /** @type {HTMLSelectElement} */ ($('multipv')).value || '1'
        : null;
    if (lines && lines !== '1') await engine.set_option('MultiPV', 1);
    return async () => {
        if (lines && lines !== '1') await engine.set_option('MultiPV', lines);
    };
}

// A position's score, best move and line from an engine in its worker; null when its search
// was cancelled or the engine ended.
/** @param {import('./engine.js').Engine} engine @param {Game} game @param {number} ply @param {string} go @returns {Promise<Scored | null>} */
export async function score_with(engine, game, ply, go) {
    const line = main_line();
    const answer = await engine.search(game.position_command(ply), go, (info) => line.take(info));
    if (answer.cancelled || answer.failed) return null;
    return line.scored(answer.move);
}

// The go command of the amount of search chosen on the Review tab.
export function chosen_go() {
    return (
        strengths[Number(/** @type {HTMLSelectElement} */ ($('review-strength')).value)]?.go ??
        strengths[1].go
    );
}

// The table of openings, where the game is standard chess and the table loads (it may not,
// offline before its first use): the review goes on without it.
/** @param {Game} game @returns {Promise<import('./opening.js').Table | null>} */
export async function load_opening_table(game) {
    if (game.chess960) return null;
    try {
        return await load_table();
    } catch {
        return null;
    }
}

/** @returns {Colour} */
function read_side() {
    let side = null;
    try {
        side = localStorage.getItem(side_key);
    } catch {
        // no storage: White
    }
    return side === 'b' ? 'b' : 'w';
}

/** @param {HTMLTableElement} table @param {string[]} titles */
function head_row(table, titles) {
    const row = table.insertRow();
    for (const text of titles)
        row.append(Object.assign(document.createElement('th'), { textContent: text }));
}

/** @param {HTMLTableElement} table @param {Colour} colour */
function side_row(table, colour) {
    const row = table.insertRow();
    row.dataset.colour = colour;
    row.append(Object.assign(document.createElement('th'), { textContent: colour_name[colour] }));
    return row;
}

/** @param {HTMLTableRowElement} row @param {number | null} value @param {string} field */
function percent_cell(row, value, field) {
    const cell = row.insertCell();
    cell.textContent = value === null ? '–' : `${value.toFixed(1)}%`;
    cell.dataset.field = field;
}

/** @param {Game} game */
const moves_of = (game) => game.moves.map((played) => played.uci).join(' ');

/** @param {string} name @param {Record<string, string | number>} attributes */
function shape(name, attributes) {
    const element = /** @type {SVGElement} */ (document.createElementNS(svg_ns, name));
    for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
    return element;
}
