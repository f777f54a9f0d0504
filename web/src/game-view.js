// @ts-check
// The one game, shown the same in every panel: the FEN field holds the position on the board,
// the PGN field the game, and the move list its moves with the point on the board marked. A
// move in the list, or the arrow keys, go to another point of the game.
import { element as $ } from './dom.js';
import { standard_fen } from './rules.js';

/** @typedef {import('./app.js').App} App */
/** @typedef {import('./rules.js').Game} Game */

export class Game_view {
    /**
     * @param {App} app
     * @param {() => Map<number, string> | undefined} marks  the review's marks by ply, if any
     * @param {() => number} book  how many of the first moves are the opening's book, as a review found
     */
    constructor(app, marks, book) {
        this.app = app;
        this.marks = marks;
        this.book = book;
        document.addEventListener('keydown', (event) => {
            const target = event.target;
            if (
                target instanceof HTMLInputElement ||
                target instanceof HTMLTextAreaElement ||
                target instanceof HTMLSelectElement
            )
                return;
            const ply = this.app.board.ply;
            const to = {
                ArrowLeft: ply - 1,
                ArrowRight: ply + 1,
                Home: 0,
                End: this.app.board.game.moves.length,
            }[event.key];
            if (to === undefined) return;
            event.preventDefault();
            this.app.select(to);
        });
    }

    show() {
        const { game, ply } = this.app.board;
        fill('fen', game.fen_at(ply));
        fill('pgn', pgn_field(game, this.app.result()));
        show_moves($('moves'), game, {
            marks: this.marks(),
            book: this.book(),
            current: ply,
            on_select: (at) => this.app.select(at),
        });
    }
}

// A field shows the game unless the user is typing in it.
/** @param {string} id @param {string} value */
function fill(id, value) {
    const field = /** @type {HTMLInputElement | HTMLTextAreaElement} */ ($(id));
    if (document.activeElement !== field) field.value = value;
}

// The game as the PGN field shows it: the tags that say something and its moves, nothing for
// the bare start.
/** @param {Game} game @param {string} result */
function pgn_field(game, result) {
    if (game.moves.length === 0 && game.start_fen() === standard_fen && !game.chess960) return '';
    // A PGN read without a tag gets "?" for it (chessops' default roster): not worth showing.
    const headers = Object.fromEntries(
        Object.entries(game.headers).filter(([, value]) => !/^[?.]*$/.test(value)),
    );
    return game.pgn({ roster: false, headers, result }).trim();
}

// The moves of a game, numbered from its start, into an <ol>; marks (by ply) are appended to
// the SAN and on_select makes each move a button to that point of the game.
/**
 * @param {HTMLElement} list
 * @param {Game} game
 * @param {{ marks?: Map<number, string>, book?: number, current?: number, on_select?: (ply: number) => void }} [options]
 */
function show_moves(list, game, { marks, book = 0, current, on_select } = {}) {
    list.replaceChildren();
    const start = game.start;
    /** @type {HTMLLIElement | null} */
    let item = null;
    let number = start.fullmoves;
    game.moves.forEach((played, i) => {
        const white = game.turn_at(i) === 'w';
        if (white || item === null) {
            item = document.createElement('li');
            item.value = number;
            list.append(item);
            if (!white)
                item.append(Object.assign(document.createElement('span'), { textContent: '…' }));
        }
        const ply = i + 1;
        const mark = marks?.get(ply) ?? '';
        const san = document.createElement(on_select ? 'button' : 'span');
        san.className = 'san';
        san.textContent = played.san + mark;
        san.dataset.ply = String(ply);
        if (mark) san.dataset.mark = mark;
        if (ply <= book) {
            san.classList.add('book');
            san.title = 'book';
        }
        if (ply === current) san.classList.add('current');
        if (on_select) san.addEventListener('click', () => on_select(ply));
        item.append(san);
        if (!white) {
            ++number;
            item = null;
        }
    });
    const shown = /** @type {HTMLElement | null} */ (list.querySelector('.current'));
    if (shown) scroll_to(list, shown);
    else list.scrollTop = current ? list.scrollHeight : 0;
}

// The list scrolls to show an item; the page itself does not move (on a phone it would take
// the board off the screen).
/** @param {HTMLElement} list @param {HTMLElement} item */
function scroll_to(list, item) {
    const top = item.getBoundingClientRect().top - list.getBoundingClientRect().top;
    if (top < 0 || top + item.offsetHeight > list.clientHeight)
        list.scrollTop += top - list.clientHeight / 2;
}
