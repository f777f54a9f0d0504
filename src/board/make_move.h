/*
 * Lets code templated on the side to move make and take back a list's move by index, with the
 * White or Black function picked at compile time.
 */
#pragma once

#include <cstdint>

#include "board/move.h"
#include "board/types.h"

void make_move_white(std::uint8_t ply, const Move_list& list, std::uint8_t index);
void make_move_black(std::uint8_t ply, const Move_list& list, std::uint8_t index);
void unmake_move_white(std::uint8_t ply, const Move_list& list, std::uint8_t index);
void unmake_move_black(std::uint8_t ply, const Move_list& list, std::uint8_t index);

/* The move may leave the mover's own king attacked: the book code tests king_attacked<us>() after
   this call, then unmakes. */
template <Colour us> void make_move(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    if constexpr (us == white)
        make_move_white(ply, list, index);
    else
        make_move_black(ply, list, index);
}

/* Pass the same colour, ply, list and index as the make_move being reversed, as leaves_king_safe
   does. */
template <Colour us> void unmake_move(std::uint8_t ply, const Move_list& list, std::uint8_t index)
{
    if constexpr (us == white)
        unmake_move_white(ply, list, index);
    else
        unmake_move_black(ply, list, index);
}
