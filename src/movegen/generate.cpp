#include "movegen/generate.h"

#include "board/board.h"
#include "board/side.h"
#include "movegen/slider_attacks.h"
#include "movegen/tables.h"

namespace {

using Table = std::array<u64, 64>;
using namespace rays;

// The squares a slider of the type attacks from s.
template <int piece> u64 slider_attacks(int s, u64 occupied)
{
    if constexpr (piece == bishop)
        return bishop_attacks(s, occupied);
    else if constexpr (piece == rook)
        return rook_attacks(s, occupied);
    else
        return queen_attacks(s, occupied);
}

template <typename F> inline void for_each_square(u64 set, F&& f)
{
    while (set != 0) {
        f(bit_scan_forward(set));
        set &= set - 1;
    }
}

// Moves past the list's capacity are dropped.
inline void put_move(
    Move_list& list, int piece, int from, int to, int kind, int captured, std::int32_t key)
{
    const int n = list.move_count;
    if (n >= move_list_capacity) return;
    list.move[n] = make_move_value(piece, from, to, kind, captured);
    list.sort_key[n] = key;
    list.move_count = static_cast<std::uint8_t>(n + 1);
}

inline void put_quiet(Move_list& list, int piece, int from, int to)
{
    const int n = list.move_count;
    if (n >= move_list_capacity) return;
    list.move[n] = make_move_value(piece, from, to, quiet, 0);
    list.move_count = static_cast<std::uint8_t>(n + 1);
}

// Pawn ranks counted from the side's own back rank.
template <Colour us> struct Pawn_ranks {
    static constexpr u64 promotion_from = Side<us>::rank(6);
    static constexpr u64 double_push_from = Side<us>::rank(1);
    // Pawns whose push stays short of the last rank.
    static constexpr u64 push_from = ~(Side<us>::rank(6) | Side<us>::rank(7));
    static constexpr u64 en_passant_from = Side<us>::rank(4);
};

// The squares the pawns of a side attack.
template <Colour side> constexpr u64 pawn_attack_set(u64 pawns)
{
    return (Side<side>::step_forward(pawns & ~file_a) >> 1)
        | (Side<side>::step_forward(pawns & ~file_h) << 1);
}

// The pawns that may have a move to list among the captures; the others are not looked at.
template <Colour us> u64 pawns_with_captures(const Board& bitboard, u64 enemy)
{
    using S = Side<us>;
    // A pawn attacks a square exactly where an enemy pawn there would attack the pawn.
    u64 candidates = pawn_attack_set<S::them>(enemy) | Pawn_ranks<us>::promotion_from;
    if (bitboard.taking_passage_yes == 1) candidates |= Pawn_ranks<us>::en_passant_from;
    return S::pieces(bitboard)[pawn] & candidates;
}

template <Colour us> void generate_pawn_captures(const Board& bitboard, Move_list& out)
{
    using S = Side<us>;
    const u64 enemy = Side<S::them>::all(bitboard);
    const std::uint8_t* names = Side<S::them>::names(bitboard);
    for_each_square(pawns_with_captures<us>(bitboard, enemy), [&](int s) {
        if (square_bit[s] & Pawn_ranks<us>::promotion_from) {
            const int push = s + S::forward;
            if ((bitboard.all_piece & square_bit[push]) == 0)
                for (int kind : { promote_queen, promote_rook, promote_bishop, promote_knight })
                    put_move(out, pawn, s, push, kind, 0, kind);
            for_each_square(pawn_attacks_of[us][s] & enemy, [&](int t) {
                for (int kind : { capture_promote_queen, capture_promote_rook,
                         capture_promote_bishop, capture_promote_knight })
                    put_move(out, pawn, s, t, kind, names[t], kind);
            });
            return;
        }
        for_each_square(pawn_attacks_of[us][s] & enemy, [&](int t) {
            put_move(out, pawn, s, t, capture, names[t], capture_key(names[t], pawn));
        });
        if ((square_bit[s] & Pawn_ranks<us>::en_passant_from) && bitboard.taking_passage_yes == 1) {
            const int e = bitboard.taking_passage_y * 8 + bitboard.taking_passage_x;
            const int right = s + S::forward + 1;
            const int left = s + S::forward - 1;
            const bool hit = (e == right && file_of(s) != 7) || (e == left && file_of(s) != 0);
            // Only a real double push can be taken: a FEN text may name a square that is
            // occupied, or one with no enemy pawn behind it, and either would corrupt the board.
            if (hit && (bitboard.all_piece & square_bit[e]) == 0 && names[e - S::forward] == pawn)
                put_move(out, pawn, s, e, en_passant, names[e - S::forward], en_passant);
        }
    });
}

template <Colour us>
void generate_jump_captures(const Board& bitboard, Move_list& out, int piece, const Table& attacks)
{
    using S = Side<us>;
    const std::uint8_t* names = Side<S::them>::names(bitboard);
    for_each_square(S::pieces(bitboard)[piece], [&](int s) {
        for_each_square(attacks[s] & Side<S::them>::all(bitboard), [&](int t) {
            put_move(out, piece, s, t, capture, names[t], capture_key(names[t], piece));
        });
    });
}

template <Colour us, int piece, std::size_t n>
void generate_slider_captures(const Board& bitboard, Move_list& out, const Ray (&rays)[n])
{
    using S = Side<us>;
    const std::uint8_t* names = Side<S::them>::names(bitboard);
    const u64 enemy = Side<S::them>::all(bitboard);
    const u64 occupied = bitboard.all_piece;
    for_each_square(S::pieces(bitboard)[piece], [&](int s) {
        const u64 targets = slider_attacks<piece>(s, occupied) & enemy;
        if (targets == 0) return;
        const auto put = [&](int b) {
            put_move(out, piece, s, b, capture, names[b], capture_key(names[b], piece));
        };
        if ((targets & (targets - 1)) == 0) return put(bit_scan_forward(targets));
        // At most one target per ray, listed in the order of the rays.
        for (const Ray& ray : rays)
            if (const u64 t = targets & ray.squares[s]) put(bit_scan_forward(t));
    });
}

template <Colour us> void generate_king_captures(const Board& bitboard, Move_list& out)
{
    using S = Side<us>;
    const u64 kings = S::pieces(bitboard)[king];
    if (kings == 0) return;
    const int s = bit_scan_forward(kings);
    const std::uint8_t* names = Side<S::them>::names(bitboard);
    for_each_square(king_attacks[s] & Side<S::them>::all(bitboard),
        [&](int t) { put_move(out, king, s, t, capture, names[t], capture_key(names[t], king)); });
}

template <Colour us> void generate_captures_for(const Board& bitboard, Move_list& list)
{
    list.move_count = 0;
    generate_pawn_captures<us>(bitboard, list);
    generate_jump_captures<us>(bitboard, list, knight, knight_attacks);
    generate_slider_captures<us, bishop>(bitboard, list, bishop_rays);
    generate_slider_captures<us, rook>(bitboard, list, rook_rays);
    generate_slider_captures<us, queen>(bitboard, list, queen_rays);
    generate_king_captures<us>(bitboard, list);
    list.capture_count = list.move_count;
}

// Whether a piece of `attacker` attacks q, the board's pieces standing on `occupied`; sound for
// every square.
template <Colour attacker> bool attacked_on(const Board& bitboard, int q, u64 occupied)
{
    const u64* p = Side<attacker>::pieces(bitboard);
    return (rook_attacks(q, occupied) & (p[rook] | p[queen])) != 0
        || (bishop_attacks(q, occupied) & (p[bishop] | p[queen])) != 0
        || (knight_attacks[q] & p[knight]) != 0 || (king_attacks[q] & p[king]) != 0
        || (pawn_attack_set<opposite(attacker)>(square_bit[q]) & p[pawn]) != 0;
}

// The squares of one rank from a to b, either way round, both ends included.
constexpr u64 rank_span(int a, int b)
{
    const int low = a < b ? a : b;
    const int high = a < b ? b : a;
    return (~u64 { 0 } >> (63 - high)) & (~u64 { 0 } << low);
}
static_assert(rank_span(6, 4) == 0x70 && rank_span(0, 7) == 0xFF);

// One rule for standard chess and Chess960: the king ends on g or c and the rook on f or d;
// nothing but these two stands between either and its destination, ends included; the king is
// not in check and crosses no attacked square, its destination included. The attacks are seen
// with the rook gone, because a rook that shields its king's destination along the back rank
// shields it no more once it has castled.
template <Colour us> bool may_castle(const Board& bitboard, int k, int r, Wing wing)
{
    if ((Side<us>::pieces(bitboard)[rook] & square_bit[r]) == 0) return false;
    const u64 king_path = rank_span(k, castled_king_square<us>(wing));
    const u64 rook_path = rank_span(r, castled_rook_square<us>(wing));
    const u64 others = bitboard.all_piece ^ square_bit[k] ^ square_bit[r];
    if (((king_path | rook_path) & others) != 0) return false;
    for (u64 set = king_path; set != 0; set &= set - 1)
        if (attacked_on<Side<us>::them>(bitboard, bit_scan_forward(set), others)) return false;
    return true;
}

// A right from a FEN text whose king or rook is off its square would move a piece that is not
// there: the king would jump from elsewhere, or a rook appear out of an empty square.
template <Colour us> void generate_castling(const Board& bitboard, Move_list& list, int k)
{
    using S = Side<us>;
    if ((S::castling_queen(bitboard) | S::castling_king(bitboard)) == 0
        || k != castling_king_square<us>(bitboard))
        return;
    for (const Wing wing : { queen_side, king_side }) {
        if (castling_right<us>(bitboard, wing) == 0) continue;
        const int r = castling_rook_square<us>(bitboard, wing);
        // Most positions settle here, before the whole rule: a piece between king and rook.
        if ((bitboard.all_piece & rank_span(k, r)) != (square_bit[k] | square_bit[r])) continue;
        if (may_castle<us>(bitboard, k, r, wing))
            add_move(list, king, k, castled_king_square<us>(wing),
                wing == king_side ? castle_king_side : castle_queen_side, 0);
    }
}

template <Colour us> void generate_king_quiet(const Board& bitboard, Move_list& list)
{
    using S = Side<us>;
    const u64 kings = S::pieces(bitboard)[king];
    if (kings == 0) return;
    const int s = bit_scan_forward(kings);
    const u64 empty = ~bitboard.all_piece;
    for_each_square(king_attacks[s] & empty, [&](int t) { put_quiet(list, king, s, t); });
    generate_castling<us>(bitboard, list, s);
}

// Each ray's empty squares in ascending order, the rays in their order.
template <Colour us, int piece, std::size_t n>
void generate_slider_quiet(const Board& bitboard, Move_list& out, const Ray (&rays)[n])
{
    using S = Side<us>;
    const u64 occupied = bitboard.all_piece;
    for_each_square(S::pieces(bitboard)[piece], [&](int s) {
        const u64 open = slider_attacks<piece>(s, occupied) & ~occupied;
        for (const Ray& ray : rays)
            for_each_square(open & ray.squares[s], [&](int t) { put_quiet(out, piece, s, t); });
    });
}

template <Colour us> void generate_pawn_pushes(const Board& bitboard, Move_list& out)
{
    using S = Side<us>;
    const u64 empty = ~bitboard.all_piece;
    for_each_square(S::pieces(bitboard)[pawn], [&](int s) {
        const u64 p = square_bit[s];
        using P = Pawn_ranks<us>;
        const u64 x = p | (S::step_forward(p & P::double_push_from) & empty);
        const u64 targets = S::step_forward(x & P::push_from) & empty;
        // Ascending order: White's single push comes first, Black's double push.
        for_each_square(targets, [&](int t) { put_quiet(out, pawn, s, t); });
    });
}

template <Colour us> void generate_quiet_for(const Board& bitboard, Move_list& list)
{
    generate_king_quiet<us>(bitboard, list);
    generate_slider_quiet<us, queen>(bitboard, list, queen_rays);
    generate_slider_quiet<us, rook>(bitboard, list, rook_rays);
    generate_slider_quiet<us, bishop>(bitboard, list, bishop_rays);
    for_each_square(Side<us>::pieces(bitboard)[knight], [&](int s) {
        for_each_square(
            knight_attacks[s] & ~bitboard.all_piece, [&](int t) { put_quiet(list, knight, s, t); });
    });
    generate_pawn_pushes<us>(bitboard, list);
}

} // namespace

void generate_captures_white(Move_list& list)
{
    generate_captures_for<white>(board_thread().bitboard, list);
}
void generate_captures_black(Move_list& list)
{
    generate_captures_for<black>(board_thread().bitboard, list);
}
void generate_quiet_white(Move_list& list)
{
    generate_quiet_for<white>(board_thread().bitboard, list);
}
void generate_quiet_black(Move_list& list)
{
    generate_quiet_for<black>(board_thread().bitboard, list);
}

void generate_all_moves(Move_list& list)
{
    const Board& bitboard = board_thread().bitboard;
    with_side_to_move(bitboard, [&](auto us) {
        generate_captures_for<us>(bitboard, list);
        generate_quiet_for<us>(bitboard, list);
    });
}
