// @ts-check
// What the page's parts share, made once by main.js: the board, the engine of the moment, the
// mode, the status line and the address.

/** @typedef {'play' | 'analyse' | 'review'} Mode */
/**
 * @typedef {object} App
 * @property {import('./engine.js').Engine | null} engine  null until it starts, new after a restart
 * @property {import('./board.js').Board} board
 * @property {Mode} mode
 * @property {(text: string) => void} status
 * @property {() => void} changed          the game on the board changed: the address follows
 * @property {(next: Mode) => void} mode_to
 * @property {() => string} result         the result of the game on the board, "*" while it goes on
 * @property {(game: import('./rules.js').Game) => void} analyse  a game onto the analysis board
 * @property {(ply: number) => void} select  the board to another point of its game
 */
export {};
