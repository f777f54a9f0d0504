#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/make_move.h"
#include "movegen/check.h"
#include "movegen/generate.h"
#include "support/position.h"
#include "uci/position.h"

// A board kept in the test process, so every move an engine names is judged by our own
// generator and check test rather than by the engine that named it.
namespace test_support {

namespace detail {

template <Colour us> Move_list pseudo_legal_moves()
{
    Move_list list {};
    generate_captures<us>(list);
    generate_quiet<us>(list);
    return list;
}

// Castling as the king's move, or in Chess960 as the king taking its own rook.
inline Move_text text_of(Move m, bool chess960)
{
    return chess960 ? king_takes_rook_text(m) : move_text(m);
}

template <Colour us> std::vector<std::string> legal_moves(bool chess960)
{
    Move_list list = pseudo_legal_moves<us>();
    std::vector<std::string> texts;
    for (std::uint8_t i = 0; i < list.move_count; ++i) {
        make_move<us>(0, list, i);
        const bool legal = king_attacked<us>() == 0;
        unmake_move<us>(0, list, i);
        if (!legal) continue;
        texts.emplace_back(text_of(list.move[i], chess960).c_str());
    }
    return texts;
}

template <Colour us> bool play(const std::string& text, bool chess960)
{
    Move_list list = pseudo_legal_moves<us>();
    for (std::uint8_t i = 0; i < list.move_count; ++i) {
        if (text != text_of(list.move[i], chess960).c_str()) continue;
        make_move<us>(0, list, i);
        if (king_attacked<us>() == 0) return true;
        unmake_move<us>(0, list, i);
        return false;
    }
    return false;
}

} // namespace detail

// Legal moves of the side to move, in generation order, as move text (Chess960's with
// `chess960`: castling as the king taking its rook).
inline std::vector<std::string> legal_moves(bool chess960 = false)
{
    return with_side_to_move([=](auto us) { return detail::legal_moves<us>(chess960); });
}

// The move a search names when no iteration finishes: the first legal move in generation
// order, or the null move "0000" when there is none.
inline std::string first_legal_move()
{
    const std::vector<std::string> legal = legal_moves();
    return legal.empty() ? "0000" : legal.front();
}

// The position of a "position" command, on the judging board.
inline void load_position(const std::string& command)
{
    reset_bitboard();
    parse_position(command);
}

inline bool is_legal(const std::string& move)
{
    const std::vector<std::string> legal = legal_moves();
    return std::find(legal.begin(), legal.end(), move) != legal.end();
}

// Makes the move named by `text` when it is legal for the side to move; false otherwise.
inline bool play(const std::string& text, bool chess960 = false)
{
    return with_side_to_move([&](auto us) { return detail::play<us>(text, chess960); });
}

inline bool side_to_move_in_check()
{
    return with_side_to_move([](auto us) { return king_attacked<us>() != 0; });
}

inline bool checkmated() { return legal_moves().empty() && side_to_move_in_check(); }

// What makes two positions the same for the repetition rule.
struct Position_id {
    std::array<u64, 7> white_sets;
    std::array<u64, 7> black_sets;
    std::array<std::uint8_t, 8> state;
    friend bool operator==(const Position_id&, const Position_id&) = default;
};

inline Position_id position_id()
{
    Board& bitboard = board_thread().bitboard;
    Position_id id {};
    for (int t = 0; t < 7; ++t) {
        id.white_sets[t] = bitboard.white_piece[t];
        id.black_sets[t] = bitboard.black_piece[t];
    }
    id.state = { bitboard.colour_move, bitboard.taking_passage_yes, bitboard.taking_passage_x,
        bitboard.taking_passage_y, bitboard.castling_Q, bitboard.castling_K, bitboard.castling_q,
        bitboard.castling_k };
    return id;
}

} // namespace test_support
