#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/move.h"
#include "board/types.h"

enum Wing : std::uint8_t { queen_side = 0, king_side = 1 };

// The wing a castling move (castle_queen_side or castle_king_side) castles on.
constexpr Wing castling_wing(int kind) { return kind == castle_king_side ? king_side : queen_side; }

// Every piece is kept twice: as sets per colour and type, and as a per-square type table.
struct Board {
    u64 all_piece;
    u64 all_white_piece;
    u64 all_black_piece;
    u64 white_piece[7];
    u64 black_piece[7];
    std::uint8_t white_name_from_coord[64];
    std::uint8_t black_name_from_coord[64];
    std::uint8_t colour_move;
    std::uint8_t taking_passage_yes;
    std::uint8_t taking_passage_x;
    std::uint8_t taking_passage_y;
    std::uint8_t castling_Q;
    std::uint8_t castling_K;
    std::uint8_t castling_q;
    std::uint8_t castling_k;
    u64 hash_key;
    std::uint16_t value_white_material;
    std::uint16_t value_black_material;
    u64 saved_enemy_piece;
    // Where castling takes its pieces from, per side (the colour code) and wing: the king's file
    // and the rook's. FEN loading sets them and no move changes them; outside Chess960 they are
    // e, a and h. A right is still only "this side may castle on this wing": its pieces must
    // stand on these files for the move to exist.
    std::uint8_t castling_king_file[2] = { 4, 4 };
    std::uint8_t castling_rook_file[2][2] = { { 0, 7 }, { 0, 7 } };
};

// What a make needs to give back on take-back: the en-passant and castling fields before it.
struct Undo_record {
    std::uint8_t taking_passage_yes;
    std::uint8_t taking_passage_x;
    std::uint8_t taking_passage_y;
    std::uint8_t castling_Q;
    std::uint8_t castling_K;
    std::uint8_t castling_q;
    std::uint8_t castling_k;
};

// What a search thread owns of the board layer. Each thread's whole record (search/
// search_thread.h) extends this one, and every layer reaches its own part through the one
// pointer below.
struct Board_thread {
    Board bitboard {};
    Undo_record undo_stack[ply_slots] {};
};

// The record of the thread that runs: the main thread's from the start, a helper's once the pool
// has started it (search/threads.cpp).
#if defined(__wasm__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A browser engine without threads has the main record alone. A constant pointer lets the
// link-time optimiser put the record's address into every access; a variable one is loaded
// again after each store that might have changed it, which cost WebAssembly about 5 %.
extern Board_thread* const thread_record;
#else
extern constinit thread_local Board_thread* thread_record;
#endif

inline Board_thread& board_thread() { return *thread_record; }

inline constexpr std::array<std::uint16_t, 8> piece_value { 0, 100, 400, 400, 600, 1200, 0, 0 };

inline constexpr const char* start_fen_text
    = "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ";

void reset_bitboard();
// `text` is a whole "position fen ..." command; the FEN starts at index 13. With `chess960` the
// castling field is read in either Chess960 form: Shredder-FEN (the rook's file letter, upper
// case for White) or X-FEN (K, Q, k, q for the outermost rook of the wing, a file letter for an
// inner one); a right whose king or rook is not on the back rank where the letter says is
// dropped. Without it the field is read as in standard chess. Returns the half-move field (0
// when it is missing, not a number, or 1000 or more).
int fen_to_bitboard(std::string text, bool chess960 = false);

// Whether a FEN must be read as Chess960 to mean what it says: its castling field has a file
// letter, or a right whose king is off the e-file or whose rook is off its corner.
bool fen_is_chess960(const std::string& text);

// Move text with castling as the king taking its own rook (e1h1), as Chess960 interfaces read
// and write it; every other move as move_text writes it. The rook's file comes from the board.
Move_text king_takes_rook_text(Move m);
// The square that text names last: the rook's for castling, the move's destination otherwise.
int king_takes_rook_destination(Move m);

// Snapshot of the first 18 board fields, for proving that a search left the board untouched.
struct Test_bitboard {
    u64 test_all_piece;
    u64 test_all_white_piece;
    u64 test_all_black_piece;
    u64 test_white_piece[7];
    u64 test_black_piece[7];
    std::uint8_t test_white_name_from_coord[64];
    std::uint8_t test_black_name_from_coord[64];
    std::uint8_t test_colour_move;
    std::uint8_t test_taking_passage_yes;
    std::uint8_t test_taking_passage_x;
    std::uint8_t test_taking_passage_y;
    std::uint8_t test_castling_Q;
    std::uint8_t test_castling_K;
    std::uint8_t test_castling_q;
    std::uint8_t test_castling_k;
    u64 test_hash_key;
    std::uint16_t test_value_white_material;
    std::uint16_t test_value_black_material;
};

// The first invariant of the board record that does not hold (the sets of each colour and type
// agree with one another and with the square tables, the flags are 0 or 1), or nullptr.
const char* board_fault();
inline bool board_is_ok() { return board_fault() == nullptr; }

void save_test_bitboard(Test_bitboard& snapshot);
// Prints one "white test_..." line per differing field; changes nothing.
void test_bitboard(const Test_bitboard& snapshot);

std::int32_t material_white();
std::int32_t material_black();
// The incremental material fields as one score, White's view: what the search adds to the
// evaluation, which holds no material.
inline std::int32_t material_balance(const Board& b)
{
    return std::int32_t { b.value_white_material } - std::int32_t { b.value_black_material };
}
inline std::int32_t material_balance() { return material_balance(board_thread().bitboard); }
// The incremental material fields, recounted from the pieces; a search starts from them.
void reset_material_values();
