#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Google's CityHash as its version 1.0 defines it (later versions give other values): the hash
// a Syzygy table's embedded checksum is made of. No library of the systems Quill builds on
// carries this version, so it is written out here from the published algorithm.

struct City_hash_128 {
    std::uint64_t low;
    std::uint64_t high;
};

City_hash_128 city_hash_128(const unsigned char* bytes, std::size_t length);

// The variant over CRC-32C (Castagnoli, without the inversions), 256 bits.
std::array<std::uint64_t, 4> city_hash_crc_256(const unsigned char* bytes, std::size_t length);

// city_hash_128 up to 900 bytes, half of city_hash_crc_256 beyond.
City_hash_128 city_hash_crc_128(const unsigned char* bytes, std::size_t length);
