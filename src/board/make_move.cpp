#include "board/make_move.h"

#include <cassert>

#include "board/board.h"
#include "board/side.h"

namespace {

constexpr u64 bit(int square) { return u64 { 1 } << square; }

template <Colour side> void toggle(int type, int square)
{
    Side<side>::all() ^= bit(square);
    Side<side>::pieces()[type] ^= bit(square);
}

// Moves the own piece standing on `from` to `to` in both representations; returns its type.
template <Colour us> int shift_piece(int from, int to)
{
    std::uint8_t* names = Side<us>::names();
    const int t = names[from];
    toggle<us>(t, from);
    names[to] = static_cast<std::uint8_t>(t);
    toggle<us>(t, to);
    names[from] = 0;
    return t;
}

template <Colour side> void remove_piece(int square)
{
    using S = Side<side>;
    const int u = S::names()[square];
    toggle<side>(u, square);
    S::names()[square] = 0;
    S::material() -= piece_value[u];
}

template <Colour side> void restore_piece(int type, int square)
{
    using S = Side<side>;
    S::names()[square] = static_cast<std::uint8_t>(type);
    toggle<side>(type, square);
    S::material() += piece_value[type];
}

template <Colour us> void own_rook_or_king_moved(int type, int from)
{
    using S = Side<us>;
    if (type == king) {
        S::castling_queen() = 0;
        S::castling_king() = 0;
    } else if (type == rook) {
        if (from == castling_rook_square<us>(queen_side)) S::castling_queen() = 0;
        if (from == castling_rook_square<us>(king_side)) S::castling_king() = 0;
    }
}

template <Colour us> void their_rook_taken(int captured, int to)
{
    using T = Side<opposite(us)>;
    if (captured != rook) return;
    if (to == castling_rook_square<opposite(us)>(queen_side)) T::castling_queen() = 0;
    if (to == castling_rook_square<opposite(us)>(king_side)) T::castling_king() = 0;
}

// King and rook both leave before either lands: in Chess960 one may land where the other
// stood, or stay where it is.
template <Colour us>
void move_castling_pieces(int king_from, int king_to, int rook_from, int rook_to)
{
    std::uint8_t* names = Side<us>::names();
    toggle<us>(king, king_from);
    toggle<us>(rook, rook_from);
    names[king_from] = 0;
    names[rook_from] = 0;
    names[king_to] = king;
    names[rook_to] = rook;
    toggle<us>(king, king_to);
    toggle<us>(rook, rook_to);
}

void record_undo(std::uint8_t ply)
{
    Board_thread& thread = board_thread();
    Board& bitboard = thread.bitboard;
    const Board& b = bitboard;
    thread.undo_stack[ply] = { b.taking_passage_yes, b.taking_passage_x, b.taking_passage_y,
        b.castling_Q, b.castling_K, b.castling_q, b.castling_k };
}

template <Colour us> void play(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    Board& bitboard = board_thread().bitboard;
    using S = Side<us>;
    const Move move = list.move[index];
    const int captured = move_captured(move);
    const int kind = move_kind(move);
    const int from = move_from(move);
    const int to = move_to(move);

    record_undo(ply);
    bitboard.colour_move = S::them;
    bitboard.taking_passage_yes = 0;

    switch (kind) {
    case quiet: {
        const int t = shift_piece<us>(from, to);
        if (t == pawn && to - from == 2 * S::forward) {
            const int passed = from + S::forward;
            bitboard.taking_passage_yes = 1;
            bitboard.taking_passage_x = static_cast<std::uint8_t>(passed % 8);
            bitboard.taking_passage_y = static_cast<std::uint8_t>(passed / 8);
        }
        own_rook_or_king_moved<us>(t, from);
        break;
    }
    case capture: {
        remove_piece<S::them>(to);
        const int t = shift_piece<us>(from, to);
        own_rook_or_king_moved<us>(t, from);
        their_rook_taken<us>(captured, to);
        break;
    }
    case castle_queen_side:
    case castle_king_side: {
        const Wing wing = castling_wing(kind);
        move_castling_pieces<us>(
            from, to, castling_rook_square<us>(wing), castled_rook_square<us>(wing));
        S::castling_queen() = 0;
        S::castling_king() = 0;
        break;
    }
    case en_passant: {
        shift_piece<us>(from, to);
        remove_piece<S::them>(to - S::forward);
        break;
    }
    case promote_knight:
    case promote_bishop:
    case promote_rook:
    case promote_queen: {
        const int promoted = promoted_type(kind);
        toggle<us>(pawn, from);
        S::names()[from] = 0;
        S::names()[to] = static_cast<std::uint8_t>(promoted);
        toggle<us>(promoted, to);
        S::material() += piece_value[promoted] - piece_value[pawn];
        break;
    }
    case capture_promote_knight:
    case capture_promote_bishop:
    case capture_promote_rook:
    case capture_promote_queen: {
        const int promoted = promoted_type(kind);
        toggle<us>(pawn, from);
        remove_piece<S::them>(to);
        S::material() += piece_value[promoted] - piece_value[pawn];
        S::names()[to] = static_cast<std::uint8_t>(promoted);
        toggle<us>(promoted, to);
        S::names()[from] = 0;
        their_rook_taken<us>(captured, to);
        break;
    }
    default:
        return;
    }
    bitboard.all_piece = bitboard.all_white_piece | bitboard.all_black_piece;
}

template <Colour us> void restore_own_rights(const Undo_record& r)
{
    using S = Side<us>;
    S::castling_queen() = S::castling_queen(r);
    S::castling_king() = S::castling_king(r);
}

template <Colour us> void restore_rights_after_piece(int type, int from, const Undo_record& r)
{
    using S = Side<us>;
    if (type == king) {
        restore_own_rights<us>(r);
    } else if (type == rook) {
        if (from == castling_rook_square<us>(queen_side))
            S::castling_queen() = S::castling_queen(r);
        if (from == castling_rook_square<us>(king_side)) S::castling_king() = S::castling_king(r);
    }
}

template <Colour us> void restore_their_rook_right(int captured, int to, const Undo_record& r)
{
    using T = Side<opposite(us)>;
    if (captured != rook) return;
    if (to == castling_rook_square<opposite(us)>(queen_side))
        T::castling_queen() = T::castling_queen(r);
    if (to == castling_rook_square<opposite(us)>(king_side))
        T::castling_king() = T::castling_king(r);
}

template <Colour us> void take_back_promotion(int from, int to)
{
    using S = Side<us>;
    const int t = S::names()[to];
    toggle<us>(t, to);
    S::material() += piece_value[pawn] - piece_value[t];
    S::names()[from] = pawn;
    S::names()[to] = 0;
    toggle<us>(pawn, from);
}

template <Colour us> void take_back(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    Board_thread& thread = board_thread();
    Board& bitboard = thread.bitboard;
    using S = Side<us>;
    const Move move = list.move[index];
    const int v = move_captured(move);
    const int kind = move_kind(move);
    const int from = move_from(move);
    const int to = move_to(move);
    const Undo_record& r = thread.undo_stack[ply];

    bitboard.taking_passage_yes = r.taking_passage_yes;
    bitboard.colour_move = us;

    switch (kind) {
    case quiet: {
        const int t = S::names()[to];
        if (t == pawn && to - from == 2 * S::forward) {
            bitboard.taking_passage_x = r.taking_passage_x;
            bitboard.taking_passage_y = r.taking_passage_y;
        }
        restore_rights_after_piece<us>(t, from, r);
        shift_piece<us>(to, from);
        break;
    }
    case capture: {
        restore_rights_after_piece<us>(S::names()[to], from, r);
        restore_their_rook_right<us>(v, to, r);
        shift_piece<us>(to, from);
        restore_piece<S::them>(v, to);
        break;
    }
    case castle_queen_side:
    case castle_king_side: {
        restore_own_rights<us>(r);
        const Wing wing = castling_wing(kind);
        move_castling_pieces<us>(
            to, from, castled_rook_square<us>(wing), castling_rook_square<us>(wing));
        break;
    }
    case en_passant:
        shift_piece<us>(to, from);
        restore_piece<S::them>(v, to - S::forward);
        break;
    case promote_knight:
    case promote_bishop:
    case promote_rook:
    case promote_queen:
        take_back_promotion<us>(from, to);
        break;
    case capture_promote_knight:
    case capture_promote_bishop:
    case capture_promote_rook:
    case capture_promote_queen:
        restore_their_rook_right<us>(v, to, r);
        take_back_promotion<us>(from, to);
        restore_piece<S::them>(v, to);
        break;
    default:
        return;
    }
    bitboard.all_piece = bitboard.all_white_piece | bitboard.all_black_piece;
}

} // namespace

// Debug and sanitizer builds check the whole record after every make and take-back.
void make_move_white(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    play<white>(ply, list, index);
    assert(board_is_ok());
}
void make_move_black(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    play<black>(ply, list, index);
    assert(board_is_ok());
}
void unmake_move_white(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    take_back<white>(ply, list, index);
    assert(board_is_ok());
}
void unmake_move_black(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    take_back<black>(ply, list, index);
    assert(board_is_ok());
}
