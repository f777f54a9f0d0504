// libFuzzer target: arbitrary bytes as the FEN text of a "position fen" command.
//
// The board is loaded and its invariants are checked (colour sets disjoint, all_piece their union,
// the type sets disjoint with the colour set as their union and in agreement with the square
// tables). Then every pseudo-legal move of the side to move and every reply to the legal ones is
// made, the invariants checked after each, and taken back; a perft of depth 2 walks the same
// board. The board must come back from both walks unchanged. A broken invariant aborts.
//
// Replay the corpus (what CI does): scripts/fuzz-replay.sh
// Open-ended campaign, from the repository root, after scripts/fuzz-replay.sh has built it:
//   mkdir -p fuzz-work/fen
//   build-fuzz/tests/fuzz/quill_fuzz_fen -jobs=1 -max_total_time=1800 -max_len=256 \
//       -dict=tests/fuzz/fen.dict -artifact_prefix=fuzz-work/ fuzz-work/fen tests/fuzz/corpus/fen
// Minimise a crash with -minimize_crash=1 -runs=10000 and add it to tests/fuzz/corpus/fen/.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "movegen/check.h"
#include "movegen/generate.h"
#include "movegen/perft.h"

namespace {

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "board invariant broken: %s\n", what);
    std::abort();
}

void check_side(u64 all, const u64 (&sets)[7], const std::uint8_t (&names)[64])
{
    if (sets[0] != 0) broken("type set 0 is filled");
    u64 union_of_types = 0;
    for (int type = 1; type <= 6; ++type) {
        if ((union_of_types & sets[type]) != 0) broken("type sets overlap");
        union_of_types |= sets[type];
    }
    if (union_of_types != all) broken("type sets do not make up the colour set");
    for (int square = 0; square < 64; ++square) {
        const u64 bit = u64 { 1 } << square;
        const int name = names[square];
        if (name > 6) broken("square table holds no piece type");
        if ((name == 0) != ((all & bit) == 0)) broken("square table disagrees with colour set");
        if (name != 0 && (sets[name] & bit) == 0) broken("square table disagrees with type set");
    }
}

void check_board()
{
    const Board& b = bitboard;
    if ((b.all_white_piece & b.all_black_piece) != 0) broken("colour sets overlap");
    if (b.all_piece != (b.all_white_piece | b.all_black_piece)) broken("all_piece");
    check_side(b.all_white_piece, b.white_piece, b.white_name_from_coord);
    check_side(b.all_black_piece, b.black_piece, b.black_name_from_coord);
    if (b.colour_move > 1) broken("side to move");
    if (b.taking_passage_yes > 1) broken("en-passant flag");
}

bool same_board(const Board& a, const Board& b)
{
    return a.all_piece == b.all_piece && a.all_white_piece == b.all_white_piece
        && a.all_black_piece == b.all_black_piece
        && std::memcmp(a.white_piece, b.white_piece, sizeof a.white_piece) == 0
        && std::memcmp(a.black_piece, b.black_piece, sizeof a.black_piece) == 0
        && std::memcmp(a.white_name_from_coord, b.white_name_from_coord, 64) == 0
        && std::memcmp(a.black_name_from_coord, b.black_name_from_coord, 64) == 0
        && a.colour_move == b.colour_move && a.taking_passage_yes == b.taking_passage_yes
        && a.taking_passage_x == b.taking_passage_x && a.taking_passage_y == b.taking_passage_y
        && a.castling_Q == b.castling_Q && a.castling_K == b.castling_K
        && a.castling_q == b.castling_q && a.castling_k == b.castling_k && a.hash_key == b.hash_key
        && a.value_white_material == b.value_white_material
        && a.value_black_material == b.value_black_material;
}

Move_list walk_lists[2];

template <Colour us> void walk(int depth, std::uint8_t ply)
{
    Move_list& list = walk_lists[ply];
    list.capture_count = 0;
    list.move_count = 0;
    generate_captures<us>(list);
    generate_quiet<us>(list);
    if (list.capture_count > list.move_count) broken("more captures than moves");
    for (int i = 0; i < list.move_count; ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        make_move<us>(ply, list, index);
        check_board();
        if (depth > 1 && king_attacked<us>() == 0) walk<opposite(us)>(depth - 1, ply + 1);
        unmake_move<us>(ply, list, index);
        check_board();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    init_random_keys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text = "position fen ";
    text.append(reinterpret_cast<const char*>(data), size);
    reset_bitboard();
    fen_to_bitboard(text);
    check_board();
    compute_hash_key();

    const Board before = bitboard;
    if (bitboard.colour_move == white)
        walk<white>(2, 0);
    else
        walk<black>(2, 0);
    if (!same_board(before, bitboard)) broken("making and taking back changed the board");
    perft(2);
    if (!same_board(before, bitboard)) broken("perft changed the board");
    return 0;
}
