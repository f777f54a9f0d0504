#include "tablebase/table_layout.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <vector>

namespace {

// --- What the name says ---------------------------------------------------------------------

// Piece codes as the tables write them: White's pawn to king 1 to 6, Black's 9 to 14.
constexpr int black_code = 8;
constexpr int pawn_code = 1;

int code_of(char letter) { return static_cast<int>(std::string("PNBRQK").find(letter)) + 1; }

struct Material {
    std::vector<int> codes; // every piece, kings included, sorted
    bool has_pawns = false;
    bool symmetric = false;
    // A piece other than a king alone of its kind and colour: the first three pieces are then
    // encoded together.
    bool has_unique_piece = false;
    // Pawns lead the encoding: those of the side with fewer (White's on a tie), then the
    // other side's, if it has any.
    int leading_pawns = 0;
    int other_pawns = 0;
};

Material material_of(const std::string& stem)
{
    Material m;
    const std::size_t v = stem.find('v');
    const std::string sides[2] = { stem.substr(0, v), stem.substr(v + 1) };
    std::array<int, 16> count {};
    for (int side = 0; side < 2; ++side)
        for (char letter : sides[side]) {
            const int code = code_of(letter) + side * black_code;
            m.codes.push_back(code);
            ++count[code];
        }
    std::sort(m.codes.begin(), m.codes.end());
    for (int code = pawn_code; code < 16; ++code)
        if (code % black_code != 6 && count[code] == 1) m.has_unique_piece = true;
    const int white_pawns = count[pawn_code];
    const int black_pawns = count[pawn_code + black_code];
    m.has_pawns = white_pawns + black_pawns > 0;
    m.symmetric = sides[0] == sides[1];
    const bool white_leads = black_pawns == 0 || (white_pawns > 0 && black_pawns >= white_pawns);
    m.leading_pawns = white_leads ? white_pawns : black_pawns;
    m.other_pawns = white_leads ? black_pawns : white_pawns;
    return m;
}

// --- Counting the positions a part encodes ---------------------------------------------------

std::uint64_t binomial(int n, int k)
{
    if (k < 0 || n < k) return 0;
    std::uint64_t result = 1;
    for (int i = 1; i <= k; ++i) result = result * static_cast<std::uint64_t>(n - k + i) / i;
    return result;
}

// Placements of the leading pawns with the first of them on the given file (a to d): the first
// stands on ranks 2 to 7, the others on the squares left once the board is mirrored to put it
// on the queen's side and as low as it can be.
std::uint64_t leading_pawn_placements(int pawns, int file)
{
    std::uint64_t total = 0;
    for (int rank = 0; rank < 6; ++rank) total += binomial(47 - 12 * file - 2 * rank, pawns - 1);
    return total;
}

// The product the index is: each group of pieces (the leading ones, the other side's pawns,
// then each run of like pieces) by the ways it can stand.
struct Part_header {
    std::array<int, 8> pieces {};
    int first_order = 0; // where the leading group comes in the product
    int pawn_order = 15; // where the other side's pawns come
};

std::vector<int> group_lengths(const Part_header& part, const Material& m, int count)
{
    std::vector<int> lengths { 1 };
    int first_length = m.has_pawns ? 0 : m.has_unique_piece ? 3 : 2;
    for (int i = 1; i < count; ++i)
        if (--first_length > 0 || part.pieces[i] == part.pieces[i - 1])
            ++lengths.back();
        else
            lengths.push_back(1);
    return lengths;
}

std::uint64_t positions_of(const Part_header& part, const Material& m, int count, int file)
{
    const std::vector<int> length = group_lengths(part, m, count);
    const int groups = static_cast<int>(length.size());
    const bool both_pawns = m.other_pawns > 0;
    std::size_t next = both_pawns ? 2 : 1;
    int free_squares = 64 - length[0] - (both_pawns ? length[1] : 0);
    std::uint64_t positions = 1;
    for (int k = 0;
         static_cast<int>(next) < groups || k == part.first_order || k == part.pawn_order; ++k) {
        if (k == part.first_order)
            positions *= m.has_pawns ? leading_pawn_placements(length[0], file)
                : m.has_unique_piece ? 31332 // the three first pieces, kings apart and mirrored
                                     : 462; // the two kings, mirrored
        else if (k == part.pawn_order)
            positions *= binomial(48 - length[0], length[1]);
        else {
            positions *= binomial(free_squares, length[next]);
            free_squares -= length[next++];
        }
    }
    return positions;
}

// --- Reading the header ------------------------------------------------------------------------

// Bytes from the start of the file, read as far as asked; a read past the end gives zeros and
// is remembered.
class Header_reader {
public:
    Header_reader(const std::filesystem::path& file, std::uint64_t file_size)
        : in(file, std::ios::binary)
        , size(file_size)
    {
    }
    bool past_end() const { return beyond; }
    std::uint64_t offset() const { return at; }

    unsigned byte()
    {
        if (at >= size || !have(at + 1)) {
            beyond = true;
            return 0;
        }
        return bytes[at++];
    }
    unsigned word()
    {
        const unsigned low = byte();
        return low | byte() << 8;
    }
    std::uint32_t dword()
    {
        const std::uint32_t low = word();
        return low | static_cast<std::uint32_t>(word()) << 16;
    }
    void skip(std::uint64_t count)
    {
        if (count > size - std::min(at, size)) beyond = true;
        at = std::min(at + count, size);
    }
    void align_to_word() { skip(at & 1); }

private:
    bool have(std::uint64_t end)
    {
        while (bytes.size() < end) {
            const std::size_t start = bytes.size();
            bytes.resize(start + 4096);
            in.read(reinterpret_cast<char*>(bytes.data() + start), 4096);
            bytes.resize(start + static_cast<std::size_t>(in.gcount()));
            if (bytes.size() == start) return false;
        }
        return true;
    }

    std::ifstream in;
    std::uint64_t size;
    std::vector<unsigned char> bytes;
    std::uint64_t at = 0;
    bool beyond = false;
};

// Sizes that a damaged header makes absurd stay at this bound rather than wrap around.
constexpr std::uint64_t absurd = std::uint64_t { 1 } << 62;

std::uint64_t product(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > absurd / b ? absurd : std::min(a * b, absurd);
}

std::uint64_t sum(std::uint64_t a, std::uint64_t b) { return std::min(a + b, absurd); }

std::uint64_t round_up(std::uint64_t offset, std::uint64_t to)
{
    return std::min((offset + to - 1) / to * to, absurd);
}

// The sizes of one part's compressed data, as its header gives them.
struct Part_sizes {
    unsigned flags = 0;
    std::uint64_t sparse_entries = 0; // 6 bytes each
    std::uint64_t block_lengths = 0; // 2 bytes each
    std::uint64_t blocks = 0;
    std::uint64_t block_size = 0;
};

constexpr unsigned single_value = 0x80;
constexpr unsigned mapped = 0x02;
constexpr unsigned wide = 0x10;

// Reads the part's sizes and its Huffman code's description; false for lengths no table has.
bool read_part_sizes(Header_reader& in, std::uint64_t positions, Part_sizes& part)
{
    part.flags = in.byte();
    if (part.flags & single_value) {
        in.byte(); // the one value
        return true;
    }
    const unsigned block_bits = in.byte();
    const unsigned span_bits = in.byte();
    if (block_bits >= 63 || span_bits >= 63) return false;
    part.block_size = std::uint64_t { 1 } << block_bits;
    const std::uint64_t span = std::uint64_t { 1 } << span_bits;
    part.sparse_entries = positions / span + (positions % span != 0);
    const unsigned padding = in.byte();
    part.blocks = in.dword();
    part.block_lengths = part.blocks + padding;
    const unsigned longest = in.byte();
    const unsigned shortest = in.byte();
    if (shortest > longest || longest > 64) return false;
    in.skip(2 * (longest - shortest + 1)); // the lowest symbol of each code length
    const unsigned symbols = in.word();
    in.skip(3 * std::uint64_t { symbols } + (symbols & 1)); // the symbols' tree
    return true;
}

// A DTZ table's maps from stored values to distances, four per part that has them.
void skip_value_maps(Header_reader& in, const std::vector<Part_sizes>& parts)
{
    for (const Part_sizes& part : parts) {
        if (!(part.flags & mapped)) continue;
        if (part.flags & wide) {
            in.align_to_word();
            for (int i = 0; i < 4; ++i) in.skip(2 * std::uint64_t { in.word() });
        } else {
            for (int i = 0; i < 4; ++i) in.skip(in.byte());
        }
    }
    in.align_to_word();
}

constexpr unsigned split_flag = 0x01;
constexpr unsigned pawns_flag = 0x02;

std::string not_named(const std::string& what)
{
    return "is not the table its name says (its header gives " + what + ")";
}

std::string damaged(const std::string& what) { return "is damaged (" + what + ")"; }

struct Layout {
    std::string fault;
    std::uint64_t size = 0; // the file's length as the header gives it
};

bool same_pieces(const Part_header& part, int count, const Material& m)
{
    std::vector<int> codes(part.pieces.begin(), part.pieces.begin() + count);
    std::sort(codes.begin(), codes.end());
    return codes == m.codes;
}

// A part whose pieces and group order are those of the named material.
std::string part_fault(const Part_header& part, const Material& m)
{
    const int count = static_cast<int>(m.codes.size());
    if (!same_pieces(part, count, m)) return not_named("other pieces");
    const int groups = static_cast<int>(group_lengths(part, m, count).size());
    if (m.has_pawns && part.pieces[0] % black_code != pawn_code)
        return damaged("its pieces do not begin with pawns");
    if (part.first_order >= groups || (m.other_pawns > 0 && part.pawn_order >= groups))
        return damaged("its header orders groups it does not have");
    return {};
}

Layout read_layout(const std::filesystem::path& file, std::uint64_t size, const Material& m)
{
    const bool wdl = file.extension() == ".rtbw";
    const int sides = wdl && !m.symmetric ? 2 : 1;
    const int files = m.has_pawns ? 4 : 1;
    const int count = static_cast<int>(m.codes.size());
    const bool both_pawns = m.other_pawns > 0;

    Header_reader in(file, size);
    in.skip(4); // the magic bytes
    const unsigned flags = in.byte();
    if (bool(flags & pawns_flag) != m.has_pawns)
        return { not_named(m.has_pawns ? "a table without pawns" : "a table with pawns") };
    if (bool(flags & split_flag) != !m.symmetric)
        return { not_named(
            m.symmetric ? "a table of two different sides" : "a table of two like sides") };

    std::vector<std::uint64_t> positions; // by file, then side
    for (int f = 0; f < files; ++f) {
        const unsigned first = in.byte();
        const unsigned second = both_pawns ? in.byte() : 0xff;
        std::array<Part_header, 2> part;
        part[0].first_order = static_cast<int>(first & 0xf);
        part[1].first_order = static_cast<int>(first >> 4);
        part[0].pawn_order = static_cast<int>(second & 0xf);
        part[1].pawn_order = static_cast<int>(second >> 4);
        for (int k = 0; k < count; ++k) {
            const unsigned piece = in.byte();
            part[0].pieces[k] = static_cast<int>(piece & 0xf);
            part[1].pieces[k] = static_cast<int>(piece >> 4);
        }
        if (in.past_end()) return { damaged("its header runs past the end of the file") };
        for (int side = 0; side < sides; ++side) {
            const std::string fault = part_fault(part[side], m);
            if (!fault.empty()) return { fault };
            positions.push_back(positions_of(part[side], m, count, f));
        }
    }
    in.align_to_word();
    std::vector<Part_sizes> parts(positions.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!read_part_sizes(in, positions[i], parts[i]))
            return { damaged("its header gives code lengths no table has") };
    if (!wdl) skip_value_maps(in, parts);
    if (in.past_end()) return { damaged("its header runs past the end of the file") };

    std::uint64_t end = in.offset();
    for (const Part_sizes& part : parts) end = sum(end, product(part.sparse_entries, 6));
    for (const Part_sizes& part : parts) end = sum(end, product(part.block_lengths, 2));
    for (const Part_sizes& part : parts)
        end = sum(round_up(end, 64), product(part.blocks, part.block_size));
    // The data ends on a 64-byte boundary, and the checksum follows.
    return { {}, sum(round_up(end, 64), 16) };
}

} // namespace

std::string table_layout_fault(const std::filesystem::path& file, std::uintmax_t size)
{
    const std::string name = file.filename().string();
    const Layout layout = read_layout(file, size, material_of(name.substr(0, name.size() - 5)));
    if (!layout.fault.empty() || layout.size == size) return layout.fault;
    return damaged(std::to_string(size) + " bytes where its header gives "
        + (layout.size >= absurd ? std::string("an impossible size")
                                 : std::to_string(layout.size)));
}
