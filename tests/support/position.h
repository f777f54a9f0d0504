#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "board/board.h"
#include "board/keys.h"
#include "support/same_board.h"

namespace test_support {

inline constexpr const char* start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The board record's invariants, with the broken one named when the check fails.
inline testing::AssertionResult board_sound()
{
    if (const char* fault = board_fault()) return testing::AssertionFailure() << fault;
    return testing::AssertionSuccess();
}

// Loads a bare FEN the way the position command does, with UCI_Chess960 on or off.
inline void load(const std::string& fen, bool chess960 = false)
{
    reset_bitboard();
    fen_to_bitboard("position fen " + fen, chess960);
    compute_hash_key();
}

// The same position with the colours exchanged: ranks flipped, case swapped, castling letters
// swapped, en-passant square mirrored, the other side to move.
inline std::string mirror_fen(const std::string& fen)
{
    std::istringstream in(fen);
    std::string placement, side, castling, en_passant, rest;
    in >> placement >> side >> castling >> en_passant;
    std::getline(in, rest);

    std::vector<std::string> ranks;
    std::stringstream rank_stream(placement);
    for (std::string rank; std::getline(rank_stream, rank, '/');) ranks.insert(ranks.begin(), rank);
    std::string mirrored;
    for (const auto& rank : ranks) {
        if (!mirrored.empty()) mirrored += '/';
        for (char c : rank)
            mirrored += std::isalpha(static_cast<unsigned char>(c))
                ? static_cast<char>(
                    std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c))
                : c;
    }
    std::string rights;
    for (char c : castling)
        rights += c == '-'
            ? c
            : static_cast<char>(
                std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
    std::string target = en_passant;
    if (target.size() == 2) target[1] = static_cast<char>('1' + '8' - target[1]);
    return mirrored + (side == "w" ? " b " : " w ") + rights + " " + target + rest;
}

// Calls body(us) with the colour as a compile-time constant, so that one body reaches the
// colour-templated adapters (alpha_beta<us>, king_attacked<us>) and still reads `us == white`.
template <class Body> decltype(auto) with_colour(Colour side, Body&& body)
{
    if (side == white) return body(std::integral_constant<Colour, white> {});
    return body(std::integral_constant<Colour, black> {});
}

template <class Body> decltype(auto) with_side_to_move(Body&& body)
{
    Board& bitboard = board_thread().bitboard;
    return with_colour(bitboard.colour_move == white ? white : black, body);
}

// Runs body(us, fen) on the position and on its mirror image, `us` being the side to move in
// each: one body then drives both twins of every White/Black pair.
template <class Body> void for_both_sides(const std::string& fen, Body&& body)
{
    for (const std::string& position : { fen, mirror_fen(fen) }) {
        SCOPED_TRACE(position);
        std::istringstream fields(position);
        std::string placement, side;
        fields >> placement >> side;
        with_colour(side == "b" ? black : white, [&](auto us) { body(us, position); });
    }
}

// Whether the board still holds the position `before` held (pieces, square tables, side,
// rights, en passant, key, and material unless left out); names the first field that differs.
inline testing::AssertionResult same_board(
    const Board& before, const Board& after = board_thread().bitboard, bool with_material = true)
{
    if (const char* field = board_difference(before, after, with_material))
        return testing::AssertionFailure() << field << " differs";
    return testing::AssertionSuccess();
}

} // namespace test_support
