// @ts-check
// The page's elements by id: every panel finds its controls through this, not through the board.

/** @param {string} id */
export const element = (id) => /** @type {HTMLElement} */ (document.getElementById(id));
