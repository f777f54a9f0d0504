#include "search/memory.h"

constinit QUILL_PER_THREAD PV_line PV_best_point {};
constinit QUILL_PER_THREAD PV_line current_line {};

constinit QUILL_PER_THREAD PV_line root_lines[max_root_lines] {};
constinit QUILL_PER_THREAD int root_line_count = 0;

constinit QUILL_PER_THREAD Move killer_1[ply_slots] {};
constinit QUILL_PER_THREAD Move killer_2[ply_slots] {};

void save_killer(const Move_list& list, std::uint8_t index, std::uint8_t ply)
{
    const Move m = list.move[index];
    if (killer_1[ply] != m) {
        killer_2[ply] = killer_1[ply];
        killer_1[ply] = m;
    }
}

void apply_killers(std::uint8_t ply, Move_list& list, std::uint8_t position)
{
    place_killers(list, killer_1[ply], killer_2[ply], position);
}

// Lines are copied only up to their length: the entries beyond it are never read.
void pv_save(PV_line& local)
{
    const int n = PV_best_point.pv_length;
    for (int k = 0; k < n; ++k) local.pv_move[k] = PV_best_point.pv_move[k];
    local.score_move = PV_best_point.score_move;
    local.pv_length = PV_best_point.pv_length;
}

void pv_restore(const PV_line& local)
{
    const int n = local.pv_length;
    for (int k = 0; k < n; ++k) PV_best_point.pv_move[k] = local.pv_move[k];
    PV_best_point.score_move = local.score_move;
    PV_best_point.pv_length = local.pv_length;
}

void pv_close(std::uint8_t ply, std::int32_t score)
{
    for (int k = 0; k < ply; ++k) PV_best_point.pv_move[k] = current_line.pv_move[k];
    PV_best_point.score_move = score;
    PV_best_point.pv_length = ply;
}

void reset_search_memory()
{
    for (int p = 0; p < ply_slots; ++p) {
        killer_1[p] = no_move;
        killer_2[p] = no_move;
    }
}
