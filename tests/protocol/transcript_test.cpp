#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/transcript.h"

// The command loop and dispatcher through the real engine: lines in, exact bytes and exit
// status out.
namespace {

using namespace transcript;

std::vector<Row> transcripts()
{
    const std::string longest(65533, 'x');
    return {
        { "uci", "uci\n", uci_answer, input_ended },
        { "isready", "isready\n", readyok, input_ended },
        { "ucix_identifies", "ucix\n", uci_answer, input_ended },
        { "leading_blank", " uci\n", unknown, input_ended },
        { "upper_case", "UCI\n", unknown, input_ended },
        { "empty_line", "\n", unknown, input_ended },
        { "stop_between_searches", "stop\n", unknown, input_ended },
        { "other_protocol_commands", "debug on\nregister later\n", unknown + unknown, input_ended },
        // A "ponderhit" that crosses the "bestmove" of the search it was meant for.
        { "ponderhit_between_searches_is_silent", "ponderhit\nisready\n", readyok, input_ended },
        { "new_game_is_silent", "uci\nucinewgame\nucinewgamex\nisready\n", uci_answer + readyok,
            input_ended },
        { "setoption_is_silent",
            "uci\nsetoption name Hash value 0\nsetoption name Hash value 64\n"
            "setoption name Hash value 2000\nsetoption name Hash value64\n"
            "setoption name Threads value 4\nsetoption name Hash value -1\nisready\n",
            uci_answer + readyok, input_ended },
        { "quit", "quit\n", "", quit },
        { "quit_ends_at_once", "uci\nquit\nisready\n", uci_answer, quit },
        { "quit_with_trailing_text", "quitx\nisready\n", "", quit },
        { "end_of_input", "", "", input_ended },
        { "last_line_without_line_feed", "isready", readyok, input_ended },
        { "game_then_quit", "uci\nisready\nposition startpos moves e2e4 e7e5\nquit\n",
            uci_answer + readyok, quit },
        { "crlf_lines", "uci\r\nposition startpos moves e2e4 e7e5\r\nisready\r\nquit\r\n",
            uci_answer + readyok, quit },
        { "position_warning", "position startpos moves e2e5\nisready\n", moves_error + readyok,
            input_ended },
        { "longest_line", longest + "\nisready\n", unknown + readyok, input_ended },
        { "longest_line_crlf", longest + "\r\nisready\n", unknown + readyok, input_ended },
        { "overlong_line_ends", longest + "x\nisready\n", "", input_ended },
        { "overlong_line_after_commands", "isready\n" + longest + "xx\nisready\n", readyok,
            input_ended },
        // Before "uci" there is no table: clearing it does nothing, resizing it is fatal.
        { "new_game_before_uci", "ucinewgame\nsetoption name Hash value 0\nisready\n", readyok,
            input_ended },
        { "resize_before_uci", "setoption name Hash value 64\nisready\n",
            "\xEE\xF1\xE2\xEE\xE1\xEE\xE6\xE4\xE0\xF2\xFC \xED\xE5\xF7\xE5\xE3\xEE \n", quit },
        { "search_before_uci", "position startpos\ngo depth 1\nisready\n",
            "Hash::look_hash_move  p_hash_moves == NULL \n", quit },
    };
}

class DispatcherTranscript : public testing::TestWithParam<Row> { };

TEST_P(DispatcherTranscript, GivesTheExactBytesAndExitStatus) { expect_row(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    GuiLines, DispatcherTranscript, testing::ValuesIn(transcripts()), row_name);

// A GUI waits for each answer before it sends the next line: every answer arrives while the
// engine is still waiting for input, with nothing held back.
TEST(DispatcherSession, AnswersEachLineBeforeTheNextArrives)
{
    Engine_process engine;
    ASSERT_TRUE(engine.send_line("uci"));
    ASSERT_TRUE(engine.read_until_prefix("uciok "));
    ASSERT_TRUE(engine.send_line("isready"));
    ASSERT_TRUE(engine.read_until_prefix("readyok "));
    ASSERT_TRUE(engine.send_line("position startpos moves e2e5"));
    ASSERT_TRUE(engine.read_until_prefix("WARNING ! moves error"));
    // A line in two pieces is one line.
    ASSERT_TRUE(engine.send("isre"));
    ASSERT_TRUE(engine.send("ady\r\n"));
    ASSERT_TRUE(engine.read_until_prefix("readyok "));
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), input_ended);
    EXPECT_EQ(engine.output(), uci_answer + readyok + moves_error + readyok);
}

} // namespace
