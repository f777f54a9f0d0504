/*
 * Checks the killer-move and principal-variation helpers directly, without running a search. The
 * tests fill the slots of the record that search_thread() returns, call one helper and compare
 * what it left there. None of them resets the whole record, so each first writes the entries its
 * checks depend on.
 */
#include <gtest/gtest.h>

#include "movegen/move_list.h"
#include "search/memory.h"
#include "search/search_thread.h"

namespace {

Move quiet_move(int from, int to) { return make_move_value(2, from, to, quiet, 0); }

// Zero sort keys leave the order of `moves` as the only order. The capture count is the caller's
// claim and is not worked out from the moves, so a quiet move can stand in for a capture.
Move_list list_of(std::initializer_list<Move> moves, int capture_count)
{
    Move_list list {};
    for (Move m : moves) {
        list.move[list.move_count] = m;
        list.sort_key[list.move_count] = 0;
        ++list.move_count;
    }
    list.capture_count = static_cast<std::uint8_t>(capture_count);
    return list;
}

TEST(SaveKiller, KeepsTheNewestTwoWithoutDuplicates)
{
    Search_thread& thread = search_thread();
    const Move a = quiet_move(1, 18), b = quiet_move(6, 21), c = quiet_move(12, 28);
    struct Case {
        Move first, second, saved, want_first, want_second;
    };
    const Case cases[] = {
        { a, b, a, a, b }, // already the newest: nothing changes
        { a, b, b, b, a }, // the older one comes forward: the two swap
        { a, b, c, c, a }, // a new move pushes the newest down and drops the older
        { no_move, no_move, c, c, no_move },
    };
    for (const auto& t : cases) {
        thread.killer_1[9] = t.first;
        thread.killer_2[9] = t.second;
        // The move to save sits at index 1, behind a. Taking entry 0 instead would store a in the
        // rows that save b or c, and they would fail.
        const Move_list list = list_of({ a, t.saved }, 0);
        save_killer(thread, list, 1, 9);
        EXPECT_EQ(thread.killer_1[9], t.want_first);
        EXPECT_EQ(thread.killer_2[9], t.want_second);
    }
}

TEST(ApplyKillers, PlacesTheKillersOfThePlyAtTheGivenPosition)
{
    Search_thread& thread = search_thread();
    const Move m0 = quiet_move(1, 16), m1 = quiet_move(1, 18), m2 = quiet_move(6, 21),
               m3 = quiet_move(6, 23), m4 = quiet_move(12, 20), m5 = quiet_move(12, 28);
    thread.killer_1[4] = m4;
    thread.killer_2[4] = m5;
    Move_list at_front = list_of({ m0, m1, m2, m3, m4, m5 }, 0);
    apply_killers(thread, 4, at_front, 0);
    EXPECT_EQ(at_front.move[0], m4);
    EXPECT_EQ(at_front.move[1], m5);
    EXPECT_EQ(at_front.move[2], m0);

    // One entry now counts as a capture, so m0 must keep the front and the killers go in from
    // index 1.
    Move_list after_capture = list_of({ m0, m1, m2, m3, m4, m5 }, 1);
    apply_killers(thread, 4, after_capture, 1);
    EXPECT_EQ(after_capture.move[0], m0);
    EXPECT_EQ(after_capture.move[1], m4);
    EXPECT_EQ(after_capture.move[2], m5);

    // Killers of another ply are not used.
    Move_list other_ply = list_of({ m0, m1, m2, m3, m4, m5 }, 0);
    // Ply 4 still holds m4 and m5 from above. If its slots were used here, m4 would move from
    // index 4 to the front.
    thread.killer_1[5] = thread.killer_2[5] = no_move;
    apply_killers(thread, 5, other_ply, 0);
    EXPECT_EQ(other_ply.move[0], m0);
    EXPECT_EQ(other_ply.move[4], m4);
}

TEST(PrincipalVariation, CloseTakesThePathUpToThePly)
{
    Search_thread& thread = search_thread();
    for (int k = 0; k < 6; ++k) thread.current_line.pv_move[k] = quiet_move(k, k + 8);
    // Marks entry 0 of the best line, so that a copy made at ply 0 would show.
    thread.PV_best_point.pv_move[0] = quiet_move(40, 48);
    pv_close(thread, 0, -250);
    EXPECT_EQ(thread.PV_best_point.pv_length, 0);
    EXPECT_EQ(thread.PV_best_point.score_move, -250);
    EXPECT_EQ(thread.PV_best_point.pv_move[0], quiet_move(40, 48))
        << "an empty line copies nothing";

    // The current line has six moves set, so the length 4 can only come from the ply.
    pv_close(thread, 4, 993000);
    EXPECT_EQ(thread.PV_best_point.pv_length, 4);
    EXPECT_EQ(thread.PV_best_point.score_move, 993000);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(thread.PV_best_point.pv_move[k], thread.current_line.pv_move[k]);
}

TEST(PrincipalVariation, SaveAndRestoreCopyTheLineUpToItsLength)
{
    Search_thread& thread = search_thread();
    for (int k = 0; k < 3; ++k) thread.PV_best_point.pv_move[k] = quiet_move(k, k + 16);
    thread.PV_best_point.pv_move[3] = quiet_move(30, 38);
    thread.PV_best_point.pv_length = 3;
    thread.PV_best_point.score_move = 42;

    PV_line local {};
    // Each side has its own move in slot 3, one past the length, so copying one entry too many
    // would replace this one.
    local.pv_move[3] = quiet_move(50, 58);
    pv_save(thread, local);
    EXPECT_EQ(local.pv_length, 3);
    EXPECT_EQ(local.score_move, 42);
    EXPECT_EQ(local.pv_move[2], quiet_move(2, 18));
    EXPECT_EQ(local.pv_move[3], quiet_move(50, 58)) << "entries past the length are not copied";

    // A deeper subtree overwrites the best line; restoring brings the saved one back.
    pv_close(thread, 0, 7);
    // Closing at ply 0 changes the length and score but copies no move, so entry 0 is overwritten
    // by hand to give pv_restore a move to bring back.
    thread.PV_best_point.pv_move[0] = quiet_move(60, 52);
    pv_restore(thread, local);
    EXPECT_EQ(thread.PV_best_point.pv_length, 3);
    EXPECT_EQ(thread.PV_best_point.score_move, 42);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(thread.PV_best_point.pv_move[k], quiet_move(k, k + 16));
}

} // namespace
