#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"
#include "movegen/tables.h"

// What a rook or a bishop on a square attacks over an occupancy: the squares of each ray up to
// and including its nearest blocker. Files and diagonals use the technique known as Hyperbola
// Quintessence: they take one square per rank, so reversing the byte order of a line reverses
// the line, and one subtraction of the slider's bit, on the line and on its reverse, finds the
// blocker on each side. Ranks look their pattern up in a table of one rank (first-rank
// attacks, indexed by the six inner squares).
namespace slider_detail {

// [inner occupancy of the rank, b to g as bits 0..5][file]: the squares of the first rank a
// rook on that file attacks.
inline constexpr auto first_rank_attacks = [] {
    std::array<std::array<std::uint8_t, 8>, 64> t {};
    for (int inner = 0; inner < 64; ++inner)
        for (int file = 0; file < 8; ++file) {
            const int occupied = inner << 1;
            int reach = 0;
            for (int f = file + 1; f < 8; ++f) {
                reach |= 1 << f;
                if (occupied & (1 << f)) break;
            }
            for (int f = file - 1; f >= 0; --f) {
                reach |= 1 << f;
                if (occupied & (1 << f)) break;
            }
            t[inner][file] = static_cast<std::uint8_t>(reach);
        }
    return t;
}();

// A line through s with one square per rank, s itself left out of `line`.
inline u64 line_attacks(u64 occupied, u64 line, int s)
{
    const u64 bit = u64 { 1 } << s;
    u64 forward = occupied & line;
    u64 reverse = __builtin_bswap64(forward);
    forward -= bit;
    reverse -= __builtin_bswap64(bit);
    return (forward ^ __builtin_bswap64(reverse)) & line;
}

inline u64 rank_attacks(u64 occupied, int s)
{
    const int shift = s & 56;
    const auto inner = static_cast<int>((occupied >> (shift + 1)) & 63);
    return u64 { first_rank_attacks[inner][s & 7] } << shift;
}

} // namespace slider_detail

inline u64 file_attacks(int s, u64 occupied)
{
    return slider_detail::line_attacks(occupied, file_line[s], s);
}

inline u64 rook_attacks(int s, u64 occupied)
{
    using namespace slider_detail;
    return line_attacks(occupied, file_line[s], s) | rank_attacks(occupied, s);
}

inline u64 bishop_attacks(int s, u64 occupied)
{
    using namespace slider_detail;
    return line_attacks(occupied, diagonal_line[s], s)
        | line_attacks(occupied, anti_diagonal_line[s], s);
}

inline u64 queen_attacks(int s, u64 occupied)
{
    return rook_attacks(s, occupied) | bishop_attacks(s, occupied);
}
