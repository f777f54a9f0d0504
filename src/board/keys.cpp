/*
 * Fills the random piece-square keys and keeps the board's hash key, an XOR of terms for the
 * pieces on their squares, the side to move, the castling rights and the en-passant square.
 * init_random_keys must run first, since until then the table holds zeros. compute_hash_key builds
 * the key from nothing; update_hash_key then changes it move by move, XORing out what went and in
 * what came, and must reach the value a full computation would.
 */
#include "board/keys.h"

#include "board/side.h"

u64 piece_square_key[2][7][64];
std::uint32_t random_state = 1;

// A linear congruential step that wraps at 32 bits; bits 16 to 30 are the draw. From state 1 the
// next state is 2745024, which gives 41.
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
                // Five 15-bit draws are spread over 64 bits: the shifts add up to 59, so the low
                // five bits of the first draw end at the top and its others fall off. The order of
                // loops and draws fixes the keys.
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
    Board& b = board_thread().bitboard;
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
    // Stale coordinates may remain while the flag is 0, so the flag decides.
    if (b.taking_passage_yes != 0) k ^= taking_passage_term(b.taking_passage_x, b.taking_passage_y);
    b.hash_key = k;
}

namespace {

// What the pieces of a move change in the key: the mover's piece leaves its square and arrives
// (promoted, it arrives as the new piece), a captured piece leaves, a castling rook moves.
template <Colour us> u64 piece_terms(const Board& bitboard, Move move)
{
    using S = Side<us>;
    constexpr Colour them = S::them;
    const int captured = move_captured(move);
    const int kind = move_kind(move);
    const int from = move_from(move);
    const int to = move_to(move);
    const int piece = move_piece(move) & 7;
    const auto& own = piece_square_key[us];
    const auto& other = piece_square_key[them];

    switch (kind) {
    case quiet:
        return own[piece][from] ^ own[piece][to];
    case capture:
        return own[piece][from] ^ own[piece][to] ^ other[captured][to];
    // In Chess960 a king or rook may stay on its square; its two terms then cancel.
    case castle_queen_side:
        return own[piece][from] ^ own[piece][to]
            ^ own[rook][castling_rook_square<us>(bitboard, queen_side)]
            ^ own[rook][castled_rook_square<us>(queen_side)];
    case castle_king_side:
        return own[piece][from] ^ own[piece][to]
            ^ own[rook][castling_rook_square<us>(bitboard, king_side)]
            ^ own[rook][castled_rook_square<us>(king_side)];
    // The captured pawn stands one step behind the target: a white pawn taking on d6 lands on 43
    // and removes the pawn on 35.
    case en_passant:
        return own[piece][from] ^ own[piece][to] ^ other[captured][to - S::forward];
    case promote_knight:
    case promote_bishop:
    case promote_rook:
    case promote_queen:
        return own[piece][from] ^ own[promoted_type(kind)][to];
    case capture_promote_knight:
    case capture_promote_bishop:
    case capture_promote_rook:
    case capture_promote_queen:
        return own[piece][from] ^ other[captured][to] ^ own[promoted_type(kind)][to];
    default:
        return 0;
    }
}

u64 piece_terms(const Board& b, std::uint8_t colour, Move move)
{
    return colour != 0 ? piece_terms<white>(b, move) : piece_terms<black>(b, move);
}

} // namespace

u64 key_after_estimate(std::uint8_t colour, Move move)
{
    const Board& b = board_thread().bitboard;
    // The same constant is XORed whichever side moves, as it is present on White's turn and absent
    // on Black's.
    return b.hash_key ^ piece_terms(b, colour, move) ^ key_white_move;
}

void update_hash_key(
    std::uint8_t colour, const Move_list& list, std::uint8_t index, Undo_record saved)
{
    Board& b = board_thread().bitboard;
    u64 k = b.hash_key ^ piece_terms(b, colour, list.move[index]);
    k ^= key_white_move;
    // Compares the board after the move with the record from before it, so a castling term is
    // XORed only where a right changed. The old en-passant term goes out and the new one comes in.
    if (b.castling_K != saved.castling_K) k ^= key_castling_K;
    if (b.castling_Q != saved.castling_Q) k ^= key_castling_Q;
    if (b.castling_k != saved.castling_k) k ^= key_castling_k;
    if (b.castling_q != saved.castling_q) k ^= key_castling_q;
    if (saved.taking_passage_yes != 0)
        k ^= taking_passage_term(saved.taking_passage_x, saved.taking_passage_y);
    if (b.taking_passage_yes != 0) k ^= taking_passage_term(b.taking_passage_x, b.taking_passage_y);
    b.hash_key = k;
}
