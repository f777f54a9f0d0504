#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/engine_process.h"
#include "support/position.h"
#include "support/referee.h"
#include "support/search_output.h"
#include "support/transcript.h"

// Whatever a GUI, a script or a person sends, the real engine answers as documented and goes on,
// or ends the way it is documented to end.
namespace {

using namespace test_support;
using namespace std::string_literals;

using namespace transcript;

// A long game that returns to the start position every four moves.
std::string shuffle_moves(int count)
{
    static const char* const cycle[] = { "g1f3", "g8f6", "f3g1", "f6g8" };
    std::string moves;
    for (int i = 0; i < count; ++i) moves += " "s + cycle[i % 4];
    return moves;
}

// "position startpos moves" and knight moves, exactly `length` characters long.
std::string position_line_of_length(std::size_t length)
{
    std::string line = "position startpos moves";
    const std::size_t moves = (length - line.size()) / 5;
    line += shuffle_moves(static_cast<int>(moves));
    line.append(length - line.size(), ' ');
    return line;
}

// Every way a setoption line can go wrong for one option, its name written with blanks as
// underscores: none of them is answered, and the engine stays ready.
Row garbage_values_for(const char* row_name, const std::string& name)
{
    std::string odd_case = name;
    for (std::size_t i = 0; i < odd_case.size(); i += 2)
        odd_case[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(odd_case[i])));
    std::string input = "uci\n";
    for (const std::string& value : { " value x"s, " value -1"s, " value 99999999999999999999"s,
             " value -99999999999999999999"s, " value"s, " value "s, ""s, " value 1.5"s,
             " value \x01\xff"s, " value true false"s, " value <empty>"s })
        input += "setoption name " + name + value + "\nsetoption name " + odd_case + value + "\n";
    input += "setoption " + name + " value 3\nsetoption name\nsetoption value 3\nisready\n";
    return { row_name, input, uci_answer + readyok, input_ended };
}

std::vector<Row> transcript_cases()
{
    return {
        garbage_values_for("setoption_MultiPV", "MultiPV"),
        garbage_values_for("setoption_Clear_Hash", "Clear Hash"),
        garbage_values_for("setoption_Ponder", "Ponder"),
        garbage_values_for("setoption_Move_Overhead", "Move Overhead"),
        garbage_values_for("setoption_Slow_Mover", "Slow Mover"),
        garbage_values_for("setoption_UCI_LimitStrength", "UCI_LimitStrength"),
        garbage_values_for("setoption_UCI_Elo", "UCI_Elo"),
        garbage_values_for("setoption_OwnBook", "OwnBook"),
        garbage_values_for("setoption_Book_File", "Book File"),
        garbage_values_for("setoption_UCI_Chess960", "UCI_Chess960"),
        // Depth 0 names the first move of the root list at once: the listed legal moves in
        // their generation order, or the whole list when none of them is legal.
        { "searchmoves_garbage_only",
            "uci\nposition startpos\ngo depth 0 searchmoves zzzz e2e9 "
            "a1a1 e7e5 E2E4 e2e4e2e4 \x01\xff\nisready\n"s,
            uci_answer + "bestmove b1a3\n" + readyok, input_ended },
        { "searchmoves_garbage_beside_a_legal_move",
            "uci\nposition startpos\ngo depth 0 searchmoves zzzz g1f3 e2e9 g1f3\nisready\n",
            uci_answer + "bestmove g1f3\n" + readyok, input_ended },
        { "searchmoves_of_hundreds_of_words",
            "uci\nposition startpos\ngo depth 0 searchmoves" + shuffle_moves(2000) + "\nisready\n",
            uci_answer + "bestmove g1f3\n" + readyok, input_ended },
        { "searchmoves_without_a_move_to_make",
            "uci\nposition fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo depth 0 searchmoves h8g8\n"
            "isready\n",
            uci_answer + "bestmove 0000\n" + readyok, input_ended },
        // A move list is no limit.
        { "searchmoves_alone_is_no_limit", "uci\nposition startpos\ngo searchmoves e2e4\nisready\n",
            uci_answer + "Quill: illegal go command. I am terminated.\n", quit },
        // Each bad move is skipped against the unchanged board; the moves after it still fit.
        { "illegal_moves", "position startpos moves e2e5 e1e2 e1g1 e2e4 e7e5 g1f3\nisready\n",
            moves_error + moves_error + moves_error + readyok, input_ended },
        { "moves_for_the_wrong_side", "position startpos moves e7e5 e2e4 e2e4 e7e5\nisready\n",
            moves_error + moves_error + readyok, input_ended },
        // A promotion letter after a move that promotes nothing is refused, except "q", which
        // names the move itself.
        { "promotion_letter_on_a_plain_move",
            "position startpos moves e2e4r e2e4n e2e4x e2e4q e7e5\nisready\n",
            moves_error + moves_error + moves_error + readyok, input_ended },
        { "moves_too_short_or_off_the_board", "position startpos moves i2i4 e0e1 e2\nisready\n",
            moves_error + moves_error + readyok, input_ended },
        // Rights and en-passant squares that the pieces do not back up give no move.
        { "castling_without_the_rook",
            "position fen 4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1 moves e1g1 e1c1\nisready\n",
            moves_error + moves_error + readyok, input_ended },
        { "castling_with_the_king_off_its_square",
            "position fen 4k3/8/8/8/8/8/8/3K3R w K - 0 1 moves d1g1\n"
            "position fen 3k3r/8/8/8/8/8/8/4K3 b k - 0 1 moves d8g8\nisready\n",
            moves_error + moves_error + readyok, input_ended },
        // Chess960 castling letters whose king or rook is not there give no right; nor does a
        // file letter when UCI_Chess960 is off, where it is passed over as before.
        { "chess960_castling_letters_without_their_pieces",
            "uci\nsetoption name UCI_Chess960 value true\n"
            "position fen 4k3/8/8/8/8/8/8/4K3 w HAha - 0 1 moves e1h1 e1a1\n"
            "position fen 4k3/8/8/8/8/8/8/R3K2R w EZ9*-e - 0 1 moves e1a1 e1h1\nisready\n",
            uci_answer + moves_error + moves_error + moves_error + moves_error + readyok,
            input_ended },
        // searchmoves reads castling as the position command does.
        { "chess960_searchmoves_castling",
            "uci\nsetoption name UCI_Chess960 value true\n"
            "position fen r3k1r1/pppppppp/8/8/8/8/PPPPPPPP/R3K1R1 w GAga - 0 1\n"
            "go depth 0 searchmoves e1a1\nisready\n",
            uci_answer + "bestmove e1a1\n" + readyok, input_ended },
        { "chess960_fen_with_the_option_off",
            "position fen r3k1r1/8/8/8/8/8/8/R3K1R1 w GAga - 0 1 moves e1g1\nisready\n",
            moves_error + readyok, input_ended },
        { "en_passant_without_the_pawn",
            "position fen 4k3/8/8/8/3p4/8/8/4K3 b - e3 0 1 moves d4e3\nisready\n",
            moves_error + readyok, input_ended },
        // More moves than the game history holds: all are played, none is refused.
        { "1202_moves", "position startpos moves" + shuffle_moves(1200) + " e2e4 e7e5\nisready\n",
            readyok, input_ended },
        { "hash_minus_one_is_1024_mb", "uci\nsetoption name Hash value -1\nisready\n",
            uci_answer + readyok, input_ended },
        // Depth 0: no iteration, and the first legal move is named.
        { "go_depth_at_the_end_of_the_line", "uci\nposition startpos\ngo depth\nisready\n",
            uci_answer + "bestmove b1a3\n" + readyok, input_ended },
        { "line_of_65533_characters", position_line_of_length(65533) + "\nisready\n", readyok,
            input_ended },
        { "unknown_line_of_65533_characters", std::string(65533, 'x') + "\nisready\n",
            unknown + readyok, input_ended },
        { "line_of_65534_characters_ends_the_program",
            "isready\n" + std::string(65534, 'x') + "\nisready\n", readyok, input_ended },
        { "binary_garbage", "\x01\x02\x7f\x80\xfe\xff\x1b[2J\n\xff\nisready\n"s,
            unknown + unknown + readyok, input_ended },
        // A line is read as a C string: it ends at its first NUL byte.
        { "nul_bytes", "uci\n\0isready\nisready\0trailing\ngo\0 depth 2\nisready\n"s,
            uci_answer + unknown + readyok + "Quill: illegal go command. I am terminated.\n",
            Exit_status::exited(1) },
        // The carriage return before each line feed is dropped, so every command is recognised.
        { "crlf_lines",
            "uci\r\nisready\r\nposition startpos moves e2e4\r\ngo depth 0\r\nquit\r\nisready\n",
            uci_answer + readyok + "bestmove b8a6\n", quit },
    };
}

class BadInputTranscript : public testing::TestWithParam<Row> { };

TEST_P(BadInputTranscript, ExactOutputAndExitStatus) { expect_row(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadInputTranscript, testing::ValuesIn(transcript_cases()), row_name);

struct Search_case {
    const char* name;
    std::string position; // sent as it is
    const char* fen; // the same position for the board kept here
    std::string moves; // played on that board after the FEN
    const char* go;
    int iterations; // the "info  nps" lines expected before "bestmove"
    bool chess960 = false; // the engine plays with UCI_Chess960 on
};

void PrintTo(const Search_case& c, std::ostream* out) { *out << c.name; }

// A FEN sent as it is, the position the engine makes of it, and a search of depth 2.
Search_case fen_case(
    const char* name, const std::string& sent, const char* board, int iterations = 2)
{
    return { name, "position fen " + sent, board, "", "go depth 2", iterations };
}

Search_case chess960_case(const char* name, const std::string& sent, const char* board)
{
    return { name, "position fen " + sent, board, "", "go depth 2", 2, true };
}

std::vector<Search_case> search_cases()
{
    return {
        fen_case("nine_squares_in_a_rank",
            "rnbqkbnrQQ/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR1 w KQkq - 0 1", test_support::start_fen),
        fen_case("nine_ranks", "4k3/8/8/8/8/8/8/4K3/QQQQQQQQ/qqqqqqqq w - - 0 1",
            "4k3/8/8/8/8/8/8/4K3 w - - 0 1"),
        // Text that ends early keeps what was read: the side to move is then Black.
        fen_case(
            "cut_inside_the_placement", "rnbqkbnr/pppp", "rnbqkbnr/pppp4/8/8/8/8/8/8 b - - 0 1"),
        fen_case("cut_before_the_side", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b - - 0 1"),
        fen_case("cut_inside_the_castling_field", "r3k2r/8/8/8/8/8/8/R3K2R w Kq",
            "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1"),
        fen_case("cut_before_the_en_passant_field", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq ",
            "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"),
        fen_case("no_kings", "8/8/3q4/8/8/2Q5/8/8 w - - 0 1", "8/8/3q4/8/8/2Q5/8/8 w - - 0 1"),
        fen_case("pawns_on_the_first_and_last_ranks", "PPPPkPPP/8/8/8/8/8/8/ppppKppp w - - 0 1",
            "PPPPkPPP/8/8/8/8/8/8/ppppKppp w - - 0 1"),
        // 20 queens have more moves than a move list holds (261); the search sees the first 255
        // and finds the mate among them.
        fen_case("twenty_queens", "K1QQ1QQ1/Q6Q/2Q4Q/4Q2Q/1Q5Q/7Q/Q6Q/1QQQkQQ1 w - - 0 1",
            "K1QQ1QQ1/Q6Q/2Q4Q/4Q2Q/1Q5Q/7Q/Q6Q/1QQQkQQ1 w - - 0 1", 1),
        fen_case("en_passant_field_z9", "4k3/8/8/3pP3/8/8/8/4K3 w - z9 0 1",
            "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1"),
        fen_case("en_passant_square_without_the_pawn", "4k3/8/8/8/3p4/8/8/4K3 b - e3 0 1",
            "4k3/8/8/8/3p4/8/8/4K3 b - - 0 1"),
        fen_case("castling_rights_without_the_rooks", "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",
            "4k3/8/8/8/8/8/8/4K3 w - - 0 1"),
        fen_case("castling_rights_with_the_king_off_its_square", "4k3/8/8/8/8/8/8/3K3R w K - 0 1",
            "4k3/8/8/8/8/8/8/3K3R w - - 0 1"),
        chess960_case("chess960_rights_without_the_rooks", "4k3/8/8/8/8/8/8/4K3 w HAha - 0 1",
            "4k3/8/8/8/8/8/8/4K3 w - - 0 1"),
        chess960_case("chess960_unknown_castling_letters",
            "r3k2r/8/8/8/8/8/8/R3K2R w ZEz9e*Hh - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w Hh - 0 1"),
        chess960_case("chess960_kings_off_the_back_rank", "r6r/4k3/8/8/8/8/4K3/R6R w KQkq - 0 1",
            "r6r/4k3/8/8/8/8/4K3/R6R w - - 0 1"),
        chess960_case("chess960_pinned_castling_rook", "4k3/8/8/8/8/8/8/qR1K3R w HB - 0 1",
            "4k3/8/8/8/8/8/8/qR1K3R w HB - 0 1"),
        { "1202_moves_then_a_search",
            "position startpos moves" + shuffle_moves(1200) + " e2e4 e7e5", test_support::start_fen,
            shuffle_moves(1200) + " e2e4 e7e5", "go depth 2", 2 },
        { "searchmoves_only_garbage", "position startpos", test_support::start_fen, "",
            "go depth 2 searchmoves zzzz e2e9 a1a1 e7e5 \x01", 2 },
        { "searchmoves_garbage_beside_legal_moves", "position startpos moves e2e4",
            test_support::start_fen, "e2e4", "go searchmoves e2e4 e7e9 g8f6 g8f6 depth 2", 2 },
        // No number: a time limit of 0, so the time rule ends the search after depth 4.
        { "go_movetime_x", "position startpos", test_support::start_fen, "", "go movetime x", 4 },
        // Negative clocks: a negative allotment, and a spent clock gives a hard limit of 0; the
        // first look at the clock comes only after depth 4 here, so the same end.
        { "go_negative_clocks", "position startpos moves e2e4", test_support::start_fen, "e2e4",
            "go wtime -5 btime -5", 4 },
    };
}

class BadInputSearch : public testing::TestWithParam<Search_case> { };

// Only reports come before "bestmove", which names a legal move on the board kept here (or
// 0000 when there is none), and the engine is still ready afterwards.
TEST_P(BadInputSearch, SearchNamesALegalMoveAndTheEngineStaysReady)
{
    const Search_case& c = GetParam();
    test_support::load(c.fen, c.chess960);
    std::istringstream moves(c.moves);
    for (std::string move; moves >> move;) ASSERT_TRUE(play(move, c.chess960)) << move;
    const std::vector<std::string> legal = legal_moves(c.chess960);

    Engine_process engine;
    ASSERT_TRUE(start(engine));
    if (c.chess960) {
        ASSERT_TRUE(engine.send_line("setoption name UCI_Chess960 value true"));
    }
    const std::vector<std::string> lines = search(engine, { c.position, c.go });
    ASSERT_FALSE(lines.empty()) << "no bestmove";

    int iterations = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].empty() || lines[i].starts_with("info ")) << lines[i];
        if (lines[i].starts_with("info currmove ")) {
            const std::string move = words_of(lines[i])[2];
            EXPECT_NE(std::find(legal.begin(), legal.end(), move), legal.end()) << lines[i];
        }
        if (const auto report = iteration_of(lines[i])) {
            ++iterations;
            EXPECT_EQ(report->depth, iterations) << lines[i];
        }
    }
    EXPECT_EQ(iterations, c.iterations);

    const std::string best = bestmove_of(lines.back());
    if (legal.empty()) {
        EXPECT_EQ(best, "0000");
    } else {
        EXPECT_NE(std::find(legal.begin(), legal.end(), best), legal.end()) << best;
        ASSERT_TRUE(play(best, c.chess960));
        EXPECT_TRUE(test_support::board_sound()) << "after " << best;
    }

    const std::size_t after_search = engine.output().size();
    ASSERT_TRUE(engine.send_line("isready"));
    ASSERT_TRUE(engine.read_until_prefix("readyok "));
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), input_ended);
    EXPECT_EQ(engine.output().substr(after_search), readyok);
}

INSTANTIATE_TEST_SUITE_P(Positions, BadInputSearch, testing::ValuesIn(search_cases()),
    [](const testing::TestParamInfo<Search_case>& param) { return param.param.name; });

} // namespace
