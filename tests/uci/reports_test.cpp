/*
 * Checks, character by character, the text that four report routines print for a search. Most
 * tests first write a best line, a side to move or root moves into the one Search_thread that
 * search_thread() hands out, then call the routine inside printed and compare what it captured.
 * That thread outlives each test, so every test sets the fields it relies on. The root line
 * routine also carries memory between calls, which makes its table an ordered script where the
 * others are independent rows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "search/control.h"
#include "search/memory.h"
#include "search/search_thread.h"
#include "support/streams.h"
#include "uci/reports.h"

namespace {

using test_support::printed;

// Squares by name keep the fixtures readable.
constexpr int sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// Arguments are piece, from, to, kind of move and captured piece, with 0 for no capture. sq("e2")
// is 4 + 8 * 1 = 12. The moves serve only as text samples: no position is set up, so the lines
// below may string them together in unplayable orders.
const Move e2e4 = make_move_value(pawn, sq("e2"), sq("e4"), quiet, 0);
const Move e7e5 = make_move_value(pawn, sq("e7"), sq("e5"), quiet, 0);
const Move g1f3 = make_move_value(knight, sq("g1"), sq("f3"), quiet, 0);
const Move e7e8q = make_move_value(pawn, sq("e7"), sq("e8"), promote_queen, 0);
const Move d7c8n = make_move_value(pawn, sq("d7"), sq("c8"), capture_promote_knight, rook);
const Move a2a1r = make_move_value(pawn, sq("a2"), sq("a1"), promote_rook, 0);
const Move b2a1b = make_move_value(pawn, sq("b2"), sq("a1"), capture_promote_bishop, knight);
const Move e5d6 = make_move_value(pawn, sq("e5"), sq("d6"), en_passant, pawn);
const Move d4e5 = make_move_value(knight, sq("d4"), sq("e5"), capture, pawn);
const Move e1g1 = make_move_value(king, sq("e1"), sq("g1"), castle_king_side, 0);
const Move e8c8 = make_move_value(king, sq("e8"), sq("c8"), castle_queen_side, 0);

// Builds a line whose length and score are independent of each other, which lets a case pair any
// score with any number of moves. The loop has no bound of its own, so a case must fit in pv_move
// and in an 8-bit length. An empty list gives length 0.
PV_line line_of(const std::vector<Move>& moves, std::int32_t score)
{
    PV_line line {};
    for (std::size_t i = 0; i < moves.size(); ++i) line.pv_move[i] = moves[i];
    line.pv_length = static_cast<std::uint8_t>(moves.size());
    line.score_move = score;
    return line;
}

struct Info_case {
    Colour to_move;
    std::int32_t score;
    std::vector<Move> pv;
    u64 nodes;
    // In seconds: 5000 nodes in 0.25 give nps 20000, and 1000 in 0.3 give 3333, the fraction
    // dropped.
    double elapsed;
    std::uint8_t depth;
    const char* expected;
    // The flag print_info must leave behind: 1 for a mate score, 0 otherwise.
    std::uint8_t mate_found;
};

// The rows pin the border between the two score forms: 900000 is still centipawns, 900001 is a
// mate. The mate count follows the length of the line, not the score: 900001 with three moves
// gives (3 + 1) / 2 = 2. seldepth is that same length.
const Info_case info_cases[] = {
    { white, 35, { e2e4, e7e5, g1f3 }, 5000, 0.25, 3,
        "info  nps 20000 depth 3 seldepth 3 score cp 35 nodes 5000 pv e2e4 e7e5 g1f3 \n", 0 },
    // Scores arrive from White's side and are shown from the side to move's.
    { black, -250, { e7e5 }, 1000, 0.3, 2,
        "info  nps 3333 depth 2 seldepth 1 score cp 250 nodes 1000 pv e7e5 \n", 0 },
    { white, 900000, { e2e4 }, 123, 0.01, 1,
        "info  nps 12300 depth 1 seldepth 1 score cp 900000 nodes 123 pv e2e4 \n", 0 },
    // Mates are counted in full moves: three half-moves are a mate in two.
    { white, 900001, { e7e8q, e8c8, d7c8n }, 10, 0.01, 4,
        "info  nps 1000 depth 4 seldepth 3 score mate 2 nodes 10 pv e7e8q e8c8 d7c8n \n", 1 },
    { white, 999999, { e7e8q }, 10, 0.01, 1,
        "info  nps 1000 depth 1 seldepth 1 score mate 1 nodes 10 pv e7e8q \n", 1 },
    // Black to move and White mates: Black is mated in one after two half-moves.
    { black, 999998, { a2a1r, e5d6 }, 10, 0.01, 2,
        "info  nps 1000 depth 2 seldepth 2 score mate -1 nodes 10 pv a2a1r e5d6 \n", 1 },
    { black, -900001, { b2a1b, e1g1, d4e5, e8c8 }, 10, 0.01, 5,
        "info  nps 1000 depth 5 seldepth 4 score mate 2 nodes 10 pv b2a1b e1g1 d4e5 e8c8 \n", 1 },
    // Checkmated at the root: no line at all, still a mate report.
    { white, -1000000, {}, 0, 0.01, 1, "info  nps 0 depth 1 seldepth 0 score mate 0 nodes 0 pv \n",
        1 },
    { black, 1000000, {}, 0, 0.01, 1, "info  nps 0 depth 1 seldepth 0 score mate 0 nodes 0 pv \n",
        1 },
};

TEST(Reports, InfoLine)
{
    Search_thread& thread = search_thread();
    Board& bitboard = thread.bitboard;
    for (const Info_case& c : info_cases) {
        SCOPED_TRACE(c.expected);
        bitboard.colour_move = c.to_move;
        thread.PV_best_point = line_of(c.pv, c.score);
        // Starts at the opposite of the expected value, so the check below fails unless print_info
        // really writes the flag, both when setting and when clearing it.
        std::uint8_t mate_found = c.mate_found ? 0 : 1;
        EXPECT_EQ(printed([&] { print_info(c.nodes, c.depth, c.score, c.elapsed, mate_found); }),
            c.expected);
        EXPECT_EQ(mate_found, c.mate_found);
    }
}

TEST(Reports, BestmoveNamesTheFirstMoveOfTheBestLine)
{
    Search_thread& thread = search_thread();
    const std::pair<Move, const char*> cases[] = {
        { e2e4, "bestmove e2e4\n" },
        { e7e8q, "bestmove e7e8q\n" },
        { d7c8n, "bestmove d7c8n\n" },
        { a2a1r, "bestmove a2a1r\n" },
        { b2a1b, "bestmove b2a1b\n" },
        { e5d6, "bestmove e5d6\n" },
        { e1g1, "bestmove e1g1\n" },
        { no_move, "bestmove 0000\n" },
    };
    for (const auto& [move, expected] : cases) {
        // The line has length 1 even for no_move, so "0000" comes from the move's value and not
        // from an empty line.
        thread.PV_best_point = line_of({ move }, 0);
        EXPECT_EQ(printed(print_bestmove), expected);
    }
}

TEST(Reports, CurrmoveNeverWritesAPromotionLetter)
{
    Search_thread& thread = search_thread();
    thread.search_control.root_list.move[0] = e2e4;
    thread.search_control.root_list.move[7] = e7e8q;
    // The arguments are the number to show, the index into root_list and the depth: (3, 7, 12)
    // prints move[7] as number 3 at depth 12. The two differ here so that mixing them up would
    // show.
    EXPECT_EQ(printed([] {
        print_currmove(1, 0, 1);
        print_currmove(3, 7, 12);
    }),
        "info currmove e2e4 currmovenumber 1 depth 1\n"
        "info currmove e7e8 currmovenumber 3 depth 12\n");
}

struct Root_line_call {
    std::int32_t score;
    std::uint8_t depth;
    std::vector<Move> pv;
    // The score stored in the line, checked against the one passed in. With 100 against 90 the
    // report stops after the node count and an error block takes the place of the moves.
    std::int32_t line_score;
    // 1 prints the score as it is, 0 negates it: -250 becomes cp 250.
    std::uint8_t colour;
    u64 nodes;
    // Depends on the row before. An unchanged score gives a newline first, and if the depth is
    // unchanged too, nothing else follows. So 35 at depth 3 twice prints only "\n", and 35 at
    // depth 4 then prints "\n" and a full line. Inserting or reordering rows can change what the
    // next one must expect.
    const char* expected;
};

// One sequence: the routine remembers the last score and depth from call to call.
const Root_line_call root_line_calls[] = {
    { 35, 3, { e2e4, e7e5 }, 35, 1, 777,
        "info  depth 3 seldepth 2 score cp 35 nodes 777 pv e2e4  e7e5  \n" },
    { 35, 3, { g1f3 }, 35, 1, 800, "\n" },
    { 35, 4, { e2e4, e7e5 }, 35, 1, 900,
        "\ninfo  depth 4 seldepth 2 score cp 35 nodes 900 pv e2e4  e7e5  \n" },
    { -250, 4, { e7e5 }, -250, 0, 5, "info  depth 4 seldepth 1 score cp 250 nodes 5 pv e7e5  \n" },
    // Promotions carry their letter, other moves a blank, and en passant neither; then the
    // separator.
    { 40, 4, { e7e8q, e8c8, d7c8n, e5d6, d4e5, e1g1 }, 40, 1, 6,
        "info  depth 4 seldepth 6 score cp 40 nodes 6 pv e7e8q e8c8  d7c8n e5d6 d4e5  e1g1  \n" },
    { 999999, 1, { e7e8q }, 999999, 1, 7,
        "info  depth 1 seldepth 1 score mate 1 nodes 7 pv e7e8q \n" },
    { 999996, 5, { a2a1r, e2e4, b2a1b, e7e5 }, 999996, 0, 8,
        "info  depth 5 seldepth 4 score mate -2 nodes 8 pv a2a1r e2e4  b2a1b e7e5  \n" },
    { 900000, 5, { e2e4 }, 900000, 1, 9,
        "info  depth 5 seldepth 1 score cp 900000 nodes 9 pv e2e4  \n" },
    // Only the magnitudes are compared, so a line stored with the other sign is no error.
    { -120, 6, { e2e4 }, 120, 1, 10,
        "info  depth 6 seldepth 1 score cp -120 nodes 10 pv e2e4  \n" },
    { 100, 6, { e2e4 }, 90, 1, 11,
        "info  depth 6 seldepth 1 score cp 100 nodes 11\n"
        "ERROR LINE \n"
        " value = 100\n"
        " PV_best_point.score_move = 90\n"
        "**********************\n"
        "  \n"
        "\n" },
};

TEST(Reports, RootLineSequence)
{
    // Start from a known remembered score and depth, whatever ran before in this process.
    PV_line start = line_of({ e2e4 }, 123456);
    // Neither 123456 nor 99 matches the first row, so that row prints in full with no leading
    // newline. The output of this call is captured and dropped.
    printed([&] { print_root_line(123456, 99, start, 1, 0); });

    for (const Root_line_call& call : root_line_calls) {
        SCOPED_TRACE(call.expected);
        const PV_line line = line_of(call.pv, call.line_score);
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so later rows still run
        // with the remembered score and depth they were written for.
        EXPECT_EQ(printed([&] {
            print_root_line(call.score, call.depth, line, call.colour, call.nodes);
        }),
            call.expected);
    }
}

} // namespace
