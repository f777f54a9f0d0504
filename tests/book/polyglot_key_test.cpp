#include <gtest/gtest.h>

#include "book/polyglot_key.h"
#include "uci/position.h"

namespace {

// The keys published with the book format. Between them they take in every kind of term: the
// castling rights lost one by one, an en-passant file that counts (a pawn of the side to move
// beside the pushed pawn) and one that does not (1. e4 with no black pawn near).
TEST(PolyglotKey, PublishedKeys)
{
    const struct {
        const char* moves;
        u64 key;
    } cases[] = {
        { "", 0x463b96181691fc9c },
        { "e2e4", 0x823c9b50fd114196 },
        { "e2e4 d7d5", 0x0756b94461c50fb0 },
        { "e2e4 d7d5 e4e5", 0x662fafb965db29d4 },
        { "e2e4 d7d5 e4e5 f7f5", 0x22a48b5a8e47ff78 },
        { "e2e4 d7d5 e4e5 f7f5 e1e2", 0x652a607ca3f242c1 },
        { "e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", 0x00fdd303c946bdd9 },
        { "a2a4 b7b5 h2h4 b5b4 c2c4", 0x3c8123ea7b067637 },
        { "a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", 0x5c3f9b829b279560 },
    };
    for (const auto& c : cases) {
        parse_position(std::string("position startpos moves ") + c.moves);
        EXPECT_EQ(polyglot_key(), c.key) << c.moves;
    }
}

} // namespace
