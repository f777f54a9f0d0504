#include "search/strength.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <random>

#include "board/board.h"
#include "board/score.h"
#include "search/control.h"
#include "search/memory.h"
#include "search/search_thread.h"

namespace {

PV_line completed_lines[lines_to_choose_from];
int completed_count = 0;

std::mt19937_64 random_source { std::random_device {}() };

// The curves below reach the engine's full strength at this rating, a little above the top
// level offered.
constexpr int full_strength_elo = 1900;

// 0 at the weakest level, 1 at full strength.
double level_of(int elo)
{
    const int clamped = std::clamp(elo, weakest_elo, strongest_elo);
    return static_cast<double>(clamped - weakest_elo) / (full_strength_elo - weakest_elo);
}

// How far below the best line a level still plays, in centipawns: a weak player misses a
// good deal, a strong one little.
double temperature(int elo) { return 60.0 * std::pow(0.1, level_of(elo)); }
double largest_loss(int elo) { return 200.0 * std::pow(0.1, level_of(elo)); }

// The line's score for the side to move.
double own_score(const PV_line& line)
{
    Board& bitboard = board_thread().bitboard;
    return static_cast<double>(score_for(bitboard.colour_move, line.score_move));
}

} // namespace

u64 positions_for_elo(int elo)
{
    return static_cast<u64>(3000.0 * std::pow(2.0, 8.5 * level_of(elo)));
}

void remember_completed_lines()
{
    Search_thread& thread = search_thread();
    completed_count = std::min(thread.root_line_count, lines_to_choose_from);
    assert(completed_count >= 0 && completed_count <= lines_to_choose_from);
    std::copy_n(thread.root_lines, completed_count, completed_lines);
}

void choose_weaker_line(int elo)
{
    Search_thread& thread = search_thread();
    assert(completed_count >= 0 && completed_count <= lines_to_choose_from);
    if (completed_count < 2) {
        completed_count = 0;
        return;
    }
    const double best = own_score(completed_lines[0]);
    // A mate for the side to move is never passed over.
    if (best > mate_threshold) return;
    double weights[lines_to_choose_from] = {};
    double total = 0;
    for (int i = 0; i < completed_count; ++i) {
        const double loss = best - own_score(completed_lines[i]);
        if (loss > largest_loss(elo)) break;
        weights[i] = std::exp(-loss / temperature(elo));
        total += weights[i];
    }
    double draw = std::uniform_real_distribution<double>(0, total)(random_source);
    int chosen = 0;
    while (chosen + 1 < completed_count && draw >= weights[chosen] && weights[chosen + 1] > 0) {
        draw -= weights[chosen];
        ++chosen;
    }
    pv_restore(completed_lines[chosen]);
    const Move move = thread.PV_best_point.pv_move[0];
    thread.best_from = static_cast<std::uint8_t>(move_from(move));
    thread.best_to = static_cast<std::uint8_t>(move_to(move));
    completed_count = 0;
}

void seed_strength_choice(u64 seed) { random_source.seed(seed); }
