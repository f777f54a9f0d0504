#pragma once

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

#include "board/board.h"
#include "board/keys.h"
#include "hash/hash.h"
#include "search/Iterative_Deepening.h"
#include "search/control.h"
#include "search/memory.h"
#include "search/search_thread.h"
#include "support/position.h"
#include "support/streams.h"
#include "uci/dispatch.h"
#include "uci/position.h"

namespace search_test {

// Keys and a table exist once per process, as after the first "uci"; every test starts from
// an empty table.
inline void init_engine()
{
    static bool keys_ready = false;
    if (!keys_ready) {
        init_random_keys();
        keys_ready = true;
    }
    if (hash_table.p_hash_moves == nullptr) hash_table.init_hash();
    hash_table.clear_hash();
    hash_table.hash_age = 1;
}

// The state a "go depth" (no time limit) prepares before its first iteration, for calling
// single nodes.
inline void prepare(const std::string& fen)
{
    Search_thread& thread = search_thread();
    init_engine();
    test_support::load(fen);
    reset_game_history();
    prepare_search();
    reset_search_memory(thread);
}

// Runs engine command lines with `input` waiting on standard input and nothing after it;
// returns what they wrote.
inline std::string run(std::initializer_list<std::string> lines, const std::string& input = "")
{
    test_support::Stdin_pipe feed(input);
    return test_support::printed([&] {
        for (const auto& line : lines) uci_dispatch(line);
    });
}

} // namespace search_test
