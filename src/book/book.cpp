#include "book/book.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <system_error>

#include "board/board.h"
#include "board/make_move.h"
#include "board/side.h"
#include "book/polyglot_key.h"
#include "movegen/check.h"
#include "movegen/generate.h"

std::vector<Book_entry> book_entries;

namespace {

constexpr std::size_t entry_bytes = 16;

// Says in `why` what is wrong with the file, in the words of the "info string" line; false, for
// the check that found it to return.
bool refuse(std::string& why, const std::string& path, const std::string& what)
{
    why = "book file " + path + " " + what;
    return false;
}

u64 read_big_endian(const unsigned char* bytes, int count)
{
    u64 value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

Book_entry decode_entry(const unsigned char* bytes)
{
    return { read_big_endian(bytes, 8), static_cast<std::uint16_t>(read_big_endian(bytes + 8, 2)),
        static_cast<std::uint16_t>(read_big_endian(bytes + 10, 2)),
        static_cast<std::uint32_t>(read_big_endian(bytes + 12, 4)) };
}

// Everything that can be told from the directory entry, before the file is opened: opening a
// device or a pipe could block or never end.
bool check_file(const std::string& path, std::uintmax_t& size, std::string& why)
{
    namespace fs = std::filesystem;
    if (path.empty()) {
        why = "no book file given";
        return false;
    }
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return refuse(why, path, "not found");
    if (error) return refuse(why, path, "cannot be read: " + error.message());
    if (status.type() == fs::file_type::directory) return refuse(why, path, "is a directory");
    if (status.type() != fs::file_type::regular) return refuse(why, path, "is not a regular file");
    size = fs::file_size(path, error);
    if (error) return refuse(why, path, "cannot be read: " + error.message());
    if (size == 0) return refuse(why, path, "is empty");
    if (size > book_size_limit)
        return refuse(why, path,
            "is too big (" + std::to_string(size) + " bytes, at most "
                + std::to_string(book_size_limit) + ")");
    if (size % entry_bytes != 0)
        return refuse(why, path,
            "is truncated (" + std::to_string(size)
                + " bytes is not a whole number of 16-byte entries)");
    return true;
}

// Reads in blocks so that a large book never sits in memory twice; a file that shrinks or grows
// while it is read is refused rather than half taken.
bool read_entries(const std::string& path, std::uintmax_t size, std::vector<Book_entry>& entries,
    std::string& why)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse(why, path, "cannot be opened");
    const std::size_t count = static_cast<std::size_t>(size / entry_bytes);
    entries.clear();
    entries.reserve(count);
    std::array<unsigned char, entry_bytes * 4096> block;
    while (entries.size() < count) {
        const std::size_t wanted = std::min(block.size(), (count - entries.size()) * entry_bytes);
        in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(wanted));
        if (static_cast<std::size_t>(in.gcount()) != wanted)
            return refuse(why, path, "could not be read to its end");
        for (std::size_t at = 0; at < wanted; at += entry_bytes)
            entries.push_back(decode_entry(block.data() + at));
    }
    if (in.peek() != std::ifstream::traits_type::eof())
        return refuse(why, path, "grew while it was read");
    return true;
}

// The lookup is a binary search, so a book out of key order would silently miss positions.
bool check_sorted(const std::string& path, const std::vector<Book_entry>& entries, std::string& why)
{
    const auto out_of_order = std::adjacent_find(entries.begin(), entries.end(),
        [](const Book_entry& a, const Book_entry& b) { return a.key > b.key; });
    if (out_of_order == entries.end()) return true;
    return refuse(why, path,
        "is not sorted by key (entry " + std::to_string(out_of_order - entries.begin() + 2)
            + " is out of order)");
}

// Book move bits: to file 0-2, to row 3-5, from file 6-8, from row 9-11, promotion 12-14
// (1 knight .. 4 queen). Squares come out in the board's numbering, 8 * row + file.
struct Book_move {
    int from;
    int to;
    int promoted; // a piece type, no_piece, or no_such_piece for a code past 4
};

constexpr int no_such_piece = 7;

Book_move decode_move(std::uint16_t bits)
{
    const int code = (bits >> 12) & 7;
    const int promoted = code == 0 ? no_piece : code <= 4 ? code + 1 : no_such_piece;
    return { (bits >> 6) & 63, bits & 63, promoted };
}

std::string book_move_text(std::uint16_t bits)
{
    const Book_move m = decode_move(bits);
    std::string text { static_cast<char>('a' + file_of(m.from)),
        static_cast<char>('1' + rank_of(m.from)), static_cast<char>('a' + file_of(m.to)),
        static_cast<char>('1' + rank_of(m.to)) };
    if (m.promoted != no_piece) text += "  nbrqk?"[m.promoted];
    return text;
}

// The book writes castling as the king taking its own rook; the generator, as the king's
// two-square step.
template <Colour us> Book_move castling_as_king_step(const Board& bitboard, Book_move m)
{
    using S = Side<us>;
    if (S::names(bitboard)[m.from] != king || S::names(bitboard)[m.to] != rook) return m;
    const int back_rank = rank_of(m.from) * 8;
    m.to = back_rank + (m.to > m.from ? 6 : 2);
    return m;
}

bool same_move(Move generated, const Book_move& m)
{
    if (move_from(generated) != m.from || move_to(generated) != m.to) return false;
    const int kind = move_kind(generated);
    return is_promotion(kind) ? promoted_type(kind) == m.promoted : m.promoted == no_piece;
}

// Made and taken back at ply 0 like the position command's moves; the undo record of that ply
// is put back too, so the board is left exactly as it was.
template <Colour us>
bool leaves_king_safe(Board_thread& thread, const Move_list& list, std::uint8_t index)
{
    const Undo_record saved = thread.undo_stack[0];
    make_move<us>(0, list, index);
    const bool safe = king_attacked<us>() == 0;
    unmake_move<us>(0, list, index);
    thread.undo_stack[0] = saved;
    return safe;
}

template <Colour us> Move legal_move(Board_thread& thread, std::uint16_t bits)
{
    const Book_move m = castling_as_king_step<us>(thread.bitboard, decode_move(bits));
    Move_list list;
    generate_all_moves(list);
    for (int i = 0; i < list.move_count; ++i) {
        if (!same_move(list.move[i], m)) continue;
        return leaves_king_safe<us>(thread, list, static_cast<std::uint8_t>(i)) ? list.move[i]
                                                                                : no_move;
    }
    return no_move;
}

// Entries of weight 0 are the book's way of keeping a move it does not recommend; they are
// played only when every entry of the position has weight 0.
const Book_entry& choose_entry(std::span<const Book_entry> entries, u64 random)
{
    u64 total = 0;
    for (const Book_entry& e : entries) total += e.weight;
    if (total == 0) return entries[random % entries.size()];
    u64 point = random % total;
    for (const Book_entry& e : entries) {
        if (point < e.weight) return e;
        point -= e.weight;
    }
    return entries.back();
}

u64 draw_random()
{
    static std::mt19937_64 generator = [] {
        // A random_device may be unavailable; a book choice then still differs from run to run.
        try {
            return std::mt19937_64 { std::random_device {}() };
        } catch (...) {
            return std::mt19937_64 { static_cast<u64>(
                std::chrono::steady_clock::now().time_since_epoch().count()) };
        }
    }();
    return generator();
}

} // namespace

bool load_book(const std::string& path, std::string& why)
{
    unload_book();
    std::uintmax_t size = 0;
    if (!check_file(path, size, why)) return false;
    // A book within the size limit may still not fit in the memory the machine has left.
    try {
        std::vector<Book_entry> entries;
        if (!read_entries(path, size, entries, why) || !check_sorted(path, entries, why))
            return false;
        book_entries = std::move(entries);
    } catch (const std::bad_alloc&) {
        return refuse(why, path, "does not fit in memory");
    }
    return true;
}

void unload_book()
{
    book_entries.clear();
    book_entries.shrink_to_fit();
}

bool book_loaded() { return !book_entries.empty(); }

std::span<const Book_entry> book_entries_for(u64 key)
{
    const auto [first, last]
        = std::equal_range(book_entries.begin(), book_entries.end(), Book_entry { key, 0, 0, 0 },
            [](const Book_entry& a, const Book_entry& b) { return a.key < b.key; });
    // A pointer and a count: the browser build's library has no span from two iterators.
    return { book_entries.data() + (first - book_entries.begin()),
        static_cast<std::size_t>(last - first) };
}

Move pick_book_move(u64 random, std::string& why)
{
    Board_thread& thread = board_thread();
    const std::span<const Book_entry> entries = book_entries_for(polyglot_key());
    if (entries.empty()) return no_move;
    const std::uint16_t bits = choose_entry(entries, random).move;
    const Move move
        = with_side_to_move(thread.bitboard, [&](auto us) { return legal_move<us>(thread, bits); });
    if (move == no_move) why = "book move " + book_move_text(bits) + " is not legal here";
    return move;
}

Move pick_book_move(std::string& why)
{
    if (!book_loaded()) return no_move;
    return pick_book_move(draw_random(), why);
}
