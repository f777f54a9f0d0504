#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "board/make_move.h"
#include "movegen/check.h"
#include "movegen/generate.h"
#include "movegen/perft.h"
#include "support/engine_process.h"
#include "support/position.h"

// A board kept in the test process, so every move an engine names is judged by our own
// generator and check test rather than by the engine that named it.
namespace search_support {

namespace detail {

template <Colour us> Move_list pseudo_legal_moves()
{
    Move_list list {};
    generate_captures<us>(list);
    generate_quiet<us>(list);
    return list;
}

template <Colour us> std::vector<std::string> legal_moves()
{
    Move_list list = pseudo_legal_moves<us>();
    std::vector<std::string> texts;
    for (std::uint8_t i = 0; i < list.move_count; ++i) {
        make_move<us>(0, list, i);
        const bool legal = king_attacked<us>() == 0;
        unmake_move<us>(0, list, i);
        if (!legal) continue;
        texts.emplace_back(move_text(list.move[i]).c_str());
    }
    return texts;
}

template <Colour us> bool play(const std::string& text)
{
    Move_list list = pseudo_legal_moves<us>();
    for (std::uint8_t i = 0; i < list.move_count; ++i) {
        if (text != move_text(list.move[i]).c_str()) continue;
        make_move<us>(0, list, i);
        if (king_attacked<us>() == 0) return true;
        unmake_move<us>(0, list, i);
        return false;
    }
    return false;
}

} // namespace detail

inline bool white_to_move() { return bitboard.colour_move == white; }

// Legal moves of the side to move, in generation order, as move text.
inline std::vector<std::string> legal_moves()
{
    return white_to_move() ? detail::legal_moves<white>() : detail::legal_moves<black>();
}

// Makes the move named by `text` when it is legal for the side to move; false otherwise.
inline bool play(const std::string& text)
{
    return white_to_move() ? detail::play<white>(text) : detail::play<black>(text);
}

inline bool side_to_move_in_check()
{
    return (white_to_move() ? white_king_attacked() : black_king_attacked()) != 0;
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

inline std::vector<std::string> split_lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        lines.emplace_back(text.substr(start, end - start));
    return lines;
}

inline std::vector<std::string> words_of(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start) words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// The move named by a "bestmove" line.
inline std::string bestmove_of(const std::string& line)
{
    const std::vector<std::string> words = words_of(line);
    return words.size() >= 2 ? words[1] : std::string {};
}

// Starts an engine and waits until it has identified itself.
inline bool start(Engine_process& engine)
{
    return engine.send_line("uci") && engine.read_until_prefix("uciok ").has_value();
}

// Sends the lines, then reads up to and including "bestmove"; returns every line the engine
// wrote meanwhile, or nothing when no "bestmove" came.
inline std::vector<std::string> search(
    Engine_process& engine, const std::vector<std::string>& commands)
{
    const std::size_t from = engine.output().size();
    for (const std::string& command : commands)
        if (!engine.send_line(command)) return {};
    if (!engine.read_until_prefix("bestmove ")) return {};
    return split_lines(std::string_view(engine.output()).substr(from));
}

} // namespace search_support
