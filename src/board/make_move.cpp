#include "board/make_move.h"

#include "board/board.h"

namespace {

// Everything that differs between the colours, so one body serves both.
template <Colour us> struct Side {
    static constexpr Colour them = opposite(us);
    static constexpr int forward = us == white ? 8 : -8;
    static constexpr int queen_rook = us == white ? 0 : 56;
    static constexpr int king_rook = us == white ? 7 : 63;
    static constexpr int their_queen_rook = us == white ? 56 : 0;
    static constexpr int their_king_rook = us == white ? 63 : 7;

    static u64& all_own()
    {
        return us == white ? bitboard.all_white_piece : bitboard.all_black_piece;
    }
    static u64& all_their()
    {
        return us == white ? bitboard.all_black_piece : bitboard.all_white_piece;
    }
    static u64* own() { return us == white ? bitboard.white_piece : bitboard.black_piece; }
    static u64* their() { return us == white ? bitboard.black_piece : bitboard.white_piece; }
    static std::uint8_t* own_names()
    {
        return us == white ? bitboard.white_name_from_coord : bitboard.black_name_from_coord;
    }
    static std::uint8_t* their_names()
    {
        return us == white ? bitboard.black_name_from_coord : bitboard.white_name_from_coord;
    }
    static std::uint16_t& own_material()
    {
        return us == white ? bitboard.value_white_material : bitboard.value_black_material;
    }
    static std::uint16_t& their_material()
    {
        return us == white ? bitboard.value_black_material : bitboard.value_white_material;
    }
    static std::uint8_t& castling_queen()
    {
        return us == white ? bitboard.castling_Q : bitboard.castling_q;
    }
    static std::uint8_t& castling_king()
    {
        return us == white ? bitboard.castling_K : bitboard.castling_k;
    }
    static std::uint8_t& their_castling_queen()
    {
        return us == white ? bitboard.castling_q : bitboard.castling_Q;
    }
    static std::uint8_t& their_castling_king()
    {
        return us == white ? bitboard.castling_k : bitboard.castling_K;
    }
};

constexpr u64 bit(int square) { return u64 { 1 } << square; }

template <Colour us> void toggle_own(int type, int square)
{
    using S = Side<us>;
    S::all_own() ^= bit(square);
    S::own()[type] ^= bit(square);
}

template <Colour us> void toggle_their(int type, int square)
{
    using S = Side<us>;
    S::all_their() ^= bit(square);
    S::their()[type] ^= bit(square);
}

// Moves the own piece standing on `from` to `to` in both representations; returns its type.
template <Colour us> int shift_piece(int from, int to)
{
    std::uint8_t* names = Side<us>::own_names();
    const int t = names[from];
    toggle_own<us>(t, from);
    names[to] = static_cast<std::uint8_t>(t);
    toggle_own<us>(t, to);
    names[from] = 0;
    return t;
}

template <Colour us> void remove_their_piece(int square)
{
    using S = Side<us>;
    const int u = S::their_names()[square];
    toggle_their<us>(u, square);
    S::their_names()[square] = 0;
    S::their_material() -= piece_value[u];
}

template <Colour us> void restore_their_piece(int type, int square, std::uint16_t value)
{
    using S = Side<us>;
    S::their_names()[square] = static_cast<std::uint8_t>(type);
    toggle_their<us>(type, square);
    S::their_material() += value;
}

template <Colour us> void own_rook_or_king_moved(int type, int from)
{
    using S = Side<us>;
    if (type == king) {
        S::castling_queen() = 0;
        S::castling_king() = 0;
    } else if (type == rook) {
        if (from == S::queen_rook) S::castling_queen() = 0;
        if (from == S::king_rook) S::castling_king() = 0;
    }
}

template <Colour us> void their_rook_taken(int captured, int to)
{
    using S = Side<us>;
    if (captured != rook) return;
    if (to == S::their_queen_rook) S::their_castling_queen() = 0;
    if (to == S::their_king_rook) S::their_castling_king() = 0;
}

template <Colour us> void record_undo(std::uint8_t ply)
{
    const Board& b = bitboard;
    undo_stack[ply] = { b.taking_passage_yes, b.taking_passage_x, b.taking_passage_y, b.castling_Q,
        b.castling_K, b.castling_q, b.castling_k };
}

template <Colour us> void play(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    using S = Side<us>;
    const Move move = list.move[index];
    const int captured = move_captured(move);
    const int kind = move_kind(move);
    const int from = move_from(move);
    const int to = move_to(move);

    record_undo<us>(ply);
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
        remove_their_piece<us>(to);
        const int t = shift_piece<us>(from, to);
        own_rook_or_king_moved<us>(t, from);
        their_rook_taken<us>(captured, to);
        break;
    }
    case castle_queen_side:
    case castle_king_side: {
        shift_piece<us>(from, to);
        const bool queen_side = kind == castle_queen_side;
        shift_piece<us>(queen_side ? S::queen_rook : S::king_rook,
            queen_side ? S::queen_rook + 3 : S::king_rook - 2);
        S::castling_queen() = 0;
        S::castling_king() = 0;
        break;
    }
    case en_passant: {
        shift_piece<us>(from, to);
        const int victim = to - S::forward;
        const int u = S::their_names()[victim];
        toggle_their<us>(u, victim);
        S::their_names()[victim] = 0;
        S::their_material() -= 100;
        break;
    }
    case promote_knight:
    case promote_bishop:
    case promote_rook:
    case promote_queen: {
        const int promoted = kind - 10;
        toggle_own<us>(pawn, from);
        S::own_names()[from] = 0;
        S::own_names()[to] = static_cast<std::uint8_t>(promoted);
        toggle_own<us>(promoted, to);
        S::own_material() += piece_value[promoted] - 100;
        break;
    }
    case capture_promote_knight:
    case capture_promote_bishop:
    case capture_promote_rook:
    case capture_promote_queen: {
        const int promoted = kind - 20;
        toggle_own<us>(pawn, from);
        remove_their_piece<us>(to);
        S::own_material() += piece_value[promoted] - 100;
        S::own_names()[to] = static_cast<std::uint8_t>(promoted);
        toggle_own<us>(promoted, to);
        S::own_names()[from] = 0;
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
    if constexpr (us == white) {
        bitboard.castling_Q = r.castling_Q;
        bitboard.castling_K = r.castling_K;
    } else {
        bitboard.castling_q = r.castling_q;
        bitboard.castling_k = r.castling_k;
    }
}

template <Colour us> void restore_rights_after_piece(int type, int from, const Undo_record& r)
{
    using S = Side<us>;
    if (type == king) {
        restore_own_rights<us>(r);
    } else if (type == rook) {
        if (from == S::queen_rook) S::castling_queen() = us == white ? r.castling_Q : r.castling_q;
        if (from == S::king_rook) S::castling_king() = us == white ? r.castling_K : r.castling_k;
    }
}

template <Colour us> void restore_their_rook_right(int captured, int to, const Undo_record& r)
{
    using S = Side<us>;
    if (captured != rook) return;
    if (to == S::their_queen_rook)
        S::their_castling_queen() = us == white ? r.castling_q : r.castling_Q;
    if (to == S::their_king_rook)
        S::their_castling_king() = us == white ? r.castling_k : r.castling_K;
}

template <Colour us> void take_back_promotion(int from, int to)
{
    using S = Side<us>;
    const int t = S::own_names()[to];
    toggle_own<us>(t, to);
    S::own_material() += 100 - piece_value[t];
    S::own_names()[from] = pawn;
    S::own_names()[to] = 0;
    toggle_own<us>(pawn, from);
}

template <Colour us> void take_back(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    using S = Side<us>;
    const Move move = list.move[index];
    const int v = move_captured(move);
    const int kind = move_kind(move);
    const int from = move_from(move);
    const int to = move_to(move);
    const Undo_record& r = undo_stack[ply];

    bitboard.taking_passage_yes = r.taking_passage_yes;
    bitboard.colour_move = us;

    switch (kind) {
    case quiet: {
        const int t = S::own_names()[to];
        if (t == pawn && to - from == 2 * S::forward) {
            bitboard.taking_passage_x = r.taking_passage_x;
            bitboard.taking_passage_y = r.taking_passage_y;
        }
        restore_rights_after_piece<us>(t, from, r);
        shift_piece<us>(to, from);
        break;
    }
    case capture: {
        restore_rights_after_piece<us>(S::own_names()[to], from, r);
        restore_their_rook_right<us>(v, to, r);
        shift_piece<us>(to, from);
        restore_their_piece<us>(v, to, piece_value[v]);
        break;
    }
    case castle_queen_side:
    case castle_king_side: {
        restore_own_rights<us>(r);
        shift_piece<us>(to, from);
        const bool queen_side = kind == castle_queen_side;
        shift_piece<us>(queen_side ? S::queen_rook + 3 : S::king_rook - 2,
            queen_side ? S::queen_rook : S::king_rook);
        break;
    }
    case en_passant:
        shift_piece<us>(to, from);
        restore_their_piece<us>(v, to - S::forward, 100);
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
        restore_their_piece<us>(v, to, piece_value[v]);
        break;
    default:
        return;
    }
    bitboard.all_piece = bitboard.all_white_piece | bitboard.all_black_piece;
}

} // namespace

void make_move_white(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    play<white>(ply, list, index);
}
void make_move_black(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    play<black>(ply, list, index);
}
void unmake_move_white(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    take_back<white>(ply, list, index);
}
void unmake_move_black(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    take_back<black>(ply, list, index);
}
