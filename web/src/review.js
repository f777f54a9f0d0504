// @ts-check
// Reviewing a whole game: the engine scores every position at the chosen time per move, then
// each move is judged by the chances it gave away (judge.js), drawn as a graph of White's
// chances, counted per side, and written out as annotated PGN.
import { element as $ } from './dom.js';
import { eval_tag, judge, mark_names, score_text, summarise, white_chance } from './judge.js';
import { colour_name } from './rules.js';

/** @typedef {import('./app.js').App} App */
/** @typedef {import('./judge.js').Score} Score */
/** @typedef {import('./judge.js').Verdict} Verdict */
/** @typedef {import('./rules.js').Game} Game */
/** @typedef {{ score: Score, best: string | null }} Scored  a position's score and best move */

// Per position: about a minute for a 40-move game (81 positions) at the default.
export const strengths = [
    { label: '0.25 s a move', go: 'go movetime 250' },
    { label: '0.7 s a move', go: 'go movetime 700', default: true },
    { label: '2 s a move', go: 'go movetime 2000' },
    { label: 'depth 12', go: 'go depth 12' },
];

const svg_ns = 'http://www.w3.org/2000/svg';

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
        this.running = false;
        this.done = 0;
        this.generation = 0;
        this.result = '*';
        this.elapsed = 0;

        const select = /** @type {HTMLSelectElement} */ ($('review-strength'));
        strengths.forEach((strength, i) => {
            select.append(new Option(strength.label, String(i), strength.default, strength.default));
        });
        for (const id of ['review-from-play', 'review-from-analysis'])
            $(id).addEventListener('click', () => this.start(this.app.board.game.copy(), this.app.result()));
        $('review-cancel').addEventListener('click', () => this.cancel());
        $('review-copy').addEventListener('click', () => {
            navigator.clipboard?.writeText(this.pgn()).catch(() => {});
        });
        $('review-download').addEventListener('click', () => this.download());
        $('review-graph').addEventListener('click', (event) => this.graph_click(/** @type {MouseEvent} */ (event)));
        $('review-analyse').addEventListener('click', () => this.analyse_here());
        document.addEventListener('keydown', (event) => {
            if (this.app.mode !== 'review' || !this.game || event.target instanceof HTMLInputElement
                || event.target instanceof HTMLTextAreaElement || event.target instanceof HTMLSelectElement)
                return;
            if (event.key === 'ArrowLeft') this.select(this.app.board.ply - 1);
            if (event.key === 'ArrowRight') this.select(this.app.board.ply + 1);
        });
    }

    get complete() {
        return !!this.game && !this.running && this.scored.length === this.game.moves.length + 1;
    }

    /** @param {Game} game @param {string} result */
    async start(game, result) {
        if (game.moves.length === 0) {
            this.app.status('A review needs a game: play one or load a PGN');
            return;
        }
        const engine = this.app.engine;
        if (!engine) return;
        const generation = ++this.generation;
        this.app.mode_to('review');
        this.game = game;
        this.result = result;
        this.scored = [];
        this.verdicts = [];
        this.running = true;
        this.done = 0;
        this.app.board.set_game(game, 0);
        this.show();
        const started = performance.now();
        await engine.cancel();
        // Full strength, one line: a level or extra lines left from play or analysis would
        // weaken or slow every search of the review.
        await engine.set_option('UCI_LimitStrength', 'false');
        const lines = engine.option('MultiPV') ? /** @type {HTMLSelectElement} */ ($('multipv')).value || '1' : null;
        if (lines && lines !== '1') await engine.set_option('MultiPV', 1);
        await engine.variant(game.chess960);
        const go = strengths[Number(/** @type {HTMLSelectElement} */ ($('review-strength')).value)]?.go ?? strengths[1].go;
        for (let ply = 0; ply <= game.moves.length && generation === this.generation; ++ply) {
            const scored = await this.score(game, ply, go);
            if (!scored || generation !== this.generation) break;
            this.scored.push(scored);
            this.done = ply + 1;
            this.show_progress();
        }
        if (lines && lines !== '1') await engine.set_option('MultiPV', lines);
        if (generation !== this.generation) return;
        this.running = false;
        this.elapsed = performance.now() - started;
        if (this.scored.length < game.moves.length + 1) {
            this.app.status('The review stopped: the engine ended');
            this.game = null;
            this.show();
            return;
        }
        this.verdicts = this.scored.slice(1).map((after, i) => judge(this.scored[i].score, after.score));
        this.app.status(`Reviewed ${game.moves.length} moves in ${(this.elapsed / 1000).toFixed(0)} s`);
        this.select(0);
    }

    // A position's score: the rules' own when the game is over there, else the engine's.
    /** @param {Game} game @param {number} ply @param {string} go @returns {Promise<Scored | null>} */
    async score(game, ply, go) {
        const result = game.result(ply);
        if (result) return { score: result.winner ? { mate: 0 } : { cp: 0 }, best: null };
        const engine = this.app.engine;
        if (!engine) return null;
        /** @type {Score | null} */
        let score = null;
        const answer = await engine.search(game.position_command(ply), go, (info) => {
            if (info.score && info.pv?.length && (info.multipv ?? 1) === 1) score = info.score;
        });
        if (answer.cancelled || answer.failed || !score) return null;
        return { score, best: answer.move };
    }

    // Stops an unfinished review; the game goes back to the analysis board as it was.
    cancel() {
        if (!this.running || !this.game) return;
        const game = this.game;
        this.stop();
        this.app.analyse(game);
        this.app.status('Review cancelled');
    }

    // Leaving the review's tab stops an unfinished review.
    stop() {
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

    // The marks shown after the moves' SAN, by ply.
    marks() {
        /** @type {Map<number, string>} */
        const marks = new Map();
        this.verdicts.forEach((verdict, i) => {
            if (verdict.mark) marks.set(i + 1, verdict.mark);
        });
        return marks;
    }

    show() {
        const game = this.game;
        $('review-empty').hidden = !!game;
        $('review-running').hidden = !this.running;
        $('review-done').hidden = !this.complete;
        if (this.running) this.show_progress();
        if (!this.complete || !game) return;
        const ply = this.app.board.ply;
        show_moves($('review-moves'), game, { marks: this.marks(), current: ply, on_select: (at) => this.select(at) });
        this.draw_graph();
        this.show_summary();
        this.show_move();
    }

    /** @param {number} ply */
    select(ply) {
        if (!this.complete || !this.game) return;
        this.app.board.show(ply);
        this.show();
    }

    // The selected move: its verdict, and the better move as an arrow where it lost something.
    show_move() {
        const game = /** @type {Game} */ (this.game);
        const ply = this.app.board.ply;
        const scored = this.scored[ply];
        const turn = game.turn_at(ply);
        const parts = [];
        /** @type {import('./board.js').Shape[]} */
        const arrows = [];
        if (ply > 0) {
            const verdict = this.verdicts[ply - 1];
            const played = game.moves[ply - 1];
            const best = this.scored[ply - 1].best;
            if (verdict.mark) {
                parts.push(`${played.san}${verdict.mark} is ${article(mark_names[verdict.mark])}: ${(verdict.loss * 100).toFixed(0)}% of the winning chances lost`);
                const move = best ? game.move_from_uci(best, ply - 1) : null;
                if (move && best !== played.uci) {
                    const before = game.position_at(ply - 1);
                    const [orig, dest] = game.board_squares(before, move);
                    arrows.push({ orig: /** @type {any} */ (orig), dest: /** @type {any} */ (dest), brush: 'blue' });
                    const line = game.copy();
                    line.truncate(ply - 1);
                    parts.push(`better was ${line.play(move).san}`);
                }
            }
        }
        parts.push(`evaluation ${score_text(scored.score, turn)}`);
        $('review-move').textContent = parts.join('; ');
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
        const x = (/** @type {number} */ ply) => (count > 1 ? (ply / (count - 1)) * width : width / 2);
        const points = this.scored.map((scored, ply) => [x(ply), (1 - white_chance(scored.score, game.turn_at(ply))) * height]);
        const line = points.map(([px, py]) => `${px.toFixed(1)},${py.toFixed(1)}`).join(' ');
        svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
        svg.replaceChildren(
            shape('polygon', { points: `0,${height} ${line} ${width},${height}`, class: 'white-area' }),
            shape('line', { x1: 0, y1: height / 2, x2: width, y2: height / 2, class: 'middle' }),
            shape('polyline', { points: line, class: 'curve' }),
            shape('line', { x1: x(this.app.board.ply), y1: 0, x2: x(this.app.board.ply), y2: height, class: 'current' }),
            ...points.map(([px, py], ply) => {
                const mark = ply > 0 ? this.verdicts[ply - 1].mark : '';
                const point = shape('circle', { cx: px, cy: py, r: mark ? 4 : 2, class: `point${mark ? ' marked' : ''}` });
                point.dataset.ply = String(ply);
                if (mark) point.dataset.mark = mark;
                return point;
            }),
        );
    }

    /** @param {MouseEvent} event */
    graph_click(event) {
        if (!this.complete) return;
        const box = $('review-graph').getBoundingClientRect();
        const count = this.scored.length;
        this.select(Math.round(((event.clientX - box.left) / box.width) * (count - 1)));
    }

    show_summary() {
        const game = /** @type {Game} */ (this.game);
        const turns = game.moves.map((_, i) => game.turn_at(i));
        const sides = summarise(this.verdicts, turns);
        const table = /** @type {HTMLTableElement} */ ($('review-summary'));
        table.replaceChildren();
        const head = table.insertRow();
        for (const text of ['', '?!', '?', '??', 'average loss'])
            head.append(Object.assign(document.createElement('th'), { textContent: text }));
        for (const colour of /** @type {const} */ (['w', 'b'])) {
            const side = sides[colour];
            const row = table.insertRow();
            row.dataset.colour = colour;
            row.append(Object.assign(document.createElement('th'), { textContent: colour_name[colour] }));
            for (const [field, value] of [['inaccuracies', side.inaccuracies], ['mistakes', side.mistakes], ['blunders', side.blunders]]) {
                const cell = row.insertCell();
                cell.textContent = String(value);
                cell.dataset.field = String(field);
            }
            row.insertCell().textContent = `${side.average_loss.toFixed(1)}% · ${side.average_cp_loss.toFixed(0)} cp`;
        }
    }

    // The game with each position's evaluation as [%eval] and each move's mark as its symbol.
    pgn() {
        const game = this.game;
        if (!game || !this.complete) return '';
        return game.pgn({
            result: this.result,
            headers: { Annotator: 'Quill' },
            annotate: (ply) => {
                const verdict = this.verdicts[ply - 1];
                const tag = eval_tag(this.scored[ply].score, game.turn_at(ply));
                return { symbol: verdict.mark, comment: tag ? `[%eval ${tag}]` : undefined };
            },
        });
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

/** @param {string} name */
const article = (name) => (/^[aeiou]/.test(name) ? `an ${name}` : `a ${name}`);

/** @param {string} name @param {Record<string, string | number>} attributes */
function shape(name, attributes) {
    const element = /** @type {SVGElement} */ (document.createElementNS(svg_ns, name));
    for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
    return element;
}
