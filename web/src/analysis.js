// @ts-check
// Infinite analysis of the position on the board (the point of the game the board shows): the
// engine's lines in SAN with their depth and score, the evaluation bar, and the best move as an
// arrow.
import { element as $ } from './dom.js';
import { score_text, white_chance } from './judge.js';
import { colour_name, Game, san_line } from './rules.js';

/** @typedef {import('./app.js').App} App */
/** @typedef {import('./uci.js').Info} Info */
/** @typedef {{ depth: number, score: NonNullable<Info['score']>, pv: string[], nodes?: number }} Line */

export class Analysis {
    /** @param {App} app */
    constructor(app) {
        this.app = app;
        this.running = false;
        /** @type {Map<number, Line>} multipv number -> line */
        this.lines = new Map();
        this.nps = 0;
        this.depth = 0;
        this.fen = '';
        /** @type {string | null} */
        this.bestmove = null;
        /** @type {number | null} */
        this.stop_latency = null;
        // Each start counts up: an answer that comes after a newer start is not shown.
        this.generation = 0;
        this.resume_after = false;

        $('analyse').addEventListener('click', () =>
            this.running ? this.app.engine?.stop() : this.start(),
        );
        $('multipv').addEventListener('change', async () => {
            await this.pause();
            await this.app.engine?.set_option(
                'MultiPV',
                /** @type {HTMLSelectElement} */ ($('multipv')).value,
            );
            this.show();
            this.resume();
        });
        $('set-fen').addEventListener('click', () => {
            const made = Game.from_fen(/** @type {HTMLInputElement} */ ($('fen')).value);
            if ('error' in made) this.app.status(`Not a usable FEN: ${made.error}`);
            else this.load(made.game);
        });
        $('load-pgn').addEventListener('click', () => {
            const made = Game.from_pgn(/** @type {HTMLTextAreaElement} */ ($('pgn')).value);
            if ('error' in made) this.app.status(`Not a usable PGN: ${made.error}`);
            else this.load(made.game);
        });
        $('start-position').addEventListener('click', () => this.load(Game.standard()));
        $('analysis-back').addEventListener('click', () => {
            if (this.game.undo()) this.changed();
        });
        $('analysis-flip').addEventListener('click', () => app.board.flip());
    }

    get game() {
        return this.app.board.game;
    }

    get ply() {
        return this.app.board.ply;
    }

    // A position or game to analyse, if the engine can play its variant.
    /** @param {Game} game */
    load(game) {
        if (game.chess960 && !this.app.engine?.option('UCI_Chess960')) {
            this.app.status('That game needs Chess960 castling, which the engine does not offer');
            return false;
        }
        this.app.board.set_game(game);
        this.changed();
        return true;
    }

    /** @param {import('./uci.js').Option} multipv */
    offer(multipv) {
        const select = /** @type {HTMLSelectElement} */ ($('multipv'));
        const previous = select.value;
        select.replaceChildren();
        for (let n = Math.max(1, multipv.min ?? 1); n <= Math.min(5, multipv.max ?? 1); ++n)
            select.append(new Option(String(n), String(n)));
        select.value = previous || String(Math.max(1, multipv.min ?? 1));
    }

    /** @param {Info} info */
    on_info(info) {
        if (info.nps) this.nps = info.nps;
        if (!info.pv || info.pv.length === 0 || !info.score || info.depth === undefined) {
            this.show();
            return;
        }
        this.lines.set(info.multipv ?? 1, {
            depth: info.depth,
            score: info.score,
            pv: info.pv,
            nodes: info.nodes,
        });
        this.depth = Math.max(this.depth, info.depth);
        this.show();
    }

    show() {
        const { game, ply } = this;
        const turn = game.turn_at(ply);
        const wanted = Number(/** @type {HTMLSelectElement} */ ($('multipv')).value) || 1;
        const numbers = [...this.lines.keys()].filter((n) => n <= wanted).sort((a, b) => a - b);
        $('lines').replaceChildren(
            ...numbers.map((number) => {
                const line = /** @type {Line} */ (this.lines.get(number));
                const item = document.createElement('li');
                item.dataset.depth = String(line.depth);
                item.append(
                    Object.assign(document.createElement('span'), {
                        className: 'score',
                        textContent: score_text(line.score, turn),
                    }),
                    Object.assign(document.createElement('span'), {
                        className: 'depth',
                        textContent: `depth ${line.depth}`,
                    }),
                    Object.assign(document.createElement('span'), {
                        className: 'pv',
                        textContent: san_line(game, ply, line.pv),
                    }),
                );
                return item;
            }),
        );
        const parts = [];
        if (this.running) parts.push('Analysing');
        if (this.depth) parts.push(`depth ${this.depth}`);
        if (this.nps) parts.push(`${(this.nps / 1000).toFixed(0)} kN/s`);
        if (!this.running && this.bestmove) parts.push(`best move ${this.bestmove}`);
        $('analysis-summary').textContent = parts.join(' · ');
        const best = this.lines.get(1);
        if (best && this.app.mode === 'analyse') {
            show_bar(white_chance(best.score, turn), score_text(best.score, turn));
            const move = game.move_from_uci(best.pv[0], ply);
            if (move) {
                const [orig, dest] = game.board_squares(game.position_at(ply), move);
                this.app.board.arrows([
                    {
                        orig: /** @type {any} */ (orig),
                        dest: /** @type {any} */ (dest),
                        brush: 'green',
                    },
                ]);
            }
        }
    }

    clear() {
        this.lines.clear();
        this.depth = 0;
        this.nps = 0;
        this.bestmove = null;
        show_bar(0.5, '');
        this.app.board.arrows([]);
        this.show();
    }

    show_state() {
        $('analyse').textContent = this.running ? 'Stop analysis' : 'Start analysis';
        $('analyse').classList.toggle('running', this.running);
    }

    async start() {
        const generation = ++this.generation;
        const engine = this.app.engine;
        if (!engine) return;
        await engine.cancel();
        if (generation !== this.generation || this.app.mode !== 'analyse') return;
        this.clear();
        const { game, ply } = this;
        if (game.result(ply)) {
            this.app.status(this.status_text());
            return;
        }
        await engine.variant(game.chess960);
        this.running = true;
        this.fen = game.fen_at(ply);
        this.stop_latency = null;
        this.show_state();
        const answer = await engine.search(game.position_command(ply), 'go infinite', (info) => {
            if (generation === this.generation) this.on_info(info);
        });
        if (generation !== this.generation) return;
        this.running = false;
        this.bestmove = answer.move;
        if (answer.stopped_at !== undefined && answer.received_at !== undefined)
            this.stop_latency = answer.received_at - answer.stopped_at;
        this.show_state();
        this.show();
    }

    // Ends the analysis (leaving analysis, another mode takes the engine).
    halt() {
        ++this.generation;
        if (this.running) this.app.engine?.cancel();
        this.running = false;
        this.show_state();
    }

    // A setting that the engine takes only between searches: the analysis pauses around it.
    async pause() {
        this.resume_after = this.running;
        if (this.running) {
            ++this.generation;
            this.running = false;
            await this.app.engine?.cancel();
        }
    }

    resume() {
        if (this.resume_after && this.app.mode === 'analyse') this.start();
        this.resume_after = false;
    }

    // The game on the board changed: a move, a take-back, a new position.
    changed() {
        this.app.board.follow();
        this.app.changed();
        this.shown();
    }

    // The board shows another position: the analysis follows it.
    shown() {
        this.app.status(this.status_text());
        if (this.running) this.start();
        else this.clear();
    }

    status_text() {
        const result = this.game.result(this.ply);
        if (result) return result.text;
        return `${colour_name[this.game.turn_at(this.ply)]} to move`;
    }

    enter() {
        this.app.board.follow();
        this.app.status(this.status_text());
    }
}

/** @param {number} share White's winning chances, 0 to 1 @param {string} text */
function show_bar(share, text) {
    $('eval-fill').style.height = `${(share * 100).toFixed(1)}%`;
    $('eval-text').textContent = text;
}
