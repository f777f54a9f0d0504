#include "eval/evaluate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <type_traits>

#include "board/board.h"
#include "board/side.h"
#include "eval/eval_thread.h"
#include "movegen/slider_attacks.h"
#include "movegen/tables.h"

namespace {

template <class T> using Square_table = std::array<T, 64>;
// One table per side, indexed by the colour code (black 0, white 1).
template <class T> using Colour_tables = std::array<Square_table<T>, 2>;
using Diagram = std::array<std::array<std::int8_t, 8>, 8>;

constexpr std::uint16_t endgame_material = 1800;
constexpr int shield_penalty = 20;
constexpr int trapped_rook_penalty = 50;
constexpr int free_file_bonus = 10;
constexpr int doubled_pawn_penalty = 10;

// White's back-rank squares; a side's own version is Side<us>::relative(square).
constexpr int a1 = 0, b1 = 1, c1 = 2, d1 = 3, f1 = 5, g1 = 6, h1 = 7;

template <class T, class Rule> constexpr Square_table<T> from_rule(Rule rule)
{
    Square_table<T> t {};
    for (int s = 0; s < 64; ++s) t[s] = static_cast<T>(rule(file_of(s), rank_of(s)));
    return t;
}

// Rows as a board diagram prints them: rank 8 first.
constexpr Square_table<std::int8_t> from_diagram(const Diagram& rows)
{
    Square_table<std::int8_t> t {};
    for (int s = 0; s < 64; ++s) t[s] = rows[7 - rank_of(s)][file_of(s)];
    return t;
}

// Black looks at the board upside down: its entry on s is White's entry on s ^ 56.
template <class T> constexpr Colour_tables<T> with_black_mirror(const Square_table<T>& white_table)
{
    Colour_tables<T> t {};
    for (int s = 0; s < 64; ++s) {
        t[white][s] = white_table[s];
        t[black][s] = white_table[s ^ 56];
    }
    return t;
}

template <class T> constexpr Colour_tables<T> by_rank(const std::array<int, 8>& values)
{
    return with_black_mirror(from_rule<T>([&](int, int rank) { return values[rank]; }));
}

// The rules below count files a-h and ranks 1-8 from 0 (rank 3 is 2).
constexpr int king_middle_rule(int file, int rank)
{
    const bool d_to_f = file >= 3 && file <= 5;
    if (rank == 0) return d_to_f ? 0 : 30;
    if (rank == 1) return d_to_f ? -10 : -15;
    return -20;
}

// Distance to the nearest edge.
constexpr int king_end_rule(int file, int rank)
{
    return std::min({ file, 7 - file, rank, 7 - rank });
}

constexpr int pawn_centre_rule(int file, int rank)
{
    if (file != 3 && file != 4) return 0;
    return rank == 2 ? 15 : rank == 3 ? 16 : 0;
}

// With the king castled short its own wing's pawns earn nothing for leaving the shield; the far
// wing's earn a little for advancing, the centre's a lot.
constexpr int pawn_king_side_rule(int file, int rank)
{
    if (rank < 2 || rank > 6) return 0;
    if (file <= 2) return rank - 1;
    if (file <= 4) return rank + 13;
    return 0;
}

constexpr int pawn_queen_side_rule(int file, int rank)
{
    return pawn_king_side_rule(7 - file, rank);
}

constexpr auto king_middle = with_black_mirror(from_rule<std::int8_t>(king_middle_rule));
constexpr auto king_end = with_black_mirror(from_rule<std::int8_t>(king_end_rule));
constexpr auto pawn_centre = with_black_mirror(from_rule<std::int8_t>(pawn_centre_rule));
constexpr auto pawn_king_side = with_black_mirror(from_rule<std::int8_t>(pawn_king_side_rule));
constexpr auto pawn_queen_side = with_black_mirror(from_rule<std::int8_t>(pawn_queen_side_rule));
constexpr auto pawn_end = by_rank<std::int8_t>({ 0, 0, 10, 15, 20, 25, 50, 0 });
// 16-bit, unlike every other table.
constexpr auto passed_pawn = by_rank<std::int16_t>({ 0, 0, 20, 30, 40, 50, 100, 0 });

constexpr auto knight_square = with_black_mirror(from_diagram({ {
    { 11, 11, 11, 11, 11, 11, 11, 11 },
    { 11, 12, 12, 12, 12, 12, 12, 11 },
    { 11, 12, 13, 13, 13, 13, 12, 11 },
    { 11, 12, 13, 14, 14, 13, 12, 11 },
    { 0, 11, 12, 13, 13, 12, 11, 0 },
    { 0, 11, 12, 12, 12, 12, 11, 0 },
    { 0, 11, 11, 11, 11, 11, 11, 0 },
    { 0, 0, 0, 0, 0, 0, 0, 0 },
} }));

// The one table that is not a mirror pair: White's bishop earns 10 on h5, h6 and h7, Black's
// nothing on h4, h3 and h2. The engine's play and node counts depend on it, so it stays.
constexpr auto bishop_square = [] {
    Colour_tables<std::int8_t> t {};
    t[black] = from_diagram({ {
        { 11, 0, 0, 0, 0, 0, 0, 11 },
        { 0, 13, 11, 11, 11, 11, 13, 0 },
        { 0, 11, 12, 12, 12, 12, 11, 0 },
        { 0, 12, 13, 14, 14, 13, 12, 0 },
        { 0, 12, 13, 14, 14, 13, 12, 0 },
        { 0, 11, 12, 12, 12, 12, 11, 0 },
        { 0, 13, 11, 11, 11, 11, 13, 0 },
        { 11, 0, 0, 0, 0, 0, 0, 11 },
    } });
    t[white] = t[black];
    for (const int s : { 39, 47, 55 }) t[white][s] = 10;
    return t;
}();

static_assert(king_middle[white][6] == 30 && king_middle[white][4] == 0
    && king_middle[white][13] == -10 && king_middle[white][15] == -15
    && king_middle[white][20] == -20 && king_middle[black][57] == 30
    && king_middle[black][51] == -10);
static_assert(king_end[white][0] == 0 && king_end[white][9] == 1 && king_end[white][18] == 2
    && king_end[white][27] == 3 && king_end[white][36] == 3 && king_end[black][12] == 1);
static_assert(pawn_centre[white][19] == 15 && pawn_centre[white][28] == 16
    && pawn_centre[white][35] == 0 && pawn_centre[white][18] == 0 && pawn_centre[black][36] == 16);
static_assert(pawn_king_side[white][16] == 1 && pawn_king_side[white][50] == 5
    && pawn_king_side[white][19] == 15 && pawn_king_side[white][52] == 19
    && pawn_king_side[white][21] == 0 && pawn_king_side[white][11] == 0
    && pawn_king_side[white][59] == 0 && pawn_king_side[black][8] == 5);
static_assert(pawn_queen_side[white][16] == 0 && pawn_queen_side[white][53] == 5
    && pawn_queen_side[white][23] == 1 && pawn_queen_side[white][28] == 16
    && pawn_queen_side[black][47] == 1);
static_assert(pawn_end[white][16] == 10 && pawn_end[white][24] == 15 && pawn_end[white][32] == 20
    && pawn_end[white][40] == 25 && pawn_end[white][48] == 50 && pawn_end[white][8] == 0
    && pawn_end[black][15] == 50);
static_assert(std::is_same_v<decltype(passed_pawn)::value_type::value_type, std::int16_t>);
static_assert(passed_pawn[white][16] == 20 && passed_pawn[white][31] == 30
    && passed_pawn[white][32] == 40 && passed_pawn[white][40] == 50 && passed_pawn[white][55] == 100
    && passed_pawn[white][56] == 0 && passed_pawn[black][8] == 100);
static_assert(knight_square[white][35] == 14 && knight_square[white][24] == 0
    && knight_square[white][32] == 11 && knight_square[white][9] == 11
    && knight_square[black][32] == 0 && knight_square[black][60] == 0);
static_assert(bishop_square[white][39] == 10 && bishop_square[white][47] == 10
    && bishop_square[white][55] == 10 && bishop_square[white][63] == 11
    && bishop_square[white][9] == 13 && bishop_square[black][39] == 0
    && bishop_square[black][31] == 0 && bishop_square[black][25] == 12);

// Each side's phase hangs on what the opponent has left, so one side may be in its endgame while
// the other is not.
template <Colour us> bool in_endgame(const Board& bitboard)
{
    return Side<opposite(us)>::material(bitboard) <= endgame_material;
}

// The pawn tables a side chooses from, by its phase and where its king stands.
enum Pawn_table { pawn_table_end, pawn_table_king_side, pawn_table_queen_side, pawn_table_centre };
constexpr std::array<const Colour_tables<std::int8_t>*, pawn_table_count> pawn_tables { &pawn_end,
    &pawn_king_side, &pawn_queen_side, &pawn_centre };

// What the middle-game terms make of the king's square, worked out once per square.
struct King_place {
    // The shield squares on the board, and how many squares the shield looks at: one off the
    // board counts as missing.
    u64 shield;
    int shield_looks;
    // Where a rook in the corner beside the king is trapped.
    bool short_trap;
    bool long_trap;
    Pawn_table pawns;
};

// The diagonal shield squares come from square arithmetic alone, so a king on the a- or h-file
// above its back rank looks at a square on the other edge; only the two corners are spared.
template <Colour us> constexpr King_place king_place(int k)
{
    constexpr auto rel = [](int square) { return Side<us>::relative(square); };
    King_place p {};
    const auto look = [&p](int target) {
        ++p.shield_looks;
        if (target >= 0 && target <= 63) p.shield |= u64 { 1 } << target;
    };
    look(k + Side<us>::forward);
    if (k != rel(a1)) look(k + Side<us>::forward - 1);
    if (k != rel(h1)) look(k + Side<us>::forward + 1);
    p.short_trap = k == rel(f1) || k == rel(g1);
    p.long_trap = k == rel(b1) || k == rel(c1) || k == rel(d1);
    p.pawns = k == rel(g1) || k == rel(h1)             ? pawn_table_king_side
        : k == rel(a1) || k == rel(b1) || k == rel(c1) ? pawn_table_queen_side
                                                       : pawn_table_centre;
    return p;
}

constexpr auto king_places = [] {
    std::array<std::array<King_place, 64>, 2> t {};
    for (int k = 0; k < 64; ++k) {
        t[white][k] = king_place<white>(k);
        t[black][k] = king_place<black>(k);
    }
    return t;
}();

static_assert(king_places[white][6].shield == 0xE000 && king_places[white][6].short_trap
    && king_places[white][0].shield_looks == 2 && king_places[white][8].shield == 0x38000
    && king_places[black][62].shield == 0xE0ULL << 48 && king_places[black][0].shield_looks == 3
    && king_places[black][0].shield == 0 && king_places[black][58].long_trap
    && king_places[black][57].pawns == pawn_table_queen_side
    && king_places[white][4].pawns == pawn_table_centre);

template <Colour us> int missing_shield(const Board& bitboard, const King_place& place)
{
    const int present = std::popcount(Side<us>::pieces(bitboard)[pawn] & place.shield);
    return shield_penalty * (place.shield_looks - present);
}

// From `us`'s side; the caller gives it the sign.
template <Colour us> std::int32_t king_score(const Board& bitboard, int k)
{
    if (in_endgame<us>(bitboard)) return king_end[us][k];
    const King_place& place = king_places[us][k];
    const u64 rooks = Side<us>::pieces(bitboard)[rook];
    std::int32_t score = king_middle[us][k];
    constexpr u64 short_corner
        = square_bit[Side<us>::relative(g1)] | square_bit[Side<us>::relative(h1)];
    constexpr u64 long_corner
        = square_bit[Side<us>::relative(a1)] | square_bit[Side<us>::relative(b1)];
    if (place.short_trap && (rooks & short_corner)) score -= trapped_rook_penalty;
    if (place.long_trap && (rooks & long_corner)) score -= trapped_rook_penalty;
    return score - missing_shield<us>(bitboard, place);
}

// A side without a king hands a1 on to the pawn stage.
template <Colour us> int king_square(const Board& bitboard)
{
    const u64 kings = Side<us>::pieces(bitboard)[king];
    return kings ? bit_scan_forward(kings) : 0;
}

template <Colour us> Pawn_table pawn_placement(const Board& bitboard, int k)
{
    if (in_endgame<us>(bitboard)) return pawn_table_end;
    return king_places[us][k].pawns;
}

constexpr u64 fill_up(u64 set)
{
    set |= set << 8;
    set |= set << 16;
    return set | set << 32;
}

constexpr u64 fill_down(u64 set)
{
    set |= set >> 8;
    set |= set >> 16;
    return set | set >> 32;
}

// The squares with an enemy pawn somewhere ahead on their file, as `us` looks ahead.
template <Colour us> constexpr u64 enemy_pawn_ahead(u64 enemy_pawns)
{
    if constexpr (us == white)
        return fill_down(enemy_pawns >> 8);
    else
        return fill_up(enemy_pawns << 8);
}

int count(u64 set) { return std::popcount(set); }

// A pawn with no enemy pawn ahead on its file earns the free-file bonus, and again for each
// neighbouring file free from the rank ahead of it onwards (an enemy pawn beside or behind it
// does not count); free on all three (the one neighbour of an edge pawn) it is passed. The
// edge files lack the neighbour beyond the board, which is neither free nor blocked.
template <Colour us> std::int32_t free_file_score(u64 pawns, u64 enemy_pawns)
{
    const u64 blocked = enemy_pawn_ahead<us>(enemy_pawns);
    const u64 free = pawns & ~blocked;
    const u64 right_free = free & ~file_h & ~(blocked >> 1);
    const u64 left_free = free & ~file_a & ~(blocked << 1);
    std::int32_t score = free_file_bonus * (count(free) + count(right_free) + count(left_free));
    const u64 passed = (right_free | (free & file_h)) & (left_free | (free & file_a));
    for (u64 set = passed; set; set &= set - 1) score += passed_pawn[us][bit_scan_forward(set)];
    return score;
}

// One penalty per file with two or more pawns.
std::int32_t doubled_pawn_score(u64 pawns)
{
    u64 files = pawns & fill_up(pawns << 8);
    files |= files >> 32;
    files |= files >> 16;
    files |= files >> 8;
    return -doubled_pawn_penalty * count(files & 0xFF);
}

template <Colour us> std::int32_t placement_score(Pawn_table table, u64 pawns)
{
    const Square_table<std::int8_t>& placement = (*pawn_tables[table])[us];
    std::int32_t score = 0;
    for (u64 set = pawns; set; set &= set - 1) score += placement[bit_scan_forward(set)];
    return score;
}

template <Colour us> std::int32_t structure_score(u64 pawns, u64 enemy_pawns)
{
    return free_file_score<us>(pawns, enemy_pawns) + doubled_pawn_score(pawns);
}

template <Colour us> void fill_placement(Pawn_entry& e, u64 pawns)
{
    for (int t = 0; t < pawn_table_count; ++t)
        e.placement[us][t] = static_cast<std::int16_t>(placement_score<us>(Pawn_table(t), pawns));
}

const Pawn_entry& pawn_entry(Eval_thread& thread, u64 white_pawns, u64 black_pawns)
{
    const u64 mix = white_pawns * 0x9E3779B97F4A7C15ULL ^ black_pawns * 0xC2B2AE3D27D4EB4FULL;
    Pawn_entry& e = thread.pawn_cache[mix >> (64 - pawn_cache_bits)];
    if (e.white_pawns == white_pawns && e.black_pawns == black_pawns) return e;
    e.white_pawns = white_pawns;
    e.black_pawns = black_pawns;
    e.structure = structure_score<white>(white_pawns, black_pawns)
        - structure_score<black>(black_pawns, white_pawns);
    fill_placement<white>(e, white_pawns);
    fill_placement<black>(e, black_pawns);
    return e;
}

template <Colour us> std::int32_t piece_score(const Board& bitboard)
{
    const u64* own = Side<us>::pieces(bitboard);
    const u64 own_all = Side<us>::all(bitboard);
    std::int32_t score = 0;
    for (u64 set = own[rook]; set; set &= set - 1)
        score += rook_file_mobility(bitboard.all_piece, own_all, bit_scan_forward(set));
    for (u64 set = own[bishop]; set; set &= set - 1)
        score += bishop_square[us][bit_scan_forward(set)];
    for (u64 set = own[knight]; set; set &= set - 1)
        score += knight_square[us][bit_scan_forward(set)];
    return score;
}

struct King_squares {
    int white_king;
    int black_king;
};

King_squares evaluate_kings(const Board& bitboard, std::int32_t& sum)
{
    const King_squares kings { king_square<white>(bitboard), king_square<black>(bitboard) };
    if (bitboard.white_piece[king]) sum += king_score<white>(bitboard, kings.white_king);
    if (bitboard.black_piece[king]) sum -= king_score<black>(bitboard, kings.black_king);
    return kings;
}

void evaluate_pawns(Eval_thread& thread, std::int32_t& sum, const King_squares& kings)
{
    const Board& bitboard = thread.bitboard;
    const Pawn_entry& e
        = pawn_entry(thread, bitboard.white_piece[pawn], bitboard.black_piece[pawn]);
    sum += e.placement[white][pawn_placement<white>(bitboard, kings.white_king)];
    sum -= e.placement[black][pawn_placement<black>(bitboard, kings.black_king)];
    sum += e.structure;
}

void evaluate_pieces(const Board& bitboard, std::int32_t& sum)
{
    sum += piece_score<white>(bitboard);
    sum -= piece_score<black>(bitboard);
}

} // namespace

std::int32_t evaluate() { return evaluate(eval_thread()); }

std::int32_t evaluate(Eval_thread& thread)
{
    std::int32_t sum = 0;
    const King_squares kings = evaluate_kings(thread.bitboard, sum);
    evaluate_pawns(thread, sum, kings);
    evaluate_pieces(thread.bitboard, sum);
    return sum;
}

std::uint8_t rook_file_mobility(u64 occupancy, u64 own, int square)
{
    return static_cast<std::uint8_t>(std::popcount(file_attacks(square, occupancy) & ~own));
}
