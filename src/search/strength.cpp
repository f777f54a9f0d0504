#include "search/strength.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <random>

#include "board/board.h"
#include "board/make_move.h"
#include "board/score.h"
#include "board/side.h"
#include "eval/evaluate.h"
#include "movegen/check.h"
#include "movegen/generate.h"
#include "search/control.h"
#include "search/memory.h"
#include "search/search_thread.h"

namespace {

PV_line completed_lines[lines_to_choose_from];
int completed_count = 0;

std::mt19937_64 random_source { std::random_device {}() };

// The line's score for the side to move.
double own_score(const PV_line& line)
{
    return static_cast<double>(score_for(board_thread().bitboard.colour_move, line.score_move));
}

double uniform(double high)
{
    return std::uniform_real_distribution<double>(0, high)(random_source);
}

// The move that "bestmove" names, and the squares its check compares.
void note_best_move(Move move)
{
    Search_thread& thread = search_thread();
    thread.best_from = static_cast<std::uint8_t>(move_from(move));
    thread.best_to = static_cast<std::uint8_t>(move_to(move));
}

// A move chosen without a line of its own: no reply to ponder on.
void play_alone(Move move)
{
    PV_line& line = search_thread().PV_best_point;
    line.pv_move[0] = move;
    line.pv_length = 1;
    note_best_move(move);
}

// Calls `visit(move)` with each legal move of the side to move made on the board's undo record
// at `ply`, until `visit` returns true; says whether one did.
template <Colour us, class Visit> bool any_legal_move(std::uint8_t ply, Visit visit)
{
    Move_list list;
    generate_all_moves(list);
    for (int i = 0; i < list.move_count; ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        make_move<us>(ply, list, index);
        const bool done = king_attacked<us>() == 0 && visit(list.move[i]);
        unmake_move<us>(ply, list, index);
        if (done) return true;
    }
    return false;
}

// How much a glance blurs what it sees, in centipawns: enough that moves which look alike are
// taken in turn, too little to prefer a move that looks worse by a pawn.
constexpr double glance_blur = 25;

// The move that looks best at a glance, by the material and evaluation of the position it
// leaves with no reply looked at: captures are grabbed, pieces go where they look well placed,
// and what the opponent can take back is not seen.
template <Colour us> Move glance_move()
{
    std::normal_distribution<double> blur(0.0, glance_blur);
    Move chosen = no_move;
    double best = -infinite_score;
    any_legal_move<us>(0, [&](Move move) {
        const auto looks = Side<us>::sign * (material_balance() + evaluate());
        const double seen = static_cast<double>(looks) + blur(random_source);
        if (chosen == no_move || seen > best) {
            best = seen;
            chosen = move;
        }
        return false;
    });
    return chosen;
}

Move glance_move()
{
    return with_side_to_move(board_thread().bitboard, [](auto us) { return glance_move<us>(); });
}

// A move that mates at once, or no_move: the shortest search a level makes may end before it
// sees the mate, and no level passes over one.
template <Colour us> Move mate_in_one()
{
    constexpr Colour them = opposite(us);
    Move mate = no_move;
    any_legal_move<us>(0, [&](Move move) {
        const bool mates
            = king_attacked<them>() != 0 && !any_legal_move<them>(1, [](Move) { return true; });
        if (mates) mate = move;
        return mates;
    });
    return mate;
}

Move mate_in_one()
{
    return with_side_to_move(board_thread().bitboard, [](auto us) { return mate_in_one<us>(); });
}

// Among the remembered lines, by a draw weighted down as a line's score falls below the best.
int considered_line(const Level& level)
{
    const double best = own_score(completed_lines[0]);
    double weights[lines_to_choose_from] = {};
    double total = 0;
    for (int i = 0; i < completed_count; ++i) {
        const double loss = best - own_score(completed_lines[i]);
        if (loss > level.largest_loss) break;
        weights[i] = std::exp(-loss / level.temperature);
        total += weights[i];
    }
    double draw = uniform(total);
    int chosen = 0;
    while (chosen + 1 < completed_count && draw >= weights[chosen] && weights[chosen + 1] > 0) {
        draw -= weights[chosen];
        ++chosen;
    }
    return chosen;
}

} // namespace

void remember_completed_lines()
{
    Search_thread& thread = search_thread();
    completed_count = std::min(thread.root_line_count, lines_to_choose_from);
    assert(completed_count >= 0 && completed_count <= lines_to_choose_from);
    std::copy_n(thread.root_lines, completed_count, completed_lines);
}

void choose_weaker_line(int elo)
{
    assert(completed_count >= 0 && completed_count <= lines_to_choose_from);
    const int lines = completed_count;
    completed_count = 0;
    // One legal move, or no iteration finished: nothing to choose.
    if (lines < 2) return;
    // A mate for the side to move is never passed over.
    if (own_score(completed_lines[0]) > mate_threshold) return;
    if (const Move mate = mate_in_one(); mate != no_move) {
        play_alone(mate);
        return;
    }
    completed_count = lines;
    const Level level = level_for_elo(elo);
    const bool at_a_glance = level.glance_chance > 0 && uniform(1.0) < level.glance_chance;
    if (at_a_glance) {
        play_alone(glance_move());
    } else {
        Search_thread& thread = search_thread();
        pv_restore(thread, completed_lines[considered_line(level)]);
        note_best_move(thread.PV_best_point.pv_move[0]);
    }
    completed_count = 0;
}

void seed_strength_choice(u64 seed) { random_source.seed(seed); }
