/*
 * Computes 128-bit and 256-bit hashes of byte buffers in wrapping 64-bit arithmetic. Each
 * constant, shift and order of steps is part of the result: change one and the values no longer
 * match the checksums in the tables. city_hash_crc_128 chooses by length: up to 900 bytes go to
 * city_hash_128, which makes a seed from the input's first bytes or the constants and passes on
 * what is left, below 128 bytes to city_murmur; longer input goes through the CRC rounds of
 * crc_256_long. No state is kept between calls.
 */
#include "tablebase/city_hash.h"

#include <cstring>
#include <utility>

#if defined(__SSE4_2__)
#include <nmmintrin.h>
#endif

namespace {

using u64 = std::uint64_t;
using Pair = std::pair<u64, u64>;

constexpr u64 k0 = 0xc3a5c85c97cb3127ULL;
constexpr u64 k1 = 0xb492b66fbe98f273ULL;
constexpr u64 k2 = 0x9ae16a3b2f90404fULL;
constexpr u64 k3 = 0xc949d7c7509e6557ULL;

// Little-endian whatever the processor, so that a table checks the same everywhere.
u64 fetch_64(const unsigned char* p)
{
    u64 value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

// Widened to 64 bits so that the caller's << 3 loses no high bits.
u64 fetch_32(const unsigned char* p)
{
    return u64 { p[0] } | u64 { p[1] } << 8 | u64 { p[2] } << 16 | u64 { p[3] } << 24;
}

u64 rotate(u64 value, int shift)
{
    // A shift of 0 is set apart because value << 64 would be undefined.
    return shift == 0 ? value : value >> shift | value << (64 - shift);
}

u64 shift_mix(u64 value) { return value ^ value >> 47; }

u64 hash_16(u64 u, u64 v)
{
    constexpr u64 mul = 0x9ddfea08eb382d69ULL;
    u64 a = (u ^ v) * mul;
    a ^= a >> 47;
    u64 b = (v ^ a) * mul;
    b ^= b >> 47;
    return b * mul;
}

u64 hash_up_to_16(const unsigned char* s, std::size_t length)
{
    if (length > 8) {
        const u64 a = fetch_64(s);
        // The two words overlap below 16 bytes: at length 10 they cover bytes 0-7 and 2-9, so
        // every byte counts and none past the end is read.
        const u64 b = fetch_64(s + length - 8);
        return hash_16(a, rotate(b + length, static_cast<int>(length))) ^ b;
    }
    if (length >= 4) return hash_16(length + (fetch_32(s) << 3), fetch_32(s + length - 4));
    if (length > 0) {
        // For 1 to 3 bytes the first, middle and last are taken: at length 3 bytes 0, 1 and 2, at
        // length 1 the same byte three times.
        const std::uint32_t y = s[0] + (std::uint32_t { s[length >> 1] } << 8);
        const std::uint32_t z
            = static_cast<std::uint32_t>(length) + (std::uint32_t { s[length - 1] } << 2);
        return shift_mix(y * k2 ^ z * k3) * k2;
    }
    // Reached with length 0, where s may be null: city_hash_128 passes nullptr once the seed holds
    // the whole input.
    return k2;
}

Pair weak_hash_32(const unsigned char* s, u64 a, u64 b)
{
    const u64 w = fetch_64(s), x = fetch_64(s + 8), y = fetch_64(s + 16), z = fetch_64(s + 24);
    a += w;
    b = rotate(b + a + z, 21);
    const u64 c = a;
    a += x;
    a += y;
    b += rotate(a, 44);
    return { a + z, b + c };
}

City_hash_128 city_murmur(const unsigned char* s, std::size_t length, City_hash_128 seed)
{
    u64 a = seed.low, b = seed.high, c = 0, d = 0;
    if (length <= 16) {
        a = shift_mix(a * k1) * k1;
        c = b * k1 + hash_up_to_16(s, length);
        d = shift_mix(a + (length >= 8 ? fetch_64(s) : c));
    } else {
        c = hash_16(fetch_64(s + length - 8) + k1, a);
        d = hash_16(b + length, c + fetch_64(s + length - 16));
        a += d;
        // The last 16 bytes are already in c and d, so the loop covers only what precedes them,
        // rounded up to 16: at length 40, left runs 24, 8 and bytes 0-31 are read, overlapping the
        // tail by 8. The count is signed so that it can fall below zero and end the loop.
        for (long left = static_cast<long>(length) - 16; left > 0; left -= 16, s += 16) {
            a ^= shift_mix(fetch_64(s) * k1) * k1;
            a *= k1;
            b ^= a;
            c ^= shift_mix(fetch_64(s + 8) * k1) * k1;
            c *= k1;
            d ^= c;
        }
    }
    a = hash_16(a, c);
    b = hash_16(d, b);
    return { a ^ b, hash_16(b, a) };
}

City_hash_128 city_hash_128_seeded(const unsigned char* s, std::size_t length, City_hash_128 seed)
{
    if (length < 128) return city_murmur(s, length, seed);
    Pair v, w;
    // z takes the full length here, before the loop below reduces it.
    u64 x = seed.low, y = seed.high, z = length * k1;
    v.first = rotate(y ^ k1, 49) * k1 + fetch_64(s);
    v.second = rotate(v.first, 42) * k1 + fetch_64(s + 8);
    w.first = rotate(y + z, 35) * k1 + x;
    w.second = rotate(x + fetch_64(s + 88), 53) * k1;
    do {
        for (int half = 0; half < 2; ++half, s += 64) {
            x = rotate(x + y + v.first + fetch_64(s + 8), 37) * k1;
            y = rotate(y + v.second + fetch_64(s + 48), 42) * k1;
            x ^= w.second;
            y += v.first + fetch_64(s + 40);
            z = rotate(z + w.first, 33) * k1;
            v = weak_hash_32(s, v.second * k1, x + w.first);
            w = weak_hash_32(s + 32, z + w.second, y + fetch_64(s + 16));
            std::swap(z, x);
        }
        length -= 128;
    } while (length >= 128);
    x += rotate(v.first + z, 49) * k0;
    z += rotate(w.first, 37) * k0;
    // The last bytes, up to four 32-byte steps back from the end.
    for (std::size_t done = 0; done < length;) {
        // Steps back from the end, so the last may start before s: with 100 bytes left, done
        // reaches 128 and the read begins 28 bytes earlier, in the block just hashed. That needs
        // the 128 bytes the loop above has always consumed.
        done += 32;
        y = rotate(x + y, 42) * k0 + v.second;
        w.first += fetch_64(s + length - done + 16);
        x = x * k0 + w.first;
        z += w.second + fetch_64(s + length - done);
        w.second += v.first;
        v = weak_hash_32(s + length - done, v.first + z, v.second);
    }
    x = hash_16(x, v.first);
    y = hash_16(y + z, w.first);
    return { hash_16(x + v.second, w.second) + y, hash_16(x + w.second, y + v.second) };
}

// --- CRC-32C ---------------------------------------------------------------------------------

#if !defined(__SSE4_2__)
constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // 0u - 1 is all ones and lets the polynomial through when the low bit is set; otherwise
        // the mask is 0 and only the shift remains.
        for (int k = 0; k < 8; ++k) c = c >> 1 ^ (0x82f63b78u & (0u - (c & 1)));
        table[i] = c;
    }
    return table;
}();
#endif

// One 64-bit word into the CRC, as the processor's crc32 instruction takes it.
u64 crc_word(u64 crc, u64 word)
{
#if defined(__SSE4_2__)
    return _mm_crc32_u64(crc, word);
#else
    auto c = static_cast<std::uint32_t>(crc);
    // Lowest byte first, the order in which the instruction takes them; only the low 32 bits of
    // crc count.
    for (int i = 0; i < 8; ++i) c = crc_table[(c ^ word >> (8 * i)) & 0xff] ^ c >> 8;
    return c;
#endif
}

// At least 240 bytes.
std::array<u64, 4> crc_256_long(const unsigned char* s, std::size_t length, std::uint32_t seed)
{
    std::array<u64, 4> out {};
    u64 a = fetch_64(s + 56) + k0;
    u64 b = fetch_64(s + 96) + k0;
    u64 c = out[0] = hash_16(b, length);
    u64 d = out[1] = fetch_64(s + 120) * k0 + length;
    u64 e = fetch_64(s + 184) + seed;
    u64 f = seed, g = 0, h = 0, i = 0, j = 0;
    u64 t = c + d;

    // 40 bytes a step.
    const auto step = [&](u64 mul, int z) {
        const u64 old_a = a;
        a = rotate(b, 41 ^ z) * mul + fetch_64(s);
        b = rotate(c, 27 ^ z) * mul + fetch_64(s + 8);
        c = rotate(d, 41 ^ z) * mul + fetch_64(s + 16);
        d = rotate(e, 33 ^ z) * mul + fetch_64(s + 24);
        e = rotate(t, 25 ^ z) * mul + fetch_64(s + 32);
        t = old_a;
        f = crc_word(f, a);
        g = crc_word(g, b);
        h = crc_word(h, c);
        i = crc_word(i, d);
        j = crc_word(j, e);
        s += 40;
    };

    // Six steps of 40 bytes make a round. Fewer than 240 bytes would give 0 rounds, and --rounds
    // would wrap round to a huge count.
    std::size_t rounds = length / 240;
    length -= rounds * 240;
    do {
        for (int r = 0; r < 3; ++r) {
            step(1, 1);
            step(k0, 0);
        }
    } while (--rounds > 0);
    for (; length >= 40; length -= 40) step(k0, 0);
    if (length > 0) {
        // A rest under 40 bytes is hashed as the input's last 40: at length 500, two rounds leave
        // 20, and s moves back 20 into bytes already read.
        s = s + length - 40;
        step(k0, 0);
    }
    j += i << 32;
    a = hash_16(a, j);
    h += g << 32;
    b += h;
    c = hash_16(c, f) + i;
    d = hash_16(d, e + out[0]);
    j += e;
    i += hash_16(h, t);
    e = hash_16(a, d) + j;
    f = hash_16(b, c) + a;
    g = hash_16(j, i) + c;
    out[0] = e + f + g + h;
    a = shift_mix((a + g) * k0) * k0 + b;
    out[1] += a + out[0];
    a = shift_mix(a * k0) * k0 + c;
    out[2] = a + out[1];
    a = shift_mix((a + e) * k0) * k0;
    out[3] = a + out[2];
    return out;
}

} // namespace

City_hash_128 city_hash_128(const unsigned char* s, std::size_t length)
{
    if (length >= 16)
        return city_hash_128_seeded(s + 16, length - 16, { fetch_64(s) ^ k3, fetch_64(s + 8) });
    // Two overlapping words put all 8 to 15 bytes into the seed, leaving nothing to hash.
    if (length >= 8)
        return city_hash_128_seeded(
            nullptr, 0, { fetch_64(s) ^ (length * k0), fetch_64(s + length - 8) ^ k1 });
    return city_hash_128_seeded(s, length, { k0, k1 });
}

std::array<std::uint64_t, 4> city_hash_crc_256(const unsigned char* s, std::size_t length)
{
    if (length >= 240) return crc_256_long(s, length, 0);
    // Shorter input is padded with zeros, its length in the seed.
    unsigned char padded[240] {};
    if (length > 0) std::memcpy(padded, s, length);
    // Without the length in the seed, inputs differing only in trailing zeros would hash alike.
    return crc_256_long(padded, 240, ~static_cast<std::uint32_t>(length));
}

City_hash_128 city_hash_crc_128(const unsigned char* s, std::size_t length)
{
    if (length <= 900) return city_hash_128(s, length);
    const std::array<std::uint64_t, 4> result = city_hash_crc_256(s, length);
    return { result[2], result[3] };
}
