#pragma once

#include <cstdint>

#include "board/types.h"
#include "movegen/move_list.h"

struct PV_line {
    Move pv_move[ply_slots];
    std::int32_t score_move;
    std::uint8_t pv_length;
};

// The best line found so far; its first move is what "bestmove" names.
extern constinit QUILL_PER_THREAD PV_line PV_best_point;
// Only pv_move is used: the move being searched at each ply of a principal-variation path.
extern constinit QUILL_PER_THREAD PV_line current_line;

// The most lines a search reports at once ("MultiPV").
inline constexpr int max_root_lines = 256;
// With more than one line wanted: the best root lines of the iteration so far, best first for
// the side to move, each with its exact score (White's view) in score_move.
extern constinit QUILL_PER_THREAD PV_line root_lines[max_root_lines];
extern constinit QUILL_PER_THREAD int root_line_count;

extern constinit QUILL_PER_THREAD Move killer_1[ply_slots];
extern constinit QUILL_PER_THREAD Move killer_2[ply_slots];

// No killers at any ply: each iteration starts without them.
void reset_search_memory();

void save_killer(const Move_list& list, std::uint8_t index, std::uint8_t ply);
void apply_killers(std::uint8_t ply, Move_list& list, std::uint8_t position);
void pv_save(PV_line& local);
void pv_restore(const PV_line& local);
void pv_close(std::uint8_t ply, std::int32_t score);
