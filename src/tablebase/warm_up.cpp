#include "tablebase/warm_up.h"

#include "movegen/tables.h"

namespace {

Piece_type piece_of(char letter)
{
    switch (letter) {
    case 'K':
        return king;
    case 'Q':
        return queen;
    case 'R':
        return rook;
    case 'B':
        return bishop;
    case 'N':
        return knight;
    default:
        return pawn;
    }
}

// Every square a White piece there could ever capture on, as if the board were empty: a
// placement clear of these leaves White no capture whatever stands between.
u64 reach(Piece_type type, int square)
{
    switch (type) {
    case king:
        return king_attacks[square];
    case queen:
        return rook_lines[square] | bishop_lines[square];
    case rook:
        return rook_lines[square];
    case bishop:
        return bishop_lines[square];
    case knight:
        return knight_attacks[square];
    default:
        return white_pawn_attacks[square];
    }
}

bool pawn_may_stand(Piece_type type, int square)
{
    return type != pawn || (rank_of(square) > 0 && rank_of(square) < 7);
}

void put(Board& board, Colour colour, Piece_type type, int square)
{
    const u64 bit = u64 { 1 } << square;
    (colour == white ? board.white_piece : board.black_piece)[type] |= bit;
    (colour == white ? board.all_white_piece : board.all_black_piece) |= bit;
    board.all_piece |= bit;
}

// Black from h8 downwards, on the first free squares its pieces may stand on.
bool place_black(const std::string& pieces, Board& board)
{
    for (const char letter : pieces) {
        const Piece_type type = piece_of(letter);
        int square = 63;
        while (
            square >= 0 && ((board.all_piece >> square & 1) != 0 || !pawn_may_stand(type, square)))
            --square;
        if (square < 0) return false;
        put(board, black, type, square);
    }
    return true;
}

// White from a1 upwards, on the first free square from which it reaches no Black piece.
bool place_white(const std::string& pieces, Board& board)
{
    for (const char letter : pieces) {
        const Piece_type type = piece_of(letter);
        int square = 0;
        while (square < 64
            && ((board.all_piece >> square & 1) != 0 || !pawn_may_stand(type, square)
                || (reach(type, square) & board.all_black_piece) != 0))
            ++square;
        if (square == 64) return false;
        put(board, white, type, square);
    }
    return true;
}

} // namespace

bool position_of_table(const std::string& name, Board& board)
{
    board = Board {};
    board.colour_move = white;
    const std::size_t v = name.find('v');
    if (v == std::string::npos) return false;
    return place_black(name.substr(v + 1), board) && place_white(name.substr(0, v), board);
}
