/*
 * Declares the per-ply killer store and the hand-over of principal variations between nodes. A
 * thread has one shared best line, so a node must save it before trying another move and restore
 * it before returning.
 */
#pragma once

#include <cstdint>

#include "board/types.h"
#include "movegen/move_list.h"
#include "search/pv_line.h"

struct Search_thread;

// No killers at any ply: each iteration starts without them.
void reset_search_memory(Search_thread& thread);

void save_killer(
    Search_thread& thread, const Move_list& list, std::uint8_t index, std::uint8_t ply);
void apply_killers(
    const Search_thread& thread, std::uint8_t ply, Move_list& list, std::uint8_t position);
void pv_save(const Search_thread& thread, PV_line& local);
void pv_restore(Search_thread& thread, const PV_line& local);
void pv_close(Search_thread& thread, std::uint8_t ply, std::int32_t score);
