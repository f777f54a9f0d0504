#pragma once

#include "board/types.h"
#include "movegen/move_list.h"

// Fill the list from empty with captures, promotions and en passant.
void generate_captures_white(Move_list& list);
void generate_captures_black(Move_list& list);
// Append quiet moves and castling after what the capture generator wrote.
void generate_quiet_white(Move_list& list);
void generate_quiet_black(Move_list& list);

// Captures then quiet moves of the side to move on the board.
void generate_all_moves(Move_list& list);

template <Colour us> void generate_captures(Move_list& list)
{
    if constexpr (us == white)
        generate_captures_white(list);
    else
        generate_captures_black(list);
}

template <Colour us> void generate_quiet(Move_list& list)
{
    if constexpr (us == white)
        generate_quiet_white(list);
    else
        generate_quiet_black(list);
}
