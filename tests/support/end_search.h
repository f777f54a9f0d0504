#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/engine_process.h"

namespace test_support {

// The ways a GUI ends a search it started: "stop", the end of input (the GUI has gone) and
// "quit".
inline const std::string search_ends[] = { "stop", "end of input", "quit" };

// Ends the running search as `end` says and returns its "bestmove" line. "quit" ends the program
// at once instead, with status 1 and no "bestmove" (both checked here); nothing is returned.
inline std::optional<std::string> end_search(
    Engine_process& engine, const std::string& end, std::chrono::milliseconds timeout)
{
    if (end == "quit") {
        EXPECT_TRUE(engine.send_line("quit"));
        EXPECT_EQ(engine.wait_exit(timeout), Exit_status::exited(1));
        EXPECT_EQ(engine.output().find("bestmove"), std::string::npos);
        return std::nullopt;
    }
    if (end == "stop")
        EXPECT_TRUE(engine.send_line("stop"));
    else
        engine.close_input();
    return engine.read_until_prefix("bestmove ", timeout);
}

} // namespace test_support
