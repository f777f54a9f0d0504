#include "board/keys.h"

u64 piece_square_key[2][7][64];
std::uint32_t random_state = 1;

std::uint32_t random_draw()
{
    random_state = random_state * 214013u + 2531011u;
    return (random_state >> 16) & 0x7FFF;
}

void init_random_keys()
{
    for (int colour : { black, white })
        for (int type = pawn; type <= king; ++type)
            for (int square = 0; square < 64; ++square) {
                u64 k = random_draw();
                k = (k << 12) ^ random_draw();
                k = (k << 16) ^ random_draw();
                k = (k << 16) ^ random_draw();
                k = (k << 15) ^ random_draw();
                piece_square_key[colour][type][square] = k;
            }
}

void compute_hash_key()
{
    const Board& b = bitboard;
    u64 k = 0;
    for (int s = 0; s < 64; ++s) {
        if (const int t = b.white_name_from_coord[s]; t != 0) k ^= piece_square_key[white][t][s];
        if (const int t = b.black_name_from_coord[s]; t != 0) k ^= piece_square_key[black][t][s];
    }
    if (b.colour_move != 0) k ^= key_white_move;
    if (b.castling_K != 0) k ^= key_castling_K;
    if (b.castling_Q != 0) k ^= key_castling_Q;
    if (b.castling_k != 0) k ^= key_castling_k;
    if (b.castling_q != 0) k ^= key_castling_q;
    if (b.taking_passage_yes != 0) k ^= taking_passage_term(b.taking_passage_x, b.taking_passage_y);
    bitboard.hash_key = k;
}

namespace {

// The rook's squares of a castling move: {from, to}, by mover and side of the board.
constexpr int castling_rook_from(int mover, bool queen_side)
{
    return (mover == white ? 0 : 56) + (queen_side ? 0 : 7);
}
constexpr int castling_rook_to(int mover, bool queen_side)
{
    return (mover == white ? 0 : 56) + (queen_side ? 3 : 5);
}

u64 piece_terms(int m, Move move)
{
    const int o = 1 - m;
    const int captured = move_captured(move);
    const int kind = move_kind(move);
    const int from = move_from(move);
    const int to = move_to(move);
    const int piece = move_piece(move) & 7;
    const auto& K = piece_square_key;

    switch (kind) {
    case quiet:
        return K[m][piece][from] ^ K[m][piece][to];
    case capture:
        return K[m][piece][from] ^ K[m][piece][to] ^ K[o][captured][to];
    case castle_queen_side:
    case castle_king_side: {
        const bool queen_side = kind == castle_queen_side;
        return K[m][piece][from] ^ K[m][piece][to] ^ K[m][rook][castling_rook_from(m, queen_side)]
            ^ K[m][rook][castling_rook_to(m, queen_side)];
    }
    case en_passant: {
        const int victim = m == white ? to - 8 : to + 8;
        return K[m][piece][from] ^ K[m][piece][to] ^ K[o][captured][victim];
    }
    case promote_knight:
    case promote_bishop:
    case promote_rook:
    case promote_queen:
        return K[m][piece][from] ^ K[m][promoted_type(kind)][to];
    case capture_promote_knight:
    case capture_promote_bishop:
    case capture_promote_rook:
    case capture_promote_queen:
        return K[m][piece][from] ^ K[o][captured][to] ^ K[m][promoted_type(kind)][to];
    default:
        return 0;
    }
}

} // namespace

u64 key_after_estimate(std::uint8_t colour, Move move)
{
    return bitboard.hash_key ^ piece_terms(colour != 0 ? white : black, move) ^ key_white_move;
}

void update_hash_key(
    std::uint8_t colour, const Move_list& list, std::uint8_t index, Undo_record saved)
{
    const Board& b = bitboard;
    u64 k = b.hash_key ^ piece_terms(colour != 0 ? white : black, list.move[index]);
    k ^= key_white_move;
    if (b.castling_K != saved.castling_K) k ^= key_castling_K;
    if (b.castling_Q != saved.castling_Q) k ^= key_castling_Q;
    if (b.castling_k != saved.castling_k) k ^= key_castling_k;
    if (b.castling_q != saved.castling_q) k ^= key_castling_q;
    if (saved.taking_passage_yes != 0)
        k ^= taking_passage_term(saved.taking_passage_x, saved.taking_passage_y);
    if (b.taking_passage_yes != 0) k ^= taking_passage_term(b.taking_passage_x, b.taking_passage_y);
    bitboard.hash_key = k;
}
