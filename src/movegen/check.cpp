#include "movegen/check.h"

#include "board/board.h"
#include "board/side.h"
#include "movegen/tables.h"

namespace {

using namespace rays;

// The nearest occupied square on a ray, whatever its colour, shields the king: the slider of the
// type, or a queen, standing there, or 0.
inline std::uint8_t slider_on(
    const Board& bitboard, const Ray& ray, int k, const std::uint8_t* names, int slider)
{
    const int b = nearest_blocker(ray, k, bitboard.all_piece);
    if (b < 0) return 0;
    const std::uint8_t t = names[b];
    return t == slider || t == queen ? t : 0;
}

// The enemy pieces that move along files and ranks, and those that move along diagonals.
u64 straight_sliders(const u64* pieces) { return pieces[rook] | pieces[queen]; }
u64 diagonal_sliders(const u64* pieces) { return pieces[bishop] | pieces[queen]; }

template <Colour side> std::uint8_t king_attacked_for(const Board& bitboard)
{
    using S = Side<side>;
    const u64 kings = S::pieces(bitboard)[king];
    if (kings == 0) return 0;
    const int k = bit_scan_forward(kings);
    const std::uint8_t* names = Side<S::them>::names(bitboard);
    const u64* enemy = Side<S::them>::pieces(bitboard);

    // Most kings have no enemy slider on their lines at all: the rays are walked only when one
    // might reach them.
    if (rook_lines[k] & straight_sliders(enemy))
        for (const Ray& ray : rook_rays)
            if (auto t = slider_on(bitboard, ray, k, names, rook)) return t;
    if (bishop_lines[k] & diagonal_sliders(enemy))
        for (const Ray& ray : bishop_rays)
            if (auto t = slider_on(bitboard, ray, k, names, bishop)) return t;
    if (knight_attacks[k] & enemy[knight]) return knight;
    if (king_attacks[k] & enemy[king]) return king;

    // Pawns attack from the rank ahead of the king; the file guards keep the squares on the board.
    if (S::relative(k) >= 56) return 0;
    const int ahead = k + S::forward;
    if (file_of(k) != 0 && names[ahead - 1] == pawn) return pawn;
    if (file_of(k) != 7 && names[ahead + 1] == pawn) return pawn;
    return 0;
}

// The own piece that is the only one between the king and an enemy slider on this ray: the
// nearest piece from the king is own, and the nearest beyond it, on the same ray, that slider.
u64 pinned_on(const Board& bitboard, const Ray& ray, int k, u64 own,
    const std::uint8_t* enemy_names, int slider)
{
    const int first = nearest_blocker(ray, k, bitboard.all_piece);
    if (first < 0 || (own & square_bit[first]) == 0) return 0;
    return slider_on(bitboard, ray, first, enemy_names, slider) != 0 ? square_bit[first] : 0;
}

template <Colour side> u64 pinned_for(const Board& bitboard)
{
    using S = Side<side>;
    const u64 kings = S::pieces(bitboard)[king];
    if (kings == 0) return 0;
    const int k = bit_scan_forward(kings);
    const u64 own = S::all(bitboard);
    const std::uint8_t* names = Side<S::them>::names(bitboard);
    const u64* enemy = Side<S::them>::pieces(bitboard);
    // Without an enemy slider on the king's lines nothing can be pinned.
    if ((rook_lines[k] & straight_sliders(enemy)) == 0
        && (bishop_lines[k] & diagonal_sliders(enemy)) == 0)
        return 0;
    u64 pinned = 0;
    for (const Ray& ray : rook_rays) pinned |= pinned_on(bitboard, ray, k, own, names, rook);
    for (const Ray& ray : bishop_rays) pinned |= pinned_on(bitboard, ray, k, own, names, bishop);
    return pinned;
}

} // namespace

u64 white_pinned() { return pinned_for<white>(board_thread().bitboard); }
u64 black_pinned() { return pinned_for<black>(board_thread().bitboard); }

std::uint8_t white_king_attacked() { return king_attacked_for<white>(board_thread().bitboard); }
std::uint8_t black_king_attacked() { return king_attacked_for<black>(board_thread().bitboard); }
