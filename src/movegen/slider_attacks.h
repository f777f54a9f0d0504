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
//
// WebAssembly has no byte-swap instruction: a 64-bit swap there becomes some twenty shifts and
// masks, three of them per line, while counting zeros is one instruction. The browser's build
// walks each line as its two rays instead, each cut at its nearest blocker by a bit scan.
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
inline u64 line_attacks_by_swap(u64 occupied, u64 line, int s)
{
    const u64 bit = u64 { 1 } << s;
    u64 forward = occupied & line;
    u64 reverse = __builtin_bswap64(forward);
    forward -= bit;
    reverse -= __builtin_bswap64(bit);
    return (forward ^ __builtin_bswap64(reverse)) & line;
}

// One ray from s up to its nearest blocker. A sentinel on the far corner (h8 for a ray that
// climbs, a1 for the others) stands for an open ray: no ray leaves that corner in the same
// direction, so the whole ray is kept.
inline u64 ray_attacks(u64 occupied, const Ray& ray, int s)
{
    const u64 blocked = (ray.squares[s] & occupied) | (ray.upward ? square_bit[63] : square_bit[0]);
    const int blocker = ray.upward ? bit_scan_forward(blocked) : bit_scan_reverse(blocked);
    return ray.squares[s] ^ ray.squares[blocker];
}

// The line made of the rays `up` (squares above s) and `down`.
inline u64 line_attacks_by_rays(u64 occupied, const Ray& up, const Ray& down, int s)
{
    return ray_attacks(occupied, up, s) | ray_attacks(occupied, down, s);
}

#ifdef __wasm__
inline constexpr bool byte_swap_is_cheap = false;
#else
inline constexpr bool byte_swap_is_cheap = true;
#endif

inline u64 line_attacks(
    u64 occupied, const Ray& up, const Ray& down, const std::array<u64, 64>& line, int s)
{
    if constexpr (byte_swap_is_cheap)
        return line_attacks_by_swap(occupied, line[s], s);
    else
        return line_attacks_by_rays(occupied, up, down, s);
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
    return slider_detail::line_attacks(occupied, rays::north, rays::south, file_line, s);
}

inline u64 rook_attacks(int s, u64 occupied)
{
    using namespace slider_detail;
    return line_attacks(occupied, rays::north, rays::south, file_line, s)
        | rank_attacks(occupied, s);
}

inline u64 bishop_attacks(int s, u64 occupied)
{
    using namespace slider_detail;
    return line_attacks(occupied, rays::north_east, rays::south_west, diagonal_line, s)
        | line_attacks(occupied, rays::north_west, rays::south_east, anti_diagonal_line, s);
}

inline u64 queen_attacks(int s, u64 occupied)
{
    return rook_attacks(s, occupied) | bishop_attacks(s, occupied);
}
