// @ts-check
// The rules of chess for the page, on chessops: the one module that knows that library. A game
// is a start position and the moves since, each kept with its SAN and the position it leads to,
// so the page can show any point of it and send the engine "position ... moves ...".
//
// Castling has two spellings. chessops (and Chess960 engines) move the king onto its own rook;
// standard UCI and chessground move it two squares. A move is kept in chessops' form and
// written for the engine in the form the game's variant uses.
import { Chess, castlingSide, normalizeMove } from 'chessops/chess';
import { chessgroundDests } from 'chessops/compat';
import { INITIAL_FEN, makeFen, parseFen } from 'chessops/fen';
import { parsePgn, startingPosition } from 'chessops/pgn';
import { makeSan, parseSan } from 'chessops/san';
import { Material } from 'chessops/setup';
import { SquareSet } from 'chessops/squareSet';
import { kingCastlesTo, makeSquare, parseSquare, parseUci } from 'chessops/util';

/** @typedef {import('chessops').NormalMove} Move */
/** @typedef {'w' | 'b'} Colour */
/**
 * @typedef {object} Played
 * @property {Move} move       the move in chessops' form
 * @property {string} uci      as the engine reads and writes it in this game's variant
 * @property {string} san
 * @property {[string, string]} squares  from and to as the board shows them
 * @property {Chess} after     the position it leads to
 */

export const standard_fen = INITIAL_FEN;
const roles = /** @type {const} */ ({ q: 'queen', r: 'rook', b: 'bishop', n: 'knight' });

/** @param {Chess} position @returns {Colour} */
const colour_of = (position) => (position.turn === 'white' ? 'w' : 'b');

/** @param {Chess} position */
export const fen_of = (position) => makeFen(position.toSetup());

// The position without its move counters: what must recur for a repetition, and what a table of
// openings is keyed by.
/** @param {Chess} position */
export const repetition_key = (position) => fen_of(position).split(' ').slice(0, 4).join(' ');

// A FEN the rules accept, or the reason it is not one.
/** @param {string} fen @returns {{ position: Chess } | { error: string }} */
export function read_fen(fen) {
    const setup = parseFen(fen.trim());
    if (setup.isErr) return { error: fen_error(setup.error.message) };
    const position = Chess.fromSetup(setup.value);
    if (position.isErr) return { error: fen_error(position.error.message) };
    return { position: position.value };
}

/** @param {string} code */
function fen_error(code) {
    const reasons = {
        ERR_FEN: 'it has not the six fields of a FEN',
        ERR_BOARD: 'the board field is not eight ranks of pieces',
        ERR_TURN: 'the side to move is not w or b',
        ERR_CASTLING: 'the castling rights do not match the kings and rooks',
        ERR_EP_SQUARE: 'the en passant square is not one',
        ERR_HALFMOVES: 'the halfmove clock is not a number',
        ERR_FULLMOVES: 'the move number is not a number',
        ERR_KINGS: 'each side needs exactly one king',
        ERR_OPPOSITE_CHECK: 'the side not to move is in check',
        ERR_PAWNS_ON_BACKRANK: 'a pawn stands on the first or last rank',
        ERR_EMPTY: 'the board is empty',
    };
    return /** @type {Record<string, string>} */ (reasons)[code] ?? code;
}

// Castling that standard chess cannot have: a king or a castling rook off its usual square.
/** @param {Chess} position */
export function needs_chess960(position) {
    for (const colour of /** @type {const} */ (['white', 'black'])) {
        const rooks = position.castles.rook[colour];
        if (rooks.a === undefined && rooks.h === undefined) continue;
        const home = colour === 'white' ? 0 : 56;
        if (position.board.kingOf(colour) !== home + 4) return true;
        if (rooks.a !== undefined && rooks.a !== home) return true;
        if (rooks.h !== undefined && rooks.h !== home + 7) return true;
    }
    return false;
}

// The Chess960 start numbered 0-959 (518 is the standard one), by the usual numbering: the
// number picks the light bishop, the dark bishop, the queen and the knights in turn, and the
// rooks and king take the three squares left, king in the middle.
/** @param {number} number */
export function chess960_fen(number) {
    if (!Number.isInteger(number) || number < 0 || number > 959)
        throw new RangeError(`no Chess960 start ${number}`);
    /** @type {(string | null)[]} */
    const rank = Array(8).fill(null);
    let n = number;
    rank[2 * (n % 4) + 1] = 'b';
    n = Math.floor(n / 4);
    rank[2 * (n % 4)] = 'b';
    n = Math.floor(n / 4);
    const free = () => rank.flatMap((piece, file) => (piece ? [] : [file]));
    rank[free()[n % 6]] = 'q';
    n = Math.floor(n / 6);
    const knights = [
        [0, 1],
        [0, 2],
        [0, 3],
        [0, 4],
        [1, 2],
        [1, 3],
        [1, 4],
        [2, 3],
        [2, 4],
        [3, 4],
    ][n];
    const before_knights = free();
    for (const index of knights) rank[before_knights[index]] = 'n';
    const [a, k, h] = free();
    rank[a] = 'r';
    rank[k] = 'k';
    rank[h] = 'r';
    const back = rank.join('');
    return `${back}/pppppppp/8/8/8/8/PPPPPPPP/${back.toUpperCase()} w KQkq - 0 1`;
}

export class Game {
    /** @param {Chess} start @param {boolean} [chess960] */
    constructor(start, chess960 = false) {
        this.start = start;
        this.chess960 = chess960 || needs_chess960(start);
        /** @type {Played[]} */
        this.moves = [];
        /** @type {Record<string, string>} the tags of a game read from PGN: its players, event... */
        this.headers = {};
        /** the result a PGN gave the game, which may end by resignation or agreement */
        this.declared = '*';
    }

    static standard() {
        return new Game(Chess.default());
    }

    /** @param {string} fen @param {boolean} [chess960] @returns {{ game: Game } | { error: string }} */
    static from_fen(fen, chess960 = false) {
        const read = read_fen(fen);
        if ('error' in read) return read;
        return { game: new Game(read.position, chess960) };
    }

    // The main line of the first game in the text; a move the rules refuse is an error, named.
    /** @param {string} text @returns {{ game: Game, headers: Map<string, string> } | { error: string }} */
    static from_pgn(text) {
        let games;
        try {
            games = parsePgn(text);
        } catch (error) {
            return { error: String(error instanceof Error ? error.message : error) };
        }
        const parsed = games[0];
        if (!parsed) return { error: 'it holds no game' };
        return game_from_parsed(parsed);
    }

    get position() {
        return this.position_at(this.moves.length);
    }

    /** @param {number} ply */
    position_at(ply) {
        return ply === 0 ? this.start : this.moves[ply - 1].after;
    }

    fen() {
        return fen_of(this.position);
    }

    /** @param {number} ply */
    fen_at(ply) {
        return fen_of(this.position_at(ply));
    }

    start_fen() {
        return fen_of(this.start);
    }

    /** @returns {Colour} */
    turn() {
        return colour_of(this.position);
    }

    /** @param {number} ply */
    turn_at(ply) {
        return colour_of(this.position_at(ply));
    }

    // The moves as the engine reads them, and the command that sends the game so far.
    /** @param {number} [ply] the moves up to this one */
    position_command(ply = this.moves.length) {
        const moves = this.moves.slice(0, ply).map((played) => played.uci);
        const start =
            !this.chess960 && this.start_fen() === standard_fen
                ? 'startpos'
                : `fen ${this.start_fen()}`;
        return `position ${start}${moves.length ? ' moves ' + moves.join(' ') : ''}`;
    }

    /** @param {Chess} position @param {Move} move */
    uci_of(position, move) {
        const side = castlingSide(position, move);
        const to = side && !this.chess960 ? kingCastlesTo(position.turn, side) : move.to;
        const promotion = move.promotion
            ? move.promotion === 'knight'
                ? 'n'
                : move.promotion[0]
            : '';
        return makeSquare(move.from) + makeSquare(to) + promotion;
    }

    /** @param {Chess} position @param {Move} move @returns {[string, string]} */
    board_squares(position, move) {
        return [makeSquare(move.from), this.uci_of(position, move).slice(2, 4)];
    }

    // The board's destinations for chessground: in a Chess960 game the king may go onto its
    // rook or to the square castling puts it on, unless that square is an ordinary move.
    dests() {
        const position = this.position;
        /** @type {Map<import('chessops').SquareName, import('chessops').SquareName[]>} */
        const dests = chessgroundDests(position, { chess960: this.chess960 });
        if (!this.chess960) return dests;
        const king = position.board.kingOf(position.turn);
        if (king === undefined) return dests;
        const list = dests.get(makeSquare(king)) ?? [];
        for (const side of /** @type {const} */ (['a', 'h'])) {
            const rook = position.castles.rook[position.turn][side];
            const to = makeSquare(kingCastlesTo(position.turn, side));
            if (
                rook !== undefined &&
                position.isLegal({ from: king, to: rook }) &&
                !list.includes(to) &&
                kingCastlesTo(position.turn, side) !== king
            )
                list.push(to);
        }
        return dests;
    }

    /** @param {string} from @param {string} to */
    is_promotion(from, to) {
        const piece = this.position.board.get(/** @type {number} */ (parseSquare(from)));
        return piece?.role === 'pawn' && (to[1] === '8' || to[1] === '1');
    }

    // A move from the board's squares (a king sent to its castling square castles), or null.
    /** @param {string} from @param {string} to @param {string} [promotion] q, r, b or n */
    move_from_squares(from, to, promotion) {
        const position = this.position;
        const origin = parseSquare(from);
        const target = parseSquare(to);
        if (origin === undefined || target === undefined) return null;
        const role = promotion ? roles[/** @type {keyof typeof roles} */ (promotion)] : undefined;
        /** @type {Move} */
        const move = role
            ? { from: origin, to: target, promotion: role }
            : { from: origin, to: target };
        // A king two squares along is castling, which chessops takes either way: kept as king
        // onto rook, the one spelling the rest of the page (and a Chess960 engine) reads.
        if (position.isLegal(move)) return /** @type {Move} */ (normalizeMove(position, move));
        if (origin !== position.board.kingOf(position.turn)) return null;
        for (const side of /** @type {const} */ (['a', 'h'])) {
            const rook = position.castles.rook[position.turn][side];
            if (
                rook !== undefined &&
                kingCastlesTo(position.turn, side) === target &&
                position.isLegal({ from: origin, to: rook })
            )
                return { from: origin, to: rook };
        }
        return null;
    }

    // A move as an engine writes it, in either castling spelling, or null when it is not legal.
    /** @param {string} uci @param {number} [ply] the position it is played in */
    move_from_uci(uci, ply = this.moves.length) {
        const position = this.position_at(ply);
        const parsed = parseUci(uci);
        if (!parsed || !('from' in parsed)) return null;
        const move = normalizeMove(position, parsed);
        return 'from' in move && position.isLegal(move) ? move : null;
    }

    // A move typed by a person, in SAN ("Nf3", "exd5", "O-O") or as an engine writes it
    // ("g1f3"), or null when it is not legal.
    /** @param {string} text @param {number} [ply] the position it is played in */
    move_from_text(text, ply = this.moves.length) {
        const typed = text.trim().replace(/[!?]+$/, '');
        const position = this.position_at(ply);
        const san = parseSan(position, typed.replace(/0/g, 'O'));
        if (san && 'from' in san) return /** @type {Move} */ (normalizeMove(position, san));
        return this.move_from_uci(typed.toLowerCase(), ply);
    }

    // Plays a legal move (from move_from_squares or move_from_uci) and returns its record.
    /** @param {Move} move */
    play(move) {
        const before = this.position;
        const after = before.clone();
        const san = makeSan(before, move);
        after.play(move);
        /** @type {Played} */
        const played = {
            move,
            uci: this.uci_of(before, move),
            san,
            squares: this.board_squares(before, move),
            after,
        };
        this.moves.push(played);
        this.declared = '*';
        return played;
    }

    undo() {
        this.declared = '*';
        return this.moves.pop() ?? null;
    }

    /** @param {number} ply keeps the moves before it */
    truncate(ply) {
        if (ply < this.moves.length) this.declared = '*';
        this.moves.length = Math.min(this.moves.length, ply);
    }

    copy() {
        const game = new Game(this.start, this.chess960);
        game.moves = this.moves.slice();
        game.headers = { ...this.headers };
        game.declared = this.declared;
        return game;
    }

    // The result the rules give at a point of the game, or null while it goes on.
    /** @param {number} [ply] @returns {{ text: string, score: string, winner?: Colour } | null} */
    result(ply = this.moves.length) {
        const position = this.position_at(ply);
        if (position.isCheckmate()) {
            const winner = colour_of(position) === 'w' ? 'b' : 'w';
            return {
                text: `Checkmate: ${colour_name[winner]} wins`,
                score: winner === 'w' ? '1-0' : '0-1',
                winner,
            };
        }
        if (position.isStalemate()) return { text: 'Stalemate: draw', score: '1/2-1/2' };
        if (position.isInsufficientMaterial())
            return { text: 'Insufficient material: draw', score: '1/2-1/2' };
        if (this.repetitions(ply) >= 3)
            return { text: 'Threefold repetition: draw', score: '1/2-1/2' };
        if (position.halfmoves >= 100)
            return { text: 'Fifty moves without a capture or pawn move: draw', score: '1/2-1/2' };
        return null;
    }

    // How often the position at ply has stood on the board up to then, itself included.
    /** @param {number} ply */
    repetitions(ply) {
        const key = repetition_key(this.position_at(ply));
        let count = 0;
        for (let i = ply; i >= 0; --i) {
            const position = this.position_at(i);
            if (repetition_key(position) === key) ++count;
            if (position.halfmoves === 0) break; // nothing before a capture or pawn move recurs
        }
        return count;
    }

    /** @param {Colour} colour */
    has_only_king(colour) {
        const position = this.position;
        return position.board[colour === 'w' ? 'white' : 'black'].size() === 1;
    }

    // The game as PGN. annotate(ply) gives the symbol and comment of the move that leads to
    // ply, if any.
    /**
     * @param {{ headers?: Record<string, string>, result?: string, roster?: boolean,
     *           annotate?: (ply: number) => { symbol?: string, comment?: string } }} [options]
     *   roster: false leaves out the seven tags that say nothing here, for a short link
     */
    pgn({ headers = {}, result = '*', roster = true, annotate } = {}) {
        /** @type {Record<string, string>} */
        const tags = roster
            ? {
                  Event: '?',
                  Site: '?',
                  Date: '????.??.??',
                  Round: '?',
                  White: '?',
                  Black: '?',
                  ...this.headers,
                  ...headers,
                  Result: result,
              }
            : { ...headers };
        if (this.chess960) tags.Variant = 'Chess960';
        if (this.chess960 || this.start_fen() !== standard_fen) {
            tags.SetUp = '1';
            tags.FEN = this.start_fen();
        }
        const escape = (/** @type {string} */ value) =>
            value.replace(/\\/g, '\\\\').replace(/"/g, '\\"');
        const head = Object.entries(tags)
            .map(([name, value]) => `[${name} "${escape(value)}"]`)
            .join('\n');
        /** @type {string[]} */
        const tokens = [];
        this.moves.forEach((played, i) => {
            const position = this.position_at(i);
            const number = position.fullmoves;
            if (position.turn === 'white') tokens.push(`${number}.`);
            else if (i === 0 || tokens.at(-1)?.endsWith('}')) tokens.push(`${number}...`);
            const note = annotate?.(i + 1) ?? {};
            tokens.push(played.san + (note.symbol ?? ''));
            if (note.comment) tokens.push(`{ ${note.comment.replace(/[{}]/g, '')} }`);
        });
        tokens.push(result);
        return head ? `${head}\n\n${wrap(tokens, 79)}\n` : `${wrap(tokens, 79)}\n`;
    }
}

// A game as chessops' PGN reader gives it: its main line and tags, or why it is not usable.
/** @param {import('chessops/pgn').Game<import('chessops/pgn').PgnNodeData>} parsed @returns {{ game: Game, headers: Map<string, string> } | { error: string }} */
function game_from_parsed(parsed) {
    const variant = (parsed.headers.get('Variant') ?? '').toLowerCase();
    const chess960 = /960|fischer/.test(variant);
    const start = startingPosition(parsed.headers);
    if (start.isErr)
        return { error: `its start position is not usable: ${fen_error(start.error.message)}` };
    if (start.value.rules !== 'chess') return { error: `its variant (${variant}) is not chess` };
    const game = new Game(/** @type {Chess} */ (start.value), chess960);
    let ply = 0;
    for (const node of parsed.moves.mainline()) {
        const move = parseSan(game.position, node.san);
        if (!move || !('from' in move)) {
            const number = Math.floor(ply / 2) + game.start.fullmoves;
            return {
                error: `move ${number}${game.turn() === 'w' ? '.' : '…'} ${node.san} is not legal there`,
            };
        }
        game.play(move);
        ++ply;
    }
    for (const [name, value] of parsed.headers)
        if (!['FEN', 'SetUp', 'Variant', 'Result'].includes(name)) game.headers[name] = value;
    game.declared = parsed.headers.get('Result') ?? '*';
    return { game, headers: parsed.headers };
}

// Every game of a PGN text, in order, each read or with the reason it cannot be, so that one
// broken game costs only itself.
/** @param {string} text @returns {({ game: Game, headers: Map<string, string> } | { error: string, headers: Map<string, string> })[]} */
export function read_games(text) {
    let games;
    try {
        games = parsePgn(text);
    } catch (error) {
        return [
            { error: String(error instanceof Error ? error.message : error), headers: new Map() },
        ];
    }
    return games.map((parsed) => {
        const read = game_from_parsed(parsed);
        return 'error' in read ? { error: read.error, headers: parsed.headers } : read;
    });
}

/** @param {string[]} tokens @param {number} width */
function wrap(tokens, width) {
    /** @type {string[]} */
    const lines = [];
    let line = '';
    for (const token of tokens) {
        if (line && line.length + 1 + token.length > width) {
            lines.push(line);
            line = token;
        } else {
            line = line ? `${line} ${token}` : token;
        }
    }
    if (line) lines.push(line);
    return lines.join('\n');
}

/** @type {Record<Colour, string>} */
export const colour_name = { w: 'White', b: 'Black' };

// Moves in SAN with their numbers, from a position's move number and side to move:
// "8. Bd3 dxc4 9. Bxc4", or "8… dxc4 9. Bxc4" from Black's turn; compact, as a sentence
// writes them: "8.Bd3 dxc4 9.Bxc4", "8...dxc4 9.Bxc4".
/** @param {string[]} sans @param {number} fullmoves @param {Colour} turn @param {boolean} [compact] */
export function numbered(sans, fullmoves, turn, compact = false) {
    const [after_white, after_black] = compact ? ['.', '...'] : ['. ', '… '];
    let number = fullmoves;
    let white = turn === 'w';
    return sans.map((san, i) => {
        const text = white
            ? `${number}${after_white}${san}`
            : i === 0
              ? `${number}${after_black}${san}`
              : san;
        if (!white) ++number;
        white = !white;
        return text;
    });
}

// An engine's line from a point of a game, as a game of its own from there, up to the line's
// first move the rules refuse.
/** @param {Game} game @param {number} ply @param {string[]} pv */
export function play_line(game, ply, pv) {
    const line = new Game(game.position_at(ply), game.chess960);
    for (const uci of pv) {
        const move = line.move_from_uci(uci);
        if (!move) break;
        line.play(move);
    }
    return line;
}

// A line's moves, numbered, from its start.
/** @param {Game} line @param {boolean} [compact] */
export function line_labels(line, compact = false) {
    return numbered(
        line.moves.map((played) => played.san),
        line.start.fullmoves,
        colour_of(line.start),
        compact,
    );
}

// An engine's line from a position, in numbered SAN.
/** @param {Game} game @param {number} ply @param {string[]} pv */
export function san_line(game, ply, pv) {
    return line_labels(play_line(game, ply, pv)).join(' ');
}

// The legal captures on a square, the least valuable piece first: who can take back there.
/** @param {Game} game @param {string} square */
export function captures_on(game, square) {
    const position = game.position;
    const target = /** @type {number} */ (parseSquare(square));
    if (!position.board.has(target)) return [];
    const order = ['pawn', 'knight', 'bishop', 'rook', 'queen', 'king'];
    /** @type {Move[]} */
    const moves = [];
    for (const from of position.board[position.turn])
        if (position.dests(from).has(target)) moves.push({ from, to: target });
    const rank = (/** @type {Move} */ move) =>
        order.indexOf(position.board.getRole(move.from) ?? 'king');
    return moves.sort((a, b) => rank(a) - rank(b));
}

/** @typedef {'pawn' | 'knight' | 'bishop' | 'rook' | 'queen'} Role */
/** @type {Role[]} */
export const material_roles = ['queen', 'rook', 'bishop', 'knight', 'pawn'];

// Each side's pieces counted by kind, as the page's colours name the sides.
/** @typedef {import('chessops/setup').MaterialSide} Side_material */
/** @param {Chess} position @returns {Record<Colour, Side_material>} */
export function material(position) {
    const counts = Material.fromBoard(position.board);
    return { w: counts.white, b: counts.black };
}

// What the phase of a game is told by: the queens, rooks, bishops and knights on the board, and
// each side's own pieces on its first rank.
/** @param {Chess} position @returns {{ minor_major: number, back_rank: Record<Colour, number> }} */
export function piece_counts(position) {
    const board = position.board;
    const minor_major = board.queen
        .union(board.rook)
        .union(board.bishop)
        .union(board.knight)
        .size();
    const first_rank = (/** @type {'white' | 'black'} */ colour) =>
        board[colour].intersect(SquareSet.backrank(colour)).size();
    return { minor_major, back_rank: { w: first_rank('white'), b: first_rank('black') } };
}
