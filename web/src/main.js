// @ts-check
// The page's wiring: the board, the engine and its panel, and the three modes (play against
// the engine, analyse a position, review a game), with the address following the board.
import 'chessground/assets/chessground.base.css';
import 'chessground/assets/chessground.brown.css';
import 'chessground/assets/chessground.cburnett.css';
import './style.css';

import { Address } from './address.js';
import { Analysis } from './analysis.js';
import { Board } from './board.js';
import { element as $ } from './dom.js';
import { Engine_panel } from './engine-panel.js';
import { File_review } from './file-review.js';
import { Game_view } from './game-view.js';
import { Play } from './play.js';
import { Game } from './rules.js';
import { Review } from './review.js';

/** @typedef {import('./app.js').App} App */
/** @typedef {import('./app.js').Mode} Mode */

/** @type {App} */
const app = {
    engine: null,
    board: new Board($('board'), {
        movable: () =>
            app.mode === 'analyse'
                ? 'both'
                : app.mode === 'play'
                  ? play.movable()
                  : review.practice.movable(),
        on_move: (move) => {
            // An exercise's answer is judged before it stays on the board.
            if (app.mode === 'review') return void review.practice.attempt(move);
            app.board.game.play(move);
            if (app.mode === 'play') play.after_move();
            else analysis.changed();
        },
        shown: () => view.show(),
    }),
    mode: 'play',
    status: (text) => {
        $('status').textContent = text;
    },
    changed: () => address.write(app.board.game, app.result()),
    mode_to,
    result: () => {
        const game = app.board.game;
        if (app.mode === 'play' && play.result) return play.result;
        return game.result()?.score ?? (game.moves.length ? game.declared : '*');
    },
    analyse: (game) => {
        mode_to('analyse');
        analysis.load(game);
    },
    select: (ply) => {
        app.board.show(ply);
        if (app.mode === 'review') review.show();
        if (app.mode === 'analyse') analysis.shown();
    },
};

const play = new Play(app);
const analysis = new Analysis(app);
const review = new Review(app);
const files = new File_review(app, review, {
    count: () => panel.engines_to_share(),
    spare: () => panel.spare_engine(),
});
review.before_start = () => files.pause();
const view = new Game_view(
    app,
    () => (app.mode === 'review' ? review.marks() : undefined),
    () => (app.mode === 'review' && review.current ? (review.opening?.book ?? 0) : 0),
);
const panel = new Engine_panel({
    pause: () => analysis.pause(),
    resume: () => analysis.resume(),
    identified: (identity) => {
        app.engine = panel.engine;
        const engine = /** @type {import('./engine.js').Engine} */ (panel.engine);
        play.offer(engine);
        const multipv = engine.option('MultiPV');
        $('multipv-row').hidden = !multipv;
        if (multipv) analysis.offer(multipv);
        void identity;
    },
    ready: () => {
        document.body.dataset.engine = 'ready';
        play.engine_ready();
        if (!files.restored) void files.restore();
    },
    ended: () => {
        play.resume();
        analysis.running = false;
        analysis.show_state();
        review.stop();
    },
});

const address = new Address((read) => {
    if ('error' in read) {
        app.analyse(Game.standard());
        app.status(`The address holds no usable board (${read.error}): the start position instead`);
    } else {
        app.analyse(read.game);
    }
});

/** @param {Mode} next */
function mode_to(next) {
    if (app.mode === next) return;
    const previous = app.mode;
    app.mode = next;
    document.body.dataset.mode = next;
    for (const mode of /** @type {Mode[]} */ (['play', 'analyse', 'review'])) {
        $(`tab-${mode}`).classList.toggle('active', mode === next);
        $(`${mode}-panel`).hidden = mode !== next;
    }
    $('eval-bar').style.visibility = next === 'play' ? 'hidden' : 'visible';
    if (previous === 'play') play.leave();
    if (previous === 'analyse') analysis.halt();
    if (previous === 'review') {
        review.stop();
        files.pause();
        // The review's board showed a point of its game; analysis takes the game at its end.
        app.board.follow();
    }
    app.board.arrows([]);
    if (next === 'analyse') analysis.enter();
    if (next === 'play') {
        app.status(play.result_text || 'Press "New game" to play');
        play.show();
    }
    if (next === 'review') review.show();
    app.board.redraw();
}

for (const mode of /** @type {Mode[]} */ (['play', 'analyse', 'review']))
    $(`tab-${mode}`).addEventListener('click', () => mode_to(mode));

if (import.meta.env.MODE !== 'production') {
    const { install } = await import('./test-hook.js');
    install(app, { play, analysis, review, panel, files });
}

setInterval(() => play.tick(), 100);
app.board.redraw();
$('eval-bar').style.visibility = 'hidden';
document.body.dataset.mode = app.mode;
address.read();

// Without cross-origin isolation the engine still plays, with one thread; the Engine panel's
// note says why.
panel.start();
