/*
 * Answers tablebase questions through the Fathom library: which folders to use, the win, draw or
 * loss value of a position, and a ranking of the root's moves. Both probes turn away a board that
 * lacks a king, then convert the rest to a Fathom_position, whose fields are passed on one by one.
 * syzygy_open has to come first, since the prober knows only the tables in the folders given to
 * tb_init.
 */
#include "tablebase/syzygy.h"

#include <memory>

#include <tbprobe.h>

namespace {

// The board's sets in the form the prober takes them.
struct Fathom_position {
    u64 white, black, kings, queens, rooks, bishops, knights, pawns;
    unsigned en_passant;
    bool white_to_move;
};

u64 both(const Board& b, Piece_type type) { return b.white_piece[type] | b.black_piece[type]; }

Fathom_position fathom_position(const Board& b)
{
    // Zero means no en passant square, which is free for that use because a1 can never be one.
    // With taking_passage_x 4 and taking_passage_y 5 the square is 5 * 8 + 4 = 44.
    const bool passant
        = b.taking_passage_yes != 0 && b.taking_passage_x < 8 && b.taking_passage_y < 8;
    return { b.all_white_piece, b.all_black_piece, both(b, king), both(b, queen), both(b, rook),
        both(b, bishop), both(b, knight), both(b, pawn),
        passant ? unsigned { b.taking_passage_y } * 8u + b.taking_passage_x : 0u,
        b.colour_move == white };
}

int promoted_piece(unsigned promotes)
{
    switch (promotes) {
    case TB_PROMOTES_QUEEN:
        return queen;
    case TB_PROMOTES_ROOK:
        return rook;
    case TB_PROMOTES_BISHOP:
        return bishop;
    case TB_PROMOTES_KNIGHT:
        return knight;
    default:
        return no_piece;
    }
}

// The prober asserts on a position without both kings, which only a search from an illegal
// position (the side not to move in check) could reach.
bool has_both_kings(const Board& b) { return b.white_piece[king] != 0 && b.black_piece[king] != 0; }

} // namespace

bool syzygy_built_in() { return true; }

int syzygy_open(const std::string& folders)
{
    tb_init(folders.c_str());
    // Released, the prober keeps its last TB_LARGEST.
    return folders.empty() ? 0 : static_cast<int>(TB_LARGEST);
}

int syzygy_probe_wdl(const Board& board)
{
    if (!has_both_kings(board)) return wdl_failed;
    const Fathom_position p = fathom_position(board);
    // The two zeros are the fifty-move clock and the castling rights; Fathom fails this probe when
    // either is nonzero.
    const unsigned result = tb_probe_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops,
        p.knights, p.pawns, 0, 0, p.en_passant, p.white_to_move);
    // Fathom counts from 0 for a loss to 4 for a win, so subtracting 2 puts the draw at 0: a
    // cursed win, 3, becomes 1.
    return result == TB_RESULT_FAILED ? wdl_failed : static_cast<int>(result) - 2;
}

std::vector<Root_rank> syzygy_rank_root(const Board& board, int fifty_move_clock, bool rule50)
{
    if (!has_both_kings(board)) return {};
    const Fathom_position p = fathom_position(board);
    // About 100 KB: too much for the stack of a thread that searches.
    const auto moves = std::make_unique<TbRootMoves>();
    const auto clock = static_cast<unsigned>(fifty_move_clock);
    bool ranked
        = tb_probe_root_dtz(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights,
              p.pawns, clock, 0, p.en_passant, p.white_to_move, false, rule50, moves.get())
        != 0;
    // Ranking by DTZ needs the DTZ tables. When it fails, the WDL tables may still rank the moves;
    // when both fail, the list is empty.
    if (!ranked)
        ranked
            = tb_probe_root_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights,
                  p.pawns, clock, 0, p.en_passant, p.white_to_move, rule50, moves.get())
            != 0;
    std::vector<Root_rank> ranks;
    if (!ranked) return ranks;
    for (unsigned i = 0; i < moves->size; ++i) {
        const TbRootMove& m = moves->moves[i];
        ranks.push_back(
            { static_cast<int>(TB_MOVE_FROM(m.move)), static_cast<int>(TB_MOVE_TO(m.move)),
                promoted_piece(TB_MOVE_PROMOTES(m.move)), m.tbRank });
    }
    return ranks;
}
