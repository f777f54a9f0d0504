// libFuzzer target: arbitrary bytes as the FEN text of a "position fen" command.
//
// The board is loaded, once as standard chess and once in Chess960's castling forms, and its
// invariants are checked (colour sets disjoint, all_piece their union,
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
#include "board_invariants.h"
#include "movegen/check.h"
#include "movegen/generate.h"
#include "movegen/perft.h"

namespace {

using namespace fuzz_support;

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
    Board& bitboard = board_thread().bitboard;
    std::string text = "position fen ";
    text.append(reinterpret_cast<const char*>(data), size);
    // Each text is read both ways: as standard chess and, as with UCI_Chess960 on, in the
    // Chess960 castling forms.
    for (bool chess960 : { false, true }) {
        reset_bitboard();
        fen_to_bitboard(text, chess960);
        check_board();
        compute_hash_key();

        const Board before = bitboard;
        if (bitboard.colour_move == white)
            walk<white>(2, 0);
        else
            walk<black>(2, 0);
        expect_same_board(before, "making and taking back changed the board");
        perft(2);
        expect_same_board(before, "perft changed the board");
    }
    fen_is_chess960(text);
    return 0;
}
