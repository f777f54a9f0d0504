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
// masks, three of them per line, while a 64-bit product is one instruction. The browser's build
// gathers each file and diagonal onto one rank by a multiplication instead (the technique known
// as kindergarten bitboards) and looks the pattern up in a table of one line.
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

// A line through s with one square per file, s left out of `line`. Times the b-file, each
// square's bit lands on the eighth rank one place above its file, no two on one bit, so the top
// six bits are the occupancy of files b to g: the rank pattern of s's file, copied onto every
// rank, cut to the line.
inline u64 diagonal_attacks_by_product(u64 occupied, u64 line, int s)
{
    constexpr u64 file_b = 0x0202020202020202ULL;
    const auto inner = static_cast<int>(((occupied & line) * file_b) >> 58);
    return line & (first_rank_attacks[inner][s & 7] * file_a);
}

// The a-file's second to seventh squares gathered onto the top six bits by one product; a1 and
// a8 land below them.
inline constexpr u64 a_file_gather = 0x0004081020408000ULL;

constexpr int a_file_index(u64 a_file_occupied)
{
    return static_cast<int>((a_file_occupied * a_file_gather) >> 58);
}

// The a-file with a2 to a7 occupied as the bits 0..5 of `inner` say.
constexpr u64 a_file_inner(int inner)
{
    u64 occupied = 0;
    for (int r = 1; r < 7; ++r)
        if (inner & (1 << (r - 1))) occupied |= u64 { 1 } << (8 * r);
    return occupied;
}

// [rank][a_file_index of the a-file's occupancy]: the a-file squares a rook on that rank
// attacks.
inline constexpr auto a_file_attacks = [] {
    std::array<std::array<u64, 64>, 8> t {};
    for (int inner = 0; inner < 64; ++inner) {
        const u64 occupied = a_file_inner(inner);
        for (int rank = 0; rank < 8; ++rank) {
            u64 reach = 0;
            for (int r = rank + 1; r < 8; ++r) {
                reach |= u64 { 1 } << (8 * r);
                if (occupied & (u64 { 1 } << (8 * r))) break;
            }
            for (int r = rank - 1; r >= 0; --r) {
                reach |= u64 { 1 } << (8 * r);
                if (occupied & (u64 { 1 } << (8 * r))) break;
            }
            t[rank][a_file_index(occupied)] = reach;
        }
    }
    return t;
}();

// Every inner occupancy of the a-file has an index of its own, whatever a1 and a8 hold.
constexpr bool a_file_index_is_one_to_one()
{
    std::array<bool, 64> seen {};
    for (int inner = 0; inner < 64; ++inner) {
        const u64 occupied = a_file_inner(inner);
        const int i = a_file_index(occupied);
        if (seen[i] || a_file_index(occupied | 1 | u64 { 1 } << 56) != i) return false;
        seen[i] = true;
    }
    return true;
}
static_assert(a_file_index_is_one_to_one());

inline u64 file_attacks_by_product(u64 occupied, int s)
{
    const u64 on_a_file = (occupied >> (s & 7)) & file_a;
    return a_file_attacks[s >> 3][a_file_index(on_a_file)] << (s & 7);
}

#ifdef __wasm__
inline constexpr bool byte_swap_is_cheap = false;
#else
inline constexpr bool byte_swap_is_cheap = true;
#endif

inline u64 file_line_attacks(u64 occupied, int s)
{
    if constexpr (byte_swap_is_cheap)
        return line_attacks_by_swap(occupied, file_line[s], s);
    else
        return file_attacks_by_product(occupied, s);
}

inline u64 diagonal_line_attacks(u64 occupied, const std::array<u64, 64>& line, int s)
{
    if constexpr (byte_swap_is_cheap)
        return line_attacks_by_swap(occupied, line[s], s);
    else
        return diagonal_attacks_by_product(occupied, line[s], s);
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
    return slider_detail::file_line_attacks(occupied, s);
}

inline u64 rook_attacks(int s, u64 occupied)
{
    using namespace slider_detail;
    return file_line_attacks(occupied, s) | rank_attacks(occupied, s);
}

inline u64 bishop_attacks(int s, u64 occupied)
{
    using namespace slider_detail;
    return diagonal_line_attacks(occupied, diagonal_line, s)
        | diagonal_line_attacks(occupied, anti_diagonal_line, s);
}

inline u64 queen_attacks(int s, u64 occupied)
{
    return rook_attacks(s, occupied) | bishop_attacks(s, occupied);
}
