// @ts-check
// What the tests read of the page's state, as window.quill_page.state(). Development and test
// builds only: main.js imports it behind a check of the build mode that the production build
// removes, with this file.
import { sentence } from './explain.js';

/**
 * @param {import('./app.js').App} app
 * @param {{ play: import('./play.js').Play, analysis: import('./analysis.js').Analysis,
 *           review: import('./review.js').Review, panel: import('./engine-panel.js').Engine_panel,
 *           files: import('./file-review.js').File_review }} parts
 */
export function install(app, { play, analysis, review, panel, files }) {
    /** @type {any} */ (window).quill_page = {
        state: () => {
            const game = app.board.game;
            const engine = app.engine;
            return {
                mode: app.mode,
                fen: game.fen(),
                fen_shown: game.fen_at(app.board.ply),
                board_fen: app.board.ground.getFen(),
                start_fen: game.start_fen(),
                chess960: game.chess960,
                turn: game.turn(),
                moves: game.moves.map((played) => played.san),
                uci_moves: game.moves.map((played) => played.uci),
                ply: app.board.ply,
                orientation: app.board.orientation,
                play: {
                    human: play.human,
                    running: play.running,
                    thinking: play.thinking,
                    timed: play.timed,
                    clock: { w: play.clock_left('w'), b: play.clock_left('b') },
                    result: play.result,
                    result_text: play.result_text,
                    errors: play.errors,
                    elo: play.elo,
                    start_number: play.start_number,
                },
                analysis: {
                    running: analysis.running,
                    fen: analysis.fen,
                    depth: analysis.depth,
                    nps: analysis.nps,
                    bestmove: analysis.bestmove,
                    stop_latency: analysis.stop_latency,
                    lines: [...analysis.lines.entries()].map(([multipv, line]) => ({
                        multipv,
                        ...line,
                    })),
                },
                review: {
                    running: review.running,
                    complete: review.complete,
                    done: review.done,
                    elapsed: review.elapsed,
                    scores: review.scored.map((scored) => scored.score),
                    best: review.scored.map((scored) => scored.best),
                    verdicts: review.verdicts,
                    explanations: review.explanations.map((segments) => sentence(segments)),
                    opening: review.opening,
                    accuracy: review.accuracy,
                    moments: review.moments(),
                },
                files: {
                    name: files.name,
                    entries: files.entries.map((entry) =>
                        'error' in entry
                            ? { error: entry.error }
                            : { moves: entry.game.moves.length },
                    ),
                    reviewed: [...files.reviewed.keys()].sort((a, b) => a - b),
                    running: files.running,
                    paused: files.paused,
                    under_way: [...files.under_way.keys()].sort((a, b) => a - b),
                    engines: files.pool.length,
                },
                practice: {
                    active: review.practice.active,
                    exercises: review.practice.exercises,
                    index: review.practice.index,
                    standing: review.practice.standing,
                    solved: review.practice.solved,
                    checking: review.practice.checking,
                    answer: review.practice.answer,
                },
                engine: engine?.identity
                    ? {
                          name: engine.identity.name,
                          author: engine.identity.author,
                          options: [...engine.identity.options.keys()],
                          option_details: Object.fromEntries(engine.identity.options),
                          sent: engine.sent.slice(),
                          log: panel.log_lines.slice(),
                      }
                    : null,
            };
        },
    };
}
