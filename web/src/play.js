// @ts-check
// A game against the engine, at full strength or at a level of the engine's Elo range, under a
// clock (both sides' time kept here, the engine told its own in "go wtime ... btime ...") or
// without one, from the standard start or, when the engine plays Chess960, from one of its 960
// starts.
import { board_side } from './board.js';
import { element as $ } from './dom.js';
import { level_band } from './level-band.js';
import { chess960_fen, colour_name, Game } from './rules.js';

/** @typedef {import('./rules.js').Colour} Colour */
/** @typedef {import('./app.js').App} App */

/** @param {Colour} colour @returns {Colour} */
const other = (colour) => (colour === 'w' ? 'b' : 'w');

/** @param {number} ms */
export function clock_text(ms) {
    const left = Math.max(0, ms);
    const tenths = Math.floor(left / 100);
    const minutes = Math.floor(tenths / 600);
    const seconds = Math.floor(tenths / 10) % 60;
    const text = `${minutes}:${String(seconds).padStart(2, '0')}`;
    return left < 10000 ? `${text}.${tenths % 10}` : text;
}

export class Play {
    /** @param {App} app */
    constructor(app) {
        this.app = app;
        /** @type {Colour} */
        this.human = 'w';
        this.running = false;
        this.thinking = false;
        this.timed = true;
        /** milliseconds left, as of turn_started */
        this.clock = { w: 0, b: 0 };
        this.increment = 0;
        this.turn_started = 0;
        this.result = '';
        this.result_text = '';
        /** @type {{ fen: string, move: string | null }[]} engine moves the rules refuse: none, ever */
        this.errors = [];
        /** @type {number | null} */
        this.elo = null;
        /** @type {number | null} the Chess960 start of the game, by its number */
        this.start_number = null;

        $('new-game').addEventListener('click', () => this.new_game());
        $('take-back').addEventListener('click', () => this.take_back());
        $('flip').addEventListener('click', () => app.board.flip());
        $('copy-pgn').addEventListener('click', () => {
            navigator.clipboard
                ?.writeText(this.app.board.game.pgn({ result: this.result || '*' }))
                .catch(() => {});
        });
        $('elo').addEventListener('input', () => {
            $('elo').dataset.set = 'true';
            this.show_level();
        });
        $('variant').addEventListener('change', () => this.show_variant());
    }

    get game() {
        return this.app.board.game;
    }

    get engine() {
        return /** @type {import('./engine.js').Engine} */ (this.app.engine);
    }

    // The controls for what the engine announces: levels, and Chess960 starts.
    /** @param {import('./engine.js').Engine} engine */
    offer(engine) {
        const elo = engine.option('UCI_Elo');
        const levels = elo && engine.option('UCI_LimitStrength');
        $('level-row').hidden = !levels;
        const range = /** @type {HTMLInputElement} */ ($('elo'));
        if (elo && levels) {
            range.min = String(elo.min);
            range.max = String(elo.max);
            range.step = '50';
            if (!range.dataset.set) range.value = String(Number(elo.default) || elo.min);
            this.show_level();
        } else if (/** @type {HTMLInputElement} */ ($('strength-level')).checked) {
            /** @type {HTMLInputElement} */ ($('strength-full')).checked = true;
        }
        $('variant-row').hidden = !engine.option('UCI_Chess960');
        if (!engine.option('UCI_Chess960'))
            /** @type {HTMLSelectElement} */ ($('variant')).value = 'standard';
        this.show_variant();
    }

    show_level() {
        const elo = /** @type {HTMLInputElement} */ ($('elo')).value;
        /** @type {HTMLOutputElement} */ ($('elo-value')).value = elo;
        /** @type {HTMLOutputElement} */ ($('elo-band')).value = level_band(Number(elo));
    }

    show_variant() {
        $('start-number-label').hidden =
            /** @type {HTMLSelectElement} */ ($('variant')).value !== '960';
    }

    // The start the controls ask for: standard, a 960 start by number, or a random one.
    start_game() {
        if (/** @type {HTMLSelectElement} */ ($('variant')).value !== '960') return Game.standard();
        const field = /** @type {HTMLInputElement} */ ($('start-number'));
        let number = Number.parseInt(field.value, 10);
        if (!(number >= 0 && number <= 959)) {
            number = Math.floor(Math.random() * 960);
            field.value = '';
        }
        const made = Game.from_fen(chess960_fen(number), true);
        if (!('game' in made)) throw new Error(made.error);
        this.start_number = number;
        return made.game;
    }

    /** @param {Colour} colour */
    clock_left(colour) {
        const running = this.running && this.game.turn() === colour;
        return this.clock[colour] - (running ? performance.now() - this.turn_started : 0);
    }

    show() {
        this.show_clocks();
    }

    show_clocks() {
        // Hidden clocks keep their room: the board must not move under the pointer.
        const shown =
            this.app.mode === 'play' && this.timed && (this.running || this.result !== '');
        for (const id of ['clock-top', 'clock-bottom'])
            $(id).style.visibility = shown ? 'visible' : 'hidden';
        if (!shown) return;
        /** @type {Colour} */
        const bottom = this.app.board.orientation === 'white' ? 'w' : 'b';
        for (const [id, colour] of /** @type {[string, Colour][]} */ ([
            ['clock-top', other(bottom)],
            ['clock-bottom', bottom],
        ])) {
            const who = colour === this.human ? 'You' : 'Quill';
            $(id).textContent =
                `${colour_name[colour]} (${who})  ${clock_text(this.clock_left(colour))}`;
            $(id).classList.toggle('running', this.running && this.game.turn() === colour);
            $(id).dataset.colour = colour;
        }
    }

    tick() {
        this.show_clocks();
        if (!this.running || !this.timed) return;
        const colour = this.game.turn();
        if (this.clock_left(colour) <= 0) this.lost_on_time(colour);
    }

    /** @param {Colour} colour */
    lost_on_time(colour) {
        this.clock[colour] = 0;
        const winner = other(colour);
        // A side left with its king alone cannot win on time.
        if (this.game.has_only_king(winner))
            this.end(
                `${colour_name[colour]} ran out of time, but ${colour_name[winner]} has only a king: draw`,
                '1/2-1/2',
            );
        else
            this.end(
                `${colour_name[colour]} lost on time: ${colour_name[winner]} wins`,
                winner === 'w' ? '1-0' : '0-1',
            );
    }

    /** @param {string} text @param {string} score */
    end(text, score) {
        this.running = false;
        this.result = score;
        this.result_text = text;
        if (this.thinking) this.engine.cancel();
        this.app.status(`${text} (${score})`);
        this.app.board.redraw();
        this.show();
        this.app.changed();
    }

    async new_game() {
        this.app.mode_to('play');
        await this.engine.cancel();
        let game;
        try {
            game = this.start_game();
        } catch (error) {
            this.app.status(String(error));
            return;
        }
        this.human = /** @type {Colour} */ (/** @type {HTMLSelectElement} */ ($('side')).value);
        this.timed = /** @type {HTMLInputElement} */ ($('timed')).checked;
        const minutes = Math.max(
            0.1,
            Number(/** @type {HTMLInputElement} */ ($('minutes')).value) || 5,
        );
        this.increment =
            Math.max(0, Number(/** @type {HTMLInputElement} */ ($('increment')).value) || 0) * 1000;
        this.clock = { w: minutes * 60000, b: minutes * 60000 };
        this.result = '';
        this.result_text = '';
        this.errors = [];
        this.elo = null;
        this.app.board.orient(board_side[this.human]);
        this.app.board.set_game(game);
        const engine = this.engine;
        await engine.new_game(game.chess960);
        if (engine.option('UCI_LimitStrength')) {
            const level = /** @type {HTMLInputElement} */ ($('strength-level')).checked;
            await engine.set_option('UCI_LimitStrength', level ? 'true' : 'false');
            if (level && engine.option('UCI_Elo')) {
                this.elo = Number(/** @type {HTMLInputElement} */ ($('elo')).value);
                await engine.set_option('UCI_Elo', this.elo);
            }
        }
        await engine.ready();
        this.running = true;
        this.turn_started = performance.now();
        this.app.status(this.human === game.turn() ? 'Your move' : 'Quill is thinking…');
        this.app.board.redraw();
        this.show();
        this.app.changed();
        if (game.turn() !== this.human) this.engine_move();
    }

    // After a move in a game, by either side: the clock, the result, then the engine's turn.
    after_move() {
        const mover = other(this.game.turn());
        if (this.running && this.timed) {
            const now = performance.now();
            this.clock[mover] -= now - this.turn_started;
            if (this.clock[mover] <= 0) {
                this.game.undo(); // the flag fell before the move was made
                this.app.board.follow();
                this.lost_on_time(mover);
                return;
            }
            this.clock[mover] += this.increment;
            this.turn_started = now;
        }
        this.app.board.follow();
        this.show();
        this.app.changed();
        const result = this.game.result();
        if (result) {
            this.end(result.text, result.score);
            return;
        }
        if (this.running && this.game.turn() !== this.human) this.engine_move();
        else if (this.running) this.app.status('Your move');
    }

    async engine_move() {
        this.thinking = true;
        this.app.status('Quill is thinking…');
        this.app.board.redraw();
        const game = this.game;
        /** @param {Colour} colour */
        const ms = (colour) => Math.max(1, Math.round(this.clock_left(colour)));
        const go = this.timed
            ? `go wtime ${ms('w')} btime ${ms('b')} winc ${this.increment} binc ${this.increment}`
            : 'go movetime 1000';
        const ply = game.moves.length;
        const position = game.fen();
        const answer = await this.engine.search(game.position_command(), go);
        this.thinking = false;
        // A take-back or a new game while it thought: the answer belongs to another position.
        if (answer.cancelled || !this.running || this.game !== game || game.moves.length !== ply)
            return;
        const move = answer.move ? game.move_from_uci(answer.move) : null;
        if (!move) {
            this.errors.push({ fen: position, move: answer.move });
            this.end(`Quill answered with a move the rules refuse (${answer.move ?? 'none'})`, '*');
            return;
        }
        game.play(move);
        this.after_move();
    }

    // Back to the player's own turn: one move while the engine thinks, else the engine's answer
    // and the player's move before it. A result no longer stands after it.
    async take_back() {
        if (this.app.mode !== 'play' || this.game.moves.length === 0) return;
        if (this.thinking) {
            await this.engine.cancel();
            this.thinking = false;
        }
        // A game broken off (an illegal answer, left for analysis) keeps its record as it stands.
        if (this.result === '*') return;
        do this.game.undo();
        while (this.game.moves.length > 0 && this.game.turn() !== this.human);
        if (this.result) {
            this.result = '';
            this.result_text = '';
            this.running = true;
        }
        this.turn_started = performance.now();
        this.app.board.follow();
        this.show();
        this.app.changed();
        if (!this.running) return;
        if (this.game.turn() !== this.human) this.engine_move();
        else this.app.status('Your move');
    }

    // Who may move on the board: the player at their turn, nobody otherwise.
    /** @returns {Colour | undefined} */
    movable() {
        if (!this.running || this.game.turn() !== this.human) return undefined;
        return this.human;
    }

    // The game stops where it stands when the page leaves play.
    leave() {
        if (this.running) this.end('Game left for analysis', '*');
        if (this.thinking) this.engine.cancel();
    }

    // An engine started again in the middle of a game owes its move.
    resume() {
        this.thinking = false;
    }

    engine_ready() {
        if (this.app.mode !== 'play') return;
        if (!this.running && !this.result) this.app.status('Press "New game" to play');
        if (this.running && !this.thinking && this.game.turn() !== this.human) this.engine_move();
    }
}
