/*
 * Recomputes a table's checksum and compares it with the 16 bytes stored at the file's end. The
 * data is read once, front to back; the hashes of its pieces are gathered as bytes, and the hash
 * of those bytes is the checksum. Only one piece is in memory at a time.
 */
#include "tablebase/table_checksum.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

#include "tablebase/city_hash.h"

namespace {

// The generator hashes the data in pieces of this size and then the pieces' hashes together.
constexpr std::size_t piece_size = std::size_t { 1 } << 24;

// Shifting makes the byte order independent of the machine: 0x0102 gives 2, 1 and six zeros.
void append_little_endian(std::vector<unsigned char>& bytes, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

} // namespace

std::string table_checksum_fault(const std::filesystem::path& file)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || !in || size < 16) return "cannot be read";
    // The size test above keeps this from wrapping around. For 40 MiB of data the loop takes 16,
    // 16 and 8 MiB, which leaves the stream exactly at the stored checksum.
    std::uintmax_t left = size - 16;
    std::vector<unsigned char> piece;
    std::vector<unsigned char> hashes;
    while (left > 0) {
        piece.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(left, piece_size)));
        if (!in.read(
                reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(piece.size())))
            return "cannot be read to its end";
        for (const std::uint64_t word : city_hash_crc_256(piece.data(), piece.size()))
            append_little_endian(hashes, word);
        left -= piece.size();
    }
    std::array<unsigned char, 16> stored {};
    if (!in.read(reinterpret_cast<char*>(stored.data()), stored.size()))
        return "cannot be read to its end";
    const City_hash_128 sum = city_hash_crc_128(hashes.data(), hashes.size());
    std::vector<unsigned char> expected;
    append_little_endian(expected, sum.low);
    append_little_endian(expected, sum.high);
    if (!std::equal(expected.begin(), expected.end(), stored.begin()))
        return "is damaged (its checksum does not match its contents)";
    return {};
}
