#pragma once

#include <cstdint>

#include "board/types.h"
#include "movegen/move_list.h"
#include "search/pv_line.h"

// No killers at any ply: each iteration starts without them.
void reset_search_memory();

void save_killer(const Move_list& list, std::uint8_t index, std::uint8_t ply);
void apply_killers(std::uint8_t ply, Move_list& list, std::uint8_t position);
void pv_save(PV_line& local);
void pv_restore(const PV_line& local);
void pv_close(std::uint8_t ply, std::int32_t score);
