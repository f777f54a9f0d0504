#include <array>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/keys.h"
#include "support/position.h"
#include "support/streams.h"
#include "uci/options.h"
#include "uci/position.h"

namespace {

using test_support::start_fen;

const char* const moves_warning = "WARNING ! moves error\n";

// The board fields a position command decides (material is left to the search).
struct Position_state {
    u64 all_piece;
    std::uint8_t white_name_from_coord[64];
    std::uint8_t black_name_from_coord[64];
    std::uint8_t colour_move;
    std::uint8_t taking_passage[3];
    std::uint8_t castling[4];
    u64 hash_key;
    bool operator==(const Position_state&) const = default;
};

Position_state current_state()
{
    Board& bitboard = board_thread().bitboard;
    const Board& b = bitboard;
    Position_state s {};
    s.all_piece = b.all_piece;
    std::memcpy(s.white_name_from_coord, b.white_name_from_coord, 64);
    std::memcpy(s.black_name_from_coord, b.black_name_from_coord, 64);
    s.colour_move = b.colour_move;
    if (b.taking_passage_yes != 0)
        s.taking_passage[0] = 1, s.taking_passage[1] = b.taking_passage_x,
        s.taking_passage[2] = b.taking_passage_y;
    s.castling[0] = b.castling_K;
    s.castling[1] = b.castling_Q;
    s.castling[2] = b.castling_k;
    s.castling[3] = b.castling_q;
    s.hash_key = b.hash_key;
    return s;
}

Position_state state_of(const std::string& fen, bool chess960 = false)
{
    test_support::load(fen, chess960);
    return current_state();
}

u64 key_of(const std::string& fen) { return state_of(fen).hash_key; }

// Runs a position command as the dispatcher does and returns what it wrote.
std::string run_position(const std::string& line)
{
    return test_support::printed([&] {
        reset_bitboard();
        parse_position(line);
    });
}

class PositionCommand : public ::testing::Test {
protected:
    // Without keys every position would share the same few key terms.
    static void SetUpTestSuite() { init_random_keys(); }
};

// A position command, the position it leaves, the moves it records and what it writes.
struct Command_case {
    const char* line;
    const char* fen;
    int count;
    const char* output;
};

TEST_F(PositionCommand, SetsUpTheGivenPositionAndPlaysTheMoves)
{
    const Command_case cases[] = {
        { "position startpos", start_fen, 0, "" },
        { "position", start_fen, 0, "" },
        { "position foo", start_fen, 0, "" },
        { "position startpos moves e2e4 e7e5",
            "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2", 2, "" },
        { "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", 0, "" },
        { "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8n", "N3k3/8/8/8/8/8/8/4K3 b - -",
            1, "" },
        { "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8b", "B3k3/8/8/8/8/8/8/4K3 b - -",
            1, "" },
        { "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8r", "R3k3/8/8/8/8/8/8/4K3 b - -",
            1, "" },
        { "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8q", "Q3k3/8/8/8/8/8/8/4K3 b - -",
            1, "" },
        { "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8", "Q3k3/8/8/8/8/8/8/4K3 b - -", 1,
            "" },
        // Capturing promotions, and black's, come in the same order.
        { "position fen 1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7b8n",
            "1N2k3/8/8/8/8/8/8/4K3 b - -", 1, "" },
        { "position fen 4k3/8/8/8/8/8/p7/1R2K3 b - - 0 1 moves a2b1r",
            "4k3/8/8/8/8/8/8/1r2K3 w - -", 1, "" },
        { "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8",
            "2kr3r/8/8/8/8/8/8/R4RK1 w - -", 2, "" },
        { "position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6",
            "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq -", 5, "" },
        // A move text that names no move of the side to move is counted but not played.
        { "position startpos moves e2e5", start_fen, 1, moves_warning },
        { "position startpos moves e9e4", start_fen, 1, moves_warning },
        { "position startpos moves e2e4x", start_fen, 1, moves_warning },
        // A promotion letter after a move that is not that promotion plays nothing.
        { "position startpos moves e2e4r", start_fen, 1, moves_warning },
        { "position startpos moves e2e4b", start_fen, 1, moves_warning },
        { "position startpos moves e2e4n", start_fen, 1, moves_warning },
        { "position startpos moves h2h4n", start_fen, 1, moves_warning },
        { "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves h1h2n", "4k3/8/8/8/8/8/8/4K2R w K -",
            1, moves_warning },
        { "position startpos moves e2e4q",
            "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", 1, "" },
        // Two blanks shift the reading by one: " e7e" with the fifth character '5'.
        { "position startpos moves e2e4  e7e5",
            "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", 2, moves_warning },
        { "position startpos moves", start_fen, 0, "" },
        { "position startpos moves e2e", start_fen, 0, "" },
    };
    for (const auto& c : cases) {
        const std::string output = run_position(c.line);
        const Position_state played = current_state();
        EXPECT_EQ(output, c.output) << c.line;
        EXPECT_TRUE(played == state_of(c.fen)) << c.line;
        EXPECT_EQ(history_count, c.count) << c.line;
    }
}

// With UCI_Chess960 on, castling is the king taking its own rook, in the standard start too, and
// the castling field is read in its Chess960 forms.
TEST_F(PositionCommand, Chess960CastlingIsTheKingTakingItsRook)
{
    const Command_case cases[] = {
        { "position startpos moves e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1h1 e8h8",
            "rnbq1rk1/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 w - -", 8, "" },
        { "position startpos moves e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1g1",
            "rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -", 7, moves_warning },
        { "position fen r3k1r1/pppppppp/8/8/8/8/PPPPPPPP/R3K1R1 w GAga - 0 1 moves e1g1 e8a8",
            "2kr2r1/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 w - -", 2, "" },
        { "position fen 2rk3r/pppppppp/8/8/8/8/PPPPPPPP/2RK3R w HChc - 0 1 moves d1c1",
            "2rk3r/pppppppp/8/8/8/8/PPPPPPPP/2KR3R b hc -", 1, "" },
        // The king's own step to the square castling takes it to stays a king step.
        { "position fen 4k3/8/8/8/8/8/8/1R3K1R w HB - 0 1 moves f1g1",
            "4k3/8/8/8/8/8/8/1R4KR b - -", 1, "" },
        { "position fen 4k3/8/8/8/8/8/8/1R3K1R w HB - 0 1 moves f1h1",
            "4k3/8/8/8/8/8/8/1R3RK1 b - -", 1, "" },
        // Rights whose rook is not there are dropped; KQkq then keeps none.
        { "position fen 4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1 moves e1h1", "4k3/8/8/8/8/8/8/4K3 w - -",
            1, moves_warning },
    };
    engine_options.chess960 = true;
    for (const auto& c : cases) {
        const std::string output = run_position(c.line);
        const Position_state played = current_state();
        EXPECT_EQ(output, c.output) << c.line;
        EXPECT_TRUE(played == state_of(c.fen, true)) << c.line;
        EXPECT_EQ(history_count, c.count) << c.line;
    }
    engine_options.chess960 = false;
}

TEST_F(PositionCommand, RecordsTheKeyOfEveryPositionOfTheGame)
{
    run_position("position startpos moves e2e4 e7e5");
    const u64 after_e2e4 = key_of("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
    const u64 after_e7e5 = key_of("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6");
    EXPECT_EQ(history_keys[0], key_of(start_fen));
    EXPECT_EQ(history_keys[1], after_e2e4);
    EXPECT_EQ(history_keys[2], after_e7e5);
    // Entries past the game hold their index, which no real key equals.
    EXPECT_EQ(history_keys[3], 3u);
    EXPECT_EQ(history_keys[999], 999u);

    run_position("position startpos moves e2e5");
    EXPECT_EQ(history_count, 1);
    EXPECT_EQ(history_keys[1], history_keys[0]);
    EXPECT_EQ(history_keys[2], 2u);
}

std::string knight_shuffles(int rounds)
{
    std::string moves;
    for (int i = 0; i < rounds; ++i) moves += " g1f3 g8f6 f3g1 f6g8";
    return moves;
}

// The keys of the four positions knight_shuffles() passes through, from the start position.
std::array<u64, 4> knight_shuffle_keys()
{
    return { key_of(start_fen), key_of("rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq -"),
        key_of("rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq -"),
        key_of("rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -") };
}

TEST_F(PositionCommand, ThreeHundredMovesAreAllRecorded)
{
    const std::array<u64, 4> cycle = knight_shuffle_keys();
    run_position("position startpos moves" + knight_shuffles(75));
    EXPECT_EQ(history_count, 300);
    EXPECT_TRUE(current_state() == state_of(start_fen));
    for (int i = 0; i <= 300; ++i) ASSERT_EQ(history_keys[i], cycle[i % 4]) << i;
    EXPECT_EQ(history_keys[301], 301u);
}

// Past the array's capacity every move is still played, and the array keeps the keys of the
// latest positions with the current one last, so the repetition test still looks back
// correctly from history_count.
TEST_F(PositionCommand, LongerGamesKeepTheLatestPositions)
{
    const std::array<u64, 4> cycle = knight_shuffle_keys();
    const u64 after_e2e4 = key_of("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
    const char* const final_fen = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6";

    for (const int rounds : { 250, 300 }) {
        const int total = 4 * rounds + 2;
        const std::string output
            = run_position("position startpos moves" + knight_shuffles(rounds) + " e2e4 e7e5");
        EXPECT_EQ(output, "");
        EXPECT_TRUE(current_state() == state_of(final_fen)) << total << " moves";
        EXPECT_EQ(history_count, history_size - 1) << total << " moves";
        EXPECT_EQ(history_keys[history_size - 1], key_of(final_fen));
        EXPECT_EQ(history_keys[history_size - 2], after_e2e4);
        // Entry i holds the key after move i + (total - 999).
        const int first = total - (history_size - 1);
        for (int i = 0; i < history_size - 2; ++i)
            ASSERT_EQ(history_keys[i], cycle[(i + first) % 4]) << total << " moves, entry " << i;
    }
}

} // namespace
