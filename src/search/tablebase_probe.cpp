#include "search/tablebase_probe.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <vector>

#include "board/board.h"
#include "board/game_history.h"
#include "board/side.h"
#include "hash/hash.h"
#include "movegen/check.h"
#include "movegen/generate.h"
#include "search/memory.h"
#include "search/search_thread.h"
#include "tablebase/syzygy.h"

namespace {

// The tables' score for the root (the side to move's view), no_score when they did not rank it.
std::int32_t root_table_score = no_score;

bool other_king_attacked(const Board& bitboard)
{
    return with_side_to_move(bitboard, [](auto us) { return king_attacked<opposite(us)>() != 0; });
}

Pawns_and_count pawns_and_count_of(const Board& bitboard)
{
    return { bitboard.white_piece[pawn] | bitboard.black_piece[pawn],
        std::popcount(bitboard.all_piece) };
}

bool has_castling_rights(const Board& bitboard)
{
    return (bitboard.castling_Q | bitboard.castling_K | bitboard.castling_q | bitboard.castling_k)
        != 0;
}

// A node worth a probe: reached by a capture or a pawn move (the tables know no fifty-move
// count), few enough pieces, deep enough when it has as many as the largest table.
bool probe_wanted(const Board& bitboard, const Pawns_and_count& here, const Pawns_and_count& parent,
    std::uint8_t rem)
{
    if (here.pawns == parent.pawns && here.pieces == parent.pieces) return false;
    const int cardinality = tablebase_cardinality();
    if (here.pieces > cardinality) return false;
    if (here.pieces == cardinality && rem < tablebase_settings.probe_depth) return false;
    return !has_castling_rights(bitboard);
}

struct Table_score {
    std::int32_t own; // the side to move's view
    std::uint8_t type; // the hash table's bound, for the side to move
};

Table_score table_score(int wdl, std::uint8_t ply)
{
    const std::int32_t win = tablebase_win_score - mate_ply_step * ply;
    // Without the rule every win is a win; with it a win it spoils is a draw, a shade better.
    if (!tablebase_settings.rule50) wdl = wdl > 0 ? 2 : wdl < 0 ? -2 : 0;
    if (wdl == 2) return { win, hash_cut };
    if (wdl == -2) return { -win, hash_all };
    return { wdl, hash_exact };
}

template <Colour us>
bool ends_node(const Table_score& t, std::int32_t score, std::int32_t alpha, std::int32_t beta)
{
    if (t.type == hash_cut) return reaches<us>(score, cut_bound<us>(alpha, beta));
    if (t.type == hash_all) return !better<us>(score, moving_bound<us>(alpha, beta));
    return true;
}

template <Colour us>
std::int32_t tablebase_score(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t ply, std::uint8_t rem, u64 node_key, std::uint8_t pv_node)
{
    Search_control& control = thread.search_control;
    const Board& bitboard = thread.bitboard;
    const Pawns_and_count here = pawns_and_count_of(bitboard);
    thread.path_pawns_and_count[ply] = here;
    if (!thread.root_is_legal
        || !probe_wanted(bitboard, here, thread.path_pawns_and_count[ply - 1], rem))
        return no_score;
    const int wdl = syzygy_probe_wdl(bitboard);
    if (wdl == wdl_failed) return no_score;
    ++control.tbhits;

    const Table_score t = table_score(wdl, ply);
    const std::int32_t score = Side<us>::sign * t.own;
    if (!ends_node<us>(t, score, alpha, beta)) return no_score;
    if (control.stop_search == 0) {
        // Good at any depth: stored deeper than the node, as strong engines do.
        const auto depth = static_cast<std::uint8_t>(std::min(rem + 6, max_ply));
        hash_table.save_best_hash_score(
            hash_table.entry_index(node_key), depth, Hash::key_check(node_key), score, t.type);
    }
    if (pv_node) pv_close(thread, ply, score);
    return score;
}

int promoted_piece_of(Move move)
{
    const int kind = move_kind(move);
    return is_promotion(kind) ? promoted_type(kind) : no_piece;
}

// The generated move that a ranked move names; no_move for none.
Move move_of(const Root_rank& ranked, const Move_list& list)
{
    for (int i = 0; i < list.move_count; ++i) {
        const Move m = list.move[i];
        if (move_from(m) == ranked.from && move_to(m) == ranked.to
            && promoted_piece_of(m) == ranked.promoted)
            return m;
    }
    return no_move;
}

struct Ranked_move {
    Move move;
    int rank;
};

// The ranked root moves the search may choose from: those it named, or all when it named none
// of them.
std::vector<Ranked_move> wanted_moves(
    const std::vector<Root_rank>& ranks, const std::vector<Move>& searchmoves)
{
    Move_list list;
    generate_all_moves(list);
    std::vector<Ranked_move> all;
    std::vector<Ranked_move> named;
    for (const Root_rank& ranked : ranks) {
        const Move m = move_of(ranked, list);
        if (m == no_move) continue;
        all.push_back({ m, ranked.rank });
        if (std::find(searchmoves.begin(), searchmoves.end(), m) != searchmoves.end())
            named.push_back({ m, ranked.rank });
    }
    return named.empty() ? all : named;
}

// The result the best rank promises the side to move; with the fifty-move rule on, a win it
// spoils (ranked below 900) is a draw, as is a loss it saves.
const char* result_of_rank(int rank)
{
    const int bound = tablebase_settings.rule50 ? 900 : 1;
    return rank >= bound ? "win" : rank <= -bound ? "loss" : "draw";
}

// The result a rank stands for, as a WDL probe gives it: within the fifty-move rule a win ranks
// at 900 or above, a win the rule spoils between 0 and 900, and losses mirror them.
int wdl_of_rank(int rank)
{
    if (rank >= 900) return 2;
    if (rank <= -900) return -2;
    return rank > 0 ? 1 : rank < 0 ? -1 : 0;
}

void say_root_result(int best, std::size_t kept, std::size_t wanted)
{
    std::printf("info string Syzygy root: %s, %zu of %zu moves keep it\n", result_of_rank(best),
        kept, wanted);
}

} // namespace

void keep_tablebase_root_moves(Search_thread& thread)
{
    const Board& bitboard = thread.bitboard;
    root_table_score = no_score;
    if (!tablebases_in_search || has_castling_rights(bitboard) || other_king_attacked(bitboard)
        || std::popcount(bitboard.all_piece) > tablebase_cardinality())
        return;
    const std::vector<Root_rank> ranks
        = syzygy_rank_root(bitboard, fifty_move_clock, tablebase_settings.rule50);
    if (ranks.empty()) return;
    thread.search_control.tbhits += ranks.size();

    std::vector<Move>& searchmoves = thread.search_limits.searchmoves;
    const std::vector<Ranked_move> wanted = wanted_moves(ranks, searchmoves);
    if (wanted.empty()) return;
    const int best
        = std::max_element(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) {
              return a.rank < b.rank;
          })->rank;
    searchmoves.clear();
    for (const Ranked_move& m : wanted)
        if (m.rank == best) searchmoves.push_back(m.move);
    say_root_result(best, searchmoves.size(), wanted.size());
    root_table_score = table_score(wdl_of_rank(best), 0).own;
}

std::int64_t root_score_to_report(std::int64_t own_score)
{
    const bool mate = own_score > mate_threshold || own_score < -mate_threshold;
    return root_table_score == no_score || mate ? own_score : root_table_score;
}

void note_tablebase_root(Search_thread& thread)
{
    if (!tablebases_in_search) return;
    thread.path_pawns_and_count[0] = pawns_and_count_of(thread.bitboard);
    thread.root_is_legal = !other_king_attacked(thread.bitboard);
}

std::int32_t tablebase_score_white(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t ply, std::uint8_t rem, u64 node_key, std::uint8_t pv_node)
{
    return tablebase_score<white>(thread, alpha, beta, ply, rem, node_key, pv_node);
}

std::int32_t tablebase_score_black(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t ply, std::uint8_t rem, u64 node_key, std::uint8_t pv_node)
{
    return tablebase_score<black>(thread, alpha, beta, ply, rem, node_key, pv_node);
}
