#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/memory.h"

void print_info(
    u64 nodes, std::uint8_t depth, std::int32_t score, double elapsed, std::uint8_t& mate_found);
// The iteration's lines when several are wanted, each with " multipv N": line 1 from
// PV_best_point, the others from root_lines.
void print_lines_info(u64 nodes, std::uint8_t depth, double elapsed, std::uint8_t& mate_found);
// Names pv_move[0] of PV_best_point; the null move "0000" when that slot holds no_move.
void print_bestmove();
void print_currmove(std::uint8_t number, std::uint8_t index, std::uint8_t depth);
void print_root_line(
    std::int32_t score, std::uint8_t depth, const PV_line& line, std::uint8_t colour, u64 nodes);
