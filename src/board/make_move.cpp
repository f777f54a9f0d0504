/*
 * Plays a move on the running thread's board and takes it back, keeping the piece sets, the square
 * tables, the material fields, the castling rights and the en-passant fields in step. play saves
 * the rights and en-passant fields in the undo slot of the ply, then changes the board by move
 * kind; take_back reads the same slot and reverses the change. Neither direction touches hash_key,
 * so the caller has to update it after a make and put the old value back after a take-back.
 */
#include "board/make_move.h"

#include <cassert>

#include "board/board.h"
#include "board/side.h"

namespace {

// The u64 is needed: shifting a plain int would not reach the upper squares.
constexpr u64 bit(int square) { return u64 { 1 } << square; }

// XOR serves both ways: it lifts a piece that is there and puts down one that is not, so the
// caller must know which. Square table, material and all_piece are left to the caller.
template <Colour side> void toggle(Board& bitboard, int type, int square)
{
    Side<side>::all(bitboard) ^= bit(square);
    Side<side>::pieces(bitboard)[type] ^= bit(square);
}

// Moves the own piece standing on `from` to `to` in both representations; returns its type.
template <Colour us> int shift_piece(Board& bitboard, int from, int to)
{
    std::uint8_t* names = Side<us>::names(bitboard);
    const int t = names[from];
    toggle<us>(bitboard, t, from);
    names[to] = static_cast<std::uint8_t>(t);
    toggle<us>(bitboard, t, to);
    names[from] = 0;
    return t;
}

template <Colour side> void remove_piece(Board& bitboard, int square)
{
    using S = Side<side>;
    // The type comes from the table, which must be read before the entry is cleared.
    const int u = S::names(bitboard)[square];
    toggle<side>(bitboard, u, square);
    S::names(bitboard)[square] = 0;
    S::material(bitboard) -= piece_value[u];
}

// Reverses remove_piece. The type has to be passed in from the move, as the table entry was
// cleared.
template <Colour side> void restore_piece(Board& bitboard, int type, int square)
{
    using S = Side<side>;
    S::names(bitboard)[square] = static_cast<std::uint8_t>(type);
    toggle<side>(bitboard, type, square);
    S::material(bitboard) += piece_value[type];
}

// A right needs both pieces unmoved: a king move ends both rights, a rook move the one whose start
// square it leaves. A rook that comes to that square later finds the right already 0.
template <Colour us> void own_rook_or_king_moved(Board& bitboard, int type, int from)
{
    using S = Side<us>;
    if (type == king) {
        S::castling_queen(bitboard) = 0;
        S::castling_king(bitboard) = 0;
    } else if (type == rook) {
        if (from == castling_rook_square<us>(bitboard, queen_side)) S::castling_queen(bitboard) = 0;
        if (from == castling_rook_square<us>(bitboard, king_side)) S::castling_king(bitboard) = 0;
    }
}

template <Colour us> void their_rook_taken(Board& bitboard, int captured, int to)
{
    using T = Side<opposite(us)>;
    // Without this the right would outlive its rook, and another rook reaching the square would
    // seem able to castle.
    if (captured != rook) return;
    if (to == castling_rook_square<opposite(us)>(bitboard, queen_side))
        T::castling_queen(bitboard) = 0;
    if (to == castling_rook_square<opposite(us)>(bitboard, king_side))
        T::castling_king(bitboard) = 0;
}

// King and rook both leave before either lands: in Chess960 one may land where the other
// stood, or stay where it is.
template <Colour us>
void move_castling_pieces(Board& bitboard, int king_from, int king_to, int rook_from, int rook_to)
{
    std::uint8_t* names = Side<us>::names(bitboard);
    toggle<us>(bitboard, king, king_from);
    toggle<us>(bitboard, rook, rook_from);
    // The XOR toggles give the same sets in any order, but the table entries must be cleared
    // before they are written. With king f1 to g1 and rook g1 to f1, clearing last would wipe
    // both.
    names[king_from] = 0;
    names[rook_from] = 0;
    names[king_to] = king;
    names[rook_to] = rook;
    toggle<us>(bitboard, king, king_to);
    toggle<us>(bitboard, rook, rook_to);
}

// The braces fill Undo_record by position, so the order here must follow its fields. ply must be
// below ply_slots.
void record_undo(Board_thread& thread, std::uint8_t ply)
{
    const Board& b = thread.bitboard;
    thread.undo_stack[ply] = { b.taking_passage_yes, b.taking_passage_x, b.taking_passage_y,
        b.castling_Q, b.castling_K, b.castling_q, b.castling_k };
}

template <Colour us> void play(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    Board_thread& thread = board_thread();
    Board& bitboard = thread.bitboard;
    using S = Side<us>;
    const Move move = list.move[index];
    const int captured = move_captured(move);
    const int kind = move_kind(move);
    const int from = move_from(move);
    const int to = move_to(move);

    // Comes first, because the lines below already overwrite what it saves.
    record_undo(thread, ply);
    bitboard.colour_move = S::them;
    bitboard.taking_passage_yes = 0;

    switch (kind) {
    case quiet: {
        const int t = shift_piece<us>(bitboard, from, to);
        // Pawn e2 to e4 goes from 12 to 28, a difference of 16; the passed square is 20, stored as
        // file 4 and rank 2. The flag is set whether or not an enemy pawn could take.
        if (t == pawn && to - from == 2 * S::forward) {
            const int passed = from + S::forward;
            bitboard.taking_passage_yes = 1;
            bitboard.taking_passage_x = static_cast<std::uint8_t>(passed % 8);
            bitboard.taking_passage_y = static_cast<std::uint8_t>(passed / 8);
        }
        own_rook_or_king_moved<us>(bitboard, t, from);
        break;
    }
    case capture: {
        remove_piece<S::them>(bitboard, to);
        const int t = shift_piece<us>(bitboard, from, to);
        // Both calls are needed: a rook taking from h1 to h8 can end a right of each side.
        own_rook_or_king_moved<us>(bitboard, t, from);
        their_rook_taken<us>(bitboard, captured, to);
        break;
    }
    case castle_queen_side:
    case castle_king_side: {
        const Wing wing = castling_wing(kind);
        move_castling_pieces<us>(bitboard, from, to, castling_rook_square<us>(bitboard, wing),
            castled_rook_square<us>(wing));
        S::castling_queen(bitboard) = 0;
        S::castling_king(bitboard) = 0;
        break;
    }
    case en_passant: {
        shift_piece<us>(bitboard, from, to);
        // The taken pawn is not on `to` but one step behind it.
        remove_piece<S::them>(bitboard, to - S::forward);
        break;
    }
    case promote_knight:
    case promote_bishop:
    case promote_rook:
    case promote_queen: {
        const int promoted = promoted_type(kind);
        toggle<us>(bitboard, pawn, from);
        S::names(bitboard)[from] = 0;
        S::names(bitboard)[to] = static_cast<std::uint8_t>(promoted);
        toggle<us>(bitboard, promoted, to);
        // A queen adds 1200 - 100 = 1100, as the pawn's value leaves with the pawn.
        S::material(bitboard) += piece_value[promoted] - piece_value[pawn];
        break;
    }
    case capture_promote_knight:
    case capture_promote_bishop:
    case capture_promote_rook:
    case capture_promote_queen: {
        const int promoted = promoted_type(kind);
        toggle<us>(bitboard, pawn, from);
        remove_piece<S::them>(bitboard, to);
        S::material(bitboard) += piece_value[promoted] - piece_value[pawn];
        S::names(bitboard)[to] = static_cast<std::uint8_t>(promoted);
        toggle<us>(bitboard, promoted, to);
        S::names(bitboard)[from] = 0;
        // A pawn may capture a rook on its castling square while promoting.
        their_rook_taken<us>(bitboard, captured, to);
        break;
    }
    default:
        return;
    }
    // The toggles leave all_piece alone; it is rebuilt here once from the final colour sets.
    bitboard.all_piece = bitboard.all_white_piece | bitboard.all_black_piece;
}

template <Colour us> void restore_own_rights(Board& bitboard, const Undo_record& r)
{
    using S = Side<us>;
    S::castling_queen(bitboard) = S::castling_queen(r);
    S::castling_king(bitboard) = S::castling_king(r);
}

// Mirrors own_rook_or_king_moved: it restores just the rights that the make could have cleared, so
// the others need no write.
template <Colour us>
void restore_rights_after_piece(Board& bitboard, int type, int from, const Undo_record& r)
{
    using S = Side<us>;
    if (type == king) {
        restore_own_rights<us>(bitboard, r);
    } else if (type == rook) {
        if (from == castling_rook_square<us>(bitboard, queen_side))
            S::castling_queen(bitboard) = S::castling_queen(r);
        if (from == castling_rook_square<us>(bitboard, king_side))
            S::castling_king(bitboard) = S::castling_king(r);
    }
}

template <Colour us>
void restore_their_rook_right(Board& bitboard, int captured, int to, const Undo_record& r)
{
    using T = Side<opposite(us)>;
    if (captured != rook) return;
    if (to == castling_rook_square<opposite(us)>(bitboard, queen_side))
        T::castling_queen(bitboard) = T::castling_queen(r);
    if (to == castling_rook_square<opposite(us)>(bitboard, king_side))
        T::castling_king(bitboard) = T::castling_king(r);
}

template <Colour us> void take_back_promotion(Board& bitboard, int from, int to)
{
    using S = Side<us>;
    // The promoted type is read back from the table before the entry is cleared; for a queen the
    // material falls by 1100.
    const int t = S::names(bitboard)[to];
    toggle<us>(bitboard, t, to);
    S::material(bitboard) += piece_value[pawn] - piece_value[t];
    S::names(bitboard)[from] = pawn;
    S::names(bitboard)[to] = 0;
    toggle<us>(bitboard, pawn, from);
}

// Expects the ply, list and index of the make it reverses, with later moves already taken back.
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
        const int t = S::names(bitboard)[to];
        // Only a double step writes the coordinates, so only here do they need the old ones back.
        if (t == pawn && to - from == 2 * S::forward) {
            bitboard.taking_passage_x = r.taking_passage_x;
            bitboard.taking_passage_y = r.taking_passage_y;
        }
        restore_rights_after_piece<us>(bitboard, t, from, r);
        shift_piece<us>(bitboard, to, from);
        break;
    }
    case capture: {
        // The type is read at `to`, so this must precede the shift back.
        restore_rights_after_piece<us>(bitboard, S::names(bitboard)[to], from, r);
        restore_their_rook_right<us>(bitboard, v, to, r);
        shift_piece<us>(bitboard, to, from);
        restore_piece<S::them>(bitboard, v, to);
        break;
    }
    case castle_queen_side:
    case castle_king_side: {
        restore_own_rights<us>(bitboard, r);
        const Wing wing = castling_wing(kind);
        // The same helper runs with start and target exchanged, for king and rook alike.
        move_castling_pieces<us>(bitboard, to, from, castled_rook_square<us>(wing),
            castling_rook_square<us>(bitboard, wing));
        break;
    }
    case en_passant:
        shift_piece<us>(bitboard, to, from);
        restore_piece<S::them>(bitboard, v, to - S::forward);
        break;
    case promote_knight:
    case promote_bishop:
    case promote_rook:
    case promote_queen:
        take_back_promotion<us>(bitboard, from, to);
        break;
    case capture_promote_knight:
    case capture_promote_bishop:
    case capture_promote_rook:
    case capture_promote_queen:
        restore_their_rook_right<us>(bitboard, v, to, r);
        take_back_promotion<us>(bitboard, from, to);
        restore_piece<S::them>(bitboard, v, to);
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
    // assert disappears when NDEBUG is defined, and the board check with it.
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
