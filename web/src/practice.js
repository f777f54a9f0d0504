// @ts-check
// Practising the mistakes of a review: the position before each ? and ?? of the side chosen on
// the board, a move asked for (by the board or typed), the engine's judgement of it, a hint and
// the solution with the review's sentence. The board holds a copy of the game cut at the
// exercise, so the game reviewed is never changed; leaving puts the review's game back.
import { element as $ } from './dom.js';
import { exercises_of, hint_of, judge_answer, known_answer, task_of } from './exercises.js';
import { numbered } from './rules.js';

/** @typedef {import('./app.js').App} App */
/** @typedef {import('./rules.js').Game} Game */
/** @typedef {import('./rules.js').Move} Move */
/** @typedef {import('./rules.js').Colour} Colour */
/** @typedef {import('./exercises.js').Exercise} Exercise */
/** @typedef {'open' | 'solved' | 'shown'} Standing  shown: the solution seen before it was found */
/**
 * @typedef {object} Source  what practice needs of the review
 * @property {Game} game
 * @property {import('./judge.js').Verdict[]} verdicts
 * @property {{ score: import('./judge.js').Score, best: string | null }[]} scored
 * @property {import('./explain.js').Segment[][]} explanations
 * @property {(game: Game, ply: number) => Promise<{ score: import('./judge.js').Score } | null>} score
 * @property {(segment: import('./explain.js').Segment) => Node | string} segment  a sentence's part as the page shows it
 * @property {(ply: number) => void} [back]  how to go back to the review at a move, where it is not the one on show
 */
/** @typedef {{ source: Source, exercise: Exercise }} Item */

export class Practice {
    /** @param {App} app @param {() => void} leave the review takes the board back */
    constructor(app, leave) {
        this.app = app;
        this.leave = leave;
        /** @type {Source[]} by exercise: the review it comes from */
        this.sources = [];
        /** @type {Exercise[]} */
        this.exercises = [];
        this.on = false;
        /** @type {Standing[]} */
        this.standing = [];
        this.index = 0;
        this.hinted = false;
        this.checking = false;
        /** what the page said of the last answer, for the panel and the tests */
        this.answer = '';
        /** @type {Game | null} the exercise's position on the board, with the answer tried */
        this.board_game = null;
        $('practice-try').addEventListener('click', () => this.typed());
        $('practice-move').addEventListener('keydown', (event) => {
            if (/** @type {KeyboardEvent} */ (event).key === 'Enter') this.typed();
        });
        $('practice-hint').addEventListener('click', () => this.hint());
        $('practice-solution').addEventListener('click', () => this.solution());
        $('practice-previous').addEventListener('click', () => this.go(this.index - 1));
        $('practice-next').addEventListener('click', () => this.go(this.index + 1));
        $('practice-back').addEventListener('click', () => this.end());
    }

    get active() {
        return this.on;
    }

    /** @returns {Source | null} the review of the exercise on the board */
    get source() {
        return this.on ? (this.sources[this.index] ?? null) : null;
    }

    get solved() {
        return this.standing.filter((standing) => standing === 'solved').length;
    }

    /** @typedef {Pick<Source, 'game' | 'verdicts' | 'scored'>} Marked */

    /** @param {Marked} source @param {Colour} side */
    count(source, side) {
        return this.list(source, side).length;
    }

    /** @param {Marked} source @param {Colour} side */
    list(source, side) {
        return exercises_of({
            game: source.game,
            verdicts: source.verdicts,
            best: source.scored.map((scored) => scored.best),
            side,
        });
    }

    /** @param {Source} source @param {Colour} side @returns {boolean} false when the side has nothing to practise */
    start(source, side) {
        return this.begin(this.list(source, side).map((exercise) => ({ source, exercise })));
    }

    // Exercises from one review or several (a file's worst moments).
    /** @param {Item[]} items @returns {boolean} false when there is nothing to practise */
    begin(items) {
        if (!items.length) return false;
        // Back from the review to the same exercises, what was solved stays solved.
        const same =
            items.length === this.exercises.length &&
            items.every(
                ({ source, exercise }, i) =>
                    source.game === this.sources[i].game &&
                    JSON.stringify(exercise) === JSON.stringify(this.exercises[i]),
            );
        this.sources = items.map((item) => item.source);
        this.exercises = items.map((item) => item.exercise);
        if (!same) this.standing = items.map(() => 'open');
        this.on = true;
        this.go(0);
        return true;
    }

    /** @param {number} index */
    go(index) {
        if (!this.on || index < 0 || index >= this.exercises.length) return;
        this.index = index;
        const source = this.sources[index];
        this.hinted = false;
        this.checking = false;
        this.answer = '';
        this.board_game = source.game.copy();
        this.board_game.truncate(this.exercise.ply);
        this.app.board.orient(source.game.turn_at(this.exercise.ply) === 'w' ? 'white' : 'black');
        /** @type {HTMLInputElement} */ ($('practice-move')).value = '';
        this.app.board.set_game(this.board_game);
        this.app.board.arrows([]);
        this.show();
        $('practice-move').focus();
    }

    get exercise() {
        return this.exercises[this.index];
    }

    // Who may move on the board: the exercise's side, while an answer is awaited.
    /** @returns {Colour | undefined} */
    movable() {
        if (
            !this.source ||
            !this.board_game ||
            this.checking ||
            this.standing[this.index] !== 'open'
        )
            return undefined;
        return this.board_game.moves.length === this.exercise.ply
            ? this.board_game.turn()
            : undefined;
    }

    typed() {
        const field = /** @type {HTMLInputElement} */ ($('practice-move'));
        const game = this.board_game;
        if (!game || this.movable() === undefined) return;
        const move = game.move_from_text(field.value, this.exercise.ply);
        if (!move) {
            this.tell(
                `"${field.value.trim()}" is no legal move here: try again, as "Nf3", "exd5", "O-O" or "g1f3".`,
            );
            return;
        }
        void this.attempt(move);
    }

    // An answer from the board or the field: the engine's move and the game's own are known at
    // once; another is searched as the review searched its positions.
    /** @param {Move} move */
    async attempt(move) {
        const source = this.source;
        const game = this.board_game;
        if (!source || !game || this.movable() === undefined) return;
        const exercise = this.exercise;
        const index = this.index;
        const played = game.play(move);
        /** @type {HTMLInputElement} */ ($('practice-move')).value = '';
        const label = numbered(
            [played.san],
            game.position_at(exercise.ply).fullmoves,
            game.turn_at(exercise.ply),
            true,
        )[0];
        this.app.board.follow();
        let kind = known_answer(exercise, played.uci);
        let loss = 0;
        if (!kind) {
            this.checking = true;
            this.tell(`Checking ${label}…`);
            const scored = await source.score(game, exercise.ply + 1);
            this.checking = false;
            if (this.source !== source || this.index !== index || this.board_game !== game) return;
            if (!scored) {
                this.take_back(`The engine gave no answer on ${label}: try again.`);
                return;
            }
            ({ kind, loss } = judge_answer(source.scored[exercise.ply].score, scored.score));
        }
        if (kind === 'played') this.take_back(`${label} is the move of the game: try again.`);
        else if (kind === 'worse')
            this.take_back(
                `${label} gives away ${Math.max(1, Math.round(loss * 100))}% of the winning chances: try again.`,
            );
        else
            this.solve(
                kind === 'best'
                    ? `${label} is the engine's move. Solved!`
                    : `${label} keeps the position's chances. Solved!`,
            );
    }

    /** @param {string} text */
    take_back(text) {
        this.board_game?.truncate(this.exercise.ply);
        this.app.board.follow();
        this.tell(text);
    }

    /** @param {string} text */
    solve(text) {
        if (this.standing[this.index] === 'open') this.standing[this.index] = 'solved';
        this.app.board.arrows([]);
        this.tell(text);
        this.show();
    }

    hint() {
        if (!this.source || !this.board_game) return;
        const hint = hint_of(this.source.game, this.exercise);
        this.hinted = true;
        this.app.board.arrows([{ orig: /** @type {any} */ (hint.square), brush: 'green' }]);
        this.show();
    }

    // The engine's move played on the board and the sentence of the review's mistake.
    solution() {
        const source = this.source;
        const game = this.board_game;
        if (!source || !game || this.checking) return;
        const exercise = this.exercise;
        game.truncate(exercise.ply);
        const move = game.move_from_uci(exercise.best);
        if (move) game.play(move);
        /** @type {HTMLInputElement} */ ($('practice-move')).value = '';
        this.app.board.arrows([]);
        this.app.board.follow();
        if (this.standing[this.index] === 'open') this.standing[this.index] = 'shown';
        this.answer = '';
        this.show();
    }

    // Back to the review, at the move of the exercise.
    end() {
        const source = this.source;
        if (!source) return;
        const ply = this.exercise.ply + 1;
        this.quit();
        if (source.back) source.back(ply);
        else this.app.select(ply);
    }

    quit() {
        if (!this.on) return;
        this.on = false;
        this.board_game = null;
        this.checking = false;
        this.leave();
        this.show();
    }

    /** @param {string} text */
    tell(text) {
        this.answer = text;
        $('practice-answer').textContent = text;
    }

    show() {
        const source = this.source;
        $('practice').hidden = !source;
        if (!source) return;
        const exercise = this.exercise;
        const game = source.game;
        const count = this.exercises.length;
        const mover = game.turn_at(exercise.ply);
        const label = numbered(
            [game.moves[exercise.ply].san],
            game.position_at(exercise.ply).fullmoves,
            mover,
            true,
        )[0];
        const mark = source.verdicts[exercise.ply].mark;
        $('practice-title').textContent = `Exercise ${this.index + 1} of ${count}`;
        $('practice-task').textContent =
            `${label}${mark} was played here: ${task_of(game, exercise)}.`;
        const bar = /** @type {HTMLProgressElement} */ ($('practice-progress'));
        bar.max = count;
        bar.value = this.solved;
        $('practice-progress-text').textContent = `${this.solved} of ${count} solved`;
        const standing = this.standing[this.index];
        $('practice-hint-text').textContent =
            this.hinted && standing === 'open'
                ? `Hint: move ${hint_of(game, exercise).words}.`
                : '';
        const finished = standing !== 'open';
        const sentence = $('practice-solution-text');
        sentence.replaceChildren(
            ...(finished
                ? source.explanations[exercise.ply].map((segment) => source.segment(segment))
                : []),
        );
        $('practice-answer').textContent = this.answer;
        /** @type {HTMLButtonElement} */ ($('practice-hint')).disabled = finished;
        /** @type {HTMLButtonElement} */ ($('practice-solution')).disabled = finished;
        /** @type {HTMLButtonElement} */ ($('practice-previous')).disabled = this.index === 0;
        /** @type {HTMLButtonElement} */ ($('practice-next')).disabled = this.index === count - 1;
        /** @type {HTMLInputElement} */ ($('practice-move')).disabled = finished;
    }
}
