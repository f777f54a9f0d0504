#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <unistd.h>

#include "board/board.h"
#include "board/keys.h"
#include "hash/hash.h"
#include "search/control.h"
#include "search/memory.h"
#include "support/position.h"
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

// The state a "go" prepares before its first iteration, for calling single nodes.
inline void prepare(const std::string& fen)
{
    init_engine();
    test_support::load(fen);
    reset_material_values();
    reset_game_history();
    reset_search_control(-15);
    reset_search_memory();
    positions_visited = 0;
}

// Standard input as the search's poll sees it: the given text, then nothing more (the writing
// end stays open, since the end of input would stop the search).
class Stdin_feed {
public:
    explicit Stdin_feed(const std::string& text)
    {
        saved = ::dup(STDIN_FILENO);
        int ends[2];
        if (::pipe(ends) != 0) ADD_FAILURE() << "pipe";
        if (::write(ends[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            ADD_FAILURE() << "write";
        writer = ends[1];
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
    }
    ~Stdin_feed()
    {
        ::dup2(saved, STDIN_FILENO);
        ::close(saved);
        ::close(writer);
    }
    Stdin_feed(const Stdin_feed&) = delete;
    Stdin_feed& operator=(const Stdin_feed&) = delete;

private:
    int saved;
    int writer;
};

// Runs engine command lines with nothing waiting on standard input; returns what they wrote.
inline std::string run(std::initializer_list<std::string> lines, const std::string& input = "")
{
    Stdin_feed feed(input);
    testing::internal::CaptureStdout();
    for (const auto& line : lines) uci_dispatch(line);
    return testing::internal::GetCapturedStdout();
}

inline Move move_from_text(const std::string& text)
{
    const int from = (text[0] - 'a') + 8 * (text[1] - '1');
    const int to = (text[2] - 'a') + 8 * (text[3] - '1');
    return make_move_value(1, from, to, quiet, 0);
}

} // namespace search_test
