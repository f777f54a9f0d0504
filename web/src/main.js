import 'chessground/assets/chessground.base.css';
import 'chessground/assets/chessground.brown.css';
import 'chessground/assets/chessground.cburnett.css';
import './style.css';

import { Chess, validateFen } from 'chess.js';
import { Chessground } from 'chessground';

import { Engine } from './engine.js';

const $ = (id) => document.getElementById(id);
const colour_name = { w: 'White', b: 'Black' };
const board_colour = { w: 'white', b: 'black' };

// ---------------------------------------------------------------- the position

// The game on the board, in play and in analysis alike: the position it started from and the
// moves since, so the engine is always sent "position fen START moves ...".
let game = new Chess();
let start_fen = game.fen();
let mode = 'play'; // or 'analyse'
let orientation = 'white';

function uci_moves() {
    return game.history({ verbose: true }).map((move) => move.lan);
}

function position_command() {
    const moves = uci_moves();
    const start = start_fen === new Chess().fen() ? 'startpos' : `fen ${start_fen}`;
    return `position ${start}${moves.length ? ' moves ' + moves.join(' ') : ''}`;
}

function load_game(fen, moves = []) {
    game = new Chess(fen);
    start_fen = game.fen();
    for (const move of moves) game.move(move);
}

function legal_destinations() {
    const dests = new Map();
    if (game.isGameOver()) return dests;
    for (const move of game.moves({ verbose: true })) {
        if (!dests.has(move.from)) dests.set(move.from, []);
        dests.get(move.from).push(move.to);
    }
    return dests;
}

// ---------------------------------------------------------------- the board

const ground = Chessground($('board'), {
    fen: game.fen(),
    orientation,
    movable: { free: false, showDests: true, events: { after: (from, to) => board_move(from, to) } },
    premovable: { enabled: false },
    draggable: { showGhost: true },
    highlight: { lastMove: true, check: true },
    drawable: { enabled: true },
});

// Who may move a piece on the board now: the player at their turn in a game, either side in
// analysis, nobody while a result stands or a promotion is being chosen.
function movable_colour() {
    if (promotion_pending) return undefined;
    if (mode === 'analyse') return board_colour[game.turn()];
    if (!play.running || game.turn() !== play.human) return undefined;
    return board_colour[play.human];
}

function redraw() {
    const history = game.history({ verbose: true });
    const last = history[history.length - 1];
    ground.set({
        fen: game.fen(),
        orientation,
        turnColor: board_colour[game.turn()],
        check: game.inCheck() ? board_colour[game.turn()] : false,
        lastMove: last ? [last.from, last.to] : undefined,
        movable: { color: movable_colour(), dests: legal_destinations() },
    });
    show_moves();
    show_clocks();
}

let promotion_pending = null;

function board_move(from, to) {
    const piece = game.get(from);
    if (piece?.type === 'p' && (to[1] === '8' || to[1] === '1')) {
        promotion_pending = { from, to };
        $('promotion').hidden = false;
        redraw();
        return;
    }
    user_move({ from, to });
}

for (const button of $('promotion').querySelectorAll('button'))
    button.addEventListener('click', () => {
        const { from, to } = promotion_pending;
        promotion_pending = null;
        $('promotion').hidden = true;
        user_move({ from, to, promotion: button.dataset.piece });
    });

function user_move(move) {
    try {
        game.move(move);
    } catch {
        redraw(); // a move the rules refuse puts the piece back
        return;
    }
    if (mode === 'play') after_game_move();
    else after_analysis_change();
}

function flip() {
    orientation = orientation === 'white' ? 'black' : 'white';
    redraw();
}

// The moves in SAN, numbered from the start position's move number.
function numbered(san_moves, fen) {
    const [, turn, , , , full] = fen.split(' ');
    let number = Number(full) || 1;
    let white = turn === 'w';
    const parts = [];
    san_moves.forEach((san, i) => {
        if (white) parts.push(`${number}. ${san}`);
        else parts.push(i === 0 ? `${number}… ${san}` : san);
        if (!white) ++number;
        white = !white;
    });
    return parts;
}

function show_moves() {
    const list = $('moves');
    list.replaceChildren();
    const history = game.history();
    const [, turn, , , , full] = start_fen.split(' ');
    let number = Number(full) || 1;
    let item = null;
    history.forEach((san, i) => {
        const white = (turn === 'w') === (i % 2 === 0);
        if (white || item === null) {
            item = document.createElement('li');
            item.value = number;
            list.append(item);
            if (!white) item.append(Object.assign(document.createElement('span'), { textContent: '…' }));
        }
        item.append(Object.assign(document.createElement('span'), { textContent: san, className: 'san' }));
        if (!white) {
            ++number;
            item = null;
        }
    });
    list.scrollTop = list.scrollHeight;
}

function set_status(text) {
    $('status').textContent = text;
}

// ---------------------------------------------------------------- the engine

let engine = null;
let engine_log_lines = [];

function log(text) {
    engine_log_lines.push(text);
    const item = document.createElement('li');
    item.textContent = text;
    $('engine-log').append(item);
    while ($('engine-log').children.length > 50) $('engine-log').firstChild.remove();
}

function on_engine_line(text, kind) {
    const trimmed = text.trim();
    if (kind === 'error') log(`stderr: ${trimmed}`);
    else if (trimmed.startsWith('info string')) log(trimmed.slice('info '.length));
    else if (/^(WARNING|ERROR)/.test(trimmed)) log(trimmed);
}

async function start_engine() {
    engine = new Engine({
        worker_url: new URL('engine-worker.js', document.baseURI).href,
        module_url: new URL('quill.js', document.baseURI).href,
        on_line: on_engine_line,
        on_exit: (reason) => {
            log(`${reason}; starting it again`);
            play.thinking = false;
            analysis.running = false;
            show_analysis_state();
            // A fatal refusal (a table the browser cannot grow its memory for) ends the engine:
            // it comes back with the smallest table.
            hash_choice = null;
            start_engine();
        },
    });
    const identity = await engine.start();
    show_identity(identity);
    if (hash_choice) await engine.set_option('Hash', hash_choice);
    await engine.ready();
    engine_ready();
}

let hash_choice = null;

function show_identity(identity) {
    $('engine-name').textContent = identity.name || 'an unnamed engine';
    $('engine-identity').textContent = `${identity.name}${identity.author ? ' by ' + identity.author : ''}`;
    $('engine-name').dataset.ready = 'true';

    // Table sizes from the engine's own range, in powers of two.
    const hash = engine.option('Hash');
    $('hash').parentElement.hidden = !hash;
    if (hash) {
        const select = $('hash');
        select.replaceChildren();
        const sizes = new Set([hash.min]);
        for (let size = 1; size <= hash.max; size *= 2) if (size >= hash.min) sizes.add(size);
        sizes.add(hash.max);
        for (const size of [...sizes].sort((a, b) => a - b))
            select.append(new Option(String(size), String(size)));
        select.value = String(hash_choice ?? Number(hash.default));
    }
    $('clear-hash').hidden = !engine.option('Clear Hash');

    const multipv = engine.option('MultiPV');
    $('multipv-row').hidden = !multipv;
    if (multipv) {
        const select = $('multipv');
        const previous = select.value;
        select.replaceChildren();
        for (let n = Math.max(1, multipv.min); n <= Math.min(5, multipv.max); ++n)
            select.append(new Option(String(n), String(n)));
        select.value = previous || String(Math.max(1, multipv.min));
    }

    const elo = engine.option('UCI_Elo');
    const levels = elo && engine.option('UCI_LimitStrength');
    $('level-row').hidden = !levels;
    if (levels) {
        const range = $('elo');
        range.min = elo.min;
        range.max = elo.max;
        range.step = 50;
        if (!range.dataset.set) range.value = Number(elo.default) || elo.min;
        $('elo-value').value = range.value;
    } else if ($('mode-level').checked) {
        $('mode-clock').checked = true;
    }
}

$('elo').addEventListener('input', () => {
    $('elo').dataset.set = 'true';
    $('elo-value').value = $('elo').value;
});

$('hash').addEventListener('change', async () => {
    hash_choice = Number($('hash').value);
    await pause_analysis();
    await engine.set_option('Hash', hash_choice);
    await engine.ready();
    resume_analysis();
});

$('clear-hash').addEventListener('click', async () => {
    await pause_analysis();
    await engine.set_option('Clear Hash');
    resume_analysis();
});

// ---------------------------------------------------------------- playing a game

const play = {
    human: 'w',
    running: false,
    thinking: false,
    timed: true,
    clock: { w: 0, b: 0 }, // milliseconds left, as of turn_started
    increment: 0,
    turn_started: 0,
    result: '',
    errors: [], // engine moves the rules refuse: none, ever
    elo: null,
    ticker: null,
};

function clock_left(colour) {
    const running = play.running && game.turn() === colour;
    return play.clock[colour] - (running ? performance.now() - play.turn_started : 0);
}

function clock_text(ms) {
    const left = Math.max(0, ms);
    const tenths = Math.floor(left / 100);
    const minutes = Math.floor(tenths / 600);
    const seconds = Math.floor(tenths / 10) % 60;
    const text = `${minutes}:${String(seconds).padStart(2, '0')}`;
    return left < 10000 ? `${text}.${tenths % 10}` : text;
}

function show_clocks() {
    // Hidden clocks keep their room: the board must not move under the pointer, since
    // chessground measures its squares once.
    const shown = mode === 'play' && play.timed && (play.running || play.result !== '');
    for (const id of ['clock-top', 'clock-bottom']) $(id).style.visibility = shown ? 'visible' : 'hidden';
    if (!shown) return;
    const bottom = orientation === 'white' ? 'w' : 'b';
    const top = bottom === 'w' ? 'b' : 'w';
    for (const [id, colour] of [['clock-top', top], ['clock-bottom', bottom]]) {
        const who = colour === play.human ? 'You' : 'Quill';
        $(id).textContent = `${colour_name[colour]} (${who})  ${clock_text(clock_left(colour))}`;
        $(id).classList.toggle('running', play.running && game.turn() === colour);
        $(id).dataset.colour = colour;
    }
}

function tick() {
    show_clocks();
    if (!play.running || !play.timed) return;
    const colour = game.turn();
    if (clock_left(colour) <= 0) lost_on_time(colour);
}

function lost_on_time(colour) {
    play.clock[colour] = 0;
    const other = colour === 'w' ? 'b' : 'w';
    // A side left with its king alone cannot win on time.
    const pieces = game.board().flat().filter((square) => square && square.color === other);
    if (pieces.length === 1) end_game(`${colour_name[colour]} ran out of time, but ${colour_name[other]} has only a king: draw`, '1/2-1/2');
    else end_game(`${colour_name[colour]} lost on time: ${colour_name[other]} wins`, other === 'w' ? '1-0' : '0-1');
}

// The result the rules give the position on the board, or nothing while the game goes on.
function rules_result() {
    if (game.isCheckmate()) {
        const winner = game.turn() === 'w' ? 'b' : 'w';
        return [`Checkmate: ${colour_name[winner]} wins`, winner === 'w' ? '1-0' : '0-1'];
    }
    if (game.isStalemate()) return ['Stalemate: draw', '1/2-1/2'];
    if (game.isInsufficientMaterial()) return ['Insufficient material: draw', '1/2-1/2'];
    if (game.isThreefoldRepetition()) return ['Threefold repetition: draw', '1/2-1/2'];
    if (game.isDrawByFiftyMoves()) return ['Fifty moves without a capture or pawn move: draw', '1/2-1/2'];
    return null;
}

function end_game(text, score) {
    play.running = false;
    play.result = score;
    play.result_text = text;
    if (play.thinking) engine.cancel();
    set_status(`${text} (${score})`);
    redraw();
}

async function new_game() {
    mode_to('play');
    await engine.cancel();
    load_game(new Chess().fen());
    play.human = $('side').value;
    play.timed = $('mode-clock').checked;
    const minutes = Math.max(0.1, Number($('minutes').value) || 5);
    play.increment = Math.max(0, Number($('increment').value) || 0) * 1000;
    play.clock = { w: minutes * 60000, b: minutes * 60000 };
    play.result = '';
    play.result_text = '';
    play.errors = [];
    play.elo = null;
    orientation = board_colour[play.human];
    engine.send('ucinewgame');
    if (engine.option('UCI_LimitStrength')) {
        const level = !play.timed;
        await engine.set_option('UCI_LimitStrength', level ? 'true' : 'false');
        if (level && engine.option('UCI_Elo')) {
            play.elo = Number($('elo').value);
            await engine.set_option('UCI_Elo', play.elo);
        }
    }
    await engine.ready();
    play.running = true;
    play.turn_started = performance.now();
    set_status(play.human === 'w' ? 'Your move' : 'Quill is thinking…');
    redraw();
    if (game.turn() !== play.human) engine_move();
}

// After a move in a game, by either side: the clock, the result, then the engine's turn.
function after_game_move() {
    const mover = game.turn() === 'w' ? 'b' : 'w';
    if (play.running && play.timed) {
        const now = performance.now();
        play.clock[mover] -= now - play.turn_started;
        if (play.clock[mover] <= 0) {
            game.undo(); // the flag fell before the move was made
            lost_on_time(mover);
            return;
        }
        play.clock[mover] += play.increment;
        play.turn_started = now;
    }
    const result = rules_result();
    if (result) {
        end_game(...result);
        return;
    }
    redraw();
    if (play.running && game.turn() !== play.human) engine_move();
    else if (play.running) set_status('Your move');
}

async function engine_move() {
    play.thinking = true;
    set_status('Quill is thinking…');
    redraw();
    const ms = (colour) => Math.max(1, Math.round(clock_left(colour)));
    const go = play.timed
        ? `go wtime ${ms('w')} btime ${ms('b')} winc ${play.increment} binc ${play.increment}`
        : 'go movetime 1000';
    const position = game.fen();
    const answer = await engine.search(position_command(), go);
    play.thinking = false;
    // A take-back or a new game while it thought: the answer belongs to another position.
    if (answer.cancelled || !play.running || game.fen() !== position) return;
    let move = null;
    try {
        move = answer.move && game.move({
            from: answer.move.slice(0, 2),
            to: answer.move.slice(2, 4),
            promotion: answer.move[4],
        });
    } catch {
        move = null;
    }
    if (!move) {
        play.errors.push({ fen: position, move: answer.move });
        end_game(`Quill answered with a move the rules refuse (${answer.move ?? 'none'})`, '*');
        return;
    }
    after_game_move();
}

// Back to the player's own turn: one move while the engine thinks, else the engine's answer and
// the player's move before it. A result no longer stands after it.
async function take_back() {
    if (mode !== 'play' || game.history().length === 0) return;
    if (play.thinking) await engine.cancel();
    // A game broken off (an illegal answer, left for analysis) keeps its record as it stands.
    if (play.result === '*') return;
    do game.undo();
    while (game.history().length > 0 && game.turn() !== play.human);
    if (play.result) {
        play.result = '';
        play.result_text = '';
        play.running = true;
    }
    play.turn_started = performance.now();
    redraw();
    if (!play.running) return;
    if (game.turn() !== play.human) engine_move();
    else set_status('Your move');
}

$('new-game').addEventListener('click', new_game);
$('take-back').addEventListener('click', take_back);
$('flip').addEventListener('click', flip);
$('copy-pgn').addEventListener('click', () => {
    if (play.result) game.setHeader('Result', play.result);
    navigator.clipboard?.writeText(game.pgn()).catch(() => {});
});

// ---------------------------------------------------------------- analysis

const analysis = {
    running: false,
    lines: new Map(), // multipv number -> { depth, score, pv, nodes }
    nps: 0,
    depth: 0,
    fen: '',
    bestmove: null,
    stop_latency: null,
};

function score_text(score, turn) {
    // The engine scores for the side to move; the page shows White's view.
    const sign = turn === 'w' ? 1 : -1;
    if (score.mate !== undefined) {
        const mate = score.mate * sign;
        return mate > 0 ? `#${mate}` : `#-${-mate}`;
    }
    const pawns = (score.cp * sign) / 100;
    return `${pawns > 0 ? '+' : ''}${pawns.toFixed(2)}`;
}

function white_share(score, turn) {
    const sign = turn === 'w' ? 1 : -1;
    if (score.mate !== undefined) return score.mate * sign > 0 ? 1 : 0;
    return 1 / (1 + Math.pow(10, (-score.cp * sign) / 400));
}

function san_line(fen, pv) {
    const board = new Chess(fen);
    const sans = [];
    for (const move of pv) {
        try {
            sans.push(board.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] }).san);
        } catch {
            break;
        }
    }
    return numbered(sans, fen).join(' ');
}

function on_analysis_info(info) {
    if (info.nps) analysis.nps = info.nps;
    if (!info.pv || info.pv.length === 0 || !info.score || info.depth === undefined) {
        show_analysis();
        return;
    }
    const number = info.multipv ?? 1;
    analysis.lines.set(number, { depth: info.depth, score: info.score, pv: info.pv, nodes: info.nodes });
    analysis.depth = Math.max(analysis.depth, info.depth);
    show_analysis();
}

function show_analysis() {
    const turn = game.turn();
    const wanted = Number($('multipv').value) || 1;
    const list = $('lines');
    list.replaceChildren();
    const numbers = [...analysis.lines.keys()].filter((n) => n <= wanted).sort((a, b) => a - b);
    for (const number of numbers) {
        const line = analysis.lines.get(number);
        const item = document.createElement('li');
        item.dataset.depth = line.depth;
        item.append(
            Object.assign(document.createElement('span'), { className: 'score', textContent: score_text(line.score, turn) }),
            Object.assign(document.createElement('span'), { className: 'depth', textContent: `depth ${line.depth}` }),
            Object.assign(document.createElement('span'), { className: 'pv', textContent: san_line(analysis.fen, line.pv) }),
        );
        list.append(item);
    }
    const best = analysis.lines.get(1);
    const parts = [];
    if (analysis.running) parts.push('Analysing');
    if (analysis.depth) parts.push(`depth ${analysis.depth}`);
    if (analysis.nps) parts.push(`${(analysis.nps / 1000).toFixed(0)} kN/s`);
    if (!analysis.running && analysis.bestmove) parts.push(`best move ${analysis.bestmove}`);
    $('analysis-summary').textContent = parts.join(' · ');
    if (best && mode === 'analyse') {
        const share = white_share(best.score, turn);
        $('eval-fill').style.height = `${(share * 100).toFixed(1)}%`;
        $('eval-text').textContent = score_text(best.score, turn);
        ground.setAutoShapes([{ orig: best.pv[0].slice(0, 2), dest: best.pv[0].slice(2, 4), brush: 'green' }]);
    }
}

function clear_analysis() {
    analysis.lines.clear();
    analysis.depth = 0;
    analysis.nps = 0;
    analysis.bestmove = null;
    $('eval-fill').style.height = '50%';
    $('eval-text').textContent = '';
    ground.setAutoShapes([]);
    show_analysis();
}

function show_analysis_state() {
    $('analyse').textContent = analysis.running ? 'Stop analysis' : 'Start analysis';
    $('analyse').classList.toggle('running', analysis.running);
}

let analysis_generation = 0;

async function start_analysis() {
    const generation = ++analysis_generation;
    await engine.cancel();
    if (generation !== analysis_generation || mode !== 'analyse') return;
    clear_analysis();
    if (game.isGameOver()) {
        const result = rules_result();
        set_status(result ? result[0] : 'The game is over');
        return;
    }
    analysis.running = true;
    analysis.fen = game.fen();
    analysis.stop_latency = null;
    show_analysis_state();
    const answer = await engine.search(position_command(), 'go infinite', on_analysis_info);
    if (generation !== analysis_generation) return;
    analysis.running = false;
    analysis.bestmove = answer.move;
    if (answer.stopped_at !== undefined) analysis.stop_latency = answer.received_at - answer.stopped_at;
    show_analysis_state();
    show_analysis();
}

function stop_analysis() {
    engine.stop();
}

// A setting that the engine takes only between searches: the analysis pauses around it.
let resume_after = false;
async function pause_analysis() {
    resume_after = analysis.running;
    if (analysis.running) {
        ++analysis_generation;
        analysis.running = false;
        await engine.cancel();
    }
}
function resume_analysis() {
    if (resume_after && mode === 'analyse') start_analysis();
    resume_after = false;
}

function after_analysis_change() {
    set_status(analysis_status());
    redraw();
    if (analysis.running) start_analysis();
    else clear_analysis();
}

function analysis_status() {
    const result = rules_result();
    if (result) return result[0];
    return `${colour_name[game.turn()]} to move`;
}

$('analyse').addEventListener('click', () => (analysis.running ? stop_analysis() : start_analysis()));
$('multipv').addEventListener('change', async () => {
    await pause_analysis();
    await engine.set_option('MultiPV', $('multipv').value);
    show_analysis();
    resume_analysis();
});
$('set-fen').addEventListener('click', () => {
    const fen = $('fen').value.trim();
    const check = validateFen(fen);
    if (!check.ok) {
        set_status(`Not a usable FEN: ${check.error}`);
        return;
    }
    load_game(fen);
    after_analysis_change();
});
$('load-pgn').addEventListener('click', () => {
    const loaded = new Chess();
    try {
        loaded.loadPgn($('pgn').value);
    } catch (error) {
        set_status(`Not a usable PGN: ${error.message}`);
        return;
    }
    const moves = loaded.history();
    while (loaded.undo()) { }
    load_game(loaded.fen(), moves);
    after_analysis_change();
});
$('start-position').addEventListener('click', () => {
    load_game(new Chess().fen());
    after_analysis_change();
});
$('analysis-back').addEventListener('click', () => {
    if (game.undo()) after_analysis_change();
});
$('analysis-flip').addEventListener('click', flip);

// ---------------------------------------------------------------- the two modes

function mode_to(next) {
    if (mode === next) return;
    mode = next;
    $('tab-play').classList.toggle('active', mode === 'play');
    $('tab-analyse').classList.toggle('active', mode === 'analyse');
    $('play-panel').hidden = mode !== 'play';
    $('analyse-panel').hidden = mode !== 'analyse';
    $('eval-bar').style.visibility = mode === 'analyse' ? 'visible' : 'hidden';
    if (mode === 'analyse') {
        // The game stops where it stands and its position is there to analyse.
        if (play.running) end_game('Game left for analysis', '*');
        if (play.thinking) engine.cancel();
        $('fen').value = game.fen();
        set_status(analysis_status());
    } else {
        ++analysis_generation;
        if (analysis.running) engine.cancel();
        analysis.running = false;
        show_analysis_state();
        ground.setAutoShapes([]);
        set_status(play.result_text || 'Press "New game" to play');
    }
    redraw();
}

$('tab-play').addEventListener('click', () => mode_to('play'));
$('tab-analyse').addEventListener('click', () => mode_to('analyse'));

// ---------------------------------------------------------------- start

// What the page and its tests can read of its state.
window.quill_page = {
    state: () => ({
        mode,
        fen: game.fen(),
        start_fen,
        turn: game.turn(),
        moves: game.history(),
        uci_moves: uci_moves(),
        orientation,
        play: {
            human: play.human,
            running: play.running,
            thinking: play.thinking,
            timed: play.timed,
            clock: { w: clock_left('w'), b: clock_left('b') },
            result: play.result,
            result_text: play.result_text,
            errors: play.errors,
            elo: play.elo,
        },
        analysis: {
            running: analysis.running,
            fen: analysis.fen,
            depth: analysis.depth,
            nps: analysis.nps,
            bestmove: analysis.bestmove,
            stop_latency: analysis.stop_latency,
            lines: [...analysis.lines.entries()].map(([multipv, line]) => ({ multipv, ...line })),
        },
        engine: engine?.identity
            ? {
                name: engine.identity.name,
                author: engine.identity.author,
                options: [...engine.identity.options.keys()],
                option_details: Object.fromEntries(engine.identity.options),
                sent: engine.sent.slice(),
                log: engine_log_lines.slice(),
            }
            : null,
    }),
};

function engine_ready() {
    document.body.dataset.engine = 'ready';
    if (mode === 'play' && !play.running && !play.result) set_status('Press "New game" to play');
    // An engine started again in the middle of a game owes its move.
    if (mode === 'play' && play.running && !play.thinking && game.turn() !== play.human) engine_move();
}

setInterval(tick, 100);
redraw();
$('eval-bar').style.visibility = 'hidden';

if (!window.crossOriginIsolated || typeof SharedArrayBuffer !== 'function') {
    $('unsupported').hidden = false;
    $('unsupported').textContent = 'This page needs cross-origin isolation (the headers ' +
        'Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp) ' +
        'to give the engine its input channel; the server that sent it did not send them.';
    $('engine-name').textContent = 'no engine';
} else {
    start_engine();
}
