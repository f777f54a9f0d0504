// @ts-check
// The board on screen and the game it shows: chessground drawn from a Game at one of its
// points (the last move while playing, any move chosen from the move list), the promotion
// picker, and for a while a position of a line that is not the game's.
import { Chessground } from 'chessground';

import { element } from './dom.js';
import { Game } from './rules.js';

/** @typedef {import('./rules.js').Colour} Colour */
/** @typedef {import('chessground/api').Api} Ground */
/** @typedef {import('chessground/draw').DrawShape} Shape */
/** @typedef {'white' | 'black'} Side */

/** @type {Record<Colour, Side>} */
export const board_side = { w: 'white', b: 'black' };

export class Board {
    /**
     * @param {HTMLElement} host
     * @param {{ movable: () => Colour | 'both' | undefined,
     *           on_move: (move: import('./rules.js').Move) => void, shown: () => void }} hooks
     *   movable: who may move a piece now; on_move: a legal move made on the board; shown: the
     *   board shows another game or point of it
     */
    constructor(host, hooks) {
        this.game = Game.standard();
        /** the point of the game on the board: the number of moves played up to it */
        this.ply = 0;
        /** @type {Side} */
        this.orientation = 'white';
        this.hooks = hooks;
        /** @type {{ from: string, to: string } | null} */
        this.promotion = null;
        /** @type {Ground} */
        this.ground = Chessground(host, {
            orientation: this.orientation,
            movable: {
                free: false,
                showDests: true,
                events: { after: (from, to) => this.moved(from, to) },
            },
            premovable: { enabled: false },
            draggable: { showGhost: true },
            highlight: { lastMove: true, check: true },
            drawable: { enabled: true },
        });
        for (const button of /** @type {NodeListOf<HTMLButtonElement>} */ (
            element('promotion').querySelectorAll('button')
        ))
            button.addEventListener('click', () =>
                this.promote(/** @type {string} */ (button.dataset.piece)),
            );
    }

    /** @param {Game} game @param {number} [ply] */
    set_game(game, ply = game.moves.length) {
        this.game = game;
        this.ply = ply;
        this.cancel_promotion();
        this.redraw();
    }

    // Shows the game at its end: after a move in play or analysis.
    follow() {
        this.ply = this.game.moves.length;
        this.redraw();
    }

    /** @param {number} ply */
    show(ply) {
        this.ply = Math.max(0, Math.min(this.game.moves.length, ply));
        this.redraw();
    }

    at_end() {
        return this.ply === this.game.moves.length;
    }

    flip() {
        this.orientation = this.orientation === 'white' ? 'black' : 'white';
        this.redraw();
    }

    /** @param {Side} side */
    orient(side) {
        this.orientation = side;
    }

    redraw() {
        const who = this.promotion || !this.at_end() ? undefined : this.hooks.movable();
        this.draw(this.game, this.ply, who);
        this.hooks.shown();
    }

    // A point of a line beside the game, shown until the board is drawn again; nothing moves.
    /** @param {Game} line @param {number} ply */
    preview(line, ply) {
        this.cancel_promotion();
        this.arrows([]);
        this.draw(line, ply, undefined);
    }

    /** @param {Game} game @param {number} ply @param {Colour | 'both' | undefined} who */
    draw(game, ply, who) {
        const position = game.position_at(ply);
        const last = ply > 0 ? game.moves[ply - 1] : null;
        const turn = board_side[game.turn_at(ply)];
        this.ground.set({
            fen: game.fen_at(ply),
            orientation: this.orientation,
            turnColor: turn,
            check: position.isCheck() ? turn : false,
            lastMove: last
                ? /** @type {import('chessground/types').Key[]} */ (last.squares)
                : undefined,
            movable: {
                color: who === 'both' ? turn : who ? board_side[who] : undefined,
                dests: who ? /** @type {any} */ (game.dests()) : new Map(),
                // A Chess960 king goes onto its rook; in standard chess it goes two squares.
                rookCastle: game.chess960,
            },
        });
    }

    /** @param {Shape[]} shapes */
    arrows(shapes) {
        this.ground.setAutoShapes(shapes);
    }

    /** @param {import('chessground/types').Key} from @param {import('chessground/types').Key} to */
    moved(from, to) {
        if (this.game.is_promotion(from, to)) {
            this.promotion = { from, to };
            element('promotion').hidden = false;
            this.redraw();
            return;
        }
        this.play(from, to);
    }

    /** @param {string} piece */
    promote(piece) {
        if (!this.promotion) return;
        const { from, to } = this.promotion;
        this.cancel_promotion();
        this.play(from, to, piece);
    }

    cancel_promotion() {
        this.promotion = null;
        element('promotion').hidden = true;
    }

    /** @param {string} from @param {string} to @param {string} [promotion] */
    play(from, to, promotion) {
        const move = this.game.move_from_squares(from, to, promotion);
        if (!move) {
            this.redraw(); // a move the rules refuse puts the piece back
            return;
        }
        this.hooks.on_move(move);
    }
}
