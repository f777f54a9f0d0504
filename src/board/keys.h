#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"

// [colour][piece type][square]; type 0 is never filled.
extern u64 piece_square_key[2][7][64];

inline constexpr u64 key_white_move = 0x7C0228DD624EC390ULL;
inline constexpr u64 key_castling_K = 0xB3598055CE64A656ULL;
inline constexpr u64 key_castling_Q = 0x12A8F886AF9418C2ULL;
inline constexpr u64 key_castling_k = 0x1877B67E57A764D5ULL;
inline constexpr u64 key_castling_q = 0xD4490AD346F14431ULL;
inline constexpr u64 key_taking_passage = 0x6BE8C34538F83F11ULL;

// State of the engine's only random generator; 1 at program start and never reseeded.
extern std::uint32_t random_state;
// Next draw, 0..32767.
std::uint32_t random_draw();

void init_random_keys();
void compute_hash_key();
// Call after the move is made, while `hash_key` still holds the key before it.
void update_hash_key(
    std::uint8_t colour, const Move_list& list, std::uint8_t index, Undo_record saved);

// The key after `move` as far as the pieces and the side to move tell it, without making the
// move: castling rights and the en passant square are left as they stand. Good enough to
// fetch the table entry of a position ahead of time, never to look anything up.
u64 key_after_estimate(std::uint8_t colour, Move move);

constexpr u64 taking_passage_term(std::uint8_t x, std::uint8_t y)
{
    return u64 { static_cast<std::uint8_t>(y ^ x) } ^ key_taking_passage;
}
