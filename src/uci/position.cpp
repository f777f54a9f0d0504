#include "uci/position.h"

#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "movegen/generate.h"
#include "tablebase/fifty_move_clock.h"
#include "uci/options.h"

u64 history_keys[history_size];
std::uint16_t history_count;

namespace {

constexpr int no_square = -1;

int square_from_text(char file, char rank)
{
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return no_square;
    return 8 * (rank - '1') + (file - 'a');
}

void warn_moves_error() { std::fputs("WARNING ! moves error\n", stdout); }

// The generator writes the four promotions of one pawn move together, queen first, so a letter
// names an entry at a fixed distance from the first match. That entry is only taken when it
// really is the named promotion of the same squares; anything else would play a neighbour.
int promotion_offset(char letter, int& promoted)
{
    switch (letter) {
    case 'r':
        promoted = rook;
        return 1;
    case 'b':
        promoted = bishop;
        return 2;
    case 'n':
        promoted = knight;
        return 3;
    default:
        return -1;
    }
}

bool is_promotion_to(Move m, int promoted)
{
    const int kind = move_kind(m);
    return is_promotion(kind) && promoted_type(kind) == promoted;
}

// When the game is longer than the array, the oldest key leaves so that the current position
// stays at the last index and the most recent positions stay in order below it.
void record_key(int moves_played)
{
    Board& bitboard = board_thread().bitboard;
    if (moves_played < history_size) {
        history_keys[moves_played] = bitboard.hash_key;
        history_count = static_cast<std::uint16_t>(moves_played);
        return;
    }
    std::memmove(history_keys, history_keys + 1, (history_size - 1) * sizeof(u64));
    history_keys[history_size - 1] = bitboard.hash_key;
    history_count = history_size - 1;
}

// The square the text of a move names last: the rook's for castling read as the king taking it.
int named_destination(Move m)
{
    return engine_options.chess960 ? king_takes_rook_destination(m) : move_to(m);
}

} // namespace

Move_text uci_move_text(Move m)
{
    return engine_options.chess960 ? king_takes_rook_text(m) : move_text(m);
}

int find_move(const Move_list& list, const std::string& text)
{
    if (text.size() < 4) return no_move_found;
    const int from = square_from_text(text[0], text[1]);
    const int to = square_from_text(text[2], text[3]);
    if (from == no_square || to == no_square) return no_move_found;

    int found = no_move_found;
    for (int i = 0; i < list.move_count; ++i) {
        if (move_from(list.move[i]) == from && named_destination(list.move[i]) == to) {
            found = i;
            break;
        }
    }
    if (found == no_move_found || text.size() < 5 || text[4] == 'q') return found;

    int promoted = no_piece;
    const int offset = promotion_offset(text[4], promoted);
    if (offset < 0 || found + offset >= list.move_count) return no_move_found;
    const Move m = list.move[found + offset];
    if (move_from(m) != from || move_to(m) != to || !is_promotion_to(m, promoted))
        return no_move_found;
    return found + offset;
}

void text_to_move(const std::string& text)
{
    Board& bitboard = board_thread().bitboard;
    Move_list list;
    generate_all_moves(list);
    const int found = find_move(list, text);
    if (found == no_move_found) return warn_moves_error();
    const auto index = static_cast<std::uint8_t>(found);
    count_move_on_fifty_move_clock(list.move[index]);
    if (bitboard.colour_move == white)
        make_move_white(0, list, index);
    else
        make_move_black(0, list, index);
}

void reset_game_history()
{
    Board& bitboard = board_thread().bitboard;
    for (int i = 0; i < history_size; ++i) history_keys[i] = static_cast<u64>(i);
    history_keys[0] = bitboard.hash_key;
    history_count = 0;
}

void parse_position(const std::string& line)
{
    const bool has_fen = line.compare(0, 12, "position fen") == 0;
    fen_to_bitboard(has_fen ? line : std::string(start_fen_text), engine_options.chess960);

    compute_hash_key();
    reset_game_history();
    start_fifty_move_clock(line);

    const std::size_t moves = line.find("moves");
    if (moves == std::string::npos) return;

    // Moves are separated by exactly one blank; a fifth character that is not a blank belongs
    // to the move (the promotion letter).
    int played = 0;
    for (std::size_t i = moves + 6; i + 3 < line.size(); i += 5) {
        std::string text = line.substr(i, 4);
        if (i + 4 < line.size() && line[i + 4] != ' ') {
            text += line[i + 4];
            ++i;
        }
        text_to_move(text);
        ++played;
        compute_hash_key();
        record_key(played);
    }
}
