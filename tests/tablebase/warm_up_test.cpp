#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "board/board.h"
#include "movegen/generate.h"
#include "tablebase/table_files.h"
#include "tablebase/warm_up.h"

// Every table is set up by one probe as it loads, before threads search (tablebase/warm_up.h):
// that probe must reach the table, so its position must leave White no capture.
namespace {

// Every table name of `pieces` pieces in the prober's form, with either side first.
std::vector<std::string> table_names(int pieces)
{
    const std::string kinds = "QRBNP";
    std::vector<std::string> sides { "K" };
    for (int extra = 1; extra < pieces - 1; ++extra) {
        std::vector<std::string> longer;
        for (const std::string& side : sides) {
            const std::size_t from = side.size() == 1 ? 0 : kinds.find(side.back());
            for (std::size_t k = from; k < kinds.size(); ++k) longer.push_back(side + kinds[k]);
        }
        sides.insert(sides.end(), longer.begin(), longer.end());
    }
    std::vector<std::string> names;
    for (const std::string& white_side : sides)
        for (const std::string& black_side : sides)
            if (white_side.size() + black_side.size() == static_cast<std::size_t>(pieces))
                names.push_back(white_side + "v" + black_side);
    return names;
}

TEST(TableWarmUp, EveryTableUpToSixPiecesGetsAPositionWhiteCannotCaptureIn)
{
    Board& bitboard = board_thread().bitboard;
    for (int pieces = 3; pieces <= 6; ++pieces) {
        for (const std::string& name : table_names(pieces)) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(is_table_name(name + ".rtbw"));
            Board board;
            ASSERT_TRUE(position_of_table(name, board));
            bitboard = board;
            Move_list captures {};
            generate_captures<white>(captures);
            EXPECT_EQ(captures.move_count, 0);
            EXPECT_EQ(std::popcount(board.all_piece), pieces);
        }
    }
}

TEST(TableNames, OnlyTheProbersNamesCount)
{
    for (const char* name : { "KQvK.rtbw", "KRBvKR.rtbz", "KPvKP.rtbw", "KQQQvKQQ.rtbw" })
        EXPECT_TRUE(is_table_name(name)) << name;
    for (const char* name : { "KQvK.rtbm", "KvK.rtbw", "QKvK.rtbw", "KBRvK.rtbw", "KQvKX.rtbw",
             "KQK.rtbw", ".rtbw", "KQvK", "KQQQQvKQQ.rtbw" })
        EXPECT_FALSE(is_table_name(name)) << name;
}

} // namespace
