#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/types.h"
#include "book/polyglot_key.h"
#include "uci/position.h"

// Polyglot opening books written by the tests themselves, byte by byte as the format lays them
// out, so that the engine's reader is checked against the format rather than against itself.
namespace test_support {

// Move text as a book stores it: castling as the king taking its own rook, and a promotion
// letter after the squares.
inline std::uint16_t book_move(const std::string& text)
{
    const int from = 8 * (text[1] - '1') + (text[0] - 'a');
    const int to = 8 * (text[3] - '1') + (text[2] - 'a');
    const int promotion
        = text.size() > 4 ? static_cast<int>(std::string(" nbrq").find(text[4])) : 0;
    return static_cast<std::uint16_t>(promotion << 12 | from << 6 | to);
}

// One 16-byte entry, every field big-endian.
inline std::array<unsigned char, 16> book_entry_bytes(
    u64 key, std::uint16_t move, std::uint16_t weight, std::uint32_t learn = 0)
{
    std::array<unsigned char, 16> bytes {};
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(key >> (56 - 8 * i));
    bytes[8] = static_cast<unsigned char>(move >> 8);
    bytes[9] = static_cast<unsigned char>(move);
    bytes[10] = static_cast<unsigned char>(weight >> 8);
    bytes[11] = static_cast<unsigned char>(weight);
    for (int i = 0; i < 4; ++i) bytes[12 + i] = static_cast<unsigned char>(learn >> (24 - 8 * i));
    return bytes;
}

// The book's key of a "position" command's position; the command is carried out on the test
// program's own board.
inline u64 book_key_of(const std::string& position_command)
{
    reset_bitboard();
    parse_position(position_command);
    return polyglot_key();
}

inline void write_book_entries(
    const std::string& path, const std::vector<std::array<unsigned char, 16>>& entries)
{
    std::ofstream out(path, std::ios::binary);
    for (const auto& e : entries) out.write(reinterpret_cast<const char*>(e.data()), e.size());
}

struct Book_line {
    std::string position; // a "position" command
    std::string move;
    std::uint16_t weight;
};

// A well-formed book of the lines: sorted by key, lines of one position in the given order.
inline void write_book(const std::string& path, const std::vector<Book_line>& lines)
{
    std::vector<std::pair<u64, std::array<unsigned char, 16>>> keyed;
    for (const Book_line& line : lines) {
        const u64 key = book_key_of(line.position);
        keyed.emplace_back(key, book_entry_bytes(key, book_move(line.move), line.weight));
    }
    std::stable_sort(
        keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::array<unsigned char, 16>> entries;
    for (const auto& k : keyed) entries.push_back(k.second);
    write_book_entries(path, entries);
}

} // namespace test_support
