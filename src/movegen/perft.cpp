#include "movegen/perft.h"

#include "board/board.h"
#include "board/make_move.h"
#include "board/side.h"
#include "movegen/check.h"
#include "movegen/generate.h"

namespace {

// Perft runs at most 20 plies deep, well inside the per-ply storage.
Move_list perft_lists[ply_slots];

// A move that cannot leave the king attacked is counted without being made: only king moves,
// en passant, moves of a pinned piece and every move out of check are tried on the board.
template <Colour us> u64 count_last_ply(const Move_list& list, int ply)
{
    const King_exposure exposure = king_exposure<us>();
    u64 total = 0;
    for (int i = 0; i < list.move_count; ++i) {
        if (!exposure.move_may_expose(list.move[i])) {
            ++total;
            continue;
        }
        const auto index = static_cast<std::uint8_t>(i);
        const auto p = static_cast<std::uint8_t>(ply);
        make_move<us>(p, list, index);
        if (king_attacked<us>() == 0) ++total;
        unmake_move<us>(p, list, index);
    }
    return total;
}

template <Colour us> u64 count_paths(int depth, int ply)
{
    Move_list& list = perft_lists[ply];
    generate_captures<us>(list);
    generate_quiet<us>(list);
    if (depth <= 1) return count_last_ply<us>(list, ply);
    u64 total = 0;
    for (int i = 0; i < list.move_count; ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        const auto p = static_cast<std::uint8_t>(ply);
        make_move<us>(p, list, index);
        if (king_attacked<us>() == 0) total += count_paths<opposite(us)>(depth - 1, ply + 1);
        unmake_move<us>(p, list, index);
    }
    return total;
}

template <Colour us> void divide(int depth, const std::function<void(Move, u64)>& per_root_move)
{
    Move_list& list = perft_lists[0];
    generate_captures<us>(list);
    generate_quiet<us>(list);
    for (int i = 0; i < list.move_count; ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        make_move<us>(0, list, index);
        if (king_attacked<us>() == 0) {
            const u64 n = depth <= 1 ? 1 : count_paths<opposite(us)>(depth - 1, 1);
            per_root_move(list.move[i], n);
        }
        unmake_move<us>(0, list, index);
    }
}

} // namespace

u64 perft(int depth)
{
    if (depth <= 0) return 1;
    return with_side_to_move(
        board_thread().bitboard, [&](auto us) { return count_paths<us>(depth, 0); });
}

void perft_divide(int depth, const std::function<void(Move, u64)>& per_root_move)
{
    with_side_to_move(board_thread().bitboard, [&](auto us) { divide<us>(depth, per_root_move); });
}
