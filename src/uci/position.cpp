#include "uci/position.h"

#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/game_history.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/side.h"
#include "movegen/generate.h"
#include "uci/options.h"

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

Move text_to_move(const std::string& text)
{
    Move_list list;
    generate_all_moves(list);
    const int found = find_move(list, text);
    if (found == no_move_found) {
        warn_moves_error();
        return no_move;
    }
    const auto index = static_cast<std::uint8_t>(found);
    with_side_to_move(board_thread().bitboard, [&](auto us) { make_move<us>(0, list, index); });
    return list.move[index];
}

void parse_position(const std::string& line)
{
    const bool has_fen = line.compare(0, 12, "position fen") == 0;
    const int half_moves
        = fen_to_bitboard(has_fen ? line : std::string(start_fen_text), engine_options.chess960);

    compute_hash_key();
    reset_game_history(half_moves);

    const std::size_t moves = line.find("moves");
    if (moves == std::string::npos) return;

    // Moves are separated by exactly one blank; a fifth character that is not a blank belongs
    // to the move (the promotion letter).
    for (std::size_t i = moves + 6; i + 3 < line.size(); i += 5) {
        std::string text = line.substr(i, 4);
        if (i + 4 < line.size() && line[i + 4] != ' ') {
            text += line[i + 4];
            ++i;
        }
        const Move move = text_to_move(text);
        compute_hash_key();
        record_game_move(move, board_thread().bitboard.hash_key);
    }
}
