/*
 * Checks the move list operations on small hand-built lists, with no board: sorting captures,
 * pulling one move to the front, placing two killers and appending. Moves are mostly plain small
 * numbers, so an order can be read directly. One helper builds a list from vectors, the other
 * reads its counted part back for comparison.
 */
#include <gtest/gtest.h>

#include <vector>

#include "movegen/move_list.h"

namespace {

// The number of keys becomes capture_count, so captures must come first in moves. A move without a
// given key gets 100 plus its index, which later tells where it started.
Move_list list_of(const std::vector<Move>& moves, const std::vector<std::int32_t>& keys = {})
{
    Move_list list {};
    for (std::size_t i = 0; i < moves.size(); ++i) {
        list.move[i] = moves[i];
        list.sort_key[i] = i < keys.size() ? keys[i] : static_cast<std::int32_t>(100 + i);
    }
    list.move_count = static_cast<std::uint8_t>(moves.size());
    list.capture_count = static_cast<std::uint8_t>(keys.size());
    return list;
}

std::vector<Move> moves_of(const Move_list& list)
{
    return { list.move, list.move + list.move_count };
}

TEST(SortCaptures, ExchangeSortOrderOfEqualKeys)
{
    // Entry 0 is exchanged with entry 2 in the first pass and ends last; entry 1 stays.
    Move_list list = list_of({ 1, 2, 3, 4 }, { 39, 39, 45 });
    // Move 4 has key 103, above every capture's, yet stays last: the sort stops at capture_count,
    // here 3.
    sort_captures(list);
    EXPECT_EQ(moves_of(list), (std::vector<Move> { 3, 2, 1, 4 }));
    EXPECT_EQ(std::vector<std::int32_t>(list.sort_key, list.sort_key + 3),
        (std::vector<std::int32_t> { 45, 39, 39 }));

    Move_list empty {};
    sort_captures(empty);
    EXPECT_EQ(empty.move_count, 0);
}

TEST(SortCaptures, PassByPassLeavesTheOrderOfTheWholeSort)
{
    // Many equal keys, so that any slip in the exchanges shows in the order of the moves.
    const std::vector<std::int32_t> keys { 5, 9, 5, 1, 9, 9, 0, 5, 1, 9, 3, 5, 3 };
    std::vector<Move> moves;
    for (std::size_t i = 0; i < keys.size(); ++i) moves.push_back(static_cast<Move>(i + 1));
    Move_list whole = list_of(moves, keys);
    sort_captures(whole);
    Move_list stepwise = list_of(moves, keys);
    // Passes must run in ascending order: pass i settles slot i for good, so the move there can be
    // compared at once.
    for (int i = 0; i < stepwise.capture_count; ++i) {
        sort_capture_into_place(stepwise, i);
        EXPECT_EQ(stepwise.move[i], whole.move[i]) << "pass " << i;
    }
    EXPECT_EQ(moves_of(stepwise), moves_of(whole));
}

TEST(MoveToFront, RotatesWithKeysAndReportsWhetherFound)
{
    Move_list list = list_of({ 10, 20, 30, 40 });
    EXPECT_EQ(move_to_front(list, 10), 2);
    EXPECT_EQ(moves_of(list), (std::vector<Move> { 10, 20, 30, 40 }));

    EXPECT_EQ(move_to_front(list, 40), 2);
    EXPECT_EQ(moves_of(list), (std::vector<Move> { 40, 10, 20, 30 }));
    // Keys travel with their moves: 103 is 100 + 3, from move 40's old index, and move 10's 100
    // shifts to slot 1.
    EXPECT_EQ(list.sort_key[0], 103);
    EXPECT_EQ(list.sort_key[1], 100);

    EXPECT_EQ(move_to_front(list, 99), 1);
    EXPECT_EQ(moves_of(list), (std::vector<Move> { 40, 10, 20, 30 }));

    // A stale entry just past the end does not count.
    list.move[4] = 77;
    EXPECT_EQ(move_to_front(list, 77), 1);
    Move_list empty {};
    // Slot 0 of the zeroed list does hold 0, so only the count can make this a miss.
    EXPECT_EQ(move_to_front(empty, 0), 1);
}

TEST(PlaceKillers, MovesKillersToTheirSlots)
{
    Move_list list = list_of({ 1, 2, 3, 4, 5, 6 });
    // Killer 0 is not in the list, so slot 1 keeps its move; the second killer still goes to slot
    // 2.
    place_killers(list, 0, 6, 1);
    EXPECT_EQ(moves_of(list), (std::vector<Move> { 1, 2, 6, 3, 4, 5 }));

    list = list_of({ 1, 2, 3, 4, 5, 6 });
    place_killers(list, 5, 3, 0);
    EXPECT_EQ(moves_of(list), (std::vector<Move> { 5, 3, 1, 2, 4, 6 }));

    // The second killer is searched from position + 1: one standing below stays put.
    list = list_of({ 7, 2, 3 });
    place_killers(list, 99, 7, 0);
    EXPECT_EQ(moves_of(list), (std::vector<Move> { 7, 2, 3 }));

    Move_list empty {};
    place_killers(empty, 1, 2, 0);
    EXPECT_EQ(empty.move_count, 0);
}

TEST(AddMove, StoresKindAsKeyAndStopsAtCapacity)
{
    Move_list list {};
    add_move(list, 6, 4, 6, castle_king_side, 0);
    EXPECT_EQ(list.move_count, 1);
    EXPECT_EQ(list.sort_key[0], castle_king_side);
    EXPECT_EQ(move_to(list.move[0]), 6);
    // Setting the count alone makes the list full; the next move is then dropped and the count
    // stays.
    list.move_count = move_list_capacity;
    add_move(list, 6, 4, 2, castle_queen_side, 0);
    EXPECT_EQ(list.move_count, move_list_capacity);
}

} // namespace
