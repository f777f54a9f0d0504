#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "support/engine_process.h"

// Tables of whole sessions through the real engine: lines in, exact bytes and exit status out.
namespace transcript {

// The most threads the engine under test offers: the builds without threads (Windows, driven
// through QUILL_ENGINE_COMMAND) announce 1, and their test run says so in
// QUILL_ENGINE_MAX_THREADS.
inline std::string engine_max_threads()
{
    const char* announced = std::getenv("QUILL_ENGINE_MAX_THREADS");
    return announced != nullptr ? announced : "1024";
}

// Whether the engine under test announces the Syzygy options: as this build's own engine does,
// unless the test run of another build says otherwise in QUILL_ENGINE_SYZYGY ("0" or "1").
inline bool engine_has_syzygy()
{
    const char* announced = std::getenv("QUILL_ENGINE_SYZYGY");
    if (announced != nullptr) return std::string(announced) == "1";
    return QUILL_HAS_SYZYGY != 0;
}

inline std::string syzygy_option_lines()
{
    if (!engine_has_syzygy()) return "";
    return "option name SyzygyPath type string default <empty>\n"
           "option name SyzygyProbeDepth type spin default 1 min 1 max 100\n"
           "option name Syzygy50MoveRule type check default true\n"
           "option name SyzygyProbeLimit type spin default 7 min 0 max 7\n"
           "option name SyzygyVerify type button\n";
}

// What the engine writes, as the rows expect it.
inline const std::string uci_answer = "id name Quill_j4_3_Beta_6_2_2011\n"
                                      "id author Dorvalle Velmir\n"
                                      "option name Hash type spin default 1 min 1 max 1024\n"
                                      "option name Threads type spin default 1 min 1 max "
    + engine_max_threads()
    + "\n"
      "option name MultiPV type spin default 1 min 1 max 256\n"
      "option name Clear Hash type button\n"
      "option name Ponder type check default false\n"
      "option name Move Overhead type spin default 0 min 0 max 5000\n"
      "option name Slow Mover type spin default 100 min 10 max 1000\n"
      "option name UCI_LimitStrength type check default false\n"
      "option name UCI_Elo type spin default 1600 min 800 max 1700\n"
      "option name OwnBook type check default false\n"
      "option name Book File type string default <empty>\n"
      "option name UCI_Chess960 type check default false\n"
    + syzygy_option_lines() + "uciok \n";
inline const std::string readyok = "readyok \n\n";
inline const std::string unknown = "WARNING ! Unknown command\n";
inline const std::string moves_error = "WARNING ! moves error\n";

inline const Exit_status input_ended = Exit_status::exited(0);
inline const Exit_status quit = Exit_status::exited(1);

struct Row {
    const char* name; // the test's name: letters, digits and underscores
    std::string input;
    std::string output;
    Exit_status status;
};

inline void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

inline std::string row_name(const testing::TestParamInfo<Row>& info) { return info.param.name; }

inline void expect_row(const Row& row)
{
    const Transcript_result result = run_transcript(row.input);
    EXPECT_EQ(result.output, row.output);
    EXPECT_EQ(result.status, row.status);
}

} // namespace transcript
